#include <gtest/gtest.h>

#include <cstring>

#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/SurfaceResource.h"
#include "rancid/DrawSupport.h"
#include "reswrite/SurfaceWriter.h"

using namespace rancid;
using namespace rancidtest;

namespace {

// The 2D layer's projection: y up, screen depth between near 1 and far -1.
struct ScreenFrame : DrawFrame {
    ScreenFrame() { setOrthoProjectionAndFrustum(0, 640, 0, 480, 1.0f, -1.0f); }
    ~ScreenFrame() { drawing::flush(); }
};

// The GXBegin calls logged so far: their primitive and vertex count.
std::vector<std::pair<uint32_t, uint32_t>> begins() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    int n;
    const gx::CallRecord* log = gx::callLog(&n);
    for (int i = 0; i < n; ++i)
        if (std::strcmp(log[i].name, "GXBegin") == 0)
            out.push_back({log[i].args[0], log[i].args[2]});
    return out;
}
using Begins = std::vector<std::pair<uint32_t, uint32_t>>;

void flat(const bent::Color4f& c) { drawing::setupShader(c, nullptr, 0.0f, 2); }

TEST(ImmediateDrawing, ShapesLandOnTheirPixels) {
    ScreenFrame frame;
    const bent::Color4f red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    flat(red);
    drawing::drawQuad(100, 100, 50, 40);  // y up: rows 340..379
    drawing::flush();
    EXPECT_EQ(gx::efbColor(125, 360), rgb(255, 0, 0));
    EXPECT_EQ(gx::efbColor(99, 360), rgb(0, 0, 0));
    EXPECT_EQ(gx::efbColor(151, 360), rgb(0, 0, 0));
    EXPECT_EQ(gx::efbColor(125, 338), rgb(0, 0, 0));
    EXPECT_EQ(gx::efbColor(125, 381), rgb(0, 0, 0));
    // A shader change flushes what was drawn with the one before.
    flat(green);
    drawing::drawTriangle(bent::Vec2f(300, 100), bent::Vec2f(400, 100), bent::Vec2f(300, 200));
    flat(blue);
    drawing::drawQuad(bent::Vec3f(500, 100, 0.5f), bent::Vec3f(540, 100, 0.5f),
                      bent::Vec3f(540, 140, 0.5f), bent::Vec3f(500, 140, 0.5f));
    drawing::flush();
    EXPECT_EQ(gx::efbColor(310, 370), rgb(0, 255, 0));
    EXPECT_EQ(gx::efbColor(390, 290), rgb(0, 0, 0));  // past the hypotenuse
    EXPECT_EQ(gx::efbColor(520, 360), rgb(0, 0, 255));
    // Alpha blending (flags bit 1 clear) mixes the colour with the frame.
    drawing::setupShader(bent::Color4f(1, 1, 1, 0.5f), nullptr, 0.0f, 0);
    drawing::drawQuad(100, 100, 50, 40);
    drawing::flush();
    uint32_t mixed = gx::efbColor(125, 360);
    EXPECT_NE(mixed, rgb(255, 0, 0));
    EXPECT_NE(mixed, rgb(255, 255, 255));
    // Clipped (flags bit 0), screen shapes still lie inside the 2D layer's depth.
    drawing::setupShader(green, nullptr, 0.0f, 3);
    drawing::drawQuad(bent::Vec2f(200, 10), bent::Vec2f(240, 10), bent::Vec2f(240, 50),
                      bent::Vec2f(200, 50));
    drawing::flush();
    EXPECT_EQ(gx::efbColor(220, 450), rgb(0, 255, 0));
}

TEST(ImmediateDrawing, ABatchGoesOutWhenFullOrWhenThePrimitiveChanges) {
    ScreenFrame frame;
    flat(bent::Color4f(1, 1, 1, 1));
    gx::clearCallLog();
    for (int q = 0; q < 50; ++q) drawing::drawQuad(float(q * 10), 10, 8, 8);
    EXPECT_EQ(begins(), Begins());  // exactly full: nothing sent yet
    drawing::drawQuad(0, 300, 8, 8);
    EXPECT_EQ(begins(), Begins({{GX_TRIANGLES, 300}}));
    // A line after quads sends the quads; the line starts its own batch.
    drawing::drawLine(bent::Vec2f(0, 400), bent::Vec2f(100, 400));
    EXPECT_EQ(begins(), Begins({{GX_TRIANGLES, 300}, {GX_TRIANGLES, 6}}));
    drawing::flush();
    EXPECT_EQ(begins(), Begins({{GX_TRIANGLES, 300}, {GX_TRIANGLES, 6}, {GX_LINES, 2}}));
    EXPECT_EQ(gx::countCalls("GXCallDisplayList"), 0);
    // The 51st quad is drawn from the new batch's first vertices.
    EXPECT_EQ(gx::efbColor(4, 176), rgb(255, 255, 255));
    EXPECT_EQ(gx::efbColor(495, 466), rgb(255, 255, 255));  // quad 49
}

