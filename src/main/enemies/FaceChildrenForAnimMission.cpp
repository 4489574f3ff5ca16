/*
 * Runs a mission that holds a critter in place and turns it toward the active child for the length
 * of one animation. It can be pushed from a script string, which setup() splits into words, or
 * from code by animation id or name. The first update() starts the clip and settles the turn
 * speed; later calls turn the critter until the clip ends.
 */
#include "main/enemies/FaceChildrenForAnimMission.h"

#include <cmath>
#include <cstdlib>

#include "elem/mud/body/Body.h"
#include "elem/mud/script/ScriptNumber.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"

namespace game {

bent::DispatchResult FaceChildrenForAnimMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (started == 0) {
        dispatch->setAnim(animation, animFlags);
        // A negative blendTime leaves the body's own crossfade time as it is.
        if (c->body != nullptr && blendTime >= 0.0f) c->body->crossfadeTime = blendTime;
        // Resolved here once, so the marker -1 never reaches the turning code as a real speed.
        if (turnSpeed == kSpeciesTurn)
            turnSpeed = c->species != nullptr ? c->species->turnSpeed : 0.0f;
        started = 1;
    }
    if (c->species == nullptr || c->species->getAnimID(animation) == nullptr)
        return bent::DISPATCH_POP_YIELD;
    if (dispatch->animFinished() || c->animId != animation) return bent::DISPATCH_POP;
    bent::Quat4f q = c->orientation;
    if (const Critter* child = getActiveChild()) {
        bent::Vec3f d = child->position - c->position;
        d.z = 0.0f;
        // The squared limit of 0.01 means 0.1 units: a child practically on top of the critter
        // gives no dependable heading.
        if (d.lengthSquared() > 0.01f && turnSpeed > 0.0f) {
            bool done = false;
            q = calcTurnToDirection(q, d, turnSpeed, done);
        }
    }
    dispatch->sit(q);
    return bent::DISPATCH_YIELD;
}

void FaceChildrenForAnimMission::setupParams(const std::string& word) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) return;
    // A second '=' ends the value: "speed=90=5" has its signs at 5 and 8, so the value is 8 - 5 -
    // 1 = 2 characters long, "90".
    const size_t end = word.find('=', eq + 1);
    setupParamValue(word.substr(0, eq),
                    word.substr(eq + 1, end == std::string::npos ? end : end - eq - 1));
}

void FaceChildrenForAnimMission::setupParamValue(const std::string& key, const std::string& value) {
    // atof gives 0 for text that is not a number, so "speed=fast" stops the turning instead of
    // keeping the default.
    const float v = static_cast<float>(std::atof(value.c_str()));
    if (!std::isfinite(v)) return;
    if (key == "tween") {
        blendTime = mud::checkedFloat(v, blendTime, 0.0f, kMaxTween);
    } else if (key == "speed") {
        turnSpeed = v == kSpeciesTurn ? v : v < 0.0f ? 0.0f : v;
    }
}

void FaceChildrenForAnimMission::setup(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || args == nullptr || args[0] == '\0') return;
    const Critter* c = dispatch->getCritter();
    if (c == nullptr || c->species == nullptr) return;
    const std::string text(args);
    size_t from = 0;
    FaceChildrenForAnimMission* m = nullptr;
    // The first word names the animation and creates the mission; later ones adjust it after it
    // has been pushed, which works because update() reads them when it first runs. Doubled spaces
    // yield empty words, which setupParams() ignores, but a leading space would make the animation
    // name empty.
    for (;;) {
        const size_t space = text.find(' ', from);
        const std::string word =
            text.substr(from, space == std::string::npos ? space : space - from);
        if (m == nullptr) {
            m = new FaceChildrenForAnimMission(c->species->findAnim(word.c_str()),
                                               AIBase::kOnceAnim, kSpeciesTurn, 0.25f);
            dispatch->push(m);
        } else {
            m->setupParams(word);
        }
        if (space == std::string::npos) break;
        from = space + 1;
    }
}

void faceChildrenForAnimMission(AIDispatch* dispatch, int anim, unsigned flags, float turnSpeed,
                                float blend) {
    if (dispatch == nullptr) return;
    dispatch->push(new FaceChildrenForAnimMission(anim, flags, turnSpeed, blend));
}

void faceChildrenForAnimMission(AIDispatch* dispatch, const char* anim, unsigned flags,
                                float turnSpeed, float blend) {
    if (anim == nullptr) return;
    faceChildrenForAnimMission(dispatch, critteranim::findOrAdd(anim, -1, 0), flags, turnSpeed,
                               blend);
}

}  // namespace game
