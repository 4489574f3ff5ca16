/*
 * Keeps one set of display callbacks and forwards each boss-meter call to its hook if that is set.
 */
#include "main/bosses/BossMeterHooks.h"

namespace game {

namespace {
BossMeterHooks s_hooks;
}  // namespace

void setBossMeterHooks(const BossMeterHooks& hooks) { s_hooks = hooks; }
const BossMeterHooks& bossMeterHooks() { return s_hooks; }

namespace bossmeter {
void setPath(const char* path) {
    // A null path goes on as an empty string, so the hook gets a string to copy.
    if (s_hooks.setPath != nullptr) s_hooks.setPath(path != nullptr ? path : "");
}
void show(bool show, float health, float maximum) {
    if (s_hooks.show != nullptr) s_hooks.show(show, health, maximum);
}
void update(float health, bool slide) {
    if (s_hooks.update != nullptr) s_hooks.update(health, slide);
}
}  // namespace bossmeter

}  // namespace game
