#pragma once

#include <cstdint>

#include "platform/gx/GXRenderMode.h"

// Host stand-in for the console's video interface. The frame buffer, the
// configuration and black set before VIFlush take effect together at the
// retrace after it; from then on every retrace shows them.
//
// Host settings:
//   TANDREL_TV           the television format VIGetTvFormat reports: NTSC,
//                        PAL, MPAL or EURGB60 (any case); default NTSC.
//   TANDREL_PROGRESSIVE  1: a digital (component) cable is attached, so
//                        VIGetDTVStatus reports 1; default 0.
//   TANDREL_FRAMES       a folder: each newly shown frame is written there as
//                        frame-NNNNNN.png, named by the retrace at which it is
//                        first shown (see FrameOutput.h).
//   TANDREL_REALTIME=1   also shows the frames in a window (HostWindow.h) and
//                        reads the keyboard and controllers (SdlPad.h).

// 59.94 Hz: one retrace every VI_RETRACE_DEN / VI_RETRACE_NUM seconds.
constexpr uint32_t VI_RETRACE_NUM = 60000;
constexpr uint32_t VI_RETRACE_DEN = 1001;
constexpr float VI_REFRESH_HZ = static_cast<float>(VI_RETRACE_NUM) / VI_RETRACE_DEN;

void VIInit();

// Waits for the vertical retrace. The wait that follows a frame-buffer swap
// (VISetNextFrameBuffer then VIFlush) lasts until the swap's retrace plus
// two; any other wait lasts one retrace. Headless, it advances the virtual
// clock instead of sleeping. Every retrace passed runs the retrace pumps.
void VIWaitForRetrace();

// Number of retraces since start-up.
uint32_t VIGetRetraceCount();

void VISetNextFrameBuffer(void* frameBuffer);
void* VIGetNextFrameBuffer();
void* VIGetCurrentFrameBuffer();
void VIFlush();
// While black, the picture is black whatever the frame buffer holds.
void VISetBlack(bool black);
// The black setting as of the last VIFlush (shown from the retrace after).
bool VIIsBlack();

// Television formats VIGetTvFormat reports.
enum VITVFormat : uint32_t {
    VI_NTSC = 0,
    VI_PAL = 1,
    VI_MPAL = 2,
    VI_DEBUG = 3,
    VI_DEBUG_PAL = 4,
    VI_EURGB60 = 5,
};

// From TANDREL_TV; an unknown name is fatal.
VITVFormat VIGetTvFormat();
// 1 when a digital (component) cable is attached, so progressive scan works
// (TANDREL_PROGRESSIVE=1).
uint32_t VIGetDTVStatus();
// Takes effect at the retrace after the next VIFlush, as the next buffer does.
void VIConfigure(const GXRenderModeObj* mode);

namespace host {

// The configuration being shown: the last VIConfigure that took effect, or
// the television format's standard mode (GXPal528IntDf for PAL,
// GXNtsc480IntDf otherwise) before any.
const GXRenderModeObj& viShownMode();
// Whether the picture being shown is black.
bool viShownBlack();

}  // namespace host
