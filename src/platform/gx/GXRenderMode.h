#pragma once

#include <cstdint>

// Television standards and scan modes, as the video interface takes them.
enum VITVMode : uint32_t {
    VI_TVMODE_NTSC_INT = 0,
    VI_TVMODE_NTSC_DS = 1,
    VI_TVMODE_NTSC_PROG = 2,
    VI_TVMODE_PAL_INT = 4,
    VI_TVMODE_PAL_DS = 5,
    VI_TVMODE_EURGB60_INT = 20,
    VI_TVMODE_EURGB60_DS = 21,
    VI_TVMODE_MPAL_INT = 8,
    VI_TVMODE_MPAL_DS = 9,
    VI_TVMODE_DEBUG_INT = 12,
};

enum VIXFBMode : uint32_t { VI_XFBMODE_SF = 0, VI_XFBMODE_DF = 1 };

// One way of driving the display: frame sizes, position on the screen and
// the display copy's sample pattern and vertical filter.
struct GXRenderModeObj {
    VITVMode viTVmode;
    uint16_t fbWidth;    // embedded frame buffer width
    uint16_t efbHeight;  // embedded frame buffer height
    uint16_t xfbHeight;  // external frame buffer lines
    uint16_t viXOrigin;
    uint16_t viYOrigin;
    uint16_t viWidth;
    uint16_t viHeight;
    VIXFBMode xFBmode;
    uint8_t field_rendering;
    uint8_t aa;
    uint8_t sample_pattern[12][2];
    uint8_t vfilter[7];
};

extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480Int;
extern GXRenderModeObj GXNtsc480Prog;
extern GXRenderModeObj GXMpal480IntDf;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXEurgb60Hz480IntDf;
