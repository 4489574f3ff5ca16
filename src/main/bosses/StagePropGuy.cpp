/*
 * Runs a stagehand who sidles in behind a prop, idles at his stand point and leaves by sidling
 * home or fleeing. Setup reads the script words, derives the stand and escape points and makes the
 * prop last. After that, outside calls only change fields: damage messages lower hitsLeft and set
 * hurt, and removeStageProps sets the state. update() reacts on its next tick, first comparing hit
 * counts, then playing out a hurt, then running the state. animThreadBusy is shared by the sidle
 * and idle code: while it is set no new clip is started, so a change of activity has to go through
 * killAnimThread.
 */
#include "main/bosses/StagePropGuy.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/StageBattle.h"
#include "main/bosses/StageHealthPickups.h"
#include "main/bosses/StageHenchmanBoid.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/enemies/HeadingPush.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265358979f;

float lengthOf(const bent::Vec2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

const mud::Camera* activeCamera() {
    mud::Sim* sim = mud::g_sim;
    return sim != nullptr && sim->cameraStack != nullptr ? sim->cameraStack->getActiveCamera()
                                                         : nullptr;
}

float parseRate(const std::string& value, float def) {
    return mud::checkedFloat(static_cast<float>(std::atof(value.c_str())), def, 0.0f, 100.0f);
}

}  // namespace

Prop::Prop(Critter* critter, StagePropGuy* propOwner, int hits)
    : HeldThing(critter), owner(propOwner), hitsLeft(hits) {}

// Input 0 is written after the base call so that the hit count is the value that stands.
void Prop::getEffectIOArrayInput(mud::EffectIOArray* in) const {
    HeldThing::getEffectIOArrayInput(in);
    in->values[0] = static_cast<float>(hitsLeft);
}

StagePropGuy::StagePropGuy() = default;

StagePropGuy::~StagePropGuy() = default;

// The stored pointer is only compared with what the critter holds, never followed, until the two
// match. Code that touches the prop should come through here.
Prop* StagePropGuy::heldProp() const {
    const Critter* c = getCritter();
    if (c == nullptr || prop == nullptr) return nullptr;
    return c->getInvention() == prop ? prop : nullptr;
}

void StagePropGuy::makeStageProp(const char* name) {
    Critter* c = getCritter();
    // Both counters are set before any early return, and to the same value, so the first
    // updateHealth does not take the starting count for a hit.
    hitsLeft = hitsToBreak;
    hitsSeen = hitsToBreak;
    if (c == nullptr) return;
    auto* made = new Prop(c, this, hitsToBreak);
    if (made->init("m_gun", name) != 0) {
        delete made;
        return;
    }
    const bool disable = c->species != nullptr && c->species->config.getBool("disableProp", false);
    if (disable) {
        // Nobody would hold it.
        delete made;
        return;
    }
    c->attachReadyMadeThing(made);
    prop = made;
}

bent::Vec2f StagePropGuy::audiencePoint(const bent::Vec2f& from) const {
    if (const mud::Camera* cam = activeCamera()) {
        const bent::Vec3f eye = cam->getEyePos();
        return {eye.x, eye.y};
    }
    bent::Vec3f axis(0.0f, 1.0f, 0.0f);
    if (trapDoor != nullptr)
        axis =
            mud::coords::forwardAxis(mud::coords::heading(trapDoor->getWorldOrientation()), 0.0f);
    return {from.x + axis.x * 100.0f, from.y + axis.y * 100.0f};
}

// Snaps the direction to the audience to its larger component: an offset of (3, -5) gives (0, -1).
// A tie goes to the y axis, so (4, 4) gives (0, 1).
bent::Vec2f StagePropGuy::calculateFwdDir(bent::Vec2f p) const {
    const bent::Vec2f a = audiencePoint(p);
    const bent::Vec2f v(a.x - p.x, a.y - p.y);
    if (std::fabs(v.x) > std::fabs(v.y)) return {v.x < 0.0f ? -1.0f : 1.0f, 0.0f};
    return {0.0f, v.y < 0.0f ? -1.0f : 1.0f};
}

