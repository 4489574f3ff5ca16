#pragma once

namespace game {

// What the menu minigames ask of the heads-up display: its panels and
// meters off and back on, and its mission clock held while a minigame
// runs. The display sets these at start-up; an unset call does nothing (no
// display that takes it).
struct MiniGameHudHooks {
    void (*flyoff)() = nullptr;
    void (*seriousFlyOff)() = nullptr;
    void (*seriousFlyOn)() = nullptr;
    void (*pauseTimerMission)() = nullptr;
    void (*resumeTimerMission)() = nullptr;
    void (*flyon)() = nullptr;
    void (*popon)(float seconds) = nullptr;
    // Whether a display exists, and whether its panels have stopped moving.
    bool (*present)() = nullptr;
    bool (*isIdle)() = nullptr;
};
void setMiniGameHudHooks(const MiniGameHudHooks& hooks);
const MiniGameHudHooks& miniGameHudHooks();

// Calls each hook when it is set.
namespace minigamehud {
void flyoff();
void seriousFlyOff();
void seriousFlyOn();
void pauseTimerMission();
void resumeTimerMission();
void flyon();
void popon(float seconds);
// False without a display (or its hook).
bool present();
// True without a display: nothing to wait for.
bool isIdle();
}  // namespace minigamehud

}  // namespace game
