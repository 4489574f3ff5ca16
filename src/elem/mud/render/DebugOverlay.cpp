/*
 * Draws the labels of the debug database as text that faces the camera, at most once per frame
 * number between clears. renderDebugData reads the back end's view and camera matrices, makes a
 * cursor for each label and flushes once at the end. clearDebugData empties the database and lets
 * the same frame draw again.
 */
#include "elem/mud/render/DebugOverlay.h"

#include <cmath>

#include "elem/bent/core/DebugDB.h"
#include "elem/mud/ui/Cursor.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"

namespace mud {

namespace {

constexpr float kPixelPerDistance = 0.003125f;  // 1/320

// The frame the labels were last drawn in; -1 after a clear.
int s_drawnInFrame = -1;

}  // namespace

void renderDebugData() {
    static bool s_fetched = false;
    static const twig::FontResource* s_font = nullptr;
    if (!s_fetched) {
        s_fetched = true;
        s_font = ui::getDefaultFont();
    }
    if (s_font == nullptr) return;
    if (bent::DebugDB::getDebugDB()->entries.empty()) return;
    // This check follows the empty one, so a call that finds no labels does not use up the frame.
    if (s_drawnInFrame == rancid::getFrameNumber()) return;
    s_drawnInFrame = rancid::getFrameNumber();
    rancid::setWorldMatrix(bent::Mat4f::identity);
    bent::Mat4f toWorld = rancid_internals::g_viewMatrix;
    toWorld.loadInverseRigid();
    // The first two rows of the inverted view matrix are the camera's right and up axes in world
    // space.
    const bent::Vec3f camRight(toWorld.m[0][0], toWorld.m[0][1], toWorld.m[0][2]);
    const bent::Vec3f camUp(toWorld.m[1][0], toWorld.m[1][1], toWorld.m[1][2]);
    const bent::Mat4f& cam = rancid_internals::g_cameraMatrix;
    const bent::Vec3f eye(cam.m[3][0], cam.m[3][1], cam.m[3][2]);
    for (const bent::DebugDB::Entry& e : bent::DebugDB::getDebugDB()->entries) {
        const bent::Vec3f d = e.position - eye;
        float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!std::isfinite(distance)) continue;  // a label at no real place
        distance = distance < 1.0f ? 1.0f : distance > 15.0f ? 15.0f : distance;
        // At 40 units the distance is held at 15, giving 15/320 = 0.046875 units per font pixel;
        // at 0.2 it is held at 1, giving 0.003125.
        const float s = distance * kPixelPerDistance;
        ui::setupFontShader(s_font, e.color);
        ui::Cursor cursor(s_font, e.position, camUp * s, camRight * s);
        cursor.drawText(e.text);
    }
    rancid::drawing::flush();
}

void clearDebugData() {
    bent::DebugDB::getDebugDB()->clear();
    s_drawnInFrame = -1;
}

}  // namespace mud
