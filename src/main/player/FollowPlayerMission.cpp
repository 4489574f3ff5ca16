/*
 * Steers a companion that keeps near the player. On each update followState selects between
 * following, replaying a recorded jump, holding still and waiting outside a noPass field.
 * Following asks goalPoint for a place to go, turns it into a capped acceleration, moves with
 * gravity and then picks an animation from the speed that results. Messages only fill the jump and
 * landing queues or switch followState; the next update acts on them. Fields such as pathMode,
 * pathFailed and stuck carry decisions from one tick to the next, so the order of the steps in
 * updateFollowing matters.
 */
#include "main/player/FollowPlayerMission.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/memory/StackArray.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/critters/WorldQueries.h"
#include "main/critters/missions/JumpToPointMission.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/nav/Cell.h"
#include "main/nav/Mesh.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/Path.h"
#include "main/player/FollowPathMission.h"
#include "main/player/PlayerDispatch.h"

namespace game {

bool FollowPlayerMission::s_disabled = false;
// Shared by all instances, so every companion that picks an idle animation advances or resets the
// same clock.
float FollowPlayerMission::s_idleTime = 0.0f;
float FOLLOW_CONST::DIST_MAX = 5.0f;
// Both distances match the table's defaults, so they hold until initFollowControlAttributes reads
// followControl.
float FOLLOW_CONST::DIST_MIN = 2.0f;

void initFollowControlAttributes() {
    mud::ConfigTable table("followControl");
    // Units from the player, >= 0.
    FOLLOW_CONST::DIST_MAX = table.getFloat("DIST_MAX", 5.0f, 0.0f);
    FOLLOW_CONST::DIST_MIN = table.getFloat("DIST_MIN", 2.0f, 0.0f);
}

namespace {

constexpr const char* kDisableState = "disableFollowing";
constexpr const char* kDisableOption = "navigation/disable follower AI";
constexpr const char* kDebugOption = "navigation/followcontrol debug";
constexpr const char* kRenderNavOption = "navigation/render nearest path points";
constexpr unsigned kNoPassMask = 32;

// A lookup that gives null counts as off, so asking before the options are registered does no
// harm.
bool optionOn(const char* name) {
    const bent::DebugOptionShared* option = bent::DebugOption::findShared(name);
    return option != nullptr && option->value != 0;
}

// Leaves out Z, so that falling or climbing does not count as walking speed.
float horizontalLength(const bent::Vec3f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Shortens without turning: (3, 4, 0) with a max of 2.5 becomes (1.5, 2, 0).
bent::Vec3f clampLength(const bent::Vec3f& v, float max) {
    const float l = v.length();
    return l > max && l > 0.0f ? v * (max / l) : v;
}

}  // namespace

// Starts no mission. The player's jumps and landings are handled in onMessage.
void followerMessageCallback(AIDispatch*, const mud::Message&) {}

bool pointInNoPassField(const bent::Vec3f& point) {
    const mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (tree == nullptr) return false;
    bent::BoundingBox box;
    // The box has no extent, so the tree is asked about this one point. containsPoint then has to
    // confirm each candidate and supply its ground type.
    box.min = point;
    box.max = point;
    bent::StackArray<mud::Thing*> found;
    tree->find(box, found);
    for (mud::Thing* thing : found) {
        // A fresh result for each thing keeps the ground type of an earlier candidate from being
        // read for this one.
        mud::SimCollisionResult hit;
        if (thing->containsPoint(nullptr, point, kNoPassMask, &hit) &&
            hit.groundType.name != nullptr && std::strcmp(hit.groundType.name, "noPass") == 0)
            return true;
    }
    return false;
}

void registerFollowControl() {
    // The statics are built on the first call only and live until the program ends; the other
    // functions here reach them by name.
    static mud::GameStateVar off(kDisableState);
    static bent::DebugOption offOption(kDisableOption, 0, 0, 2);
    static bent::DebugOption debugOption(kDebugOption, 0, 0, 2);
    static bent::DebugOption renderNavOption(kRenderNavOption, 0, 0, 2);
    AIDispatch::registerMessageMissionFactory("player_message", followerMessageCallback);
    initFollowControlAttributes();
}

// Any one of three switches is enough: the class flag, the script state or the debug option. A
// state or option that is not found counts as not set.
bool FollowPlayerMission::disabled() {
    if (s_disabled) return true;
    const mud::SharedValue* state = mud::SharedValue::find(kDisableState);
    if (state != nullptr && mud::checkedFloat(state->value, 0.0f) != 0.0f) return true;
    const bent::DebugOptionShared* option = bent::DebugOption::findShared(kDisableOption);
    return option != nullptr && option->value != 0;
}

FollowPlayerMission::FollowPlayerMission(PlayerDispatch* owner) : GroundControlBase(owner) {}

FollowPlayerMission::~FollowPlayerMission() = default;

void FollowPlayerMission::setTarget(Critter* player, const bent::Vec3f& o) {
    target = player;
    offset = o;
}

void FollowPlayerMission::onMessage(const mud::Message& message) {
    // Messages that arrive while following is disabled are dropped, so jumps made in that time are
    // not replayed later.
    if (disabled()) return;
    switch (message.type) {
        case PlayerJumpMessage::kType:
            // A full queue gives up its oldest entry, so the latest jumps are the ones kept.
            if (recordedJumps.size() >= size_t(kMaxRecorded)) recordedJumps.pop_front();
            recordedJumps.emplace_back(message.as<PlayerJumpMessage>(), unsigned(jumpSerial++));
            break;
        case PlayerLandMessage::kType:
            // A landing counts only while a jump is waiting, because updateReplay takes the fronts
            // of the two queues as a pair.
            if (recordedJumps.empty()) break;
            if (recordedLandings.size() >= size_t(kMaxRecorded)) recordedLandings.pop_front();
            recordedLandings.emplace_back(message.as<PlayerLandMessage>(),
                                          unsigned(landingSerial++));
            break;
        case kHoldMessage:
            followState = HOLD;
            break;
        case kReleaseMessage:
            followState = FOLLOW;
            break;
        default:
            break;
    }
}

void FollowPlayerMission::playAnim(int id, unsigned flags, float rate) {
    Critter* critter = getCritter();
    // Setting the animation only when it changes lets a running clip play on instead of starting
    // again on each tick.
    if (critter->getAnimId() != id) critter->setAnim(id, flags, 0);
    // A rate that is zero, negative or not finite leaves the body's rate as it was.
    if (critter->body != nullptr && rate > 0.0f && std::isfinite(rate))
        critter->body->setAnimRate(rate);
}

void FollowPlayerMission::playIdle() {
    const int id = pickIdleAnim();
    // The flags follow the same rule as the idle case at the end of updateFollowing; change both
    // together.
    playAnim(id, id == 1 || id == 2 ? 2 : 4, 1.0f);
}

// Gives either the current id, meaning keep playing, or the next one. Although const, it adds a
// frame to s_idleTime in the 2 to 11 range, so it should run at most once a tick for each
// companion. The order of the tests matters: the 2 to 11 range is taken out first, so the later 1
// to 27 test only sees what is left.
int FollowPlayerMission::pickIdleAnim() const {
    const Critter* critter = getCritter();
    const int id = critter->getAnimId();
    const bool finished = critter->isAnimFinished();
    if (id >= 2 && id <= 11) {
        s_idleTime += frameLength();
        // Both conditions must hold before a change, so a clip is not cut short when the idle time
        // runs out in the middle of it.
        if (s_idleTime < kIdleFidgetTime || !finished) return id;
        return dispatch->pickAnim(0x8000, 12, true, false);
    }
    if (id == anims::IDLE_RESET) {
        if (!finished) return id;
        // A random value instead of 0 varies the wait until the next fidget.
        s_idleTime = bent::rrand(3.0f);
        return anims::IDLE;
    }
    if (id >= 1 && id <= 27) {
        if (!finished) return id;
        s_idleTime = bent::rrand(6.0f);
        return dispatch->pickAnim(2, 2, false, true);
    }
    // Animations outside the ranges above go by way of IDLE_RESET, whose end leads to IDLE.
    return anims::IDLE_RESET;
}

bool FollowPlayerMission::inBadPlace() const {
    const bent::Vec3f me = getCritter()->getPos();
    for (const AIPlace* avoid : aiPlaces(AIPlace::Avoid))
        if (avoid->enabled && bent::distance(me, avoid->getPlacePosition()) < avoid->distance)
            return true;
    return false;
}

void FollowPlayerMission::tryMoveGravity(const bent::Quat4f& q, const bent::Vec3f& velocity) {
    Critter* critter = getCritter();
    TryMoveInfo probe;
    // The probe works out where the move ends before the critter is moved. The velocity stored
    // afterwards is the probe's result and not the one asked for, so the next tick accelerates
    // from that. Callers pass a zero velocity to stand still with gravity still applied.
    tryMoveP(probe, velocity, critter->getPos(), kGravity, true);
    dispatch->setVelocity(probe.newVelocity);
    dispatch->localContact = probe.floorAnchor;
    critter->move(frameLength(), probe.newPos, q);
}

void FollowPlayerMission::handleIdle() {
    Critter* critter = getCritter();
    if (critter->getAnimId() != anims::IDLE_1 || critter->isAnimFinished())
        critter->setAnim(anims::IDLE_1, mud::ANIM_LOOP, 0);
    handlePlatform();
    tryMoveGravity(critter->getOrient(), bent::Vec3f());
}

bent::DispatchResult FollowPlayerMission::update() {
    Critter* critter = getCritter();
    if (critter == nullptr) return bent::DISPATCH_YIELD;
    // state serves as a run counter here, so the restart happens on the first run only.
    if (state++ == 0) critter->setAnim(anims::IDLE_1, mud::ANIM_RESTART, 0);
    // The states below use target without testing it again, so a missing player has to be dealt
    // with here. The companion still gets gravity and platform handling while it idles.
    if (disabled() || target.get() == nullptr) {
        mud::SimCollisionResult ground;
        probeGround(&ground);
        handleIdle();
        return bent::DISPATCH_YIELD;
    }
    // While the player stands on stilts the companions wait where they are.
    if (target.get()->stiltPair != nullptr) return bent::DISPATCH_YIELD;
    if (optionOn(kRenderNavOption)) {
        // The margins equal those in updateReplay, so the spheres show path points in the same box
        // that a replay searches.
        bent::BoundingBox box = target.get()->getBooBounds();
        box.min -= bent::Vec3f(2.0f, 2.0f, 0.25f);
        box.max += bent::Vec3f(2.0f, 2.0f, 0.25f);
        std::vector<bent::Vec3f> points;
        createNavSystem()->findOverlaps(box, points);
        for (const bent::Vec3f& p : points)
            rancid::queueDebugSphere(p, 0.25f, bent::Color4f::YELLOW);
    }
    switch (followState) {
        case FOLLOW:
            // A waiting jump goes before normal following, so the companion takes the player's
            // route and does not head straight for the player.
            if (!recordedJumps.empty()) return startReplay();
            return updateFollowing();
        case REPLAY_WAIT:
            return updateReplay();
        // updateReplay sets this state before it pushes its missions, so the first update after
        // them goes back to following.
        case REPLAY_DONE:
            followState = FOLLOW;
            return bent::DISPATCH_RUN;
        case HOLD:
            // Being held does not keep a companion inside an avoid marker: it goes on moving until
            // it is out, and only then settles into HOLDING.
            if (inBadPlace()) return updateFollowing();
            playIdle();
            followState = HOLDING;
            return bent::DISPATCH_YIELD;
        case HOLDING: {
            if (inBadPlace()) return updateFollowing();
            const int id = critter->getAnimId();
            if (!(id >= 2 && id <= 11 && !critter->isAnimFinished())) playIdle();
            return bent::DISPATCH_YIELD;
        }
        case HELD_OFF:
            return updateHeldOff();
        default:
            return bent::DISPATCH_YIELD;
    }
}

bent::DispatchResult FollowPlayerMission::startReplay() {
    playIdle();
    // The jump stays in its queue until a landing has been recorded too; updateReplay then removes
    // both.
    replaySerial = int32_t(recordedJumps.front().serial);
    followState = REPLAY_WAIT;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult FollowPlayerMission::updateReplay() {
    // With no landing there is no place to go yet, so the companion waits. A jump is sure to be
    // queued here: startReplay runs only when there is one, and onMessage drops the oldest only
    // while adding another.
    if (recordedLandings.empty()) return bent::DISPATCH_YIELD;
    const bent::Vec3f from = recordedJumps.front().start;
    const bent::Vec3f to = recordedLandings.front().at;
    recordedJumps.pop_front();
    recordedLandings.pop_front();
    replaySerial = -1;
    Critter* critter = getCritter();
    const Species* s = critter->species;
    const float dx = to.x - from.x, dy = to.y - from.y;
    // A hop changes height by less than 1 unit and covers less than 2 units on the ground. A move
    // of (1.5, 1, 0.2) qualifies, as 2.25 + 1 = 3.25 is below 4. Hops do not use the path network.
    const bool hop = std::fabs(to.z - from.z) < 1.0f && dx * dx + dy * dy < 4.0f;

    NavigationSystem* network = createNavSystem();
    bent::BoundingBox box = target.get()->getBooBounds();
    box.min -= bent::Vec3f(2.0f, 2.0f, 0.25f);
    box.max += bent::Vec3f(2.0f, 2.0f, 0.25f);
    NavigationPath* path = nullptr;
    NavigationPath::PathPoint point{};
    const bool nearPath =
        network->findNearestPathPoint(box, path, point) && path != nullptr && !path->points.empty();
    followState = REPLAY_DONE;
    if (hop || !nearPath) {
        // The position is the body's centre, so its vertical radius is taken off to compare the
        // feet with the landing height. Within half a unit the companion can go there on foot;
        // otherwise it jumps.
        const float feet = critter->getPos().z - critter->bodyZRadius();
        if (std::fabs(feet - to.z) < 0.5f) {
            walkOrJumpToPointMission(dispatch, to, s != nullptr ? s->runSpeed : 0.0f, 0.25f);
            startAnimMission(dispatch, anims::RUN, true, false, false, 1.0f, -1.0f, false);
        } else {
            jumpToPointMission(dispatch, to);
        }
        return bent::DISPATCH_RUN;
    }
    // FollowPathMission holds its path by index, so the pointer has to be turned into its place in
    // the network.
    int index = 0;
    for (size_t i = 0; i < network->paths.size(); ++i)
        if (network->paths[i] == path) index = int(i);
    // Walks toward the end of the path that lies nearer the landing. If the last point is 3 units
    // from it and the first 10, the direction is 1; a tie gives -1.
    const bool backNearer = bent::distanceSquared(path->points.back(), to) <
                            bent::distanceSquared(path->points.front(), to);
    followPathMission(dispatch, index, point.index, backNearer ? 1 : -1, 1.0f);
    return bent::DISPATCH_RUN;
}

bent::DispatchResult FollowPlayerMission::updateHeldOff() {
    playIdle();
    const Critter* player = target.get();
    const bent::Vec3f at = player->getPos();
    const float h = mud::coords::heading(player->getOrient());
    // An offset of (0, -2) lies behind the player: at heading 0 it gives a spot 2 units down Y,
    // and at 90 degrees one 2 units up X.
    const float c = std::cos(h), sn = std::sin(h);
    // The offset's X and Y turned by the player's heading (forward is +Y).
    const bent::Vec3f holdOff(at.x + offset.x * c - offset.y * sn,
                              at.y + offset.x * sn + offset.y * c, at.z);
    // Following resumes only when the companion is within 1 unit of the player and the player's
    // offset spot has left the field; either one alone keeps it waiting.
    if (bent::distance(getCritter()->getPos(), at) < 1.0f && !pointInNoPassField(holdOff)) {
        followState = FOLLOW;
        return bent::DISPATCH_RUN;
    }
    return bent::DISPATCH_YIELD;
}

bent::Vec3f FollowPlayerMission::calcArrivalAccel(const MovementInfo& info) const {
    const float dt = frameLength();
    // Written as a negated test so that a NaN frame length is refused along with zero, before the
    // division below.
    if (!(dt > 0.0f)) return bent::Vec3f();
    float desired = info.maxSpeed;
    // Along a path the companion keeps full speed, since its goal is just the next point and
    // slowing for each would make it stutter.
    if (!pathMode) {
        // Slows in proportion to the distance left: at half of kSlowDistance the wanted speed is
        // half the maximum. Once it is almost at rest inside that distance the wanted speed is 0,
        // so it does not creep forward in tiny steps.
        if (dispatch->getVelocity().lengthSquared() >= 0.1f || info.distance >= kSlowDistance) {
            desired = info.maxSpeed * info.distance / kSlowDistance;
            // The distance has the collision radius taken off and can be negative when the goal
            // lies inside the body.
            if (desired < 0.0f) desired = 0.0f;
            if (desired > info.maxSpeed) desired = info.maxSpeed;
        } else {
            desired = 0.0f;
        }
    }
    const bent::Vec3f want =
        info.distance > kArriveEpsilon ? info.toGoal * (desired / info.distance) : bent::Vec3f();
    // This is the acceleration that would reach the wanted velocity in a single tick, cut to what
    // the critter may use.
    return clampLength((want - info.velocity) / dt, info.maxAccel);
}

bent::Vec3f FollowPlayerMission::goalPoint() {
    Critter* critter = getCritter();
    Critter* player = target.get();
    const bent::Vec3f me = critter->getPos();
    const bent::Vec3f at = player->getPos();
    // Reset before the helpers run: pushGoal only ever sets inAvoidZone, and markerGoal replaces
    // lookPoint only in some cases.
    inAvoidZone = 0;
    lookPoint = at;

    // Each step may override the one before: the distance rule, then the pushes, then the markers.
    // A result equal to the companion's own position means stand still.
    bent::Vec3f goal = baseGoal(me, at);
    const bool pushed = pushGoal(me, &goal);
    markerGoal(me, pushed, &goal);
    if (optionOn(kDebugOption)) drawFollowDistances(me, at, pushed);

    const PlayerReach reach = reachOf(player);
    if (standsClose(player, reach, goal)) {
        pathMode = 0;
        if (optionOn(kDebugOption)) rancid::queueDebugSphere(me, 1.0f, bent::Color4f::RED);
        return me;
    }
    // Off the mesh and without a path, a goal with no floor below it is refused, so the companion
    // does not walk over an edge.
    if (critter->navCell == nullptr && !pathMode && !groundUnder(goal)) return me;
    return navigateToward(player, reach, goal);
}

bent::Vec3f FollowPlayerMission::baseGoal(const bent::Vec3f& me, const bent::Vec3f& at) const {
    // On the line from the player toward the companion, at most DIST_MAX out.
    const bent::Vec3f away = me - at;
    const float dist = away.length();
    // With DIST_MAX at 5, a companion 8 units away aims for a point 5 units from the player, while
    // one 4 units away stays where it is.
    if (dist > kArriveEpsilon && dist > FOLLOW_CONST::DIST_MAX)
        return at + away * (FOLLOW_CONST::DIST_MAX / dist);
    return me;
}

bool FollowPlayerMission::pushGoal(const bent::Vec3f& me, bent::Vec3f* goal) {
    // Other critters within DIST_MIN and avoid markers push; the pushes
    // average into one heading.
    const Critter* critter = getCritter();
    float total = 0.0f, mean = 0.0f;
    auto push = [&](const bent::Vec3f& from, float reach) {
        const bent::Vec3f d = me - from;
        const float strength = reach - horizontalLength(d);
        if (!(strength > 0.0f)) return false;
        // A source exactly at the companion's own spot has no direction, so heading 0 stands in
        // and the push still separates them.
        const float hd = horizontalLength(d) > 0.0f ? mud::coords::heading(d) : 0.0f;
        total += strength;
        // A running mean weighted by strength. The first push sets the heading outright; a second,
        // equally strong one at 90 degrees to a first at 0 gives 45. Wrapping the difference makes
        // the mean turn the short way round.
        mean = Critter::wrapAngle(mean + Critter::wrapAngle(hd - mean) * strength / total);
        return true;
    };
    for (Critter* other : Critter::getCritterList()) {
        if (other == critter || (other->getFeatures() & FEATURE_PIMMET_PACK) != 0) continue;
        if (bent::distanceSquared(me, other->getPos()) >=
            FOLLOW_CONST::DIST_MIN * FOLLOW_CONST::DIST_MIN)
            continue;
        push(other->getPos(), FOLLOW_CONST::DIST_MIN);
    }
    for (const AIPlace* avoid : aiPlaces(AIPlace::Avoid)) {
        if (!avoid->enabled) continue;
        const bent::Vec3f p = avoid->getPlacePosition();
        if (!(avoid->distance > bent::distance(me, p))) continue;
        // Only markers set this, not other critters. standsClose then refuses to let the companion
        // stop inside the zone.
        if (push(p, avoid->distance)) inAvoidZone = 1;
    }
    // The goal moves by the sum of the strengths: with DIST_MIN at 2, one critter 0.5 units away
    // on level ground shifts it by 1.5.
    if (!(total > 0.0f)) return false;
    *goal += mud::coords::forwardAxis(mean, 0.0f) * total;
    return true;
}

void FollowPlayerMission::markerGoal(const bent::Vec3f& me, bool pushed, bent::Vec3f* goal) {
    // The first enabled marker: a look-at-me one while nothing pushed, a
    // safe spot when something did.
    if (!pushed) {
        for (const AIPlace* look : aiPlaces(AIPlace::LookAtMe)) {
            if (!look->enabled) continue;
            lookTimer += frameLength();
            // At random intervals the gaze switches between the marker and the player. goalPoint
            // has already put the player in lookPoint, so only the marker needs writing.
            if (lookTimer >= lookPeriod) {
                lookAtNode ^= 1;
                lookTimer = 0.0f;
                lookPeriod = bent::rrand(5.0f, 15.0f);
            }
            const bent::Vec3f p = look->getPlacePosition();
            if (lookAtNode == 0) lookPoint = p;
            *goal = bent::distance(me, p) > look->distance ? p : me;
            return;
        }
        return;
    }
    for (const AIPlace* safe : aiPlaces(AIPlace::SafeSpot)) {
        if (!safe->enabled) continue;
        const bent::Vec3f p = safe->getPlacePosition();
        // Once within the safe spot's radius the goal becomes the companion's own position, which
        // also cancels the push computed before.
        if (bent::distance(me, p) > safe->distance) {
            lookPoint = p;
            *goal = p;
        } else {
            *goal = me;
        }
        return;
    }
}

void FollowPlayerMission::drawFollowDistances(const bent::Vec3f& me, const bent::Vec3f& at,
                                              bool pushed) {
    const bool beyond = (me - at).length() > FOLLOW_CONST::DIST_MAX;
    rancid::queueDebugSphere(at, FOLLOW_CONST::DIST_MIN,
                             pushed ? bent::Color4f::RED : bent::Color4f::GREEN);
    rancid::queueDebugSphere(at, FOLLOW_CONST::DIST_MAX,
                             beyond ? bent::Color4f::RED : bent::Color4f::GREEN);
}

FollowPlayerMission::PlayerReach FollowPlayerMission::reachOf(const Critter* player) const {
    // Whether the player can be reached in a straight line over the mesh
    // (a companion brushing a wall still sees along its corridor).
    const Critter* critter = getCritter();
    PlayerReach reach;
    reach.navigable = critter->isNavigationAvailable() && player->navCell != nullptr;
    if (!reach.navigable) return reach;
    const bent::Vec3f me = critter->getPos();
    const bent::Vec3f at = player->getPos();
    const float h = critter->bodyZRadius(), ph = player->bodyZRadius();
    // The mesh tests below are flat, so the height ranges must overlap as well. A companion
    // spanning 0 to 2 and a player spanning 2.5 to 4.5 are on different levels and do not see each
    // other.
    const bool overlap = me.z - h <= at.z + ph && at.z - ph <= me.z + h;
    const bent::Vec2f from(me.x, me.y), to(at.x, at.y);
    reach.inSight = overlap && nav::Mesh::testLineOfSight(critter->navCell, from, to);
    // Stricter than sight: the way must also be wide enough for the companion's collision radius.
    // A gap it can only look through leaves inSight true and direct false.
    reach.direct =
        reach.inSight && nav::Mesh::testDirectMove(critter->navCell, from, to,
                                                   critter->getCollisionRadius(), 1) != nullptr;
    return reach;
}

bool FollowPlayerMission::standsClose(const Critter* player, const PlayerReach& reach,
                                      const bent::Vec3f& goal) const {
    // Close enough on plain ground: stand. Not while the player is out of
    // straight reach: a goal across a wall is no place to stop.
    const Critter* critter = getCritter();
    const Species* ps = player->species;
    const float playerSpeed = horizontalLength(player->getVelocity());
    // The companion stops within 2 units of its goal, but not while the player moves at running
    // speed, so that it does not stop and start behind a running player.
    return !inAvoidZone && reach.inSight && (ps == nullptr || playerSpeed < ps->runSpeed) &&
           bent::distanceSquared(critter->getPos(), goal) < 4.0f &&
           (critter->navCell == nullptr || critter->navCell->getAttribute() == nav::KIND_GROUND);
}

bool FollowPlayerMission::groundUnder(const bent::Vec3f& goal) const {
    const Critter* critter = getCritter();
    mud::SimCollisionResult ground;
    // The probe starts at the goal, taken as the body's centre, and ends 1 unit below where the
    // feet would be, so a small step down still counts as ground.
    const bent::Vec3f to = goal - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius() + 1.0f);
    return critter->zProbe(goal, to, TryMoveInfo::kSolidMask, &ground);
}

bent::Vec3f FollowPlayerMission::navigateToward(Critter* player, const PlayerReach& reach,
                                                const bent::Vec3f& goal) {
    Critter* critter = getCritter();
    const bent::Vec3f me = critter->getPos();
    // A failed search is remembered until the player enters another cell, so the path is not
    // searched for again on every tick. playersLastCell is written at the end of updateFollowing
    // and still holds the previous tick's cell here.
    if (player->navCell != playersLastCell) pathFailed = 0;

    if (reach.navigable) {
        if (pathFailed) return me;
        if (reach.direct) {
            // This case returns nothing yet: a straight walk goes on to the noPass test below,
            // whereas the path cases return their next point at once.
            pathMode = 0;
        } else if (pathMode && pathStillLeadsTo(player) &&
                   critter->navPath->current <= critter->navPath->last) {
            critter->updateNavPathPosn();
            return critter->navPath->getPoint(critter->navPath->current);
        } else if (critter->buildNavPath(player)) {
            pathMode = 1;
            return critter->navPath->getPoint(critter->navPath->current);
        } else {
            pathMode = 0;
            pathFailed = 1;
            return me;
        }
    }
    if (pointInNoPassField(goal)) {
        // updateHeldOff takes over from the next update and decides when to follow again.
        followState = HELD_OFF;
        return me;
    }
    return goal;
}

// Lets an existing path be kept while the player moves about, as long as its last cell is the
// player's or has a clear line to the player. This is cheaper than a new search.
bool FollowPlayerMission::pathStillLeadsTo(const Critter* player) const {
    nav::Path* path = getCritter()->navPath;
    // An empty path has no last cell to look up.
    if (path->last < 0) return false;
    nav::Cell* end = nav::Mesh::getCell(path->cells[path->last]);
    if (end == nullptr) return false;
    if (end != player->navCell) {
        const bent::Vec3f from = path->getPoint(path->last);
        if (!nav::Mesh::testLineOfSight(end, bent::Vec2f(from.x, from.y),
                                        bent::Vec2f(player->getPos().x, player->getPos().y)))
            return false;
    }
    // The path's end reaches the player: it now leads to where the player is.
    path->goal = player->getPos();
    return true;
}

bent::DispatchResult FollowPlayerMission::updateFollowing() {
    Critter* critter = getCritter();
    const Species* s = critter->species;
    const float dt = frameLength();
    const float run = s != nullptr ? s->runSpeed : 0.0f;
    const float walk = s != nullptr ? s->walkSpeed : 0.0f;
    // The frame length is a divisor below, so a tick without time is skipped whole.
    if (!(dt > 0.0f)) return bent::DISPATCH_YIELD;

    MovementInfo info;
    info.position = critter->getPos();
    info.velocity = dispatch->getVelocity();
    // Must come before the acceleration, since goalPoint also decides pathMode, which
    // calcArrivalAccel and the rest of this method read.
    info.goal = goalPoint();
    info.toGoal = info.goal - info.position;
    info.critter = critter;
    info.maxSpeed = run > 0.0f ? run : 0.0f;
    // Allows full speed to be reached in 15 ticks: at a run speed of 6 and 0.02 seconds a tick
    // this is 20, or 0.4 more speed each tick.
    info.maxAccel = info.maxSpeed / (dt * 15.0f);
    info.distance = info.toGoal.length() - critter->getCollisionRadius();
    const bool debug = optionOn(kDebugOption);
    if (debug) rancid::queueDebugSphere(info.goal, 0.5f, bent::Color4f::YELLOW);

    // Cut a second time because the weight is applied to a value that may already be at the limit.
    const bent::Vec3f accel = clampLength(calcArrivalAccel(info) * kArrivalWeight, info.maxAccel);
    if (pathMode && accel.x == 0.0f && accel.y == 0.0f) pathMode = 0;

    bent::Vec3f vel = info.velocity + accel * dt;
    float speed = horizontalLength(vel);
    bent::Quat4f q = speed > 0.0f ? mud::coords::orient(mud::coords::heading(vel), 0.0f, 0.0f)
                                  : critter->getOrient();
    bool facing = true;
    float ratio = run > 0.0f ? speed / run : 0.0f;
    if (ratio > 1.0f) ratio = 1.0f;
    // Below 5 percent of running speed the rest of the motion is dropped and the companion turns
    // on the spot toward lookPoint. This is left out on a path, where a slow start must not be
    // stopped.
    if (ratio < 0.05f && !pathMode) {
        vel.x = vel.y = 0.0f;
        speed = 0.0f;
        const bent::Vec3f look = lookPoint - info.position;
        const float h = mud::coords::heading(critter->getOrient());
        if (horizontalLength(look) > 0.0f) {
            const float gap = Critter::wrapAngle(mud::coords::heading(look) - h);
            // Turns at most 500 degrees a second. At 0.02 seconds a tick that is 10 degrees, so a
            // gap of 25 closes in turns of 10, 10 and 5, and facing becomes true on the third.
            const float step = 500.0f * float(M_PI) / 180.0f * dt;
            facing = std::fabs(gap) <= step;
            q = mud::coords::orient(facing ? h + gap : h + (gap > 0.0f ? step : -step), 0.0f, 0.0f);
        }
    }

    if (debug) {
        rancid::queueDebugLine(info.position, info.goal, bent::Color4f(1.0f, 1.0f, 0.0f, 1.0f), 1);
        if (pathMode) critter->navPath->debugDisplay(bent::Color4f::BLACK, bent::Color4f::BLUE);
    }

    if (!stuck || pathMode) {
        tryMoveGravity(q, vel);
        const float moved = bent::distanceSquared(critter->getPos(), info.position);
        if (!pathMode) {
            // Stuck means having covered less than half the expected way: at speed 5 and 0.02
            // seconds, less than 0.05 units. Squares are compared to avoid a root.
            const float want = speed * 0.5f * dt;
            stuck = speed > 0.0f && moved < want * want ? 1 : 0;
        } else {
            // On a path the measure is time spent in one cell, more than 60 ticks. It does not
            // halt the movement, as the test above lets pathMode through, but it does select an
            // idle animation below.
            ticksInOneCell = critter->navCell == lastCell ? ticksInOneCell + 1 : 0;
            lastCell = critter->navCell;
            stuck = ticksInOneCell > 60 ? 1 : 0;
        }
    } else {
        bent::Vec3f probe = vel;
        const float l = probe.length();
        // While stuck the stored velocity stays near zero, so a short probe is stretched to
        // walking speed in order to look far enough ahead. The companion stands until the way is
        // clear and moves again on the next tick.
        if (l > 0.0f && l < walk) probe = probe * (walk / l);
        mud::SimCollisionResult hit;
        hit.requester = critter;
        if (!critter->zProbe(info.position, info.position + probe, TryMoveInfo::kSolidMask, &hit))
            stuck = 0;
        tryMoveGravity(critter->getOrient(), bent::Vec3f());
    }

    // A shot in progress is left to finish before movement picks an animation again.
    if (!(critter->getAnimId() == anims::SHOOT && !critter->isAnimFinished())) {
        int id;
        unsigned flags = 2;
        // Slow but not yet facing the right way means turning on the spot, which plays the walk,
        // at walking rate, instead of an idle.
        if (stuck || (speed < walk / 10.0f && facing)) {
            id = pickIdleAnim();
            if (id != 1 && id != 2) flags = 4;
        } else {
            id = speed > walk ? anims::RUN : anims::WALK;
        }
        const float rateSpeed = facing && speed > 0.0f ? speed : walk;
        playAnim(id, flags, dispatch->calcAnimRate(id, rateSpeed));
    }
    playersLastCell = target.get()->navCell;
    return bent::DISPATCH_YIELD;
}

}  // namespace game