// Arrival also counts when he has stepped past the point, since one tick's movement can be longer
// than kArriveDistance. With home at (0, 0) and stand at (10, 0), a carrier at (10.2, 0) has
// (-0.2, 0) left to go; its dot product with the path is -2, so he is there.
bool StagePropGuy::isOverTrapDoor() const {
    const Critter* c = getCritter();
    if (c == nullptr) return false;
    const bent::Vec2f toStand(stand.x - c->position.x, stand.y - c->position.y);
    if (lengthOf(toStand) < kArriveDistance) return true;
    return dot(toStand, stand - home) < 0.0f;
}

// The same test as isOverTrapDoor with the two ends of the path swapped.
bool StagePropGuy::isOverEntrance() const {
    const Critter* c = getCritter();
    if (c == nullptr) return false;
    const bent::Vec2f toHome(home.x - c->position.x, home.y - c->position.y);
    if (lengthOf(toHome) < kArriveDistance) return true;
    return dot(toHome, home - stand) < 0.0f;
}

// Blends the sidle heading into the true heading to the audience as he nears the stand point. With
// a turn distance of 2, the weight is 0 at distance 2, 0.75 at 0.5 and 1 on the point. A turn
// distance of 0 leaves the heading alone and avoids the division.
float StagePropGuy::adjustHeading(float h) const {
    const Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr) return h;
    const float t = c->species->config.getFloat("trapDoorTurnDistance", 1.0f, 0.0f, 1.0e4f);
    const bent::Vec2f me(c->position.x, c->position.y);
    const float d = lengthOf(stand - me);
    if (!(t > 0.0f) || d > t) return h;
    const float toAudience = mud::coords::heading(audiencePoint(me) - me);
    return wrapHeading(h + wrapHeading(toAudience - h) * (t - d) / t);
}

bent::DispatchResult StagePropGuy::updateSidle(const bent::Vec2f& target) {
    Critter* c = getCritter();
    const bent::Vec2f me(c->position.x, c->position.y);
    const float f = mud::coords::heading(calculateFwdDir(me));
    const float m = mud::coords::heading(target - me);
    // The angle from the walking direction to the audience axis, brought into 0 to 2 pi, tells on
    // which side the audience lies. If the axis is at pi/2, walking along 0 gives k = pi/2 and
    // "sidle_r", and walking along pi gives 3 pi/2 and "sidle_l"; the body heading comes out as
    // pi/2 both times.
    float k = std::fmod(f - m, 2.0f * kPi);
    if (k < 0.0f) k += 2.0f * kPi;
    float h;
    const char* anim;
    if (k > 0.0f && k < kPi) {
        h = wrapHeading(m + kPi / 2);
        anim = "sidle_r";
    } else {
        h = wrapHeading(m - kPi / 2);
        anim = "sidle_l";
    }
    h = adjustHeading(h);
    // He is turned before the busy test, so the heading keeps following his position while the
    // clip loops.
    c->warp(c->position, mud::coords::orient(h, 0.0f, 0.0f), c->getThingCell());
    if (animThreadBusy != 0) return bent::DISPATCH_YIELD;
    animDeltaXYZMission(dispatch, anim, static_cast<int>(AIBase::kLoopAnim), true, 0.0f, sidleRate);
    animThreadBusy = 1;
    return bent::DISPATCH_SPLIT;
}

bent::DispatchResult StagePropGuy::updateIdle() {
    if (animThreadBusy != 0) return bent::DISPATCH_YIELD;
    const int taken = hitsTaken();
    const char* anim = taken <= 0 ? "idle_1" : taken == 1 ? "idle_2" : "idle_3";
    startAnimMission(dispatch, anim, true, true, false, 1.0f, -1.0f, false);
    animThreadBusy = 1;
    return bent::DISPATCH_SPLIT;
}

// Stops the running sidle or idle clip by killing the threads newer than this mission's own, and
// does nothing when none is marked as running. The crossfade is zeroed so the next clip does not
// blend in from the old one.
void StagePropGuy::killAnimThread() {
    if (animThreadBusy == 0) return;
    animThreadBusy = 0;
    if (dispatch != nullptr && thread != nullptr) dispatch->killNewerThreads(thread);
    Critter* c = getCritter();
    if (c != nullptr && c->body != nullptr) c->body->crossfadeTime = 0.0f;
}

