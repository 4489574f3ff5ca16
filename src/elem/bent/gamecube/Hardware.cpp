/*
 * Brings up the disc, audio and video hardware, and steps the system scheduler by one frame for
 * each vertical retrace waited out.
 */
#include "elem/bent/gamecube/Hardware.h"

#include "elem/bent/core/Scheduler.h"
#include "platform/ai/AI.h"
#include "platform/dvd/DVD.h"
#include "platform/os/Host.h"
#include "platform/vi/VI.h"

namespace bent {

void initHardware(int*, char***) {
    host::checkSettings();
    DVDInit();
    AIInit(nullptr);
    VIInit();
}

void waitForNextFrame() {
    VIWaitForRetrace();
    Scheduler* s = getSystemScheduler();
    s->runTo(s->currentFrame + 1, 1.0f);
}

}  // namespace bent
