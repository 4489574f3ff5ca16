#pragma once

#include <cstdint>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {
class Cell;
class CritterOwner;
class Thing;
}  // namespace mud

namespace game {

class CritterControl;
class Species;

// The creation record of a critter. Here is what the critter's own
// construction reads; the creation path and sleeping records build on it.
struct CritterInit {
    // A new behaviour dispatch: what a critter runs when its record names
    // no control.
    static CritterControl* makeDefaultControl();

    Species* species = nullptr;
    bent::Vec3f position;
    bent::Quat4f orientation{0.0f, 0.0f, 0.0f, 1.0f};
    mud::Cell* cell = nullptr;
    // Owned by the critter once it is made; null for the default control.
    CritterControl* control = nullptr;
    mud::CritterOwner* owner = nullptr;
    int32_t ownerIndex = -1;
    // Start with the species' "initial" animation when it has one.
    int32_t useInitialAnim = 0;
    int32_t wantNavigation = 0;
    uint32_t navMask = 0;
    // Mission string for the behaviour dispatch; null for the species'.
    const char* script = nullptr;
    // The thing the critter stands on (a platform carries a sleeper).
    mud::Thing* referenceFrame = nullptr;
    // The critter may start asleep.
    int32_t maySleep = 0;
    // The default control fades the critter in before its missions run.
    int32_t rezIn = 0;
};

}  // namespace game
