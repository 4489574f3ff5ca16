#include "main/player/elders/StiltSnapTask.h"

#include <cmath>

#include "elem/mud/body/Body.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/Critter.h"
#include "main/player/elders/ElderSupport.h"

namespace game {

namespace {

// A bone's place in its parent's frame as the animation put it: the local
// matrix's translation row, or, while the snap holds the bone, the animated
// place the body keeps beside it (so a held bone does not creep further
// each tick).
bent::Vec3f localPosition(const mud::Bone* b) {
    return b->localFrozen ? bent::Vec3f(b->attrs[8], b->attrs[9], b->attrs[10])
                          : b->local.getTranslation();
}

// A place in a bone's parent's frame taken to the body's frame.
bent::Vec3f modelPosition(const mud::Bone* b, const bent::Vec3f& p) {
    return b->parent != nullptr ? b->parent->world.transformPoint(p) : p;
}

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

mud::Bone* bone(Critter* c, const char* name) {
    return c != nullptr && c->body != nullptr ? c->body->getBone(name) : nullptr;
}

}  // namespace

StiltSnapTask::StiltSnapTask(Critter* c)
    : bent::Task(c != nullptr ? c->getScheduler() : nullptr, kBucket) {
    child = c;
}

StiltSnapTask::~StiltSnapTask() {
    unschedule();
    child.reset();
}

void StiltSnapTask::updateTask() {
    Critter* c = child.get();
    if (c == nullptr) return;
    updateBones(bone(c, "R_stilt_5"), bone(c, "R_stilt_6"));
    updateBones(bone(c, "L_stilt_5"), bone(c, "L_stilt_6"));
    scheduleNextFrame();
}

void StiltSnapTask::updateBones(mud::Bone* upper, mud::Bone* tip) {
    Critter* c = child.get();
    if (c == nullptr || upper == nullptr || tip == nullptr) return;
    const bent::Vec3f up = localPosition(upper), down = localPosition(tip);
    if (!finite(up) || !finite(down)) return;
    const bent::Vec3f axis = up - down;
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (!std::isfinite(length) || length < kMinLength) {
        upper->localFrozen = 0;
        return;
    }
    const bent::Vec3f from = c->localToWorld(modelPosition(upper, up)),
                      to = c->localToWorld(modelPosition(tip, down));
    const bent::Vec3f span = from - to;
    const float reach = std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
    if (!std::isfinite(reach) || reach < kMinLength) {
        upper->localFrozen = 0;
        return;
    }
    mud::SimCollisionResult hit;
    if (!elders::probeSegment(c, from, to, kSolid, &hit)) {
        upper->localFrozen = 0;
        return;
    }
    const bent::Vec3f d = hit.point - to;
    const float depth = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const bent::Vec3f moved = up + axis * (depth / reach);
    if (!finite(moved)) return;
    upper->local.setTranslation(moved);
    upper->localFrozen = 1;
}

void StiltSnapTask::release() {
    Critter* c = child.get();
    for (const char* name : {"R_stilt_5", "L_stilt_5"})
        if (mud::Bone* b = bone(c, name)) b->localFrozen = 0;
}

}  // namespace game