// Compares the count with the last one seen, so several hits between two ticks give one reaction.
// With 3 hits to break, 2 left plays "ouch_1", 1 left "ouch_2" and 0 left "ouch_3". The looping
// clip's thread has to go before the hurt clip is set.
void StagePropGuy::updateHealth() {
    if (Prop* p = heldProp()) p->hitsLeft = hitsLeft;
    if (hitsSeen == hitsLeft) return;
    hitsSeen = hitsLeft;
    killAnimThread();
    const char* anim = hitsLeft <= 0 ? "ouch_3" : hitsTaken() > 1 ? "ouch_2" : "ouch_1";
    Critter* c = getCritter();
    if (c != nullptr && c->body != nullptr) c->body->crossfadeTime = 0.0f;
    dispatch->setAnim(registryAnim(anim), AIBase::kOnceAnim);
    hurt = 1;
}

// Holds the state back until the hurt clip ends. With hits left, DISPATCH_RUN makes update() go
// round again, so the interrupted state resumes in the same tick.
bent::DispatchResult StagePropGuy::updateOuch() {
    if (!dispatch->animFinished()) return bent::DISPATCH_YIELD;
    if (hitsLeft > 0) {
        hurt = 0;
        return bent::DISPATCH_RUN;
    }
    if (Prop* p = heldProp())
        if (p->effect != nullptr && !p->effect->empty()) p->effect->stop(true);
    killAnimThread();
    auto* scarper =
        new StageHenchmanScarper(dispatch, nullptr, nullptr, scarperRate, dropPickup != 0);
    // The flight target is filled in before the push; here it is the fixed escape point, not a
    // choice between two exits.
    scarper->target = escape;
    dispatch->push(scarper);
    return bent::DISPATCH_POP;
}

bent::DispatchResult StagePropGuy::updateDelivery() {
    if (isOverTrapDoor()) {
        state = STATE_IDLE;
        killAnimThread();
        return bent::DISPATCH_RUN;
    }
    return updateSidle(stand);
}

bent::DispatchResult StagePropGuy::updateRemoval() {
    if (isOverEntrance()) {
        killAnimThread();
        if (Critter* c = getCritter()) c->destroyThing();
        return bent::DISPATCH_POP;
    }
    return updateSidle(home);
}

// DISPATCH_RUN means that something changed and the new situation should be handled now, as when a
// delivery turns into idling. Any other result ends the tick, and kMaxPasses bounds the loop.
bent::DispatchResult StagePropGuy::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_POP;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        updateHealth();
        bent::DispatchResult r;
        if (hurt != 0) {
            r = updateOuch();
        } else {
            switch (state) {
                case STATE_DELIVER:
                    r = updateDelivery();
                    break;
                case STATE_REMOVE:
                    r = updateRemoval();
                    break;
                case STATE_IDLE:
                    r = updateIdle();
                    break;
                default:
                    r = bent::DISPATCH_YIELD;
                    break;
            }
        }
        if (r != bent::DISPATCH_RUN) return r;
    }
    return bent::DISPATCH_YIELD;
}

StagePropGuy* findPropGuy(const AIDispatch* d) {
    if (d == nullptr) return nullptr;
    for (StagePropGuy* g = StagePropGuy::head(); g != nullptr; g = g->next())
        if (g->dispatch == d && g->getCritter() != nullptr) return g;
    return nullptr;
}

