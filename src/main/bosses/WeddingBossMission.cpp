/*
 * Drives a boss who hides at random locators, peeks out, waves and can be hurt while exposed. Each
 * update() makes one decision and pushes the clips, waits and warps that carry it out, then
 * decides again once they are done. A damage message lowers the hit points first and pushes the
 * response mission after that; an "ouch" exception switches to state 2, which turns the loss into
 * battle progress. That progress is kept in a game state variable as well as in hitCount, so a new
 * mission picks up where the last one stood.
 */
#include "main/bosses/WeddingBossMission.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Message.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/WorldQueries.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/enemies/EnemyKit.h"

namespace game {

// Created on the first call and never deleted, so the returned reference stays valid for the rest
// of the run.
mud::GameStateVar& gruskBattleState() {
    static mud::GameStateVar* s_state = new mud::GameStateVar("gruskBattleState");
    return *s_state;
}

namespace {

float tuning(const Critter* c, const char* key, float def) {
    return c != nullptr && c->species != nullptr ? c->species->config.getFloat(key, def) : def;
}

void setExposed(Critter* c, bool exposed) {
    c->targetable = exposed ? 1 : 0;
    c->invulnerable = exposed ? 0 : 1;
    c->flashWhenInvulnerable = 1;
}

}  // namespace

// The config keys count from 1 while the arrays count from 0: set 0 reads "bossLocatorPrefix1" and
// "prefix1SetSize".
void AIGruskBossMission::readTuning() {
    const Critter* c = getCritter();
    if (c == nullptr || c->species == nullptr) return;
    const mud::ConfigTable& t = c->species->config;
    for (int n = 0; n < kSets; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "bossLocatorPrefix%d", n + 1);
        setNames[n] = t.getString(key, "");
        std::snprintf(key, sizeof key, "prefix%dSetSize", n + 1);
        setSizes[n] = static_cast<int32_t>(std::trunc(t.getFloat(key, 0.0f, 0.0f, 1000.0f)));
    }
    invisibleTime = t.getFloat("waitInvisibleTime", 3.0f, 0.0f, 1.0e4f);
}

// The wave gets shorter as hits add up. With the defaults 1 and 4 it lasts 4 seconds at 0 hits,
// 2.8 at 2 and 1 at 5; beyond 5 the formula falls below the minimum, which the max() holds.
float AIGruskBossMission::calcWaveTime() const {
    const Critter* c = getCritter();
    const float lo = tuning(c, "minWaitTime", 1.0f);
    const float hi = tuning(c, "maxWaitTime", 4.0f);
    const float t = lo + (hi - lo) * (1.0f - static_cast<float>(hitCount) / 5.0f);
    return std::max(t, lo);
}

// Certain before the first hit, then falling toward the minimum: with the defaults 0.2 after one
// hit, 0.15 after two, 0.12 after five. The early return also avoids dividing by 0.
float AIGruskBossMission::waveChance() const {
    if (hitCount <= 0) return 1.0f;
    const Critter* c = getCritter();
    const float lo = tuning(c, "minWaveProb", 0.1f);
    const float hi = tuning(c, "maxWaveProb", 0.2f);
    return lo + (hi - lo) / static_cast<float>(hitCount);
}

// Collects the sets with a prefix and a size above 0, then picks one at random. With none he is
// warped to where he already is and currentSet stays as it was.
void AIGruskBossMission::moveToHidingPlace() {
    Critter* c = getCritter();
    int usable[kSets];
    int n = 0;
    for (int i = 0; i < kSets; ++i)
        if (setNames[i] != nullptr && setNames[i][0] != '\0' && setSizes[i] > 0) usable[n++] = i;
    bent::Vec3f point = c->position;
    if (n > 0) {
        currentSet = usable[bent::irand(static_cast<unsigned>(n))];
        point =
            getRandomLocatorNodePos(setNames[currentSet], setSizes[currentSet], 0.0f, c->position);
        if (c->species != nullptr)
            point.z += c->species->baseCollisionRadius * c->species->collisionAspectRatio;
    }
    // The invisible wait is pushed on top of the warp, so he is out of sight before he is moved.
    warpToPointMission(dispatch, point, c->getThingCell(), c->getOrient());
    waitInvisibleMission(dispatch, invisibleTime);
}

// The locator prefix of the current set is also the start of its clip names, so the clips match
// the hiding place chosen last.
void AIGruskBossMission::pushSetAnim(const char* suffix, bool loop, bool wait) {
    const char* base = setNames[currentSet] != nullptr ? setNames[currentSet] : "";
    char name[kMaxAnimName + 1];
    std::snprintf(name, sizeof name, "%s%s", base, suffix);
    startAnimMission(dispatch, name, loop, wait, false, 1.0f, -1.0f, false);
}

