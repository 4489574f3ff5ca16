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
}  // namespace minigamehud

}  // namespace game
