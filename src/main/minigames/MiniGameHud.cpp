/*
 * Keeps one static copy of the display's hooks and forwards each minigame request through it,
 * testing a hook for null before the call. Installing a new set replaces the whole table, so hooks
 * left unset in it are switched off.
 */
#include "main/minigames/MiniGameHud.h"

namespace game {

namespace {
MiniGameHudHooks s_hooks;

void call(void (*hook)()) {
    if (hook != nullptr) hook();
}
}  // namespace

void setMiniGameHudHooks(const MiniGameHudHooks& hooks) { s_hooks = hooks; }
const MiniGameHudHooks& miniGameHudHooks() { return s_hooks; }

namespace minigamehud {
void flyoff() { call(s_hooks.flyoff); }
void seriousFlyOff() { call(s_hooks.seriousFlyOff); }
void seriousFlyOn() { call(s_hooks.seriousFlyOn); }
void pauseTimerMission() { call(s_hooks.pauseTimerMission); }
void resumeTimerMission() { call(s_hooks.resumeTimerMission); }
void flyon() { call(s_hooks.flyon); }
void popon(float seconds) {
    if (s_hooks.popon != nullptr) s_hooks.popon(seconds);
}
bool present() { return s_hooks.present != nullptr && s_hooks.present(); }
// A display that sets no idle hook also counts as idle.
bool isIdle() { return !present() || s_hooks.isIdle == nullptr || s_hooks.isIdle(); }
}  // namespace minigamehud

}  // namespace game
