/*
 * Fills the squad's slots with critters and rebuilds who drives whom at each switch. init makes
 * the members and calls switchToPlayer, which releases the live members' controls, gives the
 * active one a player control and up to two others a dispatch. Teleport signals only write
 * records; checkForTeleport, run by updateTask and the positional init, clears them and warps
 * members through carryOut. activeIndex, firstFollower and secondFollower link these parts, so a
 * switch sets each before calling code that reads it. signalTeleport and signalWalkToPoint do
 * nothing until init has set level.
 */
#include "main/player/SquadController.h"

#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/CritterInit.h"
#include "main/critters/LevelHooks.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/Species.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "main/inventions/Targeter.h"
#include "main/levels/LevelSwitch.h"
#include "main/nav/Cell.h"
#include "main/nav/Mesh.h"
#include "main/player/ActionButtonHandler.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/elders/QuessaPlayerControl.h"
#include "main/player/elders/TobrekPlayerControl.h"
#include "main/player/modes/FallMode.h"
#include "main/player/squad/PimmetMission.h"
#include "main/player/squad/PlayerMissionDeployPimmet.h"
#include "main/shell/Globals.h"
#include "main/shell/HudNotices.h"
#include "main/shell/ShellUtilities.h"
#include "platform/os/OS.h"

namespace game {

// The first companion uses this as it stands, the second with y negated. Teleports rotate both by
// the heading of the signal.
const bent::Vec3f SquadController::kFollowerOffset(0.7f, -0.7f, 0.0f);

namespace {

// The controller constructed last. It is a plain pointer, so the destructor has to clear it.
SquadController* s_ActiveController = nullptr;

// Doubles as the species lookup key and the name given to makePlayerControl. Slots 0 and 3 share a
// name and therefore look up the same species.
const char* const sFeatureNames[SquadController::kMembers] = {"pimmet", "tobrek", "quessa",
                                                              "pimmet"};
const uint32_t kSlotFeatures[SquadController::kMembers] = {FEATURE_PIMMET, FEATURE_TOBREK,
                                                           FEATURE_QUESSA, FEATURE_PIMMET};
constexpr const char* kNoMission = "nonexistent mission";
constexpr const char* kChatFrequency = "* switchPlayerChatFreq";

// Built on first use and never deleted, so it cannot vanish during static destruction while
// something still reads it.
bent::DebugOption& newControlOption() {
    static bent::DebugOption& o = *new bent::DebugOption("enable new control", 0, 0, 1);
    return o;
}

// Made before any script runs, so a value a script sets before the first
// switch is the one the switches read.
mud::GameStateVar s_switchPlayerChatFreq(kChatFrequency, float(SquadController::kTalkChance));

float chatFrequency() {
    return mud::checkedFloat(s_switchPlayerChatFreq.get(), float(SquadController::kTalkChance));
}

CritterInit controlInit(const Critter* c) {
    CritterInit init;
    init.species = c->species;
    init.script = kNoMission;
    return init;
}

// Takes the control off first, so a frame that dies with it sees its
// critter without one.
void releaseControl(Critter* c) {
    CritterControl* old = c->control;
    c->control = nullptr;
    if (old != nullptr) old->critterDestroyed();
}

// The control is hung on the critter before initCritter runs, so code reached from there already
// finds it through the critter. A null on either side leaves the critter as it was.
void attach(Critter* c, CritterControl* control) {
    if (c == nullptr || control == nullptr) return;
    c->control = control;
    control->initCritter(c, controlInit(c));
}

// Rotates v about the z axis by h radians and keeps its height. A quarter turn takes (0.7, -0.7)
// to (0.7, 0.7).
bent::Vec3f turned(float h, const bent::Vec3f& v) {
    const float s = std::sin(h), k = std::cos(h);
    return bent::Vec3f(v.x * k - v.y * s, v.x * s + v.y * k, v.z);
}

}  // namespace

// Takes over both global roles at once: the active controller and the current SquadRoles. The
// controller constructed last wins.
SquadController::SquadController() {
    for (TandrelTeleportSignal& t : teleports) t = TandrelTeleportSignal();
    s_ActiveController = this;
    setCurrent(this);
}

// Each global is cleared only if it still points here, so destroying an older controller leaves a
// newer one registered.
SquadController::~SquadController() {
    if (s_ActiveController == this) s_ActiveController = nullptr;
    if (SquadRoles::current() == this) setCurrent(nullptr);
    delete actionButtonHandler;
    actionButtonHandler = nullptr;
}

SquadController* SquadController::getController() { return s_ActiveController; }

const char* SquadController::memberSpecies(int index) {
    return index >= 0 && index < kMembers ? sFeatureNames[index] : nullptr;
}

void SquadController::beepActionDenied() {
    const Critter* c = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    playSound("system/general_negative", c != nullptr ? c->position : bent::Vec3f(), false);
}

void SquadController::deployPimmet(const char* locatorName) {
    // Slot 0 is the second follower only after a switch to another child found her alive, so this
    // also rules out the case where she is the player.
    if (secondFollower != 0) return;
    AIDispatch* d = getFollowerDispatch(1);
    if (d == nullptr) return;
    // From here getActivePlayer answers the youngest, though no control was rebuilt and
    // secondFollower stays 0. Teleport records for slot 0 are carried out again too, since
    // checkForTeleport drops them only while another index is active.
    activeIndex = 0;
    d->killOtherThreads();
    bent::Dispatcher::ScopedSpawn scope(d);
    d->push(makePlayerMissionDeployPimmet(locatorName));
}

// --- init ---------------------------------------------------------------------

void SquadController::buildMembers(int memberMask) {
    mud::Sim* sim = mud::g_sim;
    for (int i = 0; i < kMembers; ++i) {
        // A slot whose critter is still alive is kept, so calling init again does not make a
        // second one.
        if ((memberMask & (1 << i)) == 0 || members[i].get() != nullptr) continue;
        Species* species = findSpecies(sFeatureNames[i]);
        Critter* c = nullptr;
        if (species != nullptr) {
            // The feature bits go on the species before newCritter runs, so the critter is made
            // from a species that already has them.
            species->showFeatures |= kSquadFeatures | kSlotFeatures[i];
            CritterInit init;
            init.species = species;
            init.script = kNoMission;
            // Only the middle and the eldest child ask for navigation; the two slots of the
            // youngest do without.
            if (i == 1 || i == 2) {
                init.wantNavigation = 1;
                init.navMask = 0x21;
            }
            init.cell = sim != nullptr ? sim->getCell(0) : nullptr;
            c = newCritter(init, nullptr);
        }
        if (c == nullptr) {
            // Never valid: callers rely on a valid slot holding a critter.
            OSReport("Squad: no %s (its species is missing or its critter was not made).\n",
                     sFeatureNames[i]);
            continue;
        }
        members[i] = c;
        // The eldest's body never blends for its layers' alpha.
        if (i == 2 && c->body != nullptr)
            for (int k = 0; mud::GameShader* m = c->body->getShader(k); ++k) {
                m->layerAlphaBlends = 0;
                m->uninitialize();
            }
    }
}

// The start slot is always added to the mask, and slot 0 is taken out unless it starts. With
// memberMask 7 and start 2, slots 1 and 2 are built (mask 6) and the youngest comes as the carried
// critter; with start 0 the mask stays 7 and nobody is carried.
void SquadController::init(GameLevel* owner, int startIndex, int memberMask) {
    // Both must be set before switchToPlayer: the controls are built with level, and makeFollower
    // passes it to each dispatch.
    activeIndex = startIndex;
    level = owner;
    int mask = memberMask;
    if (startIndex >= 0 && startIndex < kMembers) mask |= 1 << startIndex;
    // The youngest is a critter of her own only when she starts.
    if (startIndex != 0) mask &= ~1;
    mud::Sim* sim = mud::g_sim;
    if (sim != nullptr && sim->gameScheduler != nullptr) {
        // Leaves any earlier scheduler before joining the simulation's, so a repeated init does
        // not stay queued on the old one.
        unschedule();
        setScheduler(sim->gameScheduler);
        setBucket(kBucket);
        scheduleSoon();
    }
    // Replaced before the switch below, which hands the new player to this handler.
    delete actionButtonHandler;
    actionButtonHandler = sim != nullptr ? new ActionButtonHandler(sim) : nullptr;
    buildMembers(mask);
    switchToPlayer(activeIndex, false);
    // Tests the caller's mask, because bit 0 was already stripped from the local one.
    if (activeIndex != 0 && (memberMask & 1) != 0) {
        PlayerDispatch* pack = makePimmetPackDispatchControl(owner);
        packCritter = pack != nullptr ? pack->getCritter() : nullptr;
    }
    dropShadow.setRider(packCritter.get());
    // Gathers the members at the origin of cell 0, each raised by its own body radius so that it
    // does not start half below height 0.
    for (int i = 0; i < kMembers; ++i) {
        Critter* c = getPlayer(i);
        if (c == nullptr) continue;
        if (c->body != nullptr) c->body->hiQualAlpha = 1;
        c->warp(bent::Vec3f(0.0f, 0.0f, c->bodyZRadius()), nullptr, bent::Vec3f(),
                bent::Quat4f(0.0f, 0.0f, 0.0f, 1.0f), sim != nullptr ? sim->getCell(0) : nullptr,
                nullptr);
    }
}

// Takes the mask before the start index, the reverse of the other overload. Both are ints, so
// swapped arguments still compile.
void SquadController::init(GameLevel* owner, int memberMask, int startIndex, const bent::Vec3f& at,
                           twig::CellID cell) {
    init(owner, startIndex, memberMask);
    TandrelTeleportSignal to;
    to.position = at;
    to.cell = cell;
    // The -1 keeps the child chosen by init. Calling checkForTeleport right after places the squad
    // now instead of at the next tick.
    signalTeleport(FEATURE_EVERYONE, to, -1);
    checkForTeleport();
}

// Drops the links without destroying the critters. activeIndex and the global registrations stay,
// so this controller can be given to init again.
void SquadController::uninit() {
    for (CritterLink& m : members) m.reset();
    packCritter.reset();
    dropShadow.setTarget(nullptr);
    dropShadow.setRider(nullptr);
    delete actionButtonHandler;
    actionButtonHandler = nullptr;
    level = nullptr;
    for (TandrelTeleportSignal& t : teleports) t.pending = 0;
    cameraTeleport.pending = 0;
    modeFlags = 0;
    firstFollower = secondFollower = -1;
    unschedule();
}

// --- switching ----------------------------------------------------------------

void SquadController::buildPlayerControl(Critter* player) {
    // Chooses by activeIndex, not by the critter passed in, so switchToPlayer has to set the index
    // first. Slots 0 and 3 have factories of their own whatever the debug option says; the option
    // decides between the old and new controls for the other two.
    CritterControl* control = nullptr;
    if (activeIndex == 0)
        control = makePimmetControl(level);
    else if (activeIndex == 3)
        control = makePimmetSlideControl(level);
    else if (newControlOption().get() == 0)
        control = makePlayerControl(level, sFeatureNames[activeIndex]);
    else if (activeIndex == 1)
        control = makeNewTobrekControl();
    else if (activeIndex == 2)
        control = makeNewQuessaControl();
    else
        control = makeNewPlayerControl();
    attach(player, control);
}

// Gives a companion a fresh dispatch that ignores the pad. The result is null when the slot is
// empty and also when the child is carried, so null does not mean that no dispatch was attached.
FollowPlayerMission* SquadController::makeFollower(int slot, const bent::Vec3f& offset,
                                                   bool carried) {
    Critter* c = getPlayer(slot);
    if (c == nullptr) return nullptr;
    PlayerDispatch* d = new PlayerDispatch(level);
    d->readsPad = false;
    attach(c, d);
    Critter* eldest = getPlayer(2);
    if (carried && eldest != nullptr) {
        pimmetMission(d, eldest);
        return nullptr;
    }
    FollowPlayerMission* follow = new FollowPlayerMission(d);
    // The target is whoever is active now, so a follower made before activeIndex changes would
    // trail the previous player.
    follow->setTarget(getActivePlayer(), offset);
    d->spawn(follow);
    return follow;
}

// Gives every live member exactly one of the player and follower bits and leaves its other
// features alone. Invulnerability is written to the species, so it reaches whatever else reads
// that species.
void SquadController::setSquadFeatures() {
    for (int i = 0; i < kMembers; ++i) {
        Critter* c = getPlayer(i);
        if (c == nullptr) continue;
        uint32_t f = c->getFeatures();
        const bool player = i == activeIndex;
        if (player)
            f = (f | mud::kPlayerFeature) & ~uint32_t(FEATURE_FOLLOWERS);
        else
            f = (f | FEATURE_FOLLOWERS) & ~mud::kPlayerFeature;
        if (c->species != nullptr) c->species->invulnerable = !player;
        c->setFeatures(f);
    }
}

void SquadController::switchToPlayer(int index, bool chat) {
    // An empty or out-of-range slot leaves the current player, controls and followers untouched.
    if (!isPlayerValid(index)) return;
    // activeIndex still names the outgoing child here. During init it already names the start
    // child, so the reset then falls on her.
    if (Critter* old = getActivePlayer()) {
        old->deactivateAllInventions();
        old->targetable = 1;
        old->tempInvulnerable = 0;
        old->flashWhenInvulnerable = 1;
    }
    // Everything below reads the new index through getActivePlayer or directly, so it changes
    // before any control is built.
    activeIndex = index;
    Critter* player = getActivePlayer();
    dropShadow.setTarget(player);
    // All members lose their controls before any new one is made. A live member picked neither as
    // player nor as follower stays without one, as slot 3 does when slot 0 plays.
    for (int i = 0; i < kMembers; ++i)
        if (Critter* c = getPlayer(i)) releaseControl(c);
    buildPlayerControl(player);

    // A chance of 60 lets draws below 60 through. Only the middle and the eldest child have a line
    // to say.
    if (chat && float(bent::irand(100u)) < chatFrequency()) {
        if (index == 1) player->talkCritter("tob_tobrekingame_186");
        if (index == 2) player->talkCritter("qes_quessaingame_199");
    }

    // The eldest comes first unless she plays, then the middle child does. With the second choice
    // below, the pairs for players 0 to 3 are 2 and 1, 2 and 0, 1 and 0, 2 and 0.
    firstFollower = index == 2 ? 1 : 2;
    FollowPlayerMission* first = nullptr;
    if (Critter* f = getPlayer(firstFollower)) {
        // A companion standing outside the column of its own navigation cell is put at that cell's
        // centre before its follow mission starts. With following disabled it stays where it is.
        nav::Cell* cell = f->navCell;
        if (!FollowPlayerMission::disabled() && cell != nullptr &&
            !cell->isInCellColumn(bent::Vec2f(f->position.x, f->position.y)))
            f->warp(cell->centre + bent::Vec3f(0.0f, 0.0f, f->bodyZRadius()), f->orientation,
                    f->getThingCell());
        first = makeFollower(firstFollower, kFollowerOffset, false);
    } else {
        firstFollower = -1;
    }
    secondFollower = index == 0 ? 1 : 0;
    FollowPlayerMission* second = nullptr;
    if (getPlayer(secondFollower) != nullptr) {
        // Mirrors the offset to (0.7, 0.7, 0), so the two companions keep to opposite sides.
        const bent::Vec3f mirrored(kFollowerOffset.x, -kFollowerOffset.y, kFollowerOffset.z);
        // Slot 0 is asked to be carried whenever she is a companion; makeFollower turns that into
        // plain following if there is no eldest.
        second = makeFollower(secondFollower, mirrored, secondFollower == 0);
    } else {
        secondFollower = -1;
    }

    // The simulation learns of the new player before the features, the buttons, the HUD and the
    // level are told.
    if (mud::Sim* sim = mud::g_sim) {
        sim->playerThing = player;
        sim->playerCritter = player;
    }
    setSquadFeatures();
    if (actionButtonHandler != nullptr) actionButtonHandler->setChild(player);
    if (HudNotices* hud = HudNotices::current()) hud->swapCharacter(activeIndex);
    // Either mission may be null, for an absent companion or a carried one. The message goes out
    // after the new control is attached, so it does not reach the one just released.
    player->onMessage(FollowerHandlersMessage(player, first, second));
    runninglevel::playerSwitched(level);
    if (Targeter* t = Targeter::getGlobalTargeter()) t->onPlayerSwitch();
}

// --- teleports ----------------------------------------------------------------

void SquadController::signalTeleport(int featureMask, const TandrelTeleportSignal& signal,
                                     int playerIndex) {
    // Queues one record per member taking part and moves nobody yet. A later signal overwrites a
    // record that is still pending.
    if (level == nullptr) return;
    // Switches first, because the order in which slots take the points starts from the active
    // child. If that slot is empty the switch does nothing and the current player is used.
    if (playerIndex != -1 && playerIndex != activeIndex) switchToPlayer(playerIndex, false);
    const float h = mud::coords::heading(signal.orientation);
    // An orientation without a finite heading counts as heading 0, so the points stay finite if
    // the position is.
    const float heading = std::isfinite(h) ? h : 0.0f;
    const bent::Vec3f p0 = signal.position;
    const bent::Vec3f mirrored(kFollowerOffset.x, -kFollowerOffset.y, kFollowerOffset.z);
    // The signal's point, then the two companion places around it. At (10, 5) with heading 0 they
    // are (10, 5), (10.7, 4.3) and (10.7, 5.7).
    const bent::Vec3f points[3] = {p0, p0 + turned(heading, kFollowerOffset),
                                   p0 + turned(heading, mirrored)};
    int visit[kMembers];
    int count = 0;
    // With the middle or eldest child active only those two are visited, so the youngest gets no
    // record. Otherwise the order wraps round from the active slot: 3 gives 3, 0, 1, 2.
    if (activeIndex == 1 || activeIndex == 2) {
        visit[count++] = activeIndex;
        visit[count++] = activeIndex == 1 ? 2 : 1;
    } else if (activeIndex >= 0 && activeIndex < kMembers) {
        for (int k = 0; k < kMembers; ++k) visit[count++] = (activeIndex + k) % kMembers;
    }
    // Counts only members that take part, so an absent or masked-out one leaves no gap and the
    // next in order moves up to its point.
    int taking = 0;
    for (int k = 0; k < count; ++k) {
        const int slot = visit[k];
        Critter* c = getPlayer(slot);
        if (c == nullptr || (c->getFeatures() & uint32_t(featureMask)) == 0) continue;
        TandrelTeleportSignal& record = teleports[slot];
        record = signal;
        // Only three points exist; a fourth member shares the last.
        record.position = points[taking < 3 ? taking : 2];
        record.pending = 1;
        ++taking;
    }
}

// Aims at the other older child, or at the middle one while slot 3 plays, and uses the position as
// given, without an offset.
void SquadController::signalTeleportFollower(const TandrelTeleportSignal& signal) {
    if (activeIndex == 0) return;
    const int other = activeIndex == 1 ? 2 : 1;
    if (getPlayer(other) == nullptr) return;
    teleports[other] = signal;
    teleports[other].pending = 1;
}

void SquadController::signalTeleportCamera(const TandrelTeleportSignal& signal) {
    cameraTeleport = signal;
    cameraTeleport.pending = 1;
}

// Moves one member to its record. The slot must hold a live critter, which checkForTeleport makes
// sure of.
void SquadController::carryOut(int slot, TandrelTeleportSignal& record) {
    Critter* c = getPlayer(slot);
    const float h = c->species != nullptr
                        ? c->species->baseCollisionRadius * c->species->collisionAspectRatio
                        : 0.0f;
    // Each coordinate is checked separately, and one that cannot be used is replaced by the
    // member's present one.
    bent::Vec3f at(mud::checkedFloat(record.position.x, c->position.x),
                   mud::checkedFloat(record.position.y, c->position.y),
                   mud::checkedFloat(record.position.z, c->position.z));
    nav::Cell* navCell = nav::Mesh::getCell(record.navCell);
    // Only companions are pulled into the navigation cell's column; the player lands where the
    // signal said. The record is corrected as well, so getTeleportRecord shows the place really
    // used.
    if (navCell != nullptr && slot != activeIndex) {
        bent::Vec2f xy(at.x, at.y);
        if (!navCell->isInCellColumn(xy)) {
            navCell->forceToCellColumn(&xy);
            at.x = xy.x;
            at.y = xy.y;
            record.position.x = xy.x;
            record.position.y = xy.y;
        }
    }
    // Looks for ground from h above the point to 3h below it; without a hit the point itself
    // counts as ground. With h 0.5 and a point at height 2 the probe runs from 2.5 to 0.5, a hit
    // at time 0.25 puts the ground at 2, and the member is warped to 2.5.
    const bent::Vec3f from = at + bent::Vec3f(0.0f, 0.0f, h);
    const bent::Vec3f to = at - bent::Vec3f(0.0f, 0.0f, 3.0f * h);
    mud::SimCollisionResult hit;
    bent::Vec3f ground = at;
    if (mud::g_sim != nullptr && mud::g_sim->thingTree != nullptr && c->zProbe(from, to, 16, &hit))
        ground = from + (to - from) * hit.time;
    mud::Cell* cell = mud::g_sim != nullptr ? mud::g_sim->getCell(record.cell) : nullptr;
    if (cell == nullptr) cell = c->getThingCell();
    bent::Quat4f q = record.orientation;
    // A quaternion with a non-finite part or almost no length describes no rotation, so identity
    // stands in for it.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-6f)
        q = bent::Quat4f(0.0f, 0.0f, 0.0f, 1.0f);
    c->warp(ground + bent::Vec3f(0.0f, 0.0f, h), nullptr, ground, q, cell, navCell);
    if (slot != activeIndex) return;
    if (c->control != nullptr) c->control->onMessage(TeleportOrientationMessage(c, q));
    // A pending camera teleport takes precedence over the player's record. This is why
    // checkForTeleport clears the camera's flag only after the members are done. The signal slot
    // keeps a pointer into this controller, not a copy.
    if (!cameraTeleport.pending && mud::g_sim != nullptr && mud::g_sim->signals != nullptr) {
        playerTeleport.orientation = q;
        playerTeleport.cell = twig::CellID::INVALID;
        mud::g_sim->signals->playerTeleport = &playerTeleport;
    }
}

// The result says that a member record was consumed, not that anyone moved: records of absent
// members, and of slot 0 while another child is active, are dropped but still count.
bool SquadController::checkForTeleport() {
    bool any = false;
    for (int i = 0; i < kMembers; ++i) {
        TandrelTeleportSignal& record = teleports[i];
        if (record.pending == 0) continue;
        record.pending = 0;
        any = true;
        if (i == 0 && activeIndex != 0) continue;
        if (getPlayer(i) == nullptr) continue;
        carryOut(i, record);
    }
    if (cameraTeleport.pending != 0) {
        // Posted by pointer, and the flag is cleared straight after, so a reader of the slot finds
        // pending at 0. A later signalTeleportCamera rewrites the same record.
        if (mud::g_sim != nullptr && mud::g_sim->signals != nullptr)
            mud::g_sim->signals->cameraTeleport = &cameraTeleport;
        cameraTeleport.pending = 0;
    }
    return any;
}

// Writes z only when it returns true.
bool SquadController::lowestGround(float* z) {
    const Map* map = mud::getCollisionMap();
    if (map == nullptr || map->section == nullptr) return false;
    bent::BoundingBox extents;
    map->section->getExtents(&extents);
    if (!std::isfinite(extents.min.z)) return false;
    *z = extents.min.z;
    return true;
}

bool SquadController::checkFellOutOfLevel() {
    float ground = 0.0f;
    if (!lowestGround(&ground)) return false;
    // Starting from the ground height means the value drops only if a member is below it. fmin
    // passes over a NaN position, so a broken one cannot trigger a death.
    float lowest = ground;
    for (int i = 0; i < kMembers; ++i)
        if (const Critter* c = getPlayer(i)) lowest = std::fmin(lowest, c->getPos().z);
    // The script's height is read only once someone is below all ground.
    if (!(lowest < ground)) return false;
    // The lethal line lies the fall height under the lowest ground. With ground at -10 and a
    // height of 20 it is -30: a member at -25 goes on falling, one at -31 ends the run.
    mud::ConfigTable script;
    const float below =
        ground - script.getFloat("FALL_DEATH_HEIGHT", FallMode::kDefaultDeathHeight, 0.0f);
    if (!(lowest < below)) return false;
    if (!deathSwitchWaiting()) resetLevelOnDeath();
    return true;
}

// Queues the next frame first, so the task keeps running. Teleports come before the fall check, so
// a member moved back up this tick is judged at its new place.
void SquadController::updateTask() {
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
    checkForTeleport();
    checkFellOutOfLevel();
}

// Walks only the first companion, and only if its features match the mask; the player and the
// second companion are not touched.
void SquadController::signalWalkToPoint(int featureMask, const bent::Vec3f& point,
                                        int playerIndex) {
    if (level == nullptr) return;
    if (playerIndex != -1 && playerIndex != activeIndex) switchToPlayer(playerIndex, false);
    AIDispatch* d = getFollowerDispatch(0);
    Critter* c = d != nullptr ? d->getCritter() : nullptr;
    if (c == nullptr || (c->getFeatures() & uint32_t(featureMask)) == 0) return;
    const bent::Vec3f to(mud::checkedFloat(point.x, c->position.x),
                         mud::checkedFloat(point.y, c->position.y),
                         mud::checkedFloat(point.z, c->position.z));
    bent::Dispatcher::ScopedSpawn scope(d);
    // The companion's threads are suspended, not killed as in deployPimmet, so its follow mission
    // is not thrown away. This comes before the walk mission is started, so the walk is not among
    // the paused threads.
    d->suspendAllThreads();
    d->setAnim(anims::WALK, mud::ANIM_LOOP);
    const float walk = c->species != nullptr ? c->species->walkSpeed : 1.0f;
    const float anim = c->species != nullptr ? c->species->walkAnimSpeed : 1.0f;
    walkToPointMission(d, to, walk, anim, 0.1f, true, false, -1.0f);
}

// --- queries ------------------------------------------------------------------

Critter* SquadController::getPlayer(int index) const {
    // The one place where slot numbers are checked, so -1 can be passed here freely. The link is
    // weak: a slot that answered a critter earlier may answer null later.
    return index >= 0 && index < kMembers ? members[index].get() : nullptr;
}

bool SquadController::isPlayerValid(int index) const { return getPlayer(index) != nullptr; }

// One bit per live slot: with just the middle and the eldest child present the mask is 2 + 4 = 6.
int SquadController::getMask() const {
    int mask = 0;
    for (int i = 0; i < kMembers; ++i)
        if (isPlayerValid(i)) mask |= 1 << i;
    return mask;
}

const char* SquadController::getActivePlayerAsString() const {
    return activeIndex >= 0 && activeIndex < kMembers ? sFeatureNames[activeIndex] : nullptr;
}

float SquadController::getSquadHitPoints() const { return globals.getGroupHealth(); }

bool SquadController::isPlayersChild(const Critter* critter) const {
    return getPlayer(getActiveIndex()) == critter;
}

// Counts one companion only, the older child who is not playing; the youngest is never reported
// here.
bool SquadController::isSquadCompanion(const Critter* critter) const {
    return getPlayer(getActiveIndex() == 2 ? 1 : 2) == critter;
}

bool SquadController::followDisabled() const { return FollowPlayerMission::disabled(); }

bool SquadController::isOrlimont(const Critter* critter) const {
    // Without this check a null critter would match any empty slot below.
    if (critter == nullptr) return false;
    for (const CritterLink& m : members)
        if (m.get() == critter) return true;
    // The carried critter has no slot of its own, so it is recognised by its feature bits.
    return (critter->getFeatures() & (FEATURE_FOLLOWERS | FEATURE_PIMMET_PACK)) != 0;
}

CritterControl* SquadController::getPlayerControl() const {
    const Critter* c = getActivePlayer();
    return c != nullptr ? c->control : nullptr;
}

AIDispatch* SquadController::getFollowerDispatch(int which) const {
    const Critter* c = getPlayer(which == 0 ? firstFollower : secondFollower);
    // Each follower runs on a player dispatch the switch made.
    return c != nullptr ? static_cast<PlayerDispatch*>(c->control) : nullptr;
}

// The cast relies on packCritter being the critter of the PlayerDispatch that init received, and
// on that critter keeping its control.
PlayerDispatch* SquadController::getPimmetPackControl() const {
    const Critter* c = packCritter.get();
    return c != nullptr ? static_cast<PlayerDispatch*>(c->control) : nullptr;
}

}  // namespace game
