/*
 * Plays a spit animation and releases one glob of goo partway through it. The constructor reads
 * the tuning from the species, and update() goes through three steps: start the clip, wait for the
 * release time and call handleFire(), then wait for the clip to end. A spit that can't be fired
 * still plays its animation to the end, so the mission that pushed this one carries on as usual.
 */
#include "main/enemies/LizardSpitMission.h"

#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/body/Body.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/ProjectileGoo.h"

namespace game {

LizardSpitMission::LizardSpitMission(const Critter* c) : joint(kMouth) {
    // Without a species the defaults stay: speed 5, release at 0 and the mouth joint.
    if (c == nullptr || c->species == nullptr) return;
    missileSpeed = c->species->config.getFloat("missileSpeed", 5.0f, 0.0f, 10000.0f);
    throwTime = c->species->config.getFloat("throwTime", 0.0f, 0.0f, 600.0f);
    const char* name = c->species->config.getString("spitJoint", kMouth);
    // An empty name in the config falls back to the mouth as well.
    joint = name != nullptr && name[0] != '\0' ? name : kMouth;
}

bool LizardSpitMission::handleFire() {
    Critter* c = getCritter();
    bent::Mat4f m;
    const char* fault = nullptr;
    ProjectileData* kind = ProjectileData::find(kSpitKind);
    if (!getAttachmentXform(c, joint.c_str(), &m))
        fault = "no spit joint: nothing spat";
    else if (kind == nullptr)
        fault = "no projectiles record for its spit: nothing spat";
    if (fault != nullptr) {
        if (!reported)
            bent::dbg_dprintf("lizard %s: %s\n",
                              c->species != nullptr ? c->species->name.c_str() : "?", fault);
        reported = true;
        return false;
    }
    bent::Vec3f d = m.getRow(1);
    const float len = d.length();
    // Raises the aim by half its length and then scales it back to missileSpeed. A level (0, 1, 0)
    // becomes (0, 1, 0.5) of length 1.118, which at speed 5 gives about (0, 4.47, 2.24).
    d.z += 0.5f * len;
    const float tilted = d.length();
    // A joint axis of zero length would divide by zero, so the goo then simply starts with no
    // speed of its own.
    const bent::Vec3f velocity = tilted > 0.0f ? d * (missileSpeed / tilted) : d;
    auto* goo = new Projectile_Goo(m.getTranslation(), c->getThingCell(), velocity,
                                   bent::Vec3f(0.0f, 0.0f, -kGooGravity), nullptr);
    goo->initWithEffectHandle(nullptr, kind, kGooEffectFlags, kGooLifetime);
    return true;
}

bent::DispatchResult LizardSpitMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // Runs in every step with no velocity, so the lizard stays in place but gravity still acts on
    // it.
    dispatch->tryMoveGravity(c->orientation, bent::Vec3f(), true, false, true);
    switch (step) {
        case 1:
            c->setAnim(kSpitAnim, AIBase::kOnceAnim, 0);
            step = 2;
            return bent::DISPATCH_YIELD;
        case 2:
            // A clip that ends before throwTime also releases the goo, so a late time can't hang
            // the mission. Without a body there is no time to read and it fires at once.
            if (c->body != nullptr && c->body->getAnimTime() < throwTime &&
                !dispatch->animFinished())
                return bent::DISPATCH_YIELD;
            handleFire();
            // Set whether or not anything flew, so handleFire() is called once per mission.
            step = 3;
            [[fallthrough]];
        default:
            return dispatch->animFinished() ? bent::DISPATCH_POP : bent::DISPATCH_YIELD;
    }
}

void lizardspitmission(AIDispatch* dispatch) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new LizardSpitMission(dispatch->getCritter()));
}

}  // namespace game
