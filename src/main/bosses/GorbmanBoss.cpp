/*
 * Runs a boss fight as a state machine that is polled once per update. Messages reach the live
 * mission through the handler; a counted hit sets the wanted state, and update() then notices that
 * it differs from enteredState, runs the entry actions and lastly tests the exit conditions. Moves
 * and clips are pushed as missions on top of the controller, so they run before its next update,
 * while the attacks live in newer threads that each change of state kills. One file-level pointer,
 * set by the factory and cleared by the destructor, names the mission that holds the fight.
 */
#include "main/bosses/GorbmanBoss.h"

#include <algorithm>
#include <cstdio>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/BossMeterHooks.h"
#include "main/bosses/GorbmanBossMissions.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/InvulnerabilityTask.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/enemies/SnakeFollowMission.h"
#include "platform/os/OS.h"

namespace game {

namespace {

// The message the inhaler sends to what it exhales at.
constexpr mud::MessageType kExhaleMessageType = 35;

// Null while no fight is held. The message handler compares this mission's dispatch with the
// receiver's, so another critter using the same handler gets the ordinary knock-back.
AIGorbmanBossMission* sBoss = nullptr;

// The states come in blocks of five per phase, so these three are 0, 5 and 10. Only in them is the
// long-range thread started and an exhale blocked.
bool isWaiting(int s) {
    return s == AIGorbmanBossMission::kSummonSnakes1 || s == AIGorbmanBossMission::kSummonSnakes2 ||
           s == AIGorbmanBossMission::kSummonSnakes3;
}

// Values 1, 6 and 11. Damage counts in these alone, and onDamage relies on the matching
// kStartTeleport state being the next number.
bool isFighting(int s) {
    return s == AIGorbmanBossMission::kTobrekBattle1 || s == AIGorbmanBossMission::kTobrekBattle2 ||
           s == AIGorbmanBossMission::kTobrekBattle3;
}

// Values 3, 8 and 13. update() asks this about the first state only, to choose between a safe spot
// and the centre.
bool isFrogState(int s) {
    return s == AIGorbmanBossMission::kSpawnMoreFrogs1 ||
           s == AIGorbmanBossMission::kSpawnMoreFrogs2 ||
           s == AIGorbmanBossMission::kSpawnMoreFrogs3;
}

mud::Node* nodeNamed(const char* name) {
    return mud::g_sim != nullptr ? mud::g_sim->getNodeByName(name) : nullptr;
}

// A clip with its root motion, when the species has it.
void rootMotionClip(AIDispatch* d, const char* name) {
    const int id = critteranim::findOrAdd(name, -1, 0);
    if (d->isValidAnim(id)) animDeltaXYZMission(d, id, AIBase::kOnceAnim, true, 0.0f, 1.0f);
}

}  // namespace

// The meter's full mark is whatever the critter has at this moment, so one that is already hurt
// would start with a full meter.
AIGorbmanBossMission::AIGorbmanBossMission(Critter* critter)
    : shownHealth(critter != nullptr ? critter->hitPoints : 0),
      maxHealth(critter != nullptr ? static_cast<float>(critter->hitPoints) : 0.0f) {}

AIGorbmanBossMission::~AIGorbmanBossMission() {
    // A mission that never held the fight (refused, or a second one) leaves
    // the live fight's links, state and meter alone.
    if (sBoss != this) return;
    sBoss = nullptr;
    gorbmanBossCritter = nullptr;
    // Only a fight whose defeat was entered reports 6. A mission torn down earlier leaves the
    // variable as it was, and firstStateFor can pick the phase up from it.
    if (enteredState == kBattleComplete) battleState() = 6.0f;
    bossmeter::show(false, 0.0f, maxHealth);
}

// A function-local static: the variable is built at the first call rather than at program start,
// and later calls share it.
mud::GameStateVar& AIGorbmanBossMission::battleState() {
    static mud::GameStateVar v(kStateName, 0.0f);
    return v;
}

AIGorbmanBossMission* AIGorbmanBossMission::live() { return sBoss; }

// The values are small whole numbers, which a float holds exactly, so plain equality is enough.
// Anything else, 0 and 6 included, begins with the first wait.
int AIGorbmanBossMission::firstStateFor(float value) {
    if (value == 1.0f) return kSpawnMoreFrogs1;
    if (value == 2.0f) return kSummonSnakes2;
    if (value == 3.0f) return kSpawnMoreFrogs2;
    if (value == 4.0f) return kSummonSnakes3;
    if (value == 5.0f) return kSpawnMoreFrogs3;
    return kSummonSnakes1;
}

bool AIGorbmanBossMission::findNodes() {
    char name[kNameSize];
    mud::Node* centre = nodeNamed("teleport0");
    centerSpot = centre != nullptr ? centre->isPlayerLocationNode() : nullptr;
    // The numbering has to be unbroken: with teleport1, teleport2 and teleport4 the list ends
    // after two. teleport1 lands at index 0, as frog01 does below, which lets one spotIndex serve
    // both lists.
    for (int i = 1;; ++i) {
        std::snprintf(name, sizeof name, "teleport%d", i);
        mud::Node* n = nodeNamed(name);
        if (n == nullptr) break;
        mud::PlayerLocationNode* spot = n->isPlayerLocationNode();
        if (spot == nullptr) {
            OSReport("gorb_man_boss: node \"%s\" is no player location; the spots end there\n",
                     name);
            break;
        }
        teleportSpots.push_back(spot);
    }
    for (int i = 1;; ++i) {
        std::snprintf(name, sizeof name, "frog%02d", i);
        mud::Node* n = nodeNamed(name);
        if (n == nullptr) break;
        CritterGeneratorNode* g = CritterGeneratorNode::fromNode(n);
        if (g == nullptr) {
            OSReport("gorb_man_boss: node \"%s\" is no critter generator; the frogs end there\n",
                     name);
            break;
        }
        frogGenerators.push_back(g);
    }
    // Missing generators do not stop the fight; spawnFrogs then finds no generator for the spot
    // and emits nothing.
    if (centerSpot == nullptr || teleportSpots.empty()) {
        OSReport("gorb_man_boss: the level lacks %s; no fight\n",
                 centerSpot == nullptr ? "the player location \"teleport0\""
                                       : "the player locations \"teleport1\" ...");
        return false;
    }
    return true;
}

float AIGorbmanBossMission::tuning(const char* key, float def) const {
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->config.getFloat(key, def, 0.0f, 1e6f)
                                                 : def;
}

float AIGorbmanBossMission::healthFraction() const {
    const Critter* c = getCritter();
    return c != nullptr ? c->getHealthPercent() : 0.0f;
}

int AIGorbmanBossMission::findSafeTeleportSpot() const {
    if (teleportSpots.empty()) return -1;
    const Critter* child = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    if (child == nullptr) return spotIndex >= 0 ? spotIndex : 0;
    int best = -1;
    // Lower than any squared distance, so the first spot is accepted even when the child stands
    // right on it. The strict comparison keeps the lower index on a tie: 25, 100, 100 gives index
    // 1.
    float bestDistance = -1.0f;
    for (size_t i = 0; i < teleportSpots.size(); ++i) {
        const float d = (teleportSpots[i]->getWorldPosition() - child->position).lengthSquared();
        if (d > bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void AIGorbmanBossMission::spawnFrogs(int round) {
    static const char* const keys[] = {"bossFrogsToSpawnRound1", "bossFrogsToSpawnRound2",
                                       "bossFrogsToSpawnRound3"};
    static const float defaults[] = {3.0f, 4.0f, 5.0f};
    // A round outside 1 to 3 asks for no frogs. The cast drops the fraction, so a tuned 3.9 means
    // 3.
    const int n = round >= 1 && round <= 3
                      ? static_cast<int>(tuning(keys[round - 1], defaults[round - 1]))
                      : 0;
    // The frogs of all generators count toward the cap, not just those of the paired one. With 6
    // alive, a cap of 8 and 4 wanted, count is min(4, 8 - 6) = 2; with 8 or more alive nothing is
    // emitted.
    int alive = 0;
    for (const CritterGeneratorNode* g : frogGenerators)
        if (g->numAttributes() > CritterGeneratorNode::NUM_ALIVE)
            alive += static_cast<int>(g->attributes[CritterGeneratorNode::NUM_ALIVE]);
    const int count = std::min(n, static_cast<int>(tuning("bossMaxFrogsAlive", 8.0f)) - alive);
    if (count <= 0 || spotIndex < 0 || spotIndex >= static_cast<int>(frogGenerators.size())) return;
    for (int i = 0; i < count; ++i) frogGenerators[static_cast<size_t>(spotIndex)]->emit();
}

// Everything newer than the mission's own thread goes, which covers the long-range loop and the
// close combat alike without a handle to either. The cleared flag lets update() start the
// long-range thread again while he waits.
void AIGorbmanBossMission::killAttackThreads() {
    if (dispatch != nullptr && thread != nullptr) dispatch->killNewerThreads(thread);
    attackThreadStarted = false;
}

void AIGorbmanBossMission::startLongRangeThread() {
    attackThreadStarted = spawnBossTurnToAttackMission(dispatch, teleportSpots) != nullptr;
}

void AIGorbmanBossMission::destroyFrogs() {
    if (Species* frog = Species::byName("frog")) frog->genocide();
}

void AIGorbmanBossMission::teleportTo(const mud::PlayerLocationNode* spot, float seconds) {
    if (spot == nullptr || dispatch == nullptr) return;
    dispatch->push(
        new GorbmanTeleportMission(spot->getWorldPosition(), spot->getWorldOrientation(), seconds));
}

void AIGorbmanBossMission::teleportToSafeSpot(float seconds) {
    const int i = findSafeTeleportSpot();
    if (i < 0) return;
    // Recorded before the move is made, because spawnFrogs takes its generator from this index and
    // a later search without a child falls back on it.
    spotIndex = i;
    teleportTo(teleportSpots[static_cast<size_t>(i)], seconds);
}

// The pushed missions run last-pushed first: he plays "ouch", then "teleport_out", vanishes and
// reappears at the spot, and gloats there. Keep the pushes in this reversed order. The
// invulnerability is no part of that stack and is created right away.
void AIGorbmanBossMission::hitSequence(const mud::PlayerLocationNode* spot) {
    Critter* c = getCritter();
    if (c == nullptr || dispatch == nullptr) return;
    rootMotionClip(dispatch, "gloating");
    teleportTo(spot, tuning("bossTeleportTime", 3.0f));
    rootMotionClip(dispatch, "teleport_out");
    rootMotionClip(dispatch, "ouch");
    if (mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr)
        new InvulnerabilityTask(mud::g_sim->gameScheduler, c, kHitInvulnerableTime);
}

void AIGorbmanBossMission::hitSequenceToSafeSpot() {
    const int i = findSafeTeleportSpot();
    if (i < 0) return;
    spotIndex = i;
    hitSequence(teleportSpots[static_cast<size_t>(i)]);
}

// Called while enteredState still holds the old state. The old attack threads are killed first;
// done later, it would take the thread just started below with them.
void AIGorbmanBossMission::enter() {
    Critter* c = getCritter();
    killAttackThreads();
    if (isWaiting(state)) {
        bossmeter::show(false, 0.0f, maxHealth);
        destroyFrogs();
        startLongRangeThread();
    } else if (isFighting(state)) {
        const char* path = c != nullptr && c->species != nullptr
                               ? c->species->config.getString("bossHUDPath", kDefaultHUDPath)
                               : kDefaultHUDPath;
        bossmeter::setPath(path);
        bossmeter::show(true, static_cast<float>(shownHealth), maxHealth);
        spawnGorbman(dispatch);
    } else if (state == kBattleComplete && c != nullptr) {
        destroyFrogs();
        // onDamage leaves the hit points alone on the lethal hit, so they still say how much the
        // knock-back must take: 250 left gives 250, 40 left gives the floor of 100.
        knockbackMission(dispatch, c->position, std::max(kDefeatKnockback, c->hitPoints));
    }
}

// Tests enteredState, so an exit is considered only once the entry actions have run. A new value
// in state is entered at the next update, after the missions pushed here have played.
void AIGorbmanBossMission::exitConditions() {
    mud::GameStateVar& value = battleState();
    switch (enteredState) {
        case kSummonSnakes1:
            if (value.get() == 1.0f) {
                killAttackThreads();
                teleportToSafeSpot(kPhaseTeleportTime);
                state = kSpawnMoreFrogs1;
            }
            break;
        case kStartTeleport1:
            // The health was already lowered by onDamage. A fraction of 0.66 is under 0.67 and
            // ends the phase at the centre; 0.70 sends him to another spot for one more round of
            // frogs.
            if (healthFraction() < kPhaseOneEnd) {
                hitSequence(centerSpot);
                state = kTeleportedToCenter1;
            } else {
                hitSequenceToSafeSpot();
                state = kSpawnMoreFrogs1;
            }
            break;
        case kSpawnMoreFrogs1:
            spawnFrogs(1);
            state = kTobrekBattle1;
            break;
        case kTeleportedToCenter1:
            // Written in a state of its own, so the level script hears of the phase's end after
            // the hit sequence and not when the blow lands.
            value = 2.0f;
            state = kSummonSnakes2;
            break;
        case kSummonSnakes2:
            if (value.get() == 3.0f) {
                killAttackThreads();
                teleportToSafeSpot(kPhaseTeleportTime);
                state = kSpawnMoreFrogs2;
            }
            break;
        case kStartTeleport2:
            if (healthFraction() < kPhaseTwoEnd) {
                hitSequence(centerSpot);
                state = kTeleportedToCenter2;
            } else {
                hitSequenceToSafeSpot();
                state = kSpawnMoreFrogs2;
            }
            break;
        case kSpawnMoreFrogs2:
            spawnFrogs(2);
            state = kTobrekBattle2;
            break;
        case kTeleportedToCenter2:
            value = 4.0f;
            state = kSummonSnakes3;
            break;
        case kSummonSnakes3:
            if (value.get() == 5.0f) {
                teleportToSafeSpot(kPhaseTeleportTime);
                state = kSpawnMoreFrogs3;
            }
            break;
        case kStartTeleport3:
            // The last phase has no threshold: it goes on until the lethal hit, which skips this
            // state by setting kBattleComplete.
            if (healthFraction() > 0.0f) {
                hitSequenceToSafeSpot();
                state = kSpawnMoreFrogs3;
            }
            break;
        case kSpawnMoreFrogs3:
            spawnFrogs(3);
            state = kTobrekBattle3;
            break;
        default:
            break;
    }
}

bent::DispatchResult AIGorbmanBossMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_YIELD;
    if (enteredState == kFirstInit) {
        shownHealth = c->hitPoints;
        state = firstStateFor(battleState().get());
        killAttackThreads();
        if (isFrogState(state))
            teleportToSafeSpot(kPhaseTeleportTime);
        else
            teleportTo(centerSpot, tuning("bossTeleportTime", 3.0f));
    }
    // Entry comes before the exit test, so a short state such as kSpawnMoreFrogs1 is entered and
    // left within one update, and the battle state is entered at the next.
    if (state != enteredState) {
        enter();
        enteredState = state;
    } else if (isWaiting(state) && !attackThreadStarted) {
        startLongRangeThread();
    }
    bossmeter::update(static_cast<float>(shownHealth), true);
    exitConditions();
    return bent::DISPATCH_YIELD;
}

void AIGorbmanBossMission::onDamage(int amount) {
    Critter* c = getCritter();
    if (c == nullptr || c->tempInvulnerable != 0 || InvulnerabilityTask::findFor(c) != nullptr ||
        !isFighting(enteredState) || amount <= 0)
        return;
    const int left = c->hitPoints - amount;
    if (left <= 0) {
        state = kBattleComplete;
        shownHealth = 0;
        return;
    }
    c->hitPoints = left;
    shownHealth = left;
    // Counted from enteredState, so two non-lethal hits between updates both lower the health but
    // move him on by one state: from 1, both give 2.
    state = enteredState + 1;
}

void AIGorbmanBossMission::onInhaled() {
    Critter* c = getCritter();
    if (c == nullptr || dispatch == nullptr || !isWaiting(enteredState) || c->blocking != 0) return;
    // The current thread is interrupted and the threads are suspended before the block is pushed,
    // so that the attack does not run on beneath it. A nonzero blocking above keeps a second
    // exhale from stacking another block.
    if (bent::DispatchThread* t = dispatch->currentThread) t->raiseException(nullptr);
    dispatch->suspendAllThreads();
    const char* name = bent::irand(2u) == 0 ? "block_1" : "block_2";
    blockMission(dispatch, name);
}

void gorbmanBoss(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    if (c->hitPoints <= 0) {
        OSReport("gorb_man_boss: the critter has no hit points; no fight\n");
        return;
    }
    auto* m = new AIGorbmanBossMission(c);
    m->setDispatch(dispatch);
    // Has to come before the links are set: deleting a refused mission then takes the destructor's
    // early return.
    if (!m->findNodes()) {
        delete m;
        return;
    }
    sBoss = m;
    gorbmanBossCritter = c;
    dispatch->push(m);
}

void gorbmanBossMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    AIGorbmanBossMission* boss = sBoss;
    if (boss == nullptr || boss->dispatch != dispatch) {
        knockbackHandler(dispatch, message);
        return;
    }
    if (message.type == kExhaleMessageType) {
        boss->onInhaled();
        return;
    }
    if (message.type != TandrelDamageMessage::kType) return;
    const TandrelDamageMessage* d = &message.as<TandrelDamageMessage>();
    Critter* c = dispatch->getCritter();
    if (c == nullptr) return;
    // Messages that repeat the last id count as one hit; an id of -1 is exempt from this test. The
    // id is stored even when onDamage ignores the hit, so a blow met by invulnerability cannot
    // count later under the same id.
    if (d->hitId != -1 && d->hitId == c->lastHitId) return;
    c->lastHitId = d->hitId;
    boss->onDamage(d->amount);
}

}  // namespace game
