#pragma once

namespace game {

// What the picture splash and the 3-D splash share: their levels entry's
// timeOut (seconds, -1 none), minTime (seconds, 0) and buttonReset, the
// time left of each, the button reset over the four ports and the level a
// time-out goes to.
struct SplashTimer {
    float timeOut = -1.0f;
    float timeOutRemaining = -1.0f;
    float minTime = 0.0f;
    float minTimeRemaining = 0.0f;
    int buttonReset = 0;

    // From the level's entry; numbers that are not finite take their
    // defaults.
    void read(const char* level);
    // With buttonReset: the first pressed of Cancel-cut-scene, Attack,
    // Menu, Switch-players, Action and Jump on each port counts (and is
    // taken); true when any port had one.
    static bool scanResetButtons();
    void restartTimeOut() { timeOutRemaining = timeOut; }
    void advance(float seconds);
    bool timedOut() const { return timeOut != -1.0f && timeOutRemaining < 0.0f; }
    bool minimumPassed() const { return minTimeRemaining < 0.0f; }

    // The level a time-out goes to: the entry's "timeOutLevel1" to "3",
    // drawn at random, else its nextLevel.
    static const char* timeOutLevel(const char* level);

    // What the screen does this frame.
    enum Step {
        STAY,         // it waits
        FADING,       // it is leaving or skipping and its fade goes on
        SWITCH,       // the fade is done: switch to *switchTo
        BEGIN_LEAVE,  // a confirm or the time-out: fade out now
        BEGIN_SKIP,   // pause after the minimum time: fade out now
    };
    // One frame of the level's screen with this frame's confirm and skip
    // presses: the button reset, the clock, and the step. A leave goes to
    // nextLevel after a confirm and to timeOutLevel after a time-out, a
    // skip to skipLevel, else nextLevel.
    Step frame(const char* level, bool confirm, bool skip, float seconds, bool faded,
               const char** switchTo);

    int leaving = 0;
    int skipping = 0;
    int leftByConfirm = 0;
};

}  // namespace game
