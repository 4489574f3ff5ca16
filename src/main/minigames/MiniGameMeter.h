#pragma once

namespace game {

// A health meter a minigame drives on its own (the leech game's aunt, the
// shooting gallery's squad): a new health, slid or at once, its frame, and
// the health it heads for. The display's meter implements it.
class MiniGameMeter {
public:
    virtual void updateHealth(float health, bool slide) = 0;
    virtual void update() = 0;
    virtual float getTarget() const = 0;

protected:
    ~MiniGameMeter() = default;
};

// What the minigames ask of the heads-up display for their meters: one of
// their own (the effect path, a maximum of 100, flown in, theirs to kill),
// or the display's one stand-alone meter. The display sets these where it
// is made; an unset make gives null, an unset kill does nothing.
struct MiniGameMeterHooks {
    MiniGameMeter* (*make)(const char* path) = nullptr;
    void (*kill)(MiniGameMeter* meter) = nullptr;
    // Null without a display.
    MiniGameMeter* (*makeDisplayMeter)(const char* path) = nullptr;
    void (*killDisplayMeter)() = nullptr;
};
void setMiniGameMeterHooks(const MiniGameMeterHooks& hooks);

// Calls each hook when it is set.
namespace minigamemeter {
MiniGameMeter* make(const char* path);
void kill(MiniGameMeter* meter);
MiniGameMeter* makeDisplayMeter(const char* path);
void killDisplayMeter();
}  // namespace minigamemeter

}  // namespace game