// Counts the multiples of 3 that the hit points reached on the way down, leaving out the starting
// value so that none is counted twice. From 7 to 2 the range is 2 to 6 and the result 2 - 1 + 1 =
// 2, for 6 and 3. Values below 0 are cut off, and a gain gives 0.
int AIGruskBossMission::battleRises(int before, int now) const {
    if (now >= before) return 0;
    const int low = std::max(now, 0);
    const int high = before - 1;
    if (high < low) return 0;
    // Multiples of 3 in [low, high].
    return high / 3 - (low + 2) / 3 + 1;
}

bent::DispatchResult AIGruskBossMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    const bent::Scheduler* s = dispatch->getScheduler();
    const uint32_t frame = s != nullptr ? s->currentFrame : 0u;
    // One decision per scheduler frame. As update() returns DISPATCH_RUN after each, missions that
    // end at once could otherwise bring it round again and again within a frame.
    if (state != 0 && frame == lastDecisionFrame) return bent::DISPATCH_YIELD;
    lastDecisionFrame = frame;
    switch (state) {
        case 0:
            readTuning();
            hitCount = static_cast<int32_t>(
                std::trunc(mud::checkedFloat(gruskBattleState().get(), 0.0f, -1.0e6f, 1.0e6f)));
            hitPointsSeen = c->hitPoints;
            moveToHidingPlace();
            state = 1;
            break;
        case 1: {
            const float chance = waveChance();
            const float r = bent::rrand(0.0f, 1.0f);
            // With two hits and the default tuning, a roll up to 0.15 waves, up to 0.45 changes
            // place, and anything above peeks and looks before a forced move in state 3.
            if (r <= chance) {
                // Pushed in reverse of the playing order, as the last push is on top: peek, then
                // the wave looping through the timed wait, then duck.
                pushSetAnim("_duck", false, true);
                waitTimeMission(dispatch, calcWaveTime());
                pushSetAnim("_wave", true, false);
                pushSetAnim("_peek", false, true);
                setExposed(c, true);
            } else if (r <= chance + 0.3f) {
                moveToHidingPlace();
            } else {
                pushSetAnim("_look", false, true);
                pushSetAnim("_peek", false, true);
                setExposed(c, false);
                state = 3;
            }
            dispatch->sit(c->getOrient());
            break;
        }
        case 2: {
            const int rises = battleRises(hitPointsSeen, c->hitPoints);
            hitPointsSeen = c->hitPoints;
            if (rises > 0) {
                // The game variable and hitCount rise by the same amount, so the stored and the
                // local progress stay in step.
                gruskBattleState() = gruskBattleState().get() + static_cast<float>(rises);
                hitCount += rises;
            }
            pushSetAnim("_duck", false, true);
            pushSetAnim("_ouch", false, true);
            setExposed(c, false);
            state = 1;
            break;
        }
        case 3:
            moveToHidingPlace();
            state = 1;
            break;
        default:
            return bent::DISPATCH_YIELD;
    }
    return bent::DISPATCH_RUN;
}

// Only "ouch" changes the state, replacing whatever was planned next; other exceptions are taken
// as handled without effect.
bool AIGruskBossMission::handleException(const char* name) {
    if (name != nullptr && std::strcmp(name, "ouch") == 0) state = 2;
    return true;
}

bent::DispatchResult WaitInvisibleMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    c->alpha = 0.0f;
    timeLeft -= kitFrameSeconds(dispatch);
    // A time that is not finite ends the wait at once. NaN would fail the comparison with 0 and
    // leave him invisible for good.
    if (timeLeft <= 0.0f || !std::isfinite(timeLeft)) {
        c->alpha = 1.0f;
        return bent::DISPATCH_POP;
    }
    return bent::DISPATCH_YIELD;
}

void aiGruskBossMission(AIDispatch* d, const char*) {
    if (d != nullptr && d->getCritter() != nullptr) d->push(new AIGruskBossMission());
}

void waitInvisibleMission(AIDispatch* d, float seconds) {
    if (d != nullptr) d->push(new WaitInvisibleMission(seconds));
}

void aiGruskBossResponseMission(AIDispatch* d) {
    if (d != nullptr) d->push(new AIGruskBossResponseMission());
}

void aiGruskBossMessageHandler(AIDispatch* d, const mud::Message& message) {
    if (d == nullptr || message.type != mud::kDamageMessageType) return;
    Critter* c = d->getCritter();
    if (c == nullptr || c->tempInvulnerable != 0) return;
    const int amount = message.as<TandrelDamageMessage>().amount;
    if (amount <= 0) return;
    c->hitPoints -= amount;
    if (c->hitPoints > c->maxHitPoints) c->maxHitPoints = c->hitPoints;
    // Pushed after the hit points have dropped, since state 2 measures the damage as the
    // difference from hitPointsSeen.
    aiGruskBossResponseMission(d);
}

}  // namespace game
