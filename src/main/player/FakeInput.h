#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"

struct lua_State;

namespace game {

// Holds one button of the game controller pressed, as if the player did,
// for a time in seconds: each run writes 1.0 into the button's value and
// its injected copy (so the press survives the next poll of the pads). A
// hold of 0 sets and clears the value within the task's first run, so no
// other reader sees it. Two tasks on one button: the last writer wins, and
// the first to end releases the injected copy.
class FakeButtonTask : public bent::Task {
public:
    static constexpr int kBucket = 1;
    // Longer holds are cut to this.
    static constexpr float kMaxHoldTime = 60.0f;

    // Buttons past the last one a pad sets (11) are never written; a hold
    // that is negative or not finite counts as 0.
    FakeButtonTask(bent::Scheduler* scheduler, float seconds, int buttonIndex);
    ~FakeButtonTask() override;

    void updateTask() override;
    void abortTask() override;

    float remaining;
    int32_t button;
};

// Pushes a stick of the game controller to (x, y): ramps up over easeIn
// seconds, holds for time seconds, ramps down over easeOut seconds, then
// lets go. Each run writes the stick's value and its injected copy.
class FakeStickTask : public bent::Task {
public:
    static constexpr int kBucket = 1;

    // stick 0 is the main stick, 1 the C stick. x and y are cut to -1..1;
    // times that are negative or not finite count as 0, as do deflections
    // that are not finite.
    FakeStickTask(bent::Scheduler* scheduler, int stickIndex, float x, float y, float time,
                  float easeIn, float easeOut);
    ~FakeStickTask() override;

    void updateTask() override;
    void abortTask() override;

    int32_t phase = 0;
    float elapsed = 0.0f;
    int32_t stick;
    float x, y;
    float time;
    float easeIn, easeOut;
};

// The script functions:
// fake_button_press(...): a string names an action of the table
//   gameController, a number is the hold time in seconds (the last of each
//   wins; the default hold is half a tick of the game scheduler); other
//   arguments are skipped. No action, or one gameController lacks or binds
//   to no pad button, does nothing.
// fake_stick_press(...): every string or number argument is split at
//   spaces into words: "left" (main stick) or "right" (C stick) selects the
//   stick, x=, y=, time=, easeIn= and easeOut= set the values (0 by
//   default); other words are ignored. Without a stick nothing happens.
// Both tasks run in bucket 1 of the calling script's scheduler.
int fakeButtonPress(lua_State* L);
int fakeStickPress(lua_State* L);
void registerFakeInputFunctions(lua_State* L);

}  // namespace game
