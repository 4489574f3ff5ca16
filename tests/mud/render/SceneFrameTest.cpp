#include <gtest/gtest.h>

#include <memory>

#include "elem/bent/core/DebugOption.h"
#include "mud/render/SceneFrame.h"

namespace {

using bent::Color4f;
using bent::Vec3f;
using scenetest::Frame;
using scenetest::Panel;
using scenetest::pixel;
using scenetest::rgb;

// 0.25 gives byte 64.
const uint32_t kSky = rgb(0, 0, 64);

// Two cells along y: "room" (y below 10) and "hall" beyond, joined by a
// square portal of half size 2 at y = 10 whose front is the hall; the sky
// is a dark blue.
reswrite::LevelDesc twoCells(uint32_t portalFlags = 0) {
    reswrite::LevelDesc d;
    // An empty sky cell: frames are cleared to its colour.
    d.cells = {{"room"}, {"hall"}, {"sky"}};
    d.cells[2].skyColor[2] = 0.25f;
    d.skyCell = 2;
    reswrite::LevelPortalDesc p;
    p.front = 1;
    p.back = 0;
    p.vertices = {Vec3f(-2, 10, -2), Vec3f(-2, 10, 2), Vec3f(2, 10, 2), Vec3f(2, 10, -2)};
    p.flags = portalFlags;
    p.color[0] = 0.5f, p.color[1] = 0, p.color[2] = 0.5f, p.color[3] = 1;
    p.nearFade = 2;
    p.farFade = 5;
    d.portals.push_back(p);
    return d;
}

class SceneFrame : public ::testing::Test {
protected:
    void load(const reswrite::LevelDesc& d) {
        bytes.reset(new AlignedBytes(reswrite::makeLevel(d)));
        twig::LevelResource::validate(bytes->data(), bytes->size());
        renderer.initializeRenderer(twig::LevelResource::at(bytes->data()), 64);
    }
    mud::CellPortalGraph& graph() { return *renderer.cellPortalGraph; }
    void add(Panel& p, int cell) { graph().registerRenderable(&p, twig::CellID{uint16_t(cell)}); }
    void draw(const Vec3f& eye, const bent::Quat4f& rotation, int cell) {
        Frame f(eye, rotation);
        renderer.setupFrame(graph().getCell(cell));
        renderer.renderFrame();
    }
    // Draws and compares before the frame ends.
    void drawGolden(const char* name, const Vec3f& eye, const bent::Quat4f& rotation, int cell) {
        Frame f(eye, rotation);
        renderer.setupFrame(graph().getCell(cell));
        renderer.renderFrame();
        scenetest::expectGolden(name);
        probe = pixel(320, 240);
    }
    static void setOption(const char* name, int v) { bent::DebugOption::findShared(name)->set(v); }

