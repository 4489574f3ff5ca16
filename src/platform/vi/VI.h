#pragma once

#include <cstdint>

#include "platform/gx/GXRenderMode.h"

// Host stand-in for the console's video interface.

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
void VISetBlack(bool black);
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

VITVFormat VIGetTvFormat();
// 1 when a digital (component) cable is attached, so progressive scan works.
uint32_t VIGetDTVStatus();
// Takes effect at the retrace after the next VIFlush, as the next buffer does.
void VIConfigure(const GXRenderModeObj* mode);
