#pragma once

namespace game {

// What the teleporting boss's and the minions' fights ask of the heads-up
// display's boss meter: its effect path, shown or hidden with a health and
// a maximum, and a new health. The display sets these at start-up; an
// unset call does nothing (no display, or no character panel, to take it).
struct BossMeterHooks {
    // Copied into the character panel's 260-character boss-meter path
    // before the meter is shown; an empty path when the tuning gives none.
    void (*setPath)(const char* path) = nullptr;
    void (*show)(bool show, float health, float maximum) = nullptr;
    void (*update)(float health, bool slide) = nullptr;
};
void setBossMeterHooks(const BossMeterHooks& hooks);
const BossMeterHooks& bossMeterHooks();

// Calls each hook when it is set.
namespace bossmeter {
void setPath(const char* path);
void show(bool show, float health, float maximum);
void update(float health, bool slide);
}  // namespace bossmeter

}  // namespace game
