#pragma once

#include <cstdint>

#include "platform/os/OS.h"

// Host stand-in for the console's one-shot alarms. An alarm fires at the
// first retrace at or after its time, from the retrace pump, so headless
// runs stay deterministic.

struct OSAlarm;
using OSAlarmHandler = void (*)(OSAlarm* alarm, void* context);

struct OSAlarm {
    OSAlarmHandler handler = nullptr;
    OSTime fire = 0;
    bool armed = false;
    void* context = nullptr;
    OSAlarm* nextArmed = nullptr;
};

void OSCreateAlarm(OSAlarm* alarm);
// Arms the alarm to call handler once, tick time-base ticks from now.
void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler);
void OSCancelAlarm(OSAlarm* alarm);
void OSSetAlarmUserData(OSAlarm* alarm, void* data);
void* OSGetAlarmUserData(const OSAlarm* alarm);
