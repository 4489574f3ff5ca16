/*
 * Keeps the armed alarms in a linked list threaded through the callers' own OSAlarm objects and
 * fires the due ones from a retrace pump. The first OSSetAlarm registers that pump. An armed alarm
 * must stay alive until it has fired or been cancelled.
 */
#include "platform/os/OSAlarm.h"

#include <mutex>

#include "platform/os/Host.h"

namespace {

std::mutex s_alarmMutex;
OSAlarm* s_armed = nullptr;
bool s_pumpAdded = false;

// The caller holds s_alarmMutex. Walking the links rather than the nodes lets the head be removed
// like any other entry.
void unlinkLocked(OSAlarm* alarm) {
    for (OSAlarm** p = &s_armed; *p != nullptr; p = &(*p)->nextArmed) {
        if (*p == alarm) {
            *p = alarm->nextArmed;
            break;
        }
    }
    alarm->nextArmed = nullptr;
    alarm->armed = false;
}

void alarmPump(uint32_t, void*) {
    // One alarm per pass: with times 100 and 80 due at 120, 80 fires first, then the list is
    // searched afresh.
    for (;;) {
        OSAlarm* due = nullptr;
        {
            std::lock_guard<std::mutex> lock(s_alarmMutex);
            OSTime now = OSGetTime();
            // The earliest due alarm first.
            for (OSAlarm* a = s_armed; a != nullptr; a = a->nextArmed)
                if (a->fire <= now && (due == nullptr || a->fire < due->fire)) due = a;
            if (due != nullptr) unlinkLocked(due);
        }
        if (due == nullptr) return;
        // Called with the mutex released, since a handler may arm or cancel alarms and the mutex
        // is not recursive.
        if (due->handler != nullptr) due->handler(due, due->context);
    }
}

}  // namespace

void OSCreateAlarm(OSAlarm* alarm) {
    std::lock_guard<std::mutex> lock(s_alarmMutex);
    if (alarm->armed) unlinkLocked(alarm);
    alarm->handler = nullptr;
}

void OSSetAlarm(OSAlarm* alarm, OSTime tick, OSAlarmHandler handler) {
    std::lock_guard<std::mutex> lock(s_alarmMutex);
    if (!s_pumpAdded) {
        s_pumpAdded = true;
        host::addRetracePump(host::PUMP_ALARM, alarmPump, nullptr);
    }
    if (alarm->armed) unlinkLocked(alarm);
    alarm->handler = handler;
    alarm->fire = OSGetTime() + tick;
    alarm->armed = true;
    alarm->nextArmed = s_armed;
    s_armed = alarm;
}

void OSCancelAlarm(OSAlarm* alarm) {
    std::lock_guard<std::mutex> lock(s_alarmMutex);
    if (alarm->armed) unlinkLocked(alarm);
}

void OSSetAlarmUserData(OSAlarm* alarm, void* data) { alarm->context = data; }
void* OSGetAlarmUserData(const OSAlarm* alarm) { return alarm->context; }
