#pragma once

#include <cstdint>

namespace game {

class BaseLevel;

// The referee of a random-input run (TANDREL_RANDOM_INPUT): after every
// tick of the main loop it checks what no player, however careless, may
// ever reach, and ends the run with the seed and the tick when one is:
// - a critter or the active camera at a position (or a camera turned by a
//   rotation) that is not finite;
// - a critter below the level's lowest ground by more than the fall-death
//   height for kFallTicks ticks on end (a fall without end);
// - the running level not ticking for kStallTicks ticks on end (a pause or
//   a menu that never lets go).
class SoakCheck {
public:
    static constexpr unsigned kFallTicks = 300;
    static constexpr unsigned kStallTicks = 3600;

    // What the tick broke, or null while all is well.
    const char* check();

    // GameLoop's call: nothing without random input; a broken rule is fatal,
    // with the seed, the tick and how to play it again.
    static void afterTick(unsigned tick);

private:
    char m_why[192] = {};
    unsigned m_fallingTicks = 0;
    unsigned m_stalledTicks = 0;
    const BaseLevel* m_level = nullptr;
    uint32_t m_levelFrame = 0;
};

}  // namespace game
