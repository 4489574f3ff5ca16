/*
 * Keeps the retrace count and carries video state through three stages: the setters fill s_set,
 * VIFlush merges that into s_flushed, and VIWaitForRetrace applies s_flushed at the next retrace.
 * Each retrace passed waits on the clock, latches, shows a changed picture, polls the output and
 * runs the pumps, in that order. The count advances nowhere but in that wait, so nothing flushed
 * is shown until the program calls it.
 */
#include "platform/vi/VI.h"

#include <strings.h>

#include <cstdio>

#include "platform/os/Clock.h"
#include "platform/os/Host.h"
#include "platform/os/HostInternal.h"
#include "platform/os/OS.h"
#include "platform/vi/FrameOutput.h"

namespace {

uint32_t s_retrace = 0;
// The retrace at which the last swap was flushed, and whether the next wait
// follows it.
uint32_t s_swapRetrace = 0;
bool s_swapPending = false;

// What the video interface holds in three steps: set since the last flush,
// flushed and waiting for the next retrace, and shown.
struct Pending {
    // The Set flags tell an item that was set from one left alone, since null and false are values
    // that can be set too.
    bool frameBufferSet = false;
    void* frameBuffer = nullptr;
    bool modeSet = false;
    GXRenderModeObj mode{};
    bool blackSet = false;
    bool black = false;
};

Pending s_set;
Pending s_flushed;

void* s_nextFrameBuffer = nullptr;
void* s_currentFrameBuffer = nullptr;
bool s_modeShown = false;
GXRenderModeObj s_shownMode{};
bool s_flushedBlack = false;
bool s_shownBlack = false;

bool sameMode(const GXRenderModeObj& a, const GXRenderModeObj& b) {
    return __builtin_memcmp(&a, &b, sizeof a) == 0;
}

// Applies what the last flush committed; true when the picture changed.
bool latchFlushed() {
    bool changed = false;
    if (s_flushed.frameBufferSet) {
        // A swap shows a new frame even at the same address.
        s_currentFrameBuffer = s_flushed.frameBuffer;
        changed = true;
    }
    if (s_flushed.modeSet) {
        // Compared before s_shownMode is written, since before may refer to it. Until a mode has
        // been shown the comparison is with the format's standard mode, so configuring that one
        // first is no change by itself.
        const GXRenderModeObj& before = host::viShownMode();
        changed = changed || !sameMode(before, s_flushed.mode);
        s_shownMode = s_flushed.mode;
        s_modeShown = true;
    }
    if (s_flushed.blackSet) {
        changed = changed || s_shownBlack != s_flushed.black;
        s_shownBlack = s_flushed.black;
    }
    s_flushed = Pending{};
    return changed;
}

}  // namespace

void VIInit() {}

void VIWaitForRetrace() {
    uint32_t target = s_retrace + 1;
    if (s_swapPending) {
        // A swap flushed at retrace 10 is latched at 11, and the wait goes on to 12; the wait
        // after it, with s_swapPending cleared, ends at 13. A target already passed becomes the
        // next retrace, so the wait moves on by at least one.
        target = s_swapRetrace + 2;
        if (target <= s_retrace) target = s_retrace + 1;
        s_swapPending = false;
    }
    while (s_retrace < target) {
        ++s_retrace;
        host::backend().clock->reachRetrace(s_retrace);
        vi::FrameOutput& out = vi::FrameOutput::instance();
        if (latchFlushed()) {
            out.show(s_retrace, s_currentFrameBuffer, host::viShownMode(), s_shownBlack);
        }
        out.poll();
        host::runRetracePumps(s_retrace);
    }
}

uint32_t VIGetRetraceCount() { return s_retrace; }

void VISetNextFrameBuffer(void* frameBuffer) {
    s_nextFrameBuffer = frameBuffer;
    s_set.frameBuffer = frameBuffer;
    s_set.frameBufferSet = true;
}

void* VIGetNextFrameBuffer() { return s_nextFrameBuffer; }
void* VIGetCurrentFrameBuffer() { return s_currentFrameBuffer; }

void VIFlush() {
    // Each item is merged on its own: a second flush before the retrace replaces what it sets and
    // keeps the rest of the first.
    if (s_set.frameBufferSet) {
        s_flushed.frameBufferSet = true;
        s_flushed.frameBuffer = s_set.frameBuffer;
        s_swapRetrace = s_retrace;
        s_swapPending = true;
    }
    if (s_set.modeSet) {
        s_flushed.modeSet = true;
        s_flushed.mode = s_set.mode;
    }
    if (s_set.blackSet) {
        s_flushed.blackSet = true;
        s_flushed.black = s_set.black;
        // s_flushedBlack outlives the latch, which empties s_flushed, so VIIsBlack still has its
        // answer afterwards.
        s_flushedBlack = s_set.black;
    }
    s_set = Pending{};
}

void VISetBlack(bool black) {
    s_set.black = black;
    s_set.blackSet = true;
}

bool VIIsBlack() { return s_flushedBlack; }

VITVFormat VIGetTvFormat() {
    const char* name = host::setting("TV");
    if (name == nullptr) return VI_NTSC;
    static const struct {
        const char* name;
        VITVFormat format;
    } kFormats[] = {{"NTSC", VI_NTSC}, {"PAL", VI_PAL}, {"MPAL", VI_MPAL}, {"EURGB60", VI_EURGB60}};
    for (const auto& f : kFormats) {
        if (strcasecmp(name, f.name) == 0) return f.format;
    }
    char msg[160];
    std::snprintf(msg, sizeof msg,
                  "TANDREL_TV: unknown television format \"%.40s\" (NTSC, PAL, MPAL or EURGB60)",
                  name);
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, msg);
}

uint32_t VIGetDTVStatus() { return host::rangedSetting("PROGRESSIVE", 0) == 1 ? 1 : 0; }

void VIConfigure(const GXRenderModeObj* mode) {
    if (mode == nullptr) return;
    // The registers take the values now; the caller may change its object.
    s_set.mode = *mode;
    s_set.modeSet = true;
}

namespace host {

const GXRenderModeObj& viShownMode() {
    if (s_modeShown) return s_shownMode;
    return VIGetTvFormat() == VI_PAL ? GXPal528IntDf : GXNtsc480IntDf;
}

bool viShownBlack() { return s_shownBlack; }

}  // namespace host
