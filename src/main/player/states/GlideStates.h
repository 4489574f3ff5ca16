#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/critters/CritterLink.h"
#include "main/player/CritterState.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/states/Steering.h"

namespace game {

// What both glides share: a boost, then a slow sink while the jump button
// is held, ended by the time limit, the button or a touchdown. Phases:
// 0 boost, 1 and 2 gliding, 3 ending, 5 done.
//
// Settled here: the drag coefficient is taken within [0, 1] (above 1 the
// fall would grow without bound); the boost height is not negative; a
// glide time that is not finite or negative is the default. Tuning comes
// through the one checked script reader.
class GlideState : public CritterState {
public:
    static constexpr float kDefaultMaxTime = 10.0f;
    static constexpr float kDefaultHeight = 4.5f;

    void readTuning(const char* table);
    void updateMovement(CSMovementFrame* frame) override;
    bool verifyTransition(int id) override;

    GlideSteering steering;
    float glideTime = 0.0f;
    float maxGlideTime = kDefaultMaxTime;
    float dragCoeff = 1.0f;
    float jumpHeight = kDefaultHeight;
    int32_t boosted = 0;

protected:
    bool jumpHeld() const;
    // The phase-1/2 end test: out of time or the button let go.
    void endTest(float dt);
};

// The middle child's propeller shoes.
class CSJumpGlide : public GlideState {
public:
    int getId() const override { return CS_JUMP_GLIDE; }
    static CritterState* creator(CritterStateControl* owner, const CSParamBlock* params);

    void init(const CSParamBlock* params) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    void terminate() override;

    mud::EffectHandle effect;
};

// The eldest child's umbrella; tells the youngest in her pack when it
// opens and closes. Settled: "umbrella_close" goes once, on the way to
// phase 5 or in terminate, whichever comes first.
class CSUmbrellaGlide : public GlideState {
public:
    int getId() const override { return CS_JUMP_GLIDE; }
    static CritterState* creator(CritterStateControl* owner, const CSParamBlock* params);

    void init(const CSParamBlock* params) override;
    void updateAnimation(CSAnimationFrame* frame) override;
    void updateState() override;
    void terminate() override;

    // The pack child; set by init from the squad, or by whoever carries.
    CritterLink packChild;
    int32_t closed = 0;

private:
    void tellPack(const char* name);
};

}  // namespace game
