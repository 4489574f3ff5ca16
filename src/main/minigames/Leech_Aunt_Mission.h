#pragma once

#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace game {

class LeechMissionController;

// A leech of the leech game: it leaps out of the water at a jump spot,
// lands with a bounce, swims toward the aunt's boat on a wandering course
// with random pauses, and once close bites again and again until shot.
//
// Settled here:
// - a species whose runSpeed is not above 0 does not swim (it still bites
//   when it is already close);
// - the odds of a pause or a wander are one in at least 1 per run, also in
//   the first frame;
// - without a leech controller (no leech level running) the leech waits.
class Leech_Aunt_Mission : public AIMission {
public:
    enum { EMERGE = 0, LAND = 2, LANDING = 3, SWIM = 4, PAUSE = 5, ATTACK = 6 };
    static constexpr int kBiteDelay = 50;
    static constexpr float kWanderTurn = 0.03f;
    static constexpr const char* kDeathEffect = "characters/leech/fx_leech_explode";

    // What a kind of leech looks like when it leaps and lands.
    struct Kind {
        float sideways;
        const char* splash;
        const char* land;
        bool waitForLanding;
    };
    static const Kind kLeech;
    static const Kind kRedLeech;

    Leech_Aunt_Mission();
    ~Leech_Aunt_Mission() override = default;
    bent::DispatchResult update() override;

    virtual void handleState();
    virtual bent::DispatchResult updateAttack();
    virtual bent::DispatchResult updatewalk();
    float cruise() const;
    bent::Vec2f meander();
    // 1 in n for n = times the frames per second, at least 1.
    int oddsFor(float seconds) const;

    bent::Vec3f goal;
    bent::Vec2f velocity;
    float speed = 0.0f;
    float heading = 0.0f;
    float wanderHeading = 0.0f;
    int32_t biteDelay = 0;

protected:
    bent::DispatchResult run(const Kind& kind);
    void startEffect(const char* name) const;
};

void leech_aunt_Mission(AIDispatch* dispatch, const char* args);
// Each hit costs one hit point; the last plays the species' death effect.
void leechCallBack(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
