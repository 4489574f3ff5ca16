/*
 * Directs a fight with two women from a controller critter. setupDVWControl installs a
 * HenchmenControl whose attack pushes the mission; the mission's constructor reads the tuning and
 * the ring of positions, and update() goes from making the women (state 0) through the fight (1)
 * to the closing wait (2). During the fight each woman has a phase and a ring index, and updateDVW
 * picks her next order mostly when it finds her idle. The women do not call back: the controller
 * polls their states and their one-update hit flag.
 */
#include "main/bosses/DVWControlAttackMission.h"

#include <algorithm>

#include "elem/bent/data/FString.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/BossMeterHooks.h"
#include "main/bosses/DVW2BossAttackMission.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/Species.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "platform/os/OS.h"

namespace game {

namespace {

// A mission string that names no mission: the women get only the mission
// pushed here, not their species' default script.
constexpr const char* kNoScript = " ";

// Holds the mission constructed last; the destructor clears it only if it still points to itself,
// so an older mission going away leaves a newer one in place.
DVWControlAttackMission* s_live = nullptr;

}  // namespace

// Both women spin with the clip at the shared attackNameIndex, which moves on, modulo 3, with each
// gloat begun while the two still fight together.
const char* const DVWControlAttackMission::m_psAttackNames[3] = {"attack_2", "attack_3",
                                                                 "attack_4"};

mud::GameStateVar& DVWControlAttackMission::spotlight() {
    static mud::GameStateVar v("dvw_spotlights", 0.0f);
    return v;
}

int DVWControlAttackMission::findPositions(bent::Vec3f* out, mud::Cell** cells) {
    if (mud::g_sim == nullptr) return 0;
    int n = 0;
    for (; n < kMaxPositions; ++n) {
        bent::FString<32> name;
        name.printf(kPositionFormat, n + 1);
        mud::Node* node = mud::g_sim->getShapeNodeByName(name.c_str());
        // Names count from 1 and the first gap ends the ring: with numbers 1, 2 and 4 on the stage
        // only two positions are found.
        if (node == nullptr) break;
        const mud::LocatorNode* l = node->isLocatorNode();
        if (l == nullptr) {
            OSReport("dvw2_boss: node \"%s\" is no locator; the positions end there\n",
                     name.c_str());
            break;
        }
        out[n] = l->getWorldPosition();
        if (cells != nullptr) {
            const twig::CellSet set = l->getCells();
            cells[n] = set.empty() ? nullptr : mud::g_sim->getCell(set[0]);
        }
    }
    return n;
}

DVWControlAttackMission::DVWControlAttackMission(Critter* c) {
    const mud::ConfigTable* t =
        c != nullptr && c->species != nullptr ? &c->species->config : nullptr;
    // Without a critter or species each setting takes its default, so the mission can still be
    // built.
    auto f = [t](const char* key, float def, float lo, float hi) {
        return t != nullptr ? t->getFloat(key, def, lo, hi) : def;
    };
    maxMovementSpeed = f("maxMovementSpeed", 6.0f, 0.01f, 1e4f);
    vulnerableTime = f("vulnerableTime", 3.0f, 0.0f, 3600.0f);
    reduceVulnerableTimeAfterHitBy = f("reduceVulnerableTimeAfterHitBy", 0.25f, -3600.0f, 3600.0f);
    pauseBetweenThrows = f("pauseBetweenThrows", 0.3f, 0.0f, 3600.0f);
    numHitsPerWoman = std::max(1, static_cast<int>(f("numHitsPerWoman", 5.0f, -1e6f, 1e6f)));
    pauseInMiddle = f("pauseInMiddle", 0.5f, 0.0f, 3600.0f);
    attackFrameWoman1 = f("attackFrameWoman1", 0.35f, 0.0f, 1.0f);
    attackFrameWoman2 = f("attackFrameWoman2", 0.35f, 0.0f, 1.0f);
    DVW1AttackFXSpeed = f("DVW1AttackFXSpeed", 20.0f, 0.0f, 1e4f);
    DVW2AttackFXSpeed = f("DVW2AttackFXSpeed", 10.0f, 0.0f, 1e4f);
    speedupMoveAfterHitBy = f("speedupMoveAfterHitBy", 1.0f, -1e4f, 1e4f);
    speedupDVW1AttackAfterHitBy = f("speedupDVW1AttackAfterHitBy", 1.0f, -1e4f, 1e4f);
    speedupDVW2AttackAfterHitBy = f("speedupDVW2AttackAfterHitBy", 1.0f, -1e4f, 1e4f);
    numPositions = findPositions(positions, positionCells);
    posIndex1 = wrap(1);
    // Starts the second woman half a ring from the first: with 8 positions they begin at 1 and 5,
    // with 2 positions at 1 and 0.
    posIndex2 = wrap(numPositions / 2 + 1);
    spinsLeft = kSpins;
    s_live = this;
    spotlight() = 0.0f;
    if (c != nullptr) c->alert = 1;
    state = 0;
}

DVWControlAttackMission::~DVWControlAttackMission() {
    if (s_live == this) s_live = nullptr;
    if (Critter* c = getCritter()) c->alert = 0;
}

DVWControlAttackMission* DVWControlAttackMission::live() { return s_live; }

int DVWControlAttackMission::wrap(int index) const {
    if (numPositions <= 0) return 0;
    // The second modulo brings negative indices into range: -1 of 8 gives (-1 + 8) % 8 = 7. An
    // empty ring returns early, as modulo 0 is undefined.
    return ((index % numPositions) + numPositions) % numPositions;
}

const char* DVWControlAttackMission::tuningString(const char* key, const char* def) const {
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->config.getString(key, def) : def;
}

DVW2BossAttackMission* DVWControlAttackMission::makeWoman(const char* species, int index) {
    Critter* self = getCritter();
    CritterInit init;
    init.species = findSpecies(species);
    if (init.species == nullptr) {
        OSReport("dvw2_boss: no species \"%s\"; the fight ends\n", species);
        return nullptr;
    }
    // A position node without a cell falls back to the controller's own cell.
    init.cell = positionCells[index] != nullptr ? positionCells[index] : self->getThingCell();
    init.position = positions[index] + bent::Vec3f(0.0f, 0.0f, kWomanLift);
    init.orientation = self->orientation;
    init.script = kNoScript;
    Critter* w = newCritter(init, nullptr);
    AIDispatch* d = w != nullptr && w->control != nullptr ? w->control->isAIDispatch() : nullptr;
    if (d == nullptr) {
        OSReport("dvw2_boss: \"%s\" could not be made; the fight ends\n", species);
        // A critter made without an AIDispatch cannot take the mission, so it is destroyed here
        // instead of being left on the stage.
        if (w != nullptr) w->destroyThing();
        return nullptr;
    }
    // Adds the enemy feature to those the critter already has.
    w->setFeatures(w->getFeatures() | FEATURE_ENEMY);
    w->hitPoints = kWomanHitPoints;
    if (w->maxHitPoints < kWomanHitPoints) w->maxHitPoints = kWomanHitPoints;
    auto* m = new DVW2BossAttackMission(w);
    // The scope is opened on her dispatcher, not the controller's, because the mission pushed next
    // belongs to her.
    bent::Dispatcher::ScopedSpawn scope(d);
    d->push(m);
    return m;
}

bool DVWControlAttackMission::makeWomen() {
    // Checked before any woman is made, since makeWoman indexes the ring directly.
    if (numPositions < kMinPositions) {
        OSReport("dvw2_boss: %d attack positions, %d needed; no fight\n", numPositions,
                 kMinPositions);
        return false;
    }
    DVW2BossAttackMission* first = makeWoman("dravelwoman1", posIndex1);
    if (first == nullptr) return false;
    woman1 = first;
    first->setWomanType(0);
    first->setMissileFX(tuningString("DVW1AttackFX", "characters/dravelwoman1/fx_puff"),
                        attackFrameWoman1);
    first->setHits(numHitsPerWoman);
    // The two start with opposite covering-fire flags, and updateDVW keeps them opposite while
    // both fight; with equal flags both would gloat or both would throw.
    first->setCoveringFireState(false);
    phase1 = kPhaseStart;
    DVW2BossAttackMission* second = makeWoman("dravelwoman2", posIndex2);
    if (second == nullptr) {
        // One woman alone is no fight: the first is removed again when the second cannot be made.
        if (Critter* w = first->getCritter()) w->destroyThing();
        return false;
    }
    woman2 = second;
    second->setWomanType(1);
    second->setMissileFX(tuningString("DVW2AttackFX", "characters/dravelwoman2/fx/fx_perfumecloud"),
                         attackFrameWoman2);
    second->setHits(numHitsPerWoman);
    second->setCoveringFireState(true);
    phase2 = kPhaseStart;
    return true;
}

// Runs once for each hit, whichever woman took it, and changes the pace of both: with the default
// tuning three hits bring moveSpeed from 6 to 9.
void DVWControlAttackMission::countHit() {
    --hitsLeft;
    moveSpeed += speedupMoveAfterHitBy;
    woman1AttackSpeed += speedupDVW1AttackAfterHitBy;
    woman2AttackSpeed += speedupDVW2AttackAfterHitBy;
}

// posIndex names the next target and moves on at once, so afterwards she is heading for, or
// standing at, the position before it. Index 7 of 8 sends her to 7 and leaves 0.
int DVWControlAttackMission::sendOn(DVW2BossAttackMission* self, int32_t& posIndex,
                                    bool endWithAttack) {
    self->spinToTargetPos(positions[wrap(posIndex)], moveSpeed, m_psAttackNames[attackNameIndex],
                          endWithAttack);
    posIndex = wrap(posIndex + 1);
    return kPhaseMove;
}

// Gives one woman her next order and returns her new phase. Each order sets her state straight
// away, so she reads as busy until she has carried it out, whichever of the two critters updates
// first.
int DVWControlAttackMission::updateDVW(DVW2BossAttackMission* self, DVW2BossAttackMission* other,
                                       int phase, int otherPhase, int32_t& posIndex,
                                       float attackSpeed) {
    // A mission that is gone ends her part without counting a hit.
    if (self == nullptr) return kPhaseOut;
    // Comes before the recovery check because her last hit sets both signs; returning here counts
    // it once. The kPhaseOut result then keeps update() from asking again while she lingers. Only
    // this step shortens the gloats, by default from 3 to 2.75 seconds.
    if (self->getState() == DVW2BossAttackMission::kOut) {
        countHit();
        currentVulnerableTime =
            std::max(0.0f, currentVulnerableTime - reduceVulnerableTimeAfterHitBy);
        return kPhaseOut;
    }
    // Her partner's state is tested as well as the phase, as the phase follows only when the
    // partner's own turn comes.
    const bool otherOut = other == nullptr || otherPhase == kPhaseOut ||
                          other->getState() == DVW2BossAttackMission::kOut;
    // The woman who was hit takes over the covering fire and the other one becomes the next to
    // gloat.
    if (self->getJustRecoveredFromHit()) {
        const bool was = self->getCoveringFireState();
        if (!otherOut) other->setCoveringFireState(was);
        self->setCoveringFireState(!was);
        countHit();
    }
    const bool busy = self->getState() != DVW2BossAttackMission::kIdle;
    const bool otherBusy = !otherOut && other->getState() != DVW2BossAttackMission::kIdle;
    switch (phase) {
        // posIndex still names the place where she was made, so this first move ends almost at
        // once and mainly sets the index going.
        case kPhaseStart:
            return sendOn(self, posIndex, false);
        case kPhaseGloat: {
            // The position she stands at, one before posIndex. At position 2 the value is 2 / 2 +
            // 1 = 2, the light for positions 2 and 3.
            const int current = posIndex - 1 < 0 ? numPositions - 1 : posIndex - 1;
            if (busy) {
                spotlightValue = current / 2 + 1;
                return phase;
            }
            // When her gloat is over she waits until her partner is on the move, so the covering
            // woman leaves first.
            if (otherPhase == kPhaseMove || otherOut) return sendOn(self, posIndex, false);
            return phase;
        }
        case kPhaseAttack:
            if (busy) return phase;
            if (otherOut) {
                // Alone, she opens up after her own volley, but for half the time: 2.75 seconds
                // become 1.375.
                self->doGloat(currentVulnerableTime * 0.5f);
                return kPhaseGloat;
            }
            // Repeats single throws as long as the partner's gloat lasts, including the time she
            // spends being hit and angry.
            if (otherPhase == kPhaseGloat && otherBusy) {
                self->launchAttack(1, pauseBetweenThrows, attackSpeed);
                return phase;
            }
            return sendOn(self, posIndex, false);
        case kPhaseMove:
            if (busy) return phase;
            // An even posIndex means she has stopped at an odd position, which is only a halfway
            // stop with a spin; throws, gloats and counted spins happen at the even ones.
            if (posIndex % 2 == 0) {
                self->doSpinOnSpot(pauseInMiddle, m_psAttackNames[attackNameIndex]);
                return kPhaseSpin;
            }
            if (otherOut) {
                self->launchAttack(3, pauseBetweenThrows, attackSpeed);
                return kPhaseAttack;
            }
            // Both women draw on the same count and nothing refills it, so the opening has 4 such
            // spins in all; after that an even position leads straight to a throw or a gloat.
            if (spinsLeft > 0) {
                --spinsLeft;
                self->doSpinOnSpot(pauseInMiddle, m_psAttackNames[attackNameIndex]);
                return kPhaseSpin;
            }
            if (self->getCoveringFireState()) {
                self->launchAttack(1, pauseBetweenThrows, attackSpeed);
                return kPhaseAttack;
            }
            self->doGloat(currentVulnerableTime);
            attackNameIndex = (attackNameIndex + 1) % 3;
            return kPhaseGloat;
        case kPhaseSpin:
            if (busy) return phase;
            // posIndex is the place she is about to go to: if it is even and the counted spins are
            // used up, the move finishes with the attack's end clip.
            return sendOn(self, posIndex, spinsLeft <= 0 && posIndex % 2 == 0);
        default:
            return phase;
    }
}

bent::DispatchResult DVWControlAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    // Starts dark on each update; only a woman still busy in her gloat phase sets it again, so the
    // light goes out by itself when she is done.
    spotlightValue = 0;
    c->targetable = 0;
    c->flashWhenInvulnerable = 0;
    c->invulnerable = 1;
    if (state == 0) {
        moveSpeed = maxMovementSpeed;
        woman1AttackSpeed = DVW1AttackFXSpeed;
        woman2AttackSpeed = DVW2AttackFXSpeed;
        currentVulnerableTime = vulnerableTime;
        if (!makeWomen()) {
            // No women means no fight: with the timer at 0 the next update goes straight to the
            // clean-up.
            state = 2;
            timer = 0.0f;
        } else {
            // With 5 hits each the meter starts at 10; each woman brings it down by four
            // recoveries and her going out.
            hitsLeft = 2 * numHitsPerWoman;
            bossmeter::setPath(tuningString("bossHUD", kDefaultHUD));
            bossmeter::show(true, static_cast<float>(hitsLeft), static_cast<float>(hitsLeft));
            attackNameIndex = 0;
            state = 1;
        }
    } else if (state == 1) {
        if (phase1 == kPhaseOut && phase2 == kPhaseOut) {
            state = 2;
            timer = kWonTime;
            // Cleared by hand, as the return below skips the write at the end of update().
            spotlight() = 0.0f;
            return bent::DISPATCH_RUN;
        }
        // A woman who is out is not updated again; another call would count her last hit twice.
        if (phase1 != kPhaseOut)
            phase1 =
                updateDVW(woman1.get(), woman2.get(), phase1, phase2, posIndex1, woman1AttackSpeed);
        if (phase2 != kPhaseOut)
            phase2 =
                updateDVW(woman2.get(), woman1.get(), phase2, phase1, posIndex2, woman2AttackSpeed);
    } else {
        timer -= kitFrameSeconds(dispatch);
        if (timer <= 0.0f) {
            spotlight() = 0.0f;
            bossmeter::show(false, 0.0f, static_cast<float>(hitsLeft));
            c->destroyThing();
            dispatch->killOtherThreads();
            return bent::DISPATCH_END;
        }
    }
    bossmeter::update(static_cast<float>(hitsLeft), false);
    // Writes the variable only when the value has changed.
    if (spotlight().get() != static_cast<float>(spotlightValue))
        spotlight() = static_cast<float>(spotlightValue);
    return bent::DISPATCH_YIELD;
}

void dvwControlAttackMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c != nullptr) dispatch->push(new DVWControlAttackMission(c));
}

void setupDVWControl(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    bent::Vec3f positions[DVWControlAttackMission::kMaxPositions];
    // Counts the positions before building anything, so a refused fight leaves the dispatcher
    // untouched; the mission reads the ring again for itself.
    const int n = DVWControlAttackMission::findPositions(positions, nullptr);
    if (n < DVWControlAttackMission::kMinPositions) {
        OSReport("dvw2_boss: %d attack positions, %d needed; no fight\n", n,
                 DVWControlAttackMission::kMinPositions);
        return;
    }
    auto* control = new HenchmenControl(nullptr, c);
    control->setWalkMission(nullptr);
    // Handed over as a function: the mission is made only when the control calls it, not here.
    control->setAttackMission(dvwControlAttackMission);
    dispatch->push(control);
}

void dvwControlMessageHandler(AIDispatch*, const mud::Message&) {}

}  // namespace game
