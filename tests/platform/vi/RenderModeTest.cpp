/*
 * Checks the standard render modes as plain data, then the two functions that fit a picture to a
 * host window. displayAspect turns a mode into the shape of its picture, and letterbox centres the
 * largest rectangle of a given shape in a window. Nothing is opened or drawn, so the tests hold in
 * any order.
 */
#include "platform/gx/GXRenderMode.h"

#include <gtest/gtest.h>

#include "platform/vi/FrameOutput.h"
#include "platform/vi/HostWindow.h"

TEST(RenderMode, StandardModesCentreTheirPictureAndFilterToUnity) {
    const struct {
        const char* name;
        const GXRenderModeObj& mode;
        VITVMode tv;
        int lines, screenLines;
        VIXFBMode xfb;
        bool deflicker;
    } modes[] = {
        {"Ntsc480IntDf", GXNtsc480IntDf, VI_TVMODE_NTSC_INT, 480, 480, VI_XFBMODE_DF, true},
        {"Ntsc480Int", GXNtsc480Int, VI_TVMODE_NTSC_INT, 480, 480, VI_XFBMODE_DF, false},
        {"Ntsc480Prog", GXNtsc480Prog, VI_TVMODE_NTSC_PROG, 480, 480, VI_XFBMODE_SF, false},
        {"Mpal480IntDf", GXMpal480IntDf, VI_TVMODE_MPAL_INT, 480, 480, VI_XFBMODE_DF, true},
        {"Pal528IntDf", GXPal528IntDf, VI_TVMODE_PAL_INT, 528, 574, VI_XFBMODE_DF, true},
        {"Eurgb60Hz480IntDf", GXEurgb60Hz480IntDf, VI_TVMODE_EURGB60_INT, 480, 480, VI_XFBMODE_DF,
         true},
    };
    // Filter weights in 64ths. Both rows add up to 64 (8+8+10+12+10+8+8 and 21+22+21), so
    // filtering leaves the brightness of an even area as it was.
    const uint8_t deflicker[7] = {8, 8, 10, 12, 10, 8, 8};
    const uint8_t none[7] = {0, 0, 21, 22, 21, 0, 0};
    for (const auto& c : modes) {
        SCOPED_TRACE(c.name);
        const GXRenderModeObj& m = c.mode;
        EXPECT_EQ(m.viTVmode, c.tv);
        EXPECT_EQ(m.fbWidth, 640);
        EXPECT_EQ(m.efbHeight, c.lines);
        EXPECT_EQ(m.xfbHeight, c.lines);
        EXPECT_EQ(m.viWidth, 640);
        EXPECT_EQ(m.viHeight, c.lines);
        // Equal margins on both sides: 640 of 720 leaves 80, so the origin is 40. Down the screen,
        // 528 of 574 lines leave 46, so the PAL origin is 23, while 480 of 480 gives 0.
        EXPECT_EQ(2 * m.viXOrigin + m.viWidth, 720);
        EXPECT_EQ(2 * m.viYOrigin + m.viHeight, c.screenLines);
        EXPECT_EQ(m.xFBmode, c.xfb);
        EXPECT_EQ(m.aa, 0);
        EXPECT_EQ(m.field_rendering, 0);
        int sum = 0;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(m.vfilter[i], c.deflicker ? deflicker[i] : none[i]);
            sum += m.vfilter[i];
        }
        EXPECT_EQ(sum, 64);
        for (const auto& s : m.sample_pattern) {
            EXPECT_EQ(s[0], 6);
            EXPECT_EQ(s[1], 6);
        }
    }
}

// A mode that fills only part of the screen's lines has a picture wider in shape than the screen:
// for PAL 4/3 * 574/528, about 1.45.
TEST(RenderMode, DisplayAspectAndLetterbox) {
    // The whole width and all 480 lines of a 4:3 screen.
    EXPECT_FLOAT_EQ(vi::displayAspect(GXNtsc480IntDf), 4.0f / 3.0f);
    // PAL: 528 of 574 lines.
    EXPECT_FLOAT_EQ(vi::displayAspect(GXPal528IntDf), 4.0f / 3.0f * 574.0f / 528.0f);

    // For 1000x600 at 4:3 the height decides: 600 * 4/3 is 800 wide, and the 200 left over make
    // bars of 100. For 800x800 the width decides: 800 / (4/3) is 600 high, again with bars of 100.
    // A window with no width gives an empty rectangle.
    const struct {
        int w, h;
        float aspect;
        vi::Rect r;
    } boxes[] = {
        {800, 600, 4.0f / 3.0f, {0, 0, 800, 600}},
        {1000, 600, 4.0f / 3.0f, {100, 0, 800, 600}},  // bars left and right
        {800, 800, 4.0f / 3.0f, {0, 100, 800, 600}},   // bars above and below
        {640, 480, 4.0f / 3.0f, {0, 0, 640, 480}},
        {1280, 720, 4.0f / 3.0f, {160, 0, 960, 720}},  // a resized window keeps 4:3
        {0, 480, 1.0f, {0, 0, 0, 0}},
    };
    for (const auto& b : boxes) {
        vi::Rect r = vi::letterbox(b.w, b.h, b.aspect);
        EXPECT_EQ(r.x, b.r.x) << b.w << "x" << b.h;
        EXPECT_EQ(r.y, b.r.y) << b.w << "x" << b.h;
        EXPECT_EQ(r.w, b.r.w) << b.w << "x" << b.h;
        EXPECT_EQ(r.h, b.r.h) << b.w << "x" << b.h;
    }
}
