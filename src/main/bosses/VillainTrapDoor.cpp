/*
 * Plays one trap door appearance of the villain from a single clip. The first update() lowers him,
 * turns him to the camera and picks the peek; later ticks wait for the clip to end and then
 * destroy the critter. handleException only records a hit, and the next update() acts on it. The
 * choice of peek depends on the carriers' shared list and on a counter that outlives the mission.
 */
#include "main/bosses/VillainTrapDoor.h"

#include <cstring>
#include <string>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/StageBattle.h"
#include "main/bosses/StageHenchmanBoid.h"
#include "main/bosses/StagePropGuy.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"

namespace game {

// Shared by all appearances, so the vulnerable peeks go on in turn from one villain to the next: 0
// at first, then 1 to 5, then 1 again.
int StageGruskMission::lastVulnerableAnim = 0;

namespace {

const char* const kProtectedPeeks[2] = {"trap_door_peek_l", "trap_door_peek_r"};
const char* const kVulnerablePeekNames[StageGruskMission::kVulnerablePeeks] = {
    "trap_door_peek_vulnerable", "trap_door_peek_vulnerable_2", "trap_door_peek_vulnerable_3",
    "trap_door_peek_vulnerable_4", "trap_door_peek_vulnerable_5"};

}  // namespace

// Doors are matched by pointer, so the carrier and the villain must have been given the same
// locator.
StagePropGuy* StageGruskMission::locatePropGuy() const {
    for (StagePropGuy* g = StagePropGuy::head(); g != nullptr; g = g->next())
        if (g->trapDoor == trapDoor) return g;
    return nullptr;
}

bool StageGruskMission::isProtected() const {
    const StagePropGuy* g = locatePropGuy();
    return g != nullptr && g->isOverTrapDoor();
}

// Though const, a vulnerable pick advances the shared counter, so call it once per appearance. A
// protected pick is random between left and right and leaves the counter alone.
int StageGruskMission::pickInitialAnim(const char** nameOut) const {
    const char* name;
    if (isProtected()) {
        name = kProtectedPeeks[bent::irand(2u) != 0 ? 1 : 0];
    } else {
        lastVulnerableAnim = lastVulnerableAnim >= kVulnerablePeeks ? 1 : lastVulnerableAnim + 1;
        if (lastVulnerableAnim < 1) lastVulnerableAnim = 1;
        name = kVulnerablePeekNames[lastVulnerableAnim - 1];
    }
    if (nameOut != nullptr) *nameOut = name;
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->findAnim(name) : -1;
}

bent::DispatchResult StageGruskMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // One-time entry: the position, facing and clip are settled on the first tick only.
    if (state == 0) {
        state = 1;
        const float depth = c->species != nullptr ? c->species->config.getFloat(
                                                        "trapDoorDepth", 1.0f, -1.0e4f, 1.0e4f)
                                                  : 1.0f;
        bent::Vec3f at = c->position;
        at.z -= depth;
        bent::Quat4f q = c->getOrient();
        mud::Sim* sim = mud::g_sim;
        if (sim != nullptr && sim->cameraStack != nullptr)
            if (const mud::Camera* cam = sim->cameraStack->getActiveCamera()) {
                const bent::Vec3f eye = cam->getEyePos();
                const bent::Vec2f to(eye.x - at.x, eye.y - at.y);
                // Only the ground direction counts; with the camera straight above there is none,
                // and he keeps his orientation.
                if (to.x != 0.0f || to.y != 0.0f)
                    q = mud::coords::orient(mud::coords::heading(to), 0.0f, 0.0f);
            }
        c->warp(at, q, c->getThingCell());
        const char* name = nullptr;
        const int anim = pickInitialAnim(&name);
        if (anim < 0) {
            c->destroyThing();
            return bent::DISPATCH_POP;
        }
        dispatch->setAnim(anim, AIBase::kOnceAnim);
        // The sound follows the clip's name: both protected peeks share one set, the second and
        // third vulnerable peeks have their own, and the others play none.
        if (std::strcmp(name, kProtectedPeeks[0]) == 0 ||
            std::strcmp(name, kProtectedPeeks[1]) == 0)
            playGruskEmote(s_gruskPeekEmotes, c->species);
        else if (std::strcmp(name, kVulnerablePeekNames[1]) == 0)
            playGruskEmote(s_gruskVulnerable2Emotes, c->species);
        else if (std::strcmp(name, kVulnerablePeekNames[2]) == 0)
            playGruskEmote(s_gruskVulnerable3Emotes, c->species);
    }
    // hit stays set, so this block is entered on each later tick; ducked keeps the health loss and
    // the certificate to one time.
    if (hit != 0) {
        stopGruskEmote();
        if (!ducked) {
            ducked = true;
            lowerBossHealth();
            const int duck =
                c->species != nullptr ? c->species->findAnim("trap_door_ouch_hide") : -1;
            if (duck >= 0) {
                if (c->body != nullptr) c->body->crossfadeTime = 0.0f;
                dispatch->setAnim(duck, AIBase::kOnceAnim);
            }
            c->attachThing("certificate", kBurningCertificate);
        }
    }
    // Tests whichever clip is current. After a hit that is the duck, or still the peek if the
    // species has no duck clip.
    if (dispatch->animFinished()) {
        c->destroyThing();
        return bent::DISPATCH_POP;
    }
    return bent::DISPATCH_YIELD;
}

// The exception's name is not read beyond the null test, so any named one counts as a hit. The
// critter's id is reported here, while the critter still exists.
bool StageGruskMission::handleException(const char* name) {
    if (name == nullptr) return false;
    if (const Critter* c = getCritter()) setFinaleResult(c->uniqueId);
    hit = 1;
    return true;
}

// The first word that names a locator becomes the trap door; words after it are not looked at.
void setupStageGrusk(AIDispatch* d, const char* args) {
    if (d == nullptr || d->getCritter() == nullptr) return;
    auto* m = new StageGruskMission();
    for (const std::string& w : splitMissionWords(args))
        if (mud::LocatorNode* l = findStageLocator(w.c_str())) {
            m->trapDoor = l;
            break;
        }
    d->push(m);
}

}  // namespace game
