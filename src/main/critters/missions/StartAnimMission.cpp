/*
 * Plays animations on a critter as missions: the functions at the end check their input, build a
 * mission and hand it to an AIDispatch, whose updates then run it. An update ends its mission by
 * returning a pop result and returns DISPATCH_YIELD to stay for the next tick. The missions differ
 * in what ends them: the animation finishing, a timer, a marker moving, or a cut-scene closing.
 * BlockMission instead pushes a second mission and acts again once control comes back to it. A
 * negative blend time means that none was given, through every path here.
 */
#include "main/critters/missions/StartAnimMission.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/LevelHooks.h"
#include "main/critters/Species.h"

namespace game {

// The cut-scene state is sampled here, at construction, so a mission made before a cut-scene
// starts does not end with it.
StartAnimMission::StartAnimMission(int id, bool looping, bool waitForEnd, float playRate,
                                   float blend, bool anchored)
    : animId(id),
      loop(looping),
      wait(waitForEnd),
      cutScene(runninglevel::inCutScene()),
      blendTime(blend),
      rate(playRate),
      anchor(anchored) {}

// The first update sets up the animation and, without wait, pops before any movement. A waiting
// mission then makes one gravity move per update until an end test succeeds.
bent::DispatchResult StartAnimMission::update() {
    Critter* c = getCritter();
    if (c == nullptr || !dispatch->isValidAnim(animId)) return bent::DISPATCH_POP_YIELD;
    if (starting) {
        starting = false;
        c->setAnim(animId, loop ? AIBase::kLoopAnim : AIBase::kOnceAnim, 0);
        dispatch->setAnimRate(rate);
        // A blendTime of 0 is a real request and is written; -1 leaves the body's crossfadeTime as
        // it was.
        if (blendTime >= 0.0f && c->body != nullptr) c->body->crossfadeTime = blendTime;
        if (!wait) return bent::DISPATCH_POP;
    }
    bent::Vec3f v = dispatch->getVelocity();
    dispatch->tryMoveGravity(c->orientation, v, true, anchor, true);
    // Only the vertical speed is kept for the next update, so a fall goes on building up while
    // sideways speed from before the mission is dropped.
    dispatch->setVelocity(bent::Vec3f(0.0f, 0.0f, v.z));
    // With no body the flag counts as set, so a one-shot mission ends here rather than waiting for
    // an animation that cannot finish.
    unsigned flags = c->body != nullptr ? c->body->getAnimFlags() : 16u;
    if ((flags & 16) && !loop) return bent::DISPATCH_POP;
    if (cutScene && loop && !runninglevel::inCutScene()) return bent::DISPATCH_POP;
    return bent::DISPATCH_YIELD;
}

// Each tick takes the animation's motion for one tick, turns it from the critter's own frame into
// world space, and applies it either through tryMove or as a direct move.
bent::DispatchResult AnimDeltaXYZMission::update() {
    Critter* c = getCritter();
    if (c == nullptr || c->body == nullptr) return bent::DISPATCH_POP;
    if (!started) {
        dispatch->setAnim(animId, playFlags);
        if (blendTime >= 0.0f) {
            c->body->crossfadeTime = blendTime;
            dispatch->setAnimRate(rate);
        }
        started = true;
    }
    // Tested before the motion is read, so a finished one-shot adds no further movement. Flags
    // must equal kLoopAnim exactly to keep the mission going.
    if (dispatch->animFinished() && playFlags != AIBase::kLoopAnim) return bent::DISPATCH_POP;
    bent::Vec3f dPos;
    bent::Quat4f dRot;
    c->body->getMotionDelta(mud::g_secondsPerUpdateTick, &dPos, &dRot, c->animResource);
    bent::Vec3f moved;
    c->orientation.transform(dPos, &moved);
    // Turns one tick's distance into a speed: 0.1 units at 30 ticks a second is 3 units a second.
    bent::Vec3f v = moved * mud::g_updateTicksPerSecond;
    dispatch->setVelocity(v);
    bent::Quat4f q = c->orientation;
    bent::Quat4f r = c->orientation * dRot;
    float n2 = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    // Scales the product back to unit length so rounding does not build up over ticks, and flips
    // the sign to keep w from being negative, which is the same rotation. For r = (0, 0, 0, -2),
    // n2 is 4, s is -0.5 and w becomes 1. A NaN or infinite n2 fails the test and leaves q as the
    // old orientation.
    if (n2 > 1e-12f && std::isfinite(n2)) {
        float s = (r.w < 0.0f ? -1.0f : 1.0f) / std::sqrt(n2);
        q = bent::Quat4f(r.x * s, r.y * s, r.z * s, r.w * s);
    }
    if (collide)
        dispatch->tryMove(mud::g_secondsPerUpdateTick, q, v, true, false, true);
    else
        c->move(mud::g_secondsPerUpdateTick, c->position + moved, q);
    return bent::DISPATCH_YIELD;
}

// The time is tested before it is reduced, so with ticks of 0.04 s a length of 0.1 s yields at
// 0.1, 0.06 and 0.02 and pops on the fourth update.
bent::DispatchResult PlayAnimMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // Compared on each update, so if something else changes the animation meanwhile, the loop is
    // set again.
    if (c->animId != animId) dispatch->setAnim(animId, AIBase::kLoopAnim);
    if (timeLeft > 0.0f) {
        timeLeft -= mud::g_secondsPerUpdateTick;
        return bent::DISPATCH_YIELD;
    }
    return bent::DISPATCH_POP;
}

bent::DispatchResult WaitForAnimDoneMission::update() {
    return dispatch->animFinished() ? bent::DISPATCH_POP : bent::DISPATCH_YIELD;
}

