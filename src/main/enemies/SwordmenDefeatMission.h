#pragma once

#include <cstdint>

#include "elem/mud/effects/EffectGraph.h"
#include "main/critters/TryMoveInfo.h"
#include "main/enemies/HenchmenDamageMission.h"

namespace game {

class AIDispatch;
class Critter;

// How a swordsman takes a hit: knocked back along the child's facing
// ("ouchFlightTime" 0.1 s at "ouchVelocity" 10, then braked by
// "frictionDecc" 100 per second), laid down and, when hurt, got up again
// with the "hurt" condition that sends its control back to the start;
// when defeated, faded out over "deathFadeTime" (2 s) with stars and
// removed.
//
// Settled here:
// - A "frictionDecc" not above 0 would never brake the flight: the flight
//   stops at once when its time is over.
// - A fade time x frame rate not above 0 destroys the critter at once,
//   without an opacity computed from it.
// - The stars are driven by the critter: they are stopped at once when
//   the mission goes (the critter goes with it), never left asking a
//   deleted driver.
class SwordmenHurtMission : public HenchmenDamageMission {
public:
    enum Step { FLIGHT = 0, SLIDE = 1, DOWN = 2, LYING = 3, GETUP = 4, DONE = 5 };
    // Degrees per second of the turn away from a wall met in flight.
    static constexpr float kWallTurnSpeed = 3000.0f;
    static constexpr unsigned kWallMask = TryMoveInfo::kSolidMask;

    explicit SwordmenHurtMission(Critter* critter);
    bent::DispatchResult update() override;
};

class SwordmenDefeatMission : public HenchmenDamageMission {
public:
    enum Step { START = 0, FLIGHT = 1, DOWN = 2, FADE = 3 };
    static constexpr const char* kStarsEffect = "characters/rat/fx_ratstars";

    explicit SwordmenDefeatMission(Critter* critter);
    ~SwordmenDefeatMission() override;
    bent::DispatchResult update() override;

    float deathFadeTime;
    mud::EffectHandle stars;
};

// The flight keys of a swordsman's species into the mission.
void readSwordmenFlight(HenchmenDamageMission* mission, const Critter* critter);

void swordmenHurtMission(AIDispatch* dispatch);
void swordmenDefeatMission(AIDispatch* dispatch);

// The named animation's id, registered on first use.
int swordAnim(const char* name);
// Plays the named animation when the species has it.
void playSwordAnim(Critter* critter, const char* name, unsigned flags);

}  // namespace game
