#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/player/modes/FallMode.h"

namespace game {

// The youngest child's flight on her jet pack: a full launch forward and up,
// or a small straight-up squib; the thrust effect while she rises, air
// control along her path, and from a launch the butt bounce on a fresh
// press of the bounce button. Lands as a fall does.
//
// Settled here:
// - "buttBounceTrigger" is a button number 0 .. 12; anything else is
//   BUTTON_ATTACK.
// - The air control steers toward the stick's direction outside
//   side-scroller play too.
// - "FALL_DEATH_HEIGHT", "FALL_DEATH_VELOCITY" and "touchdownAnimBlend" are
//   checked as the fall mode checks them.
class PimmetJetPackJump : public FallMode {
public:
    using FallMode::FallMode;
    ~PimmetJetPackJump() override;

    bent::DispatchResult update() override;
    int handleTransitions() override;
    void readStickState() override;
    void init();

    bent::Vec3f pathDirection;
    int32_t launch = 0;
    float effectRepeat = 0.25f;
    float flightTime = 0.0f;
    float nextEffectTime = 0.0f;
    float flightControlSpeed = 8.0f;
    int bounceButton = 0;
    int32_t bounceArmed = 0;
    mud::EffectHandle thrustEffect;
    mud::EffectHandle launchSoundEffect;
};

// Pushes the flight with its launch velocity.
PimmetJetPackJump* pimmetJetPackJump(PlayerDispatch* dispatch, bool launch);

// The bounce button from the species table: 0 .. 12, else BUTTON_ATTACK.
int pimmetBounceButton(const Critter* critter);

// Reads the fall-death limits and the touchdown blend of a species the way
// the fall mode reads its globals.
void readPimmetFallLimits(const Critter* critter, FallMode* mode);

}  // namespace game