    rancidtest::Backend backend;
    std::unique_ptr<AlignedBytes> bytes;
    mud::Renderer renderer;
    uint32_t probe = 0;
};

TEST_F(SceneFrame, ThroughAPortalAndFromBehindIt) {
    load(twoCells());
    Panel red(-1, 1, -1, 1, 20, Color4f(1, 0, 0, 1));        // seen through the portal
    Panel green(6, 8, -1, 1, 20, Color4f(0, 1, 0, 1));       // in view, beside the portal
    Panel yellow(-4, -2.5f, -1, 1, 8, Color4f(1, 1, 0, 1));  // in the room
    add(red, 1);
    add(green, 1);
    add(yellow, 0);
    drawGolden("through_portal", Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_EQ(probe, rgb(255, 0, 0));
    EXPECT_EQ(red.drawnIn, std::vector<int>{1});
    EXPECT_TRUE(green.drawnIn.empty());
    EXPECT_EQ(yellow.drawnIn, std::vector<int>{1});

    // The eye past the portal plane while its cell is still the room: the
    // portal is seen from behind and the hall is not visited.
    red.drawnIn.clear();
    drawGolden("behind_portal", Vec3f(0, 12, 0), scenetest::lookingForward(), 0);
    EXPECT_TRUE(red.drawnIn.empty());
    EXPECT_EQ(probe, kSky);

    // From the hall looking back the room is seen through it.
    Panel blue(-1, 1, -1, 1, 4, Color4f(0, 0, 1, 1));
    add(blue, 0);
    drawGolden("from_the_hall", Vec3f(0, 16, 0), scenetest::lookingBack(), 1);
    EXPECT_EQ(blue.drawnIn, std::vector<int>{1});
    EXPECT_EQ(probe, rgb(0, 0, 255));
}

TEST_F(SceneFrame, AnAntiPortalHidesWhatLiesWhollyBehindIt) {
    reswrite::LevelDesc d = twoCells();
    reswrite::LevelPortalDesc anti;
    anti.front = 0;
    anti.vertices = {Vec3f(-1.5f, 6, -1.5f), Vec3f(-1.5f, 6, 1.5f), Vec3f(1.5f, 6, 1.5f),
                     Vec3f(1.5f, 6, -1.5f)};
    anti.flags = reswrite::PORTAL_ANTI;
    d.portals.push_back(anti);
    load(d);
    Panel hidden(-0.5f, 0.5f, -0.5f, 0.5f, 8, Color4f(0, 0, 1, 1));
    Panel partly(1, 3, -0.5f, 0.5f, 8, Color4f(0, 1, 1, 1));  // reaches past its edge
    add(hidden, 0);
    add(partly, 0);
    drawGolden("anti_portal", Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_TRUE(hidden.drawnIn.empty());
    EXPECT_EQ(partly.drawnIn, std::vector<int>{1});
    EXPECT_EQ(probe, kSky);
}

TEST_F(SceneFrame, AFadePortalStandsInForTheCellBeyondItsFarDistance) {
    load(twoCells(reswrite::PORTAL_FADE_BACK_TO_FRONT));
    Panel red(-3, 3, -3, 3, 20, Color4f(1, 0, 0, 1));
    add(red, 1);
    // 8 from the portal, far 5: the hall is not visited, the portal is
    // drawn solid in its colour (0.5 gives byte 128).
    drawGolden("fade_portal_far", Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_TRUE(red.drawnIn.empty());
    EXPECT_EQ(probe, rgb(128, 0, 128));
    // 3.5 from it: half way from near to far, the hall shows through.
    drawGolden("fade_portal_between", Vec3f(0, 6.5f, 0), scenetest::lookingForward(), 0);
    EXPECT_EQ(red.drawnIn, std::vector<int>{1});
    EXPECT_NE(probe, rgb(128, 0, 128));
    EXPECT_NE(probe, rgb(255, 0, 0));
    EXPECT_EQ(graph().portals[0].eyeDistance, 3.5f);
}

TEST_F(SceneFrame, DrawablesFadeOutBeyondTheirMaximumDistance) {
    load(twoCells());
    Panel far(-2, 2, -2, 2, 8, Color4f(1, 1, 1, 1), 4.0f);  // 6 away, maximum 4
    add(far, 0);
    for (int i = 0; i < 15; ++i) draw(Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_NEAR(far.fadeAlpha, 0.5f, 1e-5f);
    drawGolden("lod_fade_half", Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    for (int i = 0; i < 15; ++i) draw(Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    far.drawnIn.clear();
    draw(Vec3f(0, 2, 0), scenetest::lookingForward(), 0);
    EXPECT_EQ(far.fadeAlpha, 0.0f);
    EXPECT_TRUE(far.drawnIn.empty());
    // Inside again it fades in by 1/30 a frame, and is whole at half the
    // maximum distance.
    draw(Vec3f(0, 4.5f, 0), scenetest::lookingForward(), 0);
    EXPECT_NEAR(far.fadeAlpha, 1.0f / 30, 1e-6f);
    draw(Vec3f(0, 6.5f, 0), scenetest::lookingForward(), 0);
    EXPECT_EQ(far.fadeAlpha, 1.0f);
}

TEST_F(SceneFrame, TransparentDrawablesBackToFront) {
    load(twoCells());
    // Registered near first; drawn far first, each over the one behind.
    Panel nearer(-2, 0.5f, -1, 1, 5, Color4f(0, 0, 1, 0.5f));
    Panel middle(-1, 1.5f, -1, 1, 6, Color4f(0, 1, 0, 0.5f));
    Panel farther(0, 2.5f, -1, 1, 7, Color4f(1, 0, 0, 0.5f));
    add(nearer, 0);
    add(middle, 0);
    add(farther, 0);
    drawGolden("transparent_order", Vec3f(0.25f, 2, 0), scenetest::lookingForward(), 0);
    const mud::RenderList& t = renderer.frameLists.lists[mud::LIST_TRANSPARENT];
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].renderable, &farther);
    EXPECT_EQ(t[2].renderable, &nearer);
    // Where all three overlap: blue over green over red over black.
    EXPECT_NE(probe, kSky);
}

}  // namespace