void setupStagePropGuy(AIDispatch* d, const char* args) {
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr) return;
    auto* guy = new StagePropGuy();
    d->push(guy);
    guy->home = bent::Vec2f(c->position.x, c->position.y);
    // Rolled once per carrier. The flag goes either to the henchman he becomes or to the message
    // handler, which clears it after dropping the pickup.
    guy->dropPickup = bent::rrand(0.0f, 100.0f) < PERCENT_PICKUP_CHANCE ? 1 : 0;
    std::string propName = StagePropGuy::kDefaultProp;
    mud::LocatorNode* escapeNode = nullptr;
    for (const std::string& w : splitMissionWords(args)) {
        const size_t eq = w.find('=');
        if (eq != std::string::npos) {
            const std::string key = w.substr(0, eq);
            const std::string value = w.substr(eq + 1);
            if (key == "sidleRate") guy->sidleRate = parseRate(value, guy->sidleRate);
            if (key == "scarperRate") guy->scarperRate = parseRate(value, guy->scarperRate);
            if (key == "numHits")
                guy->hitsToBreak = static_cast<int32_t>(mud::checkedFloat(
                    static_cast<float>(std::atof(value.c_str())), 3.0f, 0.0f, 1000.0f));
            if (key == "propName" && !value.empty()) propName = value;
            continue;
        }
        // Words without '=' are locators by position: the first one found is the trap door, the
        // second the escape point. A name that finds nothing is skipped and does not use up a
        // position.
        mud::LocatorNode* l = findStageLocator(w.c_str());
        if (l == nullptr) continue;
        if (guy->trapDoor == nullptr)
            guy->trapDoor = l;
        else if (escapeNode == nullptr)
            escapeNode = l;
    }
    if (guy->trapDoor != nullptr) {
        const bent::Vec2f door = locatorGroundPos(guy->trapDoor);
        const float dist =
            c->species != nullptr
                ? c->species->config.getFloat("distanceFromTrapDoor", 3.0f, -1.0e4f, 1.0e4f)
                : 3.0f;
        // The stand point lies the configured distance from the door toward the audience. For a
        // door at (10, 0), an audience at (10, -50) and a distance of 3 it is (10, -3). A negative
        // distance puts it on the far side, and a zero-length direction puts it on the door.
        bent::Vec2f toward = guy->audiencePoint(door) - door;
        const float len = lengthOf(toward);
        toward = len > 0.0f ? bent::Vec2f(toward.x / len, toward.y / len) : bent::Vec2f(0, 0);
        guy->stand = bent::Vec2f(door.x + toward.x * dist, door.y + toward.y * dist);
    }
    guy->escape = escapeNode != nullptr ? locatorGroundPos(escapeNode) : guy->home;
    // Comes last because it copies hitsToBreak into the counters and the prop, so numHits must
    // have been read by then.
    guy->makeStageProp(propName.c_str());
}

// Changes the two rates of a carrier already on stage; other keys and plain words are ignored.
void setPropGuyValues(AIDispatch* d, const char* args) {
    StagePropGuy* guy = findPropGuy(d);
    if (guy == nullptr) return;
    for (const std::string& w : splitMissionWords(args)) {
        const size_t eq = w.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = w.substr(0, eq);
        if (key == "sidleRate") guy->sidleRate = parseRate(w.substr(eq + 1), guy->sidleRate);
        if (key == "scarperRate") guy->scarperRate = parseRate(w.substr(eq + 1), guy->scarperRate);
    }
}

// A damage message costs one hit whatever its amount. Two before the next tick take 3 hits left to
// 1, and update() then plays only "ouch_2". On a critter without a carrier mission the hit becomes
// an "ouch" exception on the current thread.
void propGuyMessageHandler(AIDispatch* d, const mud::Message& message) {
    if (d == nullptr || message.type != mud::kDamageMessageType) return;
    StagePropGuy* guy = findPropGuy(d);
    if (guy == nullptr) {
        if (d->currentThread != nullptr) d->currentThread->raiseException("ouch");
        return;
    }
    if (guy->hitsLeft > 0) {
        --guy->hitsLeft;
    } else if (guy->dropPickup != 0) {
        dropHealthPickup(d->getCritter());
        guy->dropPickup = 0;
    }
    guy->hurt = 1;
}

void removeStageProps() {
    for (StagePropGuy* g = StagePropGuy::head(); g != nullptr; g = g->next()) {
        g->state = StagePropGuy::STATE_REMOVE;
        // Without this a sidle or idle clip still marked as running would keep updateSidle from
        // starting the walk home.
        g->killAnimThread();
    }
}

}  // namespace game
