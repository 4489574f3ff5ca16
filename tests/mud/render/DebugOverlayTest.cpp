#include "elem/mud/render/DebugOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/bent/core/DebugDB.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/rancid/shader/PixelShader.h"
#include "rancid/DrawSupport.h"

using namespace rancidtest;

namespace {

// The lit pixels of the frame, row by row.
std::vector<bool> litMask() {
    std::vector<bool> m;
    for (int row = 0; row < 480; ++row)
        for (int col = 0; col < 640; ++col) m.push_back(gx::efbColor(col, row) != rgb(0, 0, 0));
    return m;
}

int count(const std::vector<bool>& m) {
    int n = 0;
    for (bool b : m) n += b;
    return n;
}

// The overlay draws with the default font, which is the built-in one.
const twig::FontResource* font() { return mud::ui::getDefaultFont(); }

TEST(DebugOverlay, LabelsFaceTheCameraAtTheirDistancesScale) {
    ASSERT_NE(font(), nullptr);
    const int lineStep = font()->getLineHeight() + font()->getLineSpacing();
    // A turned camera somewhere in the world; a label straight ahead of it at
    // distance d, seen through an orthographic view in which one font pixel
    // at the label's scale is one screen pixel, looks exactly like the same
    // text drawn flat at the screen's centre.
    bent::Quat4f q(0.2f, -0.5f, 0.1f, 0.836f);
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = bent::Quat4f(q.x / len, q.y / len, q.z / len, q.w / len);
    const bent::Vec3f eye(5.0f, -3.0f, 2.0f);
    struct Case {
        float distance, scale;  // world units per font pixel
    } cases[] = {{8.0f, 8.0f / 320},
                 {2.0f, 2.0f / 320},
                 {0.5f, 1.0f / 320},
                 {0.0f, 1.0f / 320},
                 {30.0f, 15.0f / 320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        std::vector<bool> flat, label;
        {
            DrawFrame frame;
            mud::ui::setupTransform();
            mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1, 1));
            mud::ui::setupFontShader(font(), bent::Color4f(1, 1, 0, 1));
            mud::ui::drawText(font(), bent::Vec2f(0, 0), "Tg 1", 1.0f);
            mud::ui::drawText(font(), bent::Vec2f(0, float(-lineStep)), "AVy", 1.0f);
            rancid::drawing::flush();
            flat = litMask();
        }
        {
            DrawFrame frame;
            const float s = c.scale;
            rancid::setOrthoProjectionAndFrustum(-320 * s, 320 * s, -240 * s, 240 * s, -50, 50);
            rancid::setViewMatrixFromCamera(q, eye);
            bent::Mat4f cam;
            q.toMatrix4(&cam);
            // The camera looks down its -z.
            const bent::Vec3f ahead(-cam.m[2][0], -cam.m[2][1], -cam.m[2][2]);
            bent::DebugDB* db = bent::DebugDB::getDebugDB();
            db->addText(eye + ahead * c.distance, "Tg 1\nAVy", bent::Color4f(1, 1, 0, 1));
            mud::renderDebugData();
            label = litMask();
            mud::clearDebugData();
            EXPECT_TRUE(db->entries.empty());
        }
        EXPECT_GT(count(flat), 200);
        EXPECT_EQ(label, flat);
        rancid::PixelShader::invalidateTextureCache();
    }
}

TEST(DebugOverlay, NoLabelsDrawNothingAndTheUndrawnDebugShapesChangeNothing) {
    ASSERT_NE(font(), nullptr);
    DrawFrame frame;
    rancid::drawing::setupShader(bent::Color4f(1, 1, 1, 1), nullptr, 0.0f, 2);
    gx::clearCallLog();
    mud::clearDebugData();
    mud::renderDebugData();
    EXPECT_EQ(gx::countCalls("GXBegin"), 0);
    const bent::Vec3f p(1, 2, 3);
    const bent::Color4f c(1, 0, 0, 1);
    bent::BoundingBox box;
    box.clear();
    box.addPoint(p);
    const uint16_t idx[3] = {0, 1, 2};
    const bent::Vec3f tri[3] = {p, p * 2.0f, p * 3.0f};
    int before;
    gx::callLog(&before);
    rancid::drawDebugSphere(p, 2.0f, c);
    rancid::drawDebugSphere(p, p, c);
    rancid::drawDebugPoint(p, c);
    rancid::queueDebugSphere(p, 1.0f, c);
    rancid::queueDebugSphere(p, p, c);
    rancid::queueDebugPoint(p, c, 5);
    rancid::queueDebugString(p, c, "label");
    rancid::drawQueuedDebugLines();
    rancid::clearQueuedDebugLines();
    int after;
    gx::callLog(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(count(litMask()), 0);
    // Lines, boxes and queued triangles do draw, at once or from the queue.
    rancid::drawDebugLine(p, p * 2.0f, c);
    rancid::drawDebugBox(box, c, bent::Mat4f::identity);
    EXPECT_EQ(gx::countCalls("GXBegin"), 2);
    rancid::queueDebugLine(p, p * 2.0f, c, 1);
    rancid::queueDebugBox(box, c, bent::Mat4f::identity, 1);
    rancid::queueDebugTriangles(tri, 3, idx, 3, 1, c);
    rancid::drawQueuedDebugLines();
    rancid::clearQueuedDebugLines();
    EXPECT_EQ(gx::countCalls("GXBegin"), 4);
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 0);
}

}  // namespace
