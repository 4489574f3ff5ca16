/*
 * Runs two mid-air glides that share one phase counter: a single boost, a held glide, an ending
 * and a hand-over to landing or falling. GlideState does the movement and the end test, while the
 * subclasses add an effect in one case and messages to the pack child in the other. The update
 * calls pass control through phase: movement leaves the boost, animation turns 1 into 2, and
 * updateState signals the next state. init reads the tuning first, before any update uses it.
 */
#include "main/player/states/GlideStates.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "elem/mud/world/Coords.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/player/CSMessage.h"
#include "main/player/CSMessageRouter.h"
#include "main/player/states/StateSupport.h"

namespace game {

void GlideState::readTuning(const char* table) {
    maxGlideTime = states::tableFloat(table, "MAX_GLIDE_TIME", kDefaultMaxTime, 0.0f, 1e6f);
    // Taken within range rather than refused: a drag of 3 is meant as
    // "none", a negative height as "no boost".
    const float drag = states::tableFloat(table, "GLIDE_DRAG_COEFF", 1.0f, -FLT_MAX, FLT_MAX);
    // Applied once per tick whatever its length, so 0.9 alone leaves about 0.35 of the velocity
    // after ten ticks. A table value of -0.5 becomes 0.
    dragCoeff = std::min(std::max(drag, 0.0f), 1.0f);
    const float height =
        states::tableFloat(table, "DOUBLE_JUMP_HEIGHT", kDefaultHeight, -FLT_MAX, FLT_MAX);
    jumpHeight = std::min(std::max(height, 0.0f), 1e4f);
}

bool GlideState::jumpHeld() const {
    return states::buttonValue(states::player(control)->pad(), BUTTON_JUMP) > 0.0f;
}

void GlideState::updateMovement(CSMovementFrame* frame) {
    NewPlayerControl* p = states::player(control);
    const float dt = states::tickSeconds(control);
    control->setVelocity(CritterStateControl::finiteVelocity(control->getVelocity() * dragCoeff));
    steering.turnRate = 3.0f;
    steering.push = 0.5f;
    steering.update(p, frame);
    if (phase == 0) {
        const bent::Vec3f v = control->getVelocity();
        if (boosted == 0) {
            // The default height of 4.5 gives sqrt(180), about 13.4, less the vertical speed
            // already there. boosted keeps this to one tick, since phase 0 can last longer.
            frame->velocity = bent::Vec3f(v.x, v.y, std::sqrt(jumpHeight * 40.0f) - v.z);
            boosted = 1;
        }
        // The button is looked at only once sinking starts; if it is up by then, the glide is
        // skipped.
        if (v.z < 0.0f) phase = jumpHeld() ? 1 : 5;
    } else if (phase == 1 || phase == 2) {
        // The pulse starts at 0 with glideTime and peaks about every 1.26 seconds at 48 * dt,
        // which is 1.6 at 30 ticks per second.
        frame->velocity.z = std::fabs(std::sin(glideTime * 2.5f)) * 1.5f * (40.0f * 0.8f) * dt;
    }
}

bool GlideState::verifyTransition(int id) {
    if (id == CS_OUCH) {
        // Asking is not free of effects: accepting the hit also ends a running glide.
        if (phase == 1 || phase == 2) phase = 3;
        return true;
    }
    return id == CS_FALL;
}

void GlideState::endTest(float dt) {
    (void)dt;
    // Other phases are left alone, so a 5 set by a touchdown in the same update is not turned back
    // into 3.
    if ((phase == 1 || phase == 2) && (glideTime >= maxGlideTime || !jumpHeld())) phase = 3;
}

// Propeller shoes.

CritterState* CSJumpGlide::creator(CritterStateControl* owner, const CSParamBlock* params) {
    CSJumpGlide* s = new CSJumpGlide();
    s->control = owner;
    s->init(params);
    return s;
}

void CSJumpGlide::init(const CSParamBlock*) { readTuning("propellerShoes"); }

void CSJumpGlide::updateAnimation(CSAnimationFrame* frame) {
    Critter* c = control->getCritter();
    if (phase == 1) {
        if (c != nullptr && c->species != nullptr) {
            char name[160];
            std::snprintf(name, sizeof name, "%sfx_prop_shoes", c->species->effectDir.c_str());
            twig::CellSet cells;
            c->getEffectCells(&cells);
            effect.init(name, cells, 0, c, nullptr, c->getScheduler(), 9);
        }
        states::play(frame, anims::PROP_SHOES_BEGIN, 4);
        phase = 2;
    } else if (phase == 2) {
        if (states::animDone(control)) states::play(frame, anims::PROP_SHOES_IDLE, 3);
    } else if (phase == 3) {
        if (!effect.empty()) effect.stop(false);
        phase = 5;
    }
}

void CSJumpGlide::updateState() {
    NewPlayerControl* p = states::player(control);
    const float dt = states::tickSeconds(control);
    mud::SimCollisionResult r;
    if (probeTouchdown(p, r, dt)) phase = 5;
    if (phase != 5) {
        glideTime += dt;
        endTest(dt);
    }
    // Phase 5 is also reached in the air, after the button is let go or time runs out, so the
    // ground is probed again to choose between landing and falling.
    if (phase == 5)
        control->signalTransition(TRANSITION_CHANGE,
                                  probeTouchdown(p, r, dt) ? CS_JUMP_LAND : CS_FALL, nullptr);
}

void CSJumpGlide::terminate() {
    if (!effect.empty()) effect.stop(true);
}

// Umbrella.

CritterState* CSUmbrellaGlide::creator(CritterStateControl* owner, const CSParamBlock* params) {
    CSUmbrellaGlide* s = new CSUmbrellaGlide();
    s->control = owner;
    s->init(params);
    return s;
}

void CSUmbrellaGlide::init(const CSParamBlock*) { readTuning("umbrella"); }

void CSUmbrellaGlide::tellPack(const char* name) {
    Critter* pack = packChild.get();
    if (pack == nullptr) return;
    CSNotifyMessage m(control->getCritter(), name);
    CSMessageRouter::sendMessage(pack, &m, 0.0f);
}

void CSUmbrellaGlide::updateAnimation(CSAnimationFrame* frame) {
    if (phase == 1) {
        tellPack("umbrella_open");
        states::play(frame, anims::UMBRELLA_BEGIN, 4);
        phase = 2;
    } else if (phase == 2) {
        if (states::animDone(control)) states::play(frame, anims::UMBRELLA_IDLE, 3);
    } else if (phase == 5 && closed == 0) {
        closed = 1;
        tellPack("umbrella_close");
    }
}

void CSUmbrellaGlide::updateState() {
    NewPlayerControl* p = states::player(control);
    const float dt = states::tickSeconds(control);
    mud::SimCollisionResult r;
    // A 5 set further down waits for the next update, which gives updateAnimation its turn to send
    // the close message before the transition.
    if (phase == 5) {
        control->signalTransition(TRANSITION_CHANGE,
                                  probeTouchdown(p, r, dt) ? CS_JUMP_LAND : CS_FALL, nullptr);
        return;
    }
    if (probeTouchdown(p, r, dt)) phase = 5;
    glideTime += dt;
    const int before = phase;
    endTest(dt);
    if (before != 3 && phase == 3 && probeTouchdown(p, r, dt)) phase = 5;
}

void CSUmbrellaGlide::terminate() {
    if (closed == 0) {
        closed = 1;
        tellPack("umbrella_close");
    }
}

}  // namespace game