WaitForMarkerMission::WaitForMarkerMission(const char* name) {
    markerName[0] = '\0';
    if (name != nullptr) {
        // strncpy writes no terminator when the name fills the space, hence the explicit one
        // below; names are cut to 29 characters. A null name stays the empty string set above.
        std::strncpy(markerName, name, sizeof markerName - 1);
        markerName[sizeof markerName - 1] = '\0';
    }
}

bent::DispatchResult WaitForMarkerMission::update() {
    Critter* c = getCritter();
    if (c == nullptr || c->body == nullptr) return bent::DISPATCH_POP;
    int id = c->body->findTransformID(markerName);
    if (id < 0) return bent::DISPATCH_POP;
    mud::GenericTransform t;
    c->body->getTransform(id, &t);
    if (t.translation[2] != 0.0f || dispatch->animFinished()) return bent::DISPATCH_POP;
    return bent::DISPATCH_YIELD;
}

// Runs in two passes told apart by updates: the first raises blocking and pushes the animation,
// the second, reached after that mission has ended, lowers blocking and pops.
bent::DispatchResult BlockMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (updates > 0) {
        c->blocking = 0;
        return bent::DISPATCH_POP;
    }
    c->blocking = 1;
    dispatch->push(startAnimThread(animId, false, true, 1.0f, -1.0f, false));
    Critter* player = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    if (player != nullptr && player != c) {
        bent::Vec3f d = player->position - c->position;
        d.z = 0.0f;
        // Height is ignored so the critter turns without tilting; a player directly above or below
        // leaves no direction, and the facing is kept.
        if (d.lengthSquared() > 0.0f)
            dispatch->sit(mud::coords::orient(mud::coords::heading(d), 0.0f, 0.0f));
    }
    ++updates;
    return bent::DISPATCH_RUN;
}

// Reads an animation name followed by option words in any order; unknown words are skipped and the
// later of wait and nowait wins. An animation name followed by "loop tween=0.5" gives a waiting
// loop with a blend of 0.5 s.
void playNamedAnimMission(AIDispatch* d, const char* args) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr || c->species == nullptr || args == nullptr || args[0] == '\0') return;
    // strtok_r writes into the string it splits, so it works on a copy; longer arguments are cut
    // to the buffer.
    char buf[AIDispatch::kSegmentSize];
    std::strncpy(buf, args, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    char* save = nullptr;
    char* word = strtok_r(buf, " ", &save);
    if (word == nullptr) return;
    int id = c->species->findAnim(word);
    if (id < 0) return;
    bool loop = false, wait = true, anchor = false;
    float blend = -1.0f;
    while ((word = strtok_r(nullptr, " ", &save)) != nullptr) {
        if (std::strcmp(word, "loop") == 0) {
            loop = true;
        } else if (std::strcmp(word, "wait") == 0) {
            wait = true;
        } else if (std::strcmp(word, "nowait") == 0) {
            wait = false;
        } else if (std::strcmp(word, "anchor") == 0) {
            anchor = true;
        } else if (std::strncmp(word, "tween=", 6) == 0) {
            char* end = nullptr;
            float v = std::strtof(word + 6, &end);
            // "tween=" without a number becomes 0, which still sets the crossfade, unlike leaving
            // the word out.
            if (end == word + 6) v = 0.0f;
            blend = mud::checkedFloat(v, 0.0f, 0.0f, kMaxTween);
        }
    }
    if (anchor)
        animDeltaXYZMission(d, id, static_cast<int>(AIBase::kOnceAnim), false, blend, 1.0f);
    else
        d->push(startAnimThread(id, loop, wait, 1.0f, blend, false));
}

// Only builds the mission; the caller must push or spawn it for it to run.
AIMission* startAnimThread(int id, bool loop, bool wait, float rate, float blend, bool anchor) {
    return new StartAnimMission(id, loop, wait, rate, blend, anchor);
}

void startAnimMission(AIDispatch* d, int id, bool loop, bool wait, bool spawn, float rate,
                      float blend, bool anchor) {
    if (d == nullptr) return;
    AIMission* m = startAnimThread(id, loop, wait, rate, blend, anchor);
    if (spawn)
        d->spawn(m);
    else
        d->push(m);
}

void startAnimMission(AIDispatch* d, const char* name, bool loop, bool wait, bool spawn, float rate,
                      float blend, bool anchor) {
    int id = critteranim::findOrAdd(name, -1, 0);
    if (id >= 0) startAnimMission(d, id, loop, wait, spawn, rate, blend, anchor);
}

void animDeltaXYZMission(AIDispatch* d, int id, int flags, bool collide, float blend, float rate) {
    if (d != nullptr)
        d->push(new AnimDeltaXYZMission(id, static_cast<unsigned>(flags), collide, blend, rate));
}

void animDeltaXYZMission(AIDispatch* d, const char* name, int flags, bool collide, float blend,
                         float rate) {
    int id = critteranim::findOrAdd(name, -1, 0);
    if (id >= 0) animDeltaXYZMission(d, id, flags, collide, blend, rate);
}

void playAnimMission(AIDispatch* d, int id, float seconds) {
    if (d != nullptr) d->push(new PlayAnimMission(id, mud::checkedFloat(seconds, 0.0f)));
}

void waitForAnimDoneMission(AIDispatch* d) {
    if (d != nullptr) d->push(new WaitForAnimDoneMission);
}

void waitForMarkerMission(AIDispatch* d, const char* name) {
    if (d != nullptr) d->push(new WaitForMarkerMission(name));
}

void blockMission(AIDispatch* d, const char* name) {
    int id = critteranim::findOrAdd(name, -1, 0);
    if (d != nullptr && id >= 0) d->push(new BlockMission(id));
}

}  // namespace game
