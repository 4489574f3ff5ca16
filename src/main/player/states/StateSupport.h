#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "main/critters/Critter.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/NewPlayerControl.h"

// What the player states share: their control seen as the player control
// that registered them, the tick, and animation requests.
namespace game {
namespace states {

inline NewPlayerControl* player(CritterStateControl* c) {
    return static_cast<NewPlayerControl*>(c);
}

inline float tickSeconds(const CritterStateControl* c) {
    const bent::Scheduler* s = c->getScheduler();
    const float dt = s != nullptr ? s->frameSeconds : 0.0f;
    return dt > 0.0f && dt < 1e3f ? dt : 0.0f;
}

inline void play(CSAnimationFrame* frame, int anim, unsigned flags, float blend = 0.25f,
                 float weight = 1.0f) {
    CSAnim a;
    a.blendTime = blend;
    a.weight = weight;
    a.animFlags = flags;
    a.anim = anim;
    frame->add(a);
}

// A button's value; 0 for a binding past the pad's buttons.
inline float buttonValue(const bent::ControllerState* pad, int button) {
    if (pad == nullptr || button < 0 || button >= bent::kControllerButtonCount) return 0.0f;
    return pad->buttons[button];
}

inline bool animDone(const CritterStateControl* c) { return stateAnimFinished(c->getCritter()); }

// Plays a state block's clip once: asked for in phase 0 (the phase then 1),
// the phase done once the clip has finished.
template <class Block>
void playBlockOnce(CSAnimationFrame* frame, const Block& block, int32_t& phase,
                   const CritterStateControl* c) {
    if (phase == 0) {
        CSAnim a;
        a.blendTime = block.crossfade;
        a.weight = block.weight;
        a.rate = block.rate;
        a.animFlags = block.flags;
        a.anim = block.anim;
        frame->add(a);
        phase = 1;
    } else if (phase == 1 && animDone(c)) {
        phase = CritterState::kPhaseDone;
    }
}

// A script table's number through the one checked reader.
float tableFloat(const char* table, const char* key, float def, float lo, float hi);

}  // namespace states
}  // namespace game
