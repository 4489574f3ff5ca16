/*
 * Draws the layers that lie on top of a level's frame and manages the disk icon. The functions
 * keep no drawing state of their own between calls; they set the shared transform, origin and
 * shader and then draw, so the order of calls inside them matters. The 2D layers set the screen
 * transform first and then, where they need it, a centred origin, from which coordinates run to
 * both sides.
 */
#include "main/levels/LevelOverlays.h"

#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/math/Vec4f.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/levels/BaseLevel.h"
#include "main/menu/MenuTask.h"
#include "main/shell/Globals.h"
#include "main/ui/LetterBox.h"
#include "main/ui/TextManager.h"
#include "main/ui/UIQuad.h"

namespace game {

UIQuad* makeDiskIcon() {
    // The caller owns the icon and gives it back through deleteDiskIcon; a null icon is accepted
    // there and in showDiskIcon.
    UIQuad* icon = new UIQuad(-20.0f, -20.0f, 64.0f, 64.0f, "interface/disk.tif", 0x11,
                              bent::Vec2f(1.0f, 1.0f));
    icon->hide();
    return icon;
}

void deleteDiskIcon(UIQuad* icon) { delete icon; }

void showDiskIcon(UIQuad* icon, bool show) {
    if (icon == nullptr) return;
    if (show)
        icon->show();
    else
        icon->hide();
}

void setupMenuSceneTransform() {
    static bent::DebugOption broken("orthographic projections broken", 0, 0, 2);
    const bent::Quat4f look =
        mud::coords::orient(bent::Vec3f(0.0f, -1.0f, 0.0f), bent::Vec3f(0.0f, 0.0f, 1.0f));
    rancid::setViewMatrixFromCamera(bent::Quat4f(-0.7071f, 0.0f, 0.0f, 0.7071f) * look,
                                    bent::Vec3f(0.0f, 6.2f, 0.0f));
    rancid::setWorldMatrix(bent::Mat4f::identity);
    // The two clip distances mirror each other, so the option merely swaps them: 10000 and -10000
    // while it is 0, -10000 and 10000 otherwise. The view itself spans 6.4 by 4.8 units, a 4:3
    // shape.
    const float nearClip = broken.get() != 0 ? -10000.0f : 10000.0f;
    rancid::setOrthoProjectionAndFrustum(-3.2f, 3.2f, -2.4f, 2.4f, nearClip, -nearClip);
}

// menu must not be null here, and LevelMenuStack::active gives null for an empty stack. The menu
// cell is rendered before the 2D transform is set, because that transform is meant for renderMenu.
void drawMenuOverlay(BaseLevel& level, MenuTask* menu) {
    // Menus draw only while the letter box is open.
    if (letterBoxHeightFactor() != 0.0f) return;
    level.setupOrthoTransform();
    rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_DEPTH);
    mud::Sim* sim = mud::g_sim;
    if (sim != nullptr && sim->renderer != nullptr)
        sim->renderer->renderSpecialCell(globals.cells[Globals::MENU_CELL],
                                         bent::Vec3f(0.0f, 6.2f, 0.0f), false);
    mud::ui::setupTransform();
    menu->renderMenu();
}

void drawScreenOverlays() {
    mud::ui::setupTransform();
    UIQuad::drawFrame();
    drawHelpTexts();
}

void drawFadeQuad(const bent::Color4f& colour) {
    mud::ui::setupTransform();
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    const bent::Vec2f dim = mud::ui::getScreenDim();
    const int w = static_cast<int>(dim.x), h = static_cast<int>(dim.y);
    rancid::drawing::setupShader(colour, nullptr, 0.0f, 0);
    // For a 640 by 480 screen the quad starts at (-322, -242) and measures 644 by 484, so it ends
    // at (322, 242).
    rancid::drawing::drawQuad(static_cast<float>(-w / 2 - 2), static_cast<float>(-h / 2 - 2),
                              static_cast<float>(w + 4), static_cast<float>(h + 4));
    rancid::drawing::flush();
}

void drawSafeZoneMarks() {
    mud::ui::setupTransform();
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    const bent::Vec2f dim = mud::ui::getScreenDim();
    rancid::drawing::setupShader(bent::Color4f(1.0f, 0.0f, 0.0f, 1.0f), nullptr, 0.0f, 0);
    // Action-safe (90 %) and title-safe (80 %) frames.
    for (float f : {0.9f, 0.8f}) {
        // Half extents from the centre: at 640 by 480 the outer frame reaches 288 and 216, the
        // inner one 256 and 192.
        const float x = dim.x * f * 0.5f, y = dim.y * f * 0.5f;
        rancid::drawing::drawLine(bent::Vec2f(-x, -y), bent::Vec2f(x, -y));
        rancid::drawing::drawLine(bent::Vec2f(x, -y), bent::Vec2f(x, y));
        rancid::drawing::drawLine(bent::Vec2f(x, y), bent::Vec2f(-x, y));
        rancid::drawing::drawLine(bent::Vec2f(-x, y), bent::Vec2f(-x, -y));
    }
    rancid::drawing::flush();
}

void drawHelpTexts() {
    // Sets the origin but not the transform, so a caller has to run setupTransform first, as
    // drawScreenOverlays does.
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    TextManager::renderActive();
}

}  // namespace game
