#pragma once

#include "elem/bent/math/Mat4f.h"

namespace mud {
class EffectHandle;
}

namespace game {

class Critter;

// Starts a named effect in the critter's cells on the game scheduler:
// driven by her (following her, stopped when she goes) or, without a
// driver, placed at origin. A missing effect starts nothing. The handle
// lets the effect run out when it is released.
void startPimmetEffect(mud::EffectHandle& handle, const char* name, Critter* critter, bool driven,
                       const bent::Mat4f* origin = nullptr);
// The same, released at once: the effect plays to its end by itself.
void firePimmetEffect(const char* name, Critter* critter, bool driven,
                      const bent::Mat4f* origin = nullptr);

// Times of the jet-pack effects started, a ring of kSize entries.
struct PimmetEffectTimes {
    static constexpr int kSize = 100;
    static void clear();
    static void record(float t);
    static float times[kSize];
    static int index;
};

}  // namespace game
