/*
 * Draws quads and lines through the screen-space transform into a 640 x 480 frame and reads the
 * pixels back to see where they landed. A viewport has to be set before setupTransform, which
 * derives the projection from it; setOrigin then picks the anchor and scale for what is drawn
 * next. Drawing is batched, so pixels are read only after a flush. The last test checks the
 * projection matrix alone and draws nothing.
 */
#include "elem/mud/ui/ScreenSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "rancid/DrawSupport.h"

using namespace mud::ui;
using namespace rancidtest;

namespace {

bool lit(int col, int row) { return gx::efbColor(col, row) != rgb(0, 0, 0); }

struct Box {
    int col0, row0, col1, row1;  // inclusive
    bool operator==(const Box& o) const {
        return col0 == o.col0 && row0 == o.row0 && col1 == o.col1 && row1 == o.row1;
    }
};
// Found by gtest when an EXPECT_EQ on boxes fails, so the message shows columns and rows instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "cols " << b.col0 << ".." << b.col1 << " rows " << b.row0 << ".." << b.row1;
}

// The smallest box round every lit pixel of the 640 x 480 frame.
Box litBox() {
    // Starts inside out, so the first lit pixel sets all four edges; a black frame returns it
    // unchanged, which matches no real box.
    Box b{640, 480, -1, -1};
    for (int row = 0; row < 480; ++row) {
        for (int col = 0; col < 640; ++col) {
            if (!lit(col, row)) continue;
            b = {std::min(b.col0, col), std::min(b.row0, row), std::max(b.col1, col),
                 std::max(b.row1, row)};
        }
    }
    return b;
}

void white() { rancid::drawing::setupShader(bent::Color4f(1, 1, 1, 1), nullptr, 0.0f, 2); }

TEST(ScreenSpace, AnchorsPlaceTheOriginOnWholePixels) {
    DrawFrame frame;
    // 640 x 448 from the frame's bottom: rows 32..479; y = 224 is row 32.
    rancid::setViewport(0, 0, 640, 448);
    setupTransform();
    EXPECT_EQ(getScreenDim().x, 640.0f);
    EXPECT_EQ(getScreenDim().y, 448.0f);
    const bent::Mat4f& p = rancid_internals::g_projectionMatrix;
    EXPECT_FLOAT_EQ(p.m[0][0], 2.0f / 640.0f);
    EXPECT_FLOAT_EQ(p.m[1][1], 2.0f / 448.0f);
    EXPECT_FLOAT_EQ(p.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(p.m[3][1], 0.0f);
    struct Case {
        // The low four bits choose x and the next four y. The inset anchors lie four tenths of the
        // size from the centre: 0.4 x 640 = 256, and 0.4 x 448 = 179.2, expected as 179.
        unsigned flags;
        int x, y;  // the anchor
    } cases[] = {
        {0x00, 0, 0},      {0x01, -256, 0},   {0x02, 256, 0},     {0x03, -320, 0},
        {0x04, 320, 0},    {0x05, 0, 0},      {0x0F, 0, 0},       {0x10, 0, -179},
        {0x20, 0, 179},    {0x30, 0, -224},   {0x40, 0, 224},     {0x50, 0, 0},
        {0x41, -256, 224}, {0x32, 256, -224}, {0x143, -320, 224},  // higher bits ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // litBox scans the whole frame, so pixels left from the previous case would widen the box.
        clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        setOrigin(c.flags, bent::Vec2f(1, 1));
        white();
        rancid::drawing::drawQuad(-1, -1, 2, 2);  // the four pixels round the anchor
        rancid::drawing::flush();
        // Pixel (col, row) holds x from col - 320 and y from 255 - row; the
        // viewport cuts what lies past its edges.
        Box expect{std::max(c.x - 1, -320) + 320, 256 - std::min(c.y + 1, 224),
                   std::min(c.x + 1, 320) + 320 - 1, 256 - std::max(c.y - 1, -224) - 1};
        // For 0x41 the anchor is (-256, 224): columns 63..64, but only row 32, as the quad's upper
        // row falls outside the viewport.
        EXPECT_EQ(litBox(), expect);
    }
}

TEST(ScreenSpace, ScaleAppliesAfterTheAnchorAndLinesLandOnTheirPixels) {
    DrawFrame frame;
    setupTransform();  // 640 x 480: x = col - 320, y = 240 - row - 1 at pixel centres
    setOrigin(kAnchorLeft | kAnchorTop, bent::Vec2f(2, 3));
    white();
    rancid::drawing::drawQuad(10, -20, 5, 4);  // x 20..30 from the left, y -60..-48 from the top
    rancid::drawing::flush();
    EXPECT_TRUE(lit(20, 48) && lit(29, 59));
    EXPECT_FALSE(lit(19, 48) || lit(30, 48) || lit(20, 47) || lit(20, 60));

    clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
    setOrigin(kAnchorCentre, bent::Vec2f(1, 1));
    white();
    // Half units are pixel centres: y 10.5 is row 240 - 10.5 - 0.5 = 229, and x 100.5 below is
    // column 420.
    rancid::drawing::drawLine(bent::Vec2f(-50, 10.5f), bent::Vec2f(50, 10.5f));
    rancid::drawing::drawLine(bent::Vec2f(100.5f, -40), bent::Vec2f(100.5f, 40));
    rancid::drawing::flush();
    // The line spans columns 270 to 370; the samples stay five clear of its ends on either side.
    for (int col : {275, 320, 365}) EXPECT_TRUE(lit(col, 229)) << col;
    EXPECT_FALSE(lit(320, 228) || lit(320, 230) || lit(265, 229) || lit(375, 229));
    for (int row : {205, 240, 275}) EXPECT_TRUE(lit(420, row)) << row;
    EXPECT_FALSE(lit(419, 240) || lit(421, 240) || lit(420, 190) || lit(420, 290));
}

TEST(ScreenSpace, OddAndTinyViewportsKeepAProjection) {
    DrawFrame frame;
    rancid::setViewport(0, 0, 641, 480);
    setupTransform();
    // A reference, so it shows the new matrix after each later setupTransform.
    const bent::Mat4f& p = rancid_internals::g_projectionMatrix;
    EXPECT_FLOAT_EQ(p.m[0][0], 2.0f / 640.0f);  // -320 to 320, halves rounded down
    // Half of either side rounds down to 0, which would leave a zero width to divide by.
    for (int side : {1, 0}) {
        SCOPED_TRACE(side);
        rancid::setViewport(0, 0, side, side);
        setupTransform();
        EXPECT_FLOAT_EQ(p.m[0][0], 2.0f);  // one unit, no empty volume
        EXPECT_FLOAT_EQ(p.m[1][1], 2.0f);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(p.m[r][c]));
    }
}

}  // namespace
