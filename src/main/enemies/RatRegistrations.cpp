/*
 * Ties mission names to the functions that set up each kind of rat, places the hidden ones and
 * handles the rats' messages. A setup builds the rat and pushes it; a hidden spawn then reads the
 * new rat's territory to move the critter, so the rat must exist first. Behind the camera is tried
 * first, and the territory's centre is the fallback. Squash damage is dealt with here, and other
 * messages go on to the henchmen's handler.
 */
#include "main/enemies/RatRegistrations.h"

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/enemies/RatDetectCollisionMission.h"
#include "main/enemies/RatWalkMission.h"
#include "main/enemies/Rat_CellarMission.h"
#include "main/enemies/Rat_KitchenMission.h"
#include "main/enemies/ScaredyRatMission.h"
#include "main/nav/Cell.h"
#include "main/nav/Mesh.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

// The same number as in RatDetectCollisionMission.cpp, which sends it; change both together.
constexpr int kSquashDamage = 6;

// Missing or empty arguments give no path, and the rat is made all the same.
mud::AIPath* pathOf(const char* args) {
    return args != nullptr && args[0] != '\0' ? mud::AIPath::find(args) : nullptr;
}

// Answers null when there is no dispatcher or critter to push onto; otherwise the pushed rat, so
// that hide() can read its territory.
template <typename Rat>
Rat* pushRat(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return nullptr;
    Rat* rat = new Rat(dispatch, pathOf(args), nullptr);
    dispatch->push(rat);
    return rat;
}

void hide(AIDispatch* dispatch, AIPlayerTrackingBoid* rat) {
    // Covers a null dispatcher too, as pushRat then answered null.
    if (rat == nullptr) return;
    Critter* c = dispatch->getCritter();
    if (!setInvisibleSpawnPosn(c, rat)) setSpawnOrientAwayFromPlayer(c, rat);
}

// Lifts a ground point to where the critter's own position belongs: ground at z 2 with an anchor
// of 0.5 and a scale of 2 gives z 3.
bent::Vec3f raised(const Critter* c, const bent::Vec3f& p) {
    const float anchor = c->species != nullptr ? c->species->anchorZ : 0.0f;
    return bent::Vec3f(p.x, p.y, p.z + anchor * c->scale);
}

}  // namespace

void setupRat(AIDispatch* dispatch, const char* args) { pushRat<RatWalkMission>(dispatch, args); }

void setupScaredyRat(AIDispatch* dispatch, const char* args) {
    pushRat<ScaredyRatMission>(dispatch, args);
}

void setupRatHiddenSpawn(AIDispatch* dispatch, const char* args) {
    hide(dispatch, pushRat<RatWalkMission>(dispatch, args));
}

void setupScaredyRatHiddenSpawn(AIDispatch* dispatch, const char* args) {
    hide(dispatch, pushRat<ScaredyRatMission>(dispatch, args));
}

// Every test comes before the warp, so an answer of false leaves the critter where it was and
// hide() can use the other placement.
bool setInvisibleSpawnPosn(Critter* c, AIPlayerTrackingBoid* boid) {
    if (c == nullptr || boid == nullptr) return false;
    const bent::Vec3f centre = boid->territoryCentre;
    nav::Cell* cell = nav::Mesh::findNearestCell(centre, c->getNavAttributes());
    mud::Sim* sim = mud::g_sim;
    const mud::Camera* camera = sim != nullptr && sim->cameraStack != nullptr
                                    ? sim->cameraStack->getActiveCamera()
                                    : nullptr;
    if (cell == nullptr || camera == nullptr) return false;
    // Flattened to the ground plane and normalized, so the step back is one full unit even when
    // the camera is tilted: a view 60 degrees down has a flat part of only 0.5.
    const bent::Vec3f y = camera->getOrient().transformYAxis();
    bent::Vec2f f(y.x, y.y);
    f.normalize();
    const bent::Vec3f eye = camera->getEyePos();
    const bent::Vec2f spot = bent::Vec2f(eye.x, eye.y) - f;
    const bent::Vec2f c2(centre.x, centre.y);
    // A radius of 0 or less sets no limit.
    if (boid->territoryRadius > 0.0f &&
        (c2 - spot).lengthSquared() > boid->territoryRadius * boid->territoryRadius)
        return false;
    // The walk is tested from the centre's cell; the cell it ends in is needed for the ground
    // height and handed to the warp.
    nav::Cell* end =
        nav::Mesh::testDirectMove(cell, c2, spot, c->getCollisionRadius(), c->getNavAttributes());
    if (end == nullptr) return false;
    const float z = nav::getHeightOnCellPlane(end, spot);
    // A height that is not finite must not reach the critter's position.
    if (!std::isfinite(z)) return false;
    const bent::Vec3f ground(spot.x, spot.y, z);
    // Two pushes of equal weight, one towards the centre and one away from the eye, are merged
    // into one heading.
    HeadingPush a{mud::coords::heading(centre - ground), 1.0f};
    a.compile({mud::coords::heading(ground - eye), 1.0f});
    c->warp(ground, nullptr, raised(c, ground), mud::coords::orient(a.heading, 0.0f, 0.0f),
            c->getThingCell(), end);
    return true;
}

void setSpawnOrientAwayFromPlayer(Critter* c, AIPlayerTrackingBoid* boid) {
    if (c == nullptr || boid == nullptr) return;
    SquadController* squad = SquadController::getController();
    const Critter* child = squad != nullptr ? squad->getActivePlayer() : nullptr;
    const bent::Vec3f centre = boid->territoryCentre;
    const bent::Vec3f p(centre.x, centre.y, 0.0f);
    if (child == nullptr || child->position == p) return;
    // From the child to the centre, so the rat looks the way that leads on from the child: a child
    // 5 units south of the centre gives a rat facing north.
    const float h = mud::coords::heading(p - child->position);
    c->warp(centre, nullptr, raised(c, centre), mud::coords::orient(h, 0.0f, 0.0f),
            c->getThingCell(), nullptr);
}

void ratMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    // The type is tested before the message is read as a damage message; the order of the
    // conditions matters.
    if (c != nullptr && message.type == TandrelDamageMessage::kType &&
        message.as<TandrelDamageMessage>().damageType == kSquashDamage) {
        // The watch sends a squash on every update the contact lasts, so without this each one
        // would push another defeat and clip.
        if (c->defeated != 0) return;
        // The defeat is pushed first and the clip on top of it, so the clip plays before the
        // defeat takes its turn.
        defeatMission(dispatch);
        startAnimMission(dispatch, "defeat_squash", false, true, false, 1.0f, -1.0f, false);
        return;
    }
    henchmenMessageHandler(dispatch, message);
}

void registerRatMissions() {
    // The argument text goes to the setup unparsed: the patrols take it as a path name, while
    // "rat_kitchen" and "rat_cellar" read numbers from it.
    AIDispatch::registerMissionFactory("rat_patrol", setupRat);
    AIDispatch::registerMissionFactory("scaredy_rat_patrol", setupScaredyRat);
    AIDispatch::registerMissionFactory("pimmet_rat_patrol", setupRatForPimmet);
    AIDispatch::registerMissionFactory("rat_hidden_patrol", setupRatHiddenSpawn);
    AIDispatch::registerMissionFactory("scaredy_rat_hidden_patrol", setupScaredyRatHiddenSpawn);
    AIDispatch::registerMissionFactory("rat_kitchen", rat_KitchenMission);
    AIDispatch::registerMissionFactory("rat_cellar", rat_CellarMission);
    AIDispatch::registerMessageMissionFactory("rat_message", ratMessageHandler);
}

}  // namespace game
