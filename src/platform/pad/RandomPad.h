#pragma once

#include <cstdint>

#include "platform/pad/PAD.h"

namespace host {

// A careless player on one controller: sticks, buttons held and tapped, the
// triggers, START and the D-pad, each state held for a random number of
// retraces. The same seed gives the same presses retrace by retrace, so a
// run that fails can be played again from its seed.
class RandomPad {
public:
    explicit RandomPad(uint32_t seed);

    // The controller's state for the next retrace; call once a retrace.
    const PADStatus& next();
    // Retraces the current state has still to run.
    uint32_t holdLeft() const { return m_holdLeft; }

private:
    uint32_t draw(uint32_t bound);
    bool chance(uint32_t percent) { return draw(100) < percent; }
    void choose();

    uint64_t m_state;
    uint32_t m_holdLeft = 0;
    PADStatus m_status{};
};

// TANDREL_RANDOM_INPUT=SEED hands port 0 to a RandomPad from retrace
// TANDREL_RANDOM_FROM (default 0) on; scripted events of port 0 before
// then still apply. False when the setting is unset.
bool randomInputSeed(uint32_t* seed);

}  // namespace host
