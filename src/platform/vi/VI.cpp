#include "platform/vi/VI.h"

#include <time.h>

#include <atomic>

#include "platform/os/Host.h"
#include "platform/os/OS.h"

namespace {

uint32_t s_retrace = 0;
// The retrace at which the last swap was flushed, and whether the next wait
// follows it.
uint32_t s_swapRetrace = 0;
bool s_swapPending = false;

void* s_nextFrameBuffer = nullptr;
void* s_currentFrameBuffer = nullptr;
bool s_frameBufferSet = false;
bool s_blackPending = false;
bool s_black = false;
bool s_blackSet = false;

void sleepUntil(int64_t ticks) {
    for (;;) {
        int64_t now = OSGetTime();
        if (now >= ticks) return;
        int64_t ns = (ticks - now) * 1000000000 / OS_TIMER_CLOCK;
        timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        nanosleep(&ts, nullptr);
    }
}

}  // namespace

void VIInit() {}

void VIWaitForRetrace() {
    uint32_t target = s_retrace + 1;
    if (s_swapPending) {
        target = s_swapRetrace + 2;
        if (target <= s_retrace) target = s_retrace + 1;
        s_swapPending = false;
    }
    while (s_retrace < target) {
        ++s_retrace;
        if (host::realTime()) {
            sleepUntil(host::retraceTime(s_retrace));
        } else {
            host::setVirtualTime(host::retraceTime(s_retrace));
        }
        host::runRetracePumps(s_retrace);
    }
}

uint32_t VIGetRetraceCount() { return s_retrace; }

void VISetNextFrameBuffer(void* frameBuffer) {
    s_nextFrameBuffer = frameBuffer;
    s_frameBufferSet = true;
}

void* VIGetNextFrameBuffer() { return s_nextFrameBuffer; }
void* VIGetCurrentFrameBuffer() { return s_currentFrameBuffer; }

void VIFlush() {
    if (s_frameBufferSet) {
        s_currentFrameBuffer = s_nextFrameBuffer;
        s_frameBufferSet = false;
        s_swapRetrace = s_retrace;
        s_swapPending = true;
    }
    if (s_blackSet) {
        s_black = s_blackPending;
        s_blackSet = false;
    }
}

void VISetBlack(bool black) {
    s_blackPending = black;
    s_blackSet = true;
}

bool VIIsBlack() { return s_black; }
