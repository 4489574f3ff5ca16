/*
 * Fires balls along an arc worked out to land on a named locator. CannonAttackMission plays the
 * attack animation, waits for its marker, then fires and ends; AICannonMission stays on the
 * dispatcher and keeps pushing such shots with a wait before each. The script entry points check
 * their arguments first and push nothing when these are malformed.
 */
#include "main/enemies/CannonMissions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachedEffect.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/inventions/WhackableProjectile.h"

namespace game {

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kMinGravity = 1e-3f;

// The output must hold kTargetSize characters. A longer name is cut to 49 and still terminated,
// and null becomes an empty name.
void copyName(char* out, const char* name) {
    const char* from = name != nullptr ? name : "";
    const size_t n = strnlen(from, CannonAttackMission::kTargetSize - 1);
    std::memcpy(out, from, n);
    out[n] = '\0';
}

// Returns false in every case, so that fire can report and fail in one statement.
bool report(const Critter* c, const char* target, const char* what) {
    bent::dbg_dprintf("cannon %s at \"%s\": %s; nothing fired\n",
                      c != nullptr && c->species != nullptr ? c->species->name.c_str() : "?",
                      target, what);
    return false;
}

// An empty string in the table counts as a missing one and gives the default.
const char* speciesString(const Critter* c, const char* key, const char* def) {
    const char* s = c->species != nullptr ? c->species->config.getString(key, def) : def;
    return s != nullptr && s[0] != '\0' ? s : def;
}

}  // namespace

CannonAttackMission::CannonAttackMission(const char* name) { copyName(target, name); }

bent::DispatchResult CannonAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // The first update starts the animation and puts the marker wait on top; the mission comes
    // back here with step 1 when that wait is over.
    if (step == 0) {
        c->setAnim(kAttackAnim, AIBase::kOnceAnim, 0);
        waitForMarkerMission(dispatch, "m_attack");
        step = 1;
        return bent::DISPATCH_RUN;
    }
    // The muzzle effect depends on the shot, so a cannon that cannot fire shows no flash.
    if (fire()) doMuzzleEffect();
    return bent::DISPATCH_POP;
}

bool CannonAttackMission::fire() {
    Critter* c = getCritter();
    if (c == nullptr) return false;
    bent::Mat4f gun;
    const bent::Vec3f from = getAttachmentXform(c, "m_gun", &gun) ? gun.getRow(3) : c->position;
    mud::Node* node = mud::g_sim != nullptr ? mud::g_sim->getShapeNodeByName(target) : nullptr;
    mud::LocatorNode* locator = node != nullptr ? node->isLocatorNode() : nullptr;
    if (target[0] == '\0' || locator == nullptr) return report(c, target, "no such locator");
    const char* ball = speciesString(c, "fxCannonball", kDefaultBall);
    ProjectileData* kind = ProjectileData::find(ball);
    if (kind == nullptr) return report(c, target, "its ball has no projectiles record");
    const mud::ConfigTable* t = c->species != nullptr ? &c->species->config : nullptr;
    const float angle = t != nullptr ? t->getFloat("launchAngle", kind->launchAngle, -89.0f, 89.0f)
                                     : kind->launchAngle;
    const float g = std::fabs(t != nullptr ? t->getFloat("gravity", kind->gravity) : kind->gravity);
    // Written negated so that a NaN gravity is refused along with one too weak to bring the ball
    // down.
    if (!(g >= kMinGravity)) return report(c, target, "its ball has no gravity");
    const bent::Vec3f to = locator->getWorldPosition();
    bool solved = false;
    // The impulse is solved with the same g that the projectile is given below; if the two
    // differed, the ball would miss the locator.
    const bent::Vec3f v = Projectile::calcImpulse(from, to, angle * kDegrees, g, &solved);
    if (!solved || !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
        return report(c, target, "out of reach at its launch angle");
    auto* shot =
        new WhackableProjectile(from, c->getThingCell(), v, bent::Vec3f(0.0f, 0.0f, -g), c);
    shot->initWithEffectHandle(nullptr, kind, 1, 0);
    return true;
}

void CannonAttackMission::doMuzzleEffect() {
    Critter* c = getCritter();
    if (c == nullptr || mud::g_sim == nullptr) return;
    new AttachedEffect(speciesString(c, "fxMuzzle", kDefaultMuzzle), 0, c, "m_gun",
                       mud::g_sim->gameScheduler, true);
}

AICannonMission::AICannonMission(float seconds, const char* name) : period(seconds) {
    copyName(target, name);
}

bent::DispatchResult AICannonMission::update() {
    // The dispatcher is a stack, so the wait pushed second runs first and the shot follows it.
    // This mission stays underneath and pushes the next pair when both are gone.
    dispatch->push(new CannonAttackMission(target));
    waitTimeMission(dispatch, period);
    return bent::DISPATCH_YIELD;
}

// Splits at the first space, so "12 tower" gives 12 and "tower". The outputs are written only on
// success.
bool AICannonMission::parseArgs(const char* args, float* seconds, char* name) {
    if (args == nullptr) return false;
    // Only the first kArgsSize - 1 characters count.
    char copy[kArgsSize];
    const size_t n = strnlen(args, kArgsSize - 1);
    std::memcpy(copy, args, n);
    copy[n] = '\0';
    // Refuses a leading space or sign, so "-3 tower" is malformed.
    if (!std::isdigit(static_cast<unsigned char>(copy[0]))) return false;
    char* space = std::strchr(copy, ' ');
    if (space == nullptr || space[1] == '\0') return false;
    long whole = 0;
    // The limit is applied at each digit, so a long number cannot overflow: "99999" goes 9, 99,
    // 999, 3600, 3600. The loop also stops at the first character that is not a digit.
    for (const char* p = copy; p < space && std::isdigit(static_cast<unsigned char>(*p)); ++p)
        whole = std::min<long>(whole * 10 + (*p - '0'), kMaxPeriod);
    *seconds = float(std::max<long>(whole, kMinPeriod));
    copyName(name, space + 1);
    return true;
}

void cannonAttackMission(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr) return;
    if (args == nullptr || args[0] == '\0') {
        bent::dbg_dprintf("cannon_attack: no target locator\n");
        return;
    }
    dispatch->push(new CannonAttackMission(args));
}

void aiCannonMission(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr) return;
    float seconds = 0.0f;
    char name[CannonAttackMission::kTargetSize];
    // The name is uninitialised until parseArgs succeeds, so it must not be read on the failing
    // branch.
    if (!AICannonMission::parseArgs(args, &seconds, name)) {
        bent::dbg_dprintf("cannon: \"%s\" is not SECONDS LOCATOR\n", args != nullptr ? args : "");
        return;
    }
    dispatch->push(new AICannonMission(seconds, name));
}

}  // namespace game
