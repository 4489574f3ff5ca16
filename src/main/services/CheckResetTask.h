#pragma once

#include "elem/bent/core/Scheduler.h"

// The reset button: seen down by the console's callback, acted on when it
// is released, carried out more than 10 system-scheduler frames later.

extern int sbResetPressed;
extern unsigned g_resetTick;  // frame at which a reset was accepted; 0 none
extern int gResetPending;
extern int g_writingToMemCard;

// Runs the reset checks once; every blocking wait calls it too.
void checkReset();
void startCheckResetTask();
void resetCallback();

// Calls checkReset once per frame of the system scheduler (bucket 0).
class CheckResetTask : public bent::Task {
public:
    CheckResetTask();
    void updateTask() override;
};

extern CheckResetTask* s_checkResetTask;
