/*
 * Forwards the making and killing of meters to a static table of hooks that a later install
 * replaces whole.
 */
#include "main/minigames/MiniGameMeter.h"

namespace game {

namespace {
MiniGameMeterHooks s_hooks;
}  // namespace

void setMiniGameMeterHooks(const MiniGameMeterHooks& hooks) { s_hooks = hooks; }

namespace minigamemeter {
MiniGameMeter* make(const char* path) {
    return s_hooks.make != nullptr ? s_hooks.make(path) : nullptr;
}
// A null meter never reaches the hook, so the null that make can give may be passed back here.
void kill(MiniGameMeter* meter) {
    if (meter != nullptr && s_hooks.kill != nullptr) s_hooks.kill(meter);
}
MiniGameMeter* makeDisplayMeter(const char* path) {
    return s_hooks.makeDisplayMeter != nullptr ? s_hooks.makeDisplayMeter(path) : nullptr;
}
void killDisplayMeter() {
    if (s_hooks.killDisplayMeter != nullptr) s_hooks.killDisplayMeter();
}
}  // namespace minigamemeter

}  // namespace game
