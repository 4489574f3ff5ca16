/*
 * Watches the reset button from a task that reschedules itself for each next frame, and carries
 * out a reset in two stages. Once a press has been seen and the button is up, checkReset notes the
 * frame, starts a fade to black and silences sound and controller motors. Some frames later it
 * blanks the picture and resets the system. Callback and polling set the same flag, so a short
 * press between two checks still counts.
 */
#include "main/services/CheckResetTask.h"

#include "elem/bent/gamecube/Disk.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/sound/BinkWrapper.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSReset.h"
#include "platform/pad/PAD.h"
#include "platform/vi/VI.h"

int sbResetPressed = 0;
// The frame at which the reset began, 0 while none is under way.
unsigned g_resetTick = 0;
int gResetPending = 0;
int g_writingToMemCard = 0;
CheckResetTask* s_checkResetTask = nullptr;

namespace {

constexpr unsigned kRestartAfterFrames = 10;
constexpr float kResetFadeTicks = 10.0f;

}  // namespace

void checkReset() {
    bent::Scheduler* system = bent::getSystemScheduler();
    // A reset begun at frame 100 goes through at 111, the first frame above 110.
    if (g_resetTick != 0 && system->currentFrame > g_resetTick + kRestartAfterFrames) {
        VISetBlack(true);
        // The black setting reaches the screen only after a flush and a retrace, hence the waits
        // before the system goes down.
        VIFlush();
        for (int i = 0; i < 3; ++i) VIWaitForRetrace();
        OSResetSystem(DVDCheckDisk() ? OS_RESET_RESTART : OS_RESET_HOTRESET, 0, false);
    }
    // Stands below the restart, so an error blocks a new reset but not one already begun.
    if (bent::g_FatalErrorHit != 0 || bent::disk::getStatus() == bent::disk::DRIVE_FATAL) return;

    const bool pressed = OSGetResetButtonState();
    if (pressed) sbResetPressed = 1;
    // Acts on the release: while the button is held, the press is only remembered.
    if (sbResetPressed == 0 || pressed) return;
    // Refused while the card is written; the press stays seen, so the reset
    // is accepted at the first check after the write.
    if (g_writingToMemCard != 0 || g_resetTick != 0) return;

    // Frame 0 would read as "no reset under way".
    g_resetTick = system->currentFrame != 0 ? system->currentFrame : 1;
    gResetPending = 1;
    if (mud::g_sim != nullptr && mud::g_sim->fader != nullptr) {
        // The fader takes seconds, so the ten ticks are multiplied by the length of one.
        mud::g_sim->fader->fadeOut(kResetFadeTicks * mud::g_secondsPerUpdateTick,
                                   bent::Color4f::BLACK);
    }
    mud::BinkWrapper::stopAny();
    mud::DynamicMusic::stopMusic(0.0f);
    mud::stopAllSounds(true);
    for (int port = 0; port < 4; ++port) PADControlMotor(port, PAD_MOTOR_STOP_HARD);
}

void resetCallback() {
    if (OSGetResetButtonState()) sbResetPressed = 1;
}

CheckResetTask::CheckResetTask() : bent::Task(bent::getSystemScheduler(), 0) {}

void CheckResetTask::updateTask() {
    checkReset();
    scheduleNextFrame();
}

void startCheckResetTask() {
    OSSetResetCallback(resetCallback);
    if (s_checkResetTask == nullptr) s_checkResetTask = new CheckResetTask();
    // A repeated call reuses the task and does not schedule it twice.
    if (!s_checkResetTask->isScheduled()) s_checkResetTask->scheduleNextFrame();
}
