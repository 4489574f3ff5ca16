/*
 * Runs the clock and leave decisions of a splash screen from its levels entry. read fills the
 * limits, then frame is called once per update: it may restart the time-out, counts both clocks
 * down, and answers with a step for the caller to act on. Once leaving or skipping is set, later
 * frames only wait for the fade and then name the next level.
 */
#include "main/levels/SplashTimer.h"

#include <cmath>
#include <cstdio>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/RandomStream.h"
#include "main/critters/GameController.h"
#include "main/services/LevelEntry.h"

namespace game {

void SplashTimer::read(const char* level) {
    const float t = levelEntryFloat(level, "timeOut", -1.0f);
    const float m = levelEntryFloat(level, "minTime", 0.0f);
    // Both the limit and its remaining time are set, because timedOut tests the limit for exactly
    // -1 while restartTimeOut copies it back into the remaining time.
    timeOut = timeOutRemaining = std::isfinite(t) ? t : -1.0f;
    minTime = minTimeRemaining = std::isfinite(m) ? m : 0.0f;
    buttonReset = levelEntryBool(level, "buttonReset", false) ? 1 : 0;
}

bool SplashTimer::scanResetButtons() {
    const int buttons[] = {BUTTON_CANCEL_CUT_SCENE, BUTTON_ATTACK, BUTTON_MENU,
                           BUTTON_SWITCH_PLAYERS,   BUTTON_ACTION, BUTTON_JUMP};
    bool any = false;
    for (int port = 0; port < bent::kControllerPorts; ++port) {
        bent::ControllerState* c = bent::getPhysicalController(port);
        for (int b : buttons) {
            if (buttonPressed(c, b)) {
                any = true;
                // Ends this port only; the other ports are still scanned, so their presses are
                // taken in the same frame.
                break;
            }
        }
    }
    return any;
}

void SplashTimer::advance(float seconds) {
    const float dt = std::isfinite(seconds) ? seconds : 0.0f;
    timeOutRemaining -= dt;
    minTimeRemaining -= dt;
}

const char* SplashTimer::timeOutLevel(const char* level) {
    char key[32];
    std::snprintf(key, sizeof key, "timeOutLevel%d", bent::irand(1, 4));
    return levelEntryString(level, key, levelEntryString(level, "nextLevel", nullptr));
}

SplashTimer::Step SplashTimer::frame(const char* level, bool confirm, bool skip, float seconds,
                                     bool faded, const char** switchTo) {
    // A skip frame leaves the reset buttons unscanned. Otherwise a press restarts the time-out and
    // is used up, so with buttonReset set a confirm press never leaves the screen.
    if (buttonReset != 0 && !skip) {
        // A press the confirm test took counts here too.
        if (scanResetButtons() || confirm) {
            restartTimeOut();
            confirm = false;
        }
    }
    // Counted before the tests: with minTime 0 the remaining time must drop below 0, which the
    // first frame of positive length achieves.
    advance(seconds);
    const bool out = timedOut();
    const bool passed = minimumPassed();
    if (leaving != 0 || skipping != 0) {
        if (!faded) return FADING;
        // *switchTo is written only here, with SWITCH; it is null when the entry names no level.
        const char* next = levelEntryString(level, "nextLevel", nullptr);
        if (leaving != 0)
            *switchTo = leftByConfirm != 0 ? next : timeOutLevel(level);
        else
            *switchTo = levelEntryString(level, "skipLevel", next);
        return SWITCH;
    }
    if ((passed && confirm) || out) {
        // A time-out ignores minTime. If a valid confirm falls on the same frame, the confirm
        // decides and nextLevel is used.
        leftByConfirm = confirm && passed ? 1 : 0;
        leaving = 1;
        return BEGIN_LEAVE;
    }
    if (passed && skip) {
        skipping = 1;
        return BEGIN_SKIP;
    }
    return STAY;
}

}  // namespace game
