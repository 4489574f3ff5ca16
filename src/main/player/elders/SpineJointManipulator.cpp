/*
 * Swings the bone spine0 toward an aim by easing a stored yaw and pitch each tick. updateTask gets
 * a direction from aimAt, eases the shared angles, writes them into the bone's local rotation and
 * then rebuilds the model matrices that depend on it. The task books its own next tick, so
 * returning before that ends it.
 */
#include "main/player/elders/SpineJointManipulator.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/inventions/Targeter.h"

namespace game {

namespace {

constexpr float kHalfPi = 1.5707964f;

bent::Scheduler* schedulerOf(const Critter* c) {
    return c != nullptr ? c->getScheduler() : nullptr;
}

// The aim from the bone toward the attack target in the critter's frame,
// or straight ahead when there is none or it is out of reach.
bent::Vec3f aimAt(const Critter* c, const mud::Bone& bone) {
    const bent::Vec3f ahead(0.0f, 1.0f, 0.0f);
    Targeter* targeter = Targeter::getGlobalTargeter();
    const mud::Thing* target = targeter != nullptr ? targeter->attackTarget.get() : nullptr;
    if (target == nullptr) return ahead;
    const bent::Vec3f v = c->worldToLocal(target->getPos()) - bone.local.getTranslation();
    // Too short to give a direction: v goes back as it is, and the same 1e-8 test in updateTask
    // then skips the easing. The negated test also catches NaN.
    if (!(v.x * v.x + v.y * v.y + v.z * v.z > 1e-8f)) return v;
    const float h = mud::coords::heading(v), p = mud::coords::pitch(v);
    // Written as a negated <= so that a NaN angle counts as out of reach too.
    if (!(std::fabs(h) <= kHalfPi) || !(std::fabs(p) <= kHalfPi)) return ahead;
    return v;
}

// Every bone's model matrix from its parent's, parents first (the body's
// load guarantees the order); a root keeps its own.
void recalcChildMatrices(mud::Body* body) {
    const int n = body->getBoneCount();
    for (int i = 0; i < n; ++i) {
        mud::Bone& b = body->bones[i];
        if (b.parent == nullptr) continue;
        b.world = b.local * b.parent->world;
        b.matrixValid = 1;
    }
}

}  // namespace

// These outlive any one task, so a new manipulator carries on from the last turn instead of from
// zero.
float SpineJointManipulator::s_yaw = 0.0f;
float SpineJointManipulator::s_pitch = 0.0f;

SpineJointManipulator::SpineJointManipulator(Critter* c) : bent::Task(schedulerOf(c), kBucket) {
    critter = c;
    if (getScheduler() != nullptr) scheduleNextFrame();
}

SpineJointManipulator::~SpineJointManipulator() { critter = nullptr; }

void SpineJointManipulator::updateTask() {
    Critter* c = critter.get();
    if (c == nullptr) return;
    mud::Bone* bone = c->body != nullptr ? c->body->getBone("spine0") : nullptr;
    if (bone != nullptr) {
        const bent::Vec3f aim = aimAt(c, *bone);
        if (aim.x * aim.x + aim.y * aim.y + aim.z * aim.z > 1e-8f) {
            const float h = mud::coords::heading(aim), p = mud::coords::pitch(aim);
            if (std::isfinite(h)) bent::integrate_damper(&s_yaw, h, kStep, 1.0f);
            if (std::isfinite(p)) bent::integrate_damper(&s_pitch, p, kStep, 1.0f);
        }
        bent::Mat4f m;
        mud::coords::orient(s_yaw, s_pitch, 0.0f).toMatrix4(&m);
        // Copies the 3x3 part alone, so the bone keeps its translation from its parent.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) bone->local.m[r][k] = m.m[r][k];
        recalcChildMatrices(c->body);
    }
    scheduleNextFrame();
}

}  // namespace game
