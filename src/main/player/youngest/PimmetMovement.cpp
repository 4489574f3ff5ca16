/*
 * Turns stick input, path data and slope geometry into directions, speeds and placements for her
 * movement modes. The side-scroller value decides the main branches: when it is on, the stick can
 * only keep or reverse the direction passed in, and she is moved onto her path; when it is off,
 * directions pass through freely. Results go out through reference arguments, and no state is kept
 * here between calls.
 */
#include "main/player/youngest/PimmetMovement.h"

#include <cmath>

#include "elem/bent/math/Vec2f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/inventions/Inventory.h"
#include "main/nav/PimmetNavigationSystem.h"
#include "main/player/PlayerDispatch.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;

float stateValue(const char* name) {
    const mud::SharedValue* v = mud::SharedValue::find(name);
    // A missing or non-finite value reads as 0, which callers take as switched off.
    return v != nullptr && std::isfinite(v->value) ? v->value : 0.0f;
}

bent::Vec3f facing(const Critter* critter) { return critter->getOrient().transformYAxis(); }

}  // namespace

float pimmetSideScroller() { return stateValue("PimmetSideScroller"); }

bool pimmetHasJumper() {
    const Inventory* inventory = Inventory::getGlobalInventory();
    if (inventory != nullptr && inventory->getItemQuantity("jumper") > 0) return true;
    return stateValue("jumper") != 0.0f;
}

void readPimmetStickState(PlayerDispatch* dispatch, const bent::Vec3f& dirIn, bent::Vec3f& dirOut,
                          float& speed, bool& turnAround, float scale) {
    const bent::Vec2f stick = dispatch->controller.mainStick;
    // Adding pi before the wrap and taking it off afterwards brings the heading into -pi to pi: a
    // sum of 5 comes out as about -1.28. A non-finite sum ends as heading 0.
    float a = std::fmod(mud::coords::heading(stick) + dispatch->cameraHeading + kPi, 2.0f * kPi);
    if (!std::isfinite(a)) a = kPi;
    if (a < 0.0f) a += 2.0f * kPi;
    const bent::Vec3f W = mud::coords::forwardAxis(a - kPi, 0.0f);
    if (pimmetSideScroller() > 0.0f) {
        // A stick exactly across the path gives 0 and keeps the direction.
        turnAround = bent::dot(W, dirIn) < 0.0f;
        dirOut = turnAround ? -dirIn : dirIn;
    } else {
        dirOut = W;
        turnAround = false;
    }
    const float m = std::fabs(stick.x);
    const Species* s =
        dispatch->getCritter() != nullptr ? dispatch->getCritter()->species : nullptr;
    const float walk = s != nullptr ? s->walkSpeed : 0.0f;
    const float run = s != nullptr ? s->runSpeed : 0.0f;
    if (!(m >= 0.2f)) {
        speed = 0.0f;
        turnAround = false;
    } else if (scale > 0.0f) {
        // A positive scale replaces the walk and run speeds with a straight line: half stick at
        // scale 8 gives 4.
        speed = (m > 1.0f ? 1.0f : m) * scale;
    } else if (m < 0.5f) {
        // Walking goes from 75% of its speed at 0.2 towards full at 0.5, where running takes over
        // at 75% and reaches full at 1. A reading of 0.35 gives 0.875 of walk speed.
        speed = (1.0f - (0.5f - m) * 0.25f / 0.3f) * walk;
    } else {
        speed = (1.0f - 2.0f * 0.25f * (1.0f - (m > 1.0f ? 1.0f : m))) * run;
    }
}

bool orientAndMovePimmetToPath(AIDispatch*, Critter* critter, const bent::Vec3f& dirIn,
                               bent::Vec3f& dirOut) {
    if (pimmetSideScroller() == 0.0f) {
        dirOut = dirIn;
        return true;
    }
    const PimmetNavigationSystem* net = createPimmetNavSystem();
    const bent::Vec3f P = critter->getPos();
    const bent::Vec3f F = facing(critter);
    bent::Vec2f d, point;
    // On failure dirOut is left untouched, so a caller keeps whatever direction it had.
    if (net->findDirectionVector(P, bent::Vec2f(F.x, F.y), d, point) == 0) return false;
    // The path may run against her, so its direction is flipped to agree with dirIn.
    if (dirIn.x * d.x + dirIn.y * d.y < 0.0f)
        dirOut = bent::Vec3f(-d.x, -d.y, 0.0f);
    else
        dirOut = bent::Vec3f(d.x, d.y, 0.0f);
    // Her own height is kept; the path only corrects her horizontally.
    const bent::Vec3f Q(point.x, point.y, P.z);
    if (Q != P) critter->move(0.0f, Q, mud::coords::orient(dirOut, 0.0f));
    return true;
}

bent::Vec3f findPimmetFwdDirection(Critter* critter) {
    return createPimmetNavSystem()->forwardDirection(critter->getPos(), facing(critter));
}

bent::Vec3f calcSlideDirection(bent::Vec3f normal, const bent::Vec3f& dir) {
    if (!(std::fabs(normal.z) >= kFlatEpsilon)) return bent::Vec3f();
    // Chooses z so that the result lies in the plane. For dir (0, 1) and normal (0, -0.6, 0.8) z
    // is 0.75, which normalises to (0, 0.8, 0.6).
    const float z = -(dir.x * normal.x + dir.y * normal.y) / normal.z;
    bent::Vec3f r(dir.x, dir.y, z);
    if (r.lengthSquared() == 0.0f) return r;
    return r.normalized();
}

float calcSlideAccelaration(float s, float c, float mu, float g) {
    // Friction works against the pull whichever way the slope tilts: with c 0.8, mu 0.5 and g 10,
    // s of 0.6 gives 2 and s of -0.6 gives -2.
    if ((s < 0.0f && c > 0.0f) || (s > 0.0f && c < 0.0f)) return g * (s + mu * c);
    return g * (s - mu * c);
}

void setupPimmetJetPack(Critter* critter) {
    if (critter->body == nullptr) return;
    mud::Bone* tank = critter->body->getBone("tank");
    if (tank == nullptr) return;
    if (!pimmetHasJumper()) {
        // The frozen flag doubles as the record that the tank is hidden, so repeated calls change
        // nothing.
        if (tank->localFrozen) return;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) tank->local.m[r][c] *= 0.0f;
        tank->localFrozen = 1;
    } else if (tank->localFrozen) {
        tank->localFrozen = 0;
        // The matrix still holds the hidden state, so it is marked invalid when the bone is
        // released.
        tank->matrixValid = 0;
    }
}

}  // namespace game