TEST(ImmediateDrawing, FlushingNothingSendsNothing) {
    ScreenFrame frame;
    flat(bent::Color4f(1, 1, 1, 1));
    gx::clearCallLog();
    drawing::flush();
    EXPECT_EQ(gx::countCalls("GXBegin"), 0);
    drawing::drawTriangle(bent::Vec2f(0, 0), bent::Vec2f(10, 0), bent::Vec2f(0, 10));
    drawing::flush();
    drawing::flush();
    EXPECT_EQ(begins(), Begins({{GX_TRIANGLES, 3}}));
    // Setting the shader again with nothing pending draws nothing either.
    flat(bent::Color4f(1, 0, 0, 1));
    EXPECT_EQ(gx::countCalls("GXBegin"), 1);
}

// A 2 x 1 texture: a clear white texel on the left, an opaque one on the right.
TEST(ImmediateDrawing, OpaqueFlagDrawsClearTexels) {
    reswrite::Picture pic;
    pic.width = 4;
    pic.height = 4;
    for (int i = 0; i < 16; ++i) pic.rgba.push_back((i & 3) < 2 ? 0x00FFFFFFu : 0xFFFFFFFFu);
    reswrite::SurfaceDesc d;
    d.format = GX_TF_RGBA8;
    ArenaBytes surf(reswrite::makeSurface({pic}, d).bytes);
    ASSERT_EQ(twig::SurfaceResource::findFault(surf.data(), surf.size()), nullptr);
    twig::SurfaceResource* s = reinterpret_cast<twig::SurfaceResource*>(surf.data());
    ScreenFrame frame;
    for (unsigned flags : {0u, 2u}) {
        SCOPED_TRACE(flags);
        clearViewport(bent::Color4f::BLACK, CLEAR_ALL);
        drawing::setupShader(bent::Color4f(1, 0, 0, 1), s, 0.0f, flags | 0xC0000);
        drawing::drawQuad(100, 100, 64, 64);
        drawing::flush();
        EXPECT_EQ(gx::efbColor(150, 340), rgb(255, 0, 0));
        EXPECT_EQ(gx::efbColor(110, 340), flags ? rgb(255, 0, 0) : rgb(0, 0, 0));
    }
    PixelShader::invalidateTextureCache();
}

// A picture red in its first (top) row and blue in its last: the plain
// rectangle shows it upright, the coordinate form as the caller asks.
TEST(ImmediateDrawing, RectanglesShowTheFirstTextureRowAtTheTop) {
    reswrite::Picture pic;
    pic.width = pic.height = 4;
    for (int i = 0; i < 16; ++i) pic.rgba.push_back(i < 8 ? 0xFF0000FFu : 0xFFFF0000u);
    reswrite::SurfaceDesc d;
    d.format = GX_TF_RGBA8;
    ArenaBytes surf(reswrite::makeSurface({pic}, d).bytes);
    twig::SurfaceResource* s = reinterpret_cast<twig::SurfaceResource*>(surf.data());
    ScreenFrame frame;
    drawing::setupShader(bent::Color4f(1, 1, 1, 1), s, 0.0f, 2 | 0xC0000);
    drawing::drawQuad(100, 100, 64, 64);              // rows 316..379 of the frame
    drawing::drawQuad(300, 100, 64, 64, 0, 1, 0, 1);  // v 0 at the bottom: upside down
    drawing::flush();
    EXPECT_EQ(gx::efbColor(130, 320), rgb(255, 0, 0));  // top
    EXPECT_EQ(gx::efbColor(130, 375), rgb(0, 0, 255));  // bottom
    EXPECT_EQ(gx::efbColor(330, 320), rgb(0, 0, 255));
    EXPECT_EQ(gx::efbColor(330, 375), rgb(255, 0, 0));
    PixelShader::invalidateTextureCache();
}

}  // namespace
