#include "platform/gx/GXRenderMode.h"

namespace {

// The screen is 720 pixels wide with 480 visible lines (525-line systems:
// NTSC, M/PAL, EU RGB60) or 574 (PAL); each mode centres its 640-pixel
// picture on it.
constexpr uint16_t kScreenWidth = 720;
constexpr uint16_t kWidth = 640;

enum Filter { DEFLICKER, NO_FILTER };

// Interlaced modes with a full-height frame buffer ("Df") blend each line
// with its neighbours (the deflicker filter); the others keep each line as
// it is (21 + 22 + 21 = 64, the filter's unit). No mode anti-aliases, so
// every sample sits at the pixel's centre (6, 6).
constexpr GXRenderModeObj makeMode(VITVMode tv, uint16_t lines, uint16_t screenLines,
                                   VIXFBMode xfbMode, Filter filter) {
    GXRenderModeObj m{};
    m.viTVmode = tv;
    m.fbWidth = kWidth;
    m.efbHeight = lines;
    m.xfbHeight = lines;
    m.viXOrigin = (kScreenWidth - kWidth) / 2;
    m.viYOrigin = static_cast<uint16_t>((screenLines - lines) / 2);
    m.viWidth = kWidth;
    m.viHeight = lines;
    m.xFBmode = xfbMode;
    m.field_rendering = 0;
    m.aa = 0;
    for (auto& s : m.sample_pattern) s[0] = s[1] = 6;
    const uint8_t deflicker[7] = {8, 8, 10, 12, 10, 8, 8};
    const uint8_t none[7] = {0, 0, 21, 22, 21, 0, 0};
    for (int i = 0; i < 7; ++i) m.vfilter[i] = filter == DEFLICKER ? deflicker[i] : none[i];
    return m;
}

}  // namespace

GXRenderModeObj GXNtsc480IntDf = makeMode(VI_TVMODE_NTSC_INT, 480, 480, VI_XFBMODE_DF, DEFLICKER);
GXRenderModeObj GXNtsc480Int = makeMode(VI_TVMODE_NTSC_INT, 480, 480, VI_XFBMODE_DF, NO_FILTER);
GXRenderModeObj GXNtsc480Prog = makeMode(VI_TVMODE_NTSC_PROG, 480, 480, VI_XFBMODE_SF, NO_FILTER);
GXRenderModeObj GXMpal480IntDf = makeMode(VI_TVMODE_MPAL_INT, 480, 480, VI_XFBMODE_DF, DEFLICKER);
GXRenderModeObj GXPal528IntDf = makeMode(VI_TVMODE_PAL_INT, 528, 574, VI_XFBMODE_DF, DEFLICKER);
GXRenderModeObj GXEurgb60Hz480IntDf =
    makeMode(VI_TVMODE_EURGB60_INT, 480, 480, VI_XFBMODE_DF, DEFLICKER);
