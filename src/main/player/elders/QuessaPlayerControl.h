#pragma once

#include <cstdint>

#include "main/player/NewPlayerControl.h"

namespace game {

class StiltSnapTask;

// The eldest child's control: the umbrella glide, the stilts, her three
// hand inventions with the inhaler bag's aim, and her attack, over the
// shared player control.
//
// Settled here:
// - The item probe and touch (probeAction, handleItems) run once a tick,
//   so an item that counts touches sees one per tick.
// - The stilts come down whatever ends them: the first tick in a state
//   outside 12 to 16 after being on stilts (a fall after a walk off the
//   ground, a reset, a switch) takes the snap task off its scheduler and
//   hands the stilt bones back to the animation, as lowering with the
//   button does.
class QuessaPlayerControl : public NewPlayerControl {
public:
    static constexpr float kStiltsHeadroom = 2.0f;
    // Group flags of stilt and holding variants.
    static constexpr unsigned kStiltsGroup = 8;
    static constexpr unsigned kHoldingGroup = 4;

    QuessaPlayerControl();
    ~QuessaPlayerControl() override;

    void update() override;
    void setAnim(int anim, unsigned int flags) override;
    bool attackFinished() override;
    void maybeActivateInvention() override;

    // Whether the state id is one of the stilt states.
    static bool isStiltsState(int id) { return id >= CS_STILTS_IDLE && id <= CS_STILTS_OUCH; }
    StiltSnapTask* getStiltSnapTask() const { return stiltSnapTask; }

    // Owned; made at the first raising.
    StiltSnapTask* stiltSnapTask = nullptr;
    // Raisings refused for want of headroom.
    int32_t stiltsRefused = 0;

private:
    void handleStiltsButton(bent::ControllerState* p);
    void followStilts(int state);

    int32_t onStilts = 0;
};

QuessaPlayerControl* makeNewQuessaControl();

}  // namespace game
