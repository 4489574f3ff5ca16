#include "main/player/elders/StiltSnapTask.h"

#include <cmath>

#include "elem/mud/body/Body.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/Critter.h"
#include "main/player/elders/ElderSupport.h"

namespace game {

namespace {

// A bone's place in its parent's frame: the local matrix's translation row.
bent::Vec3f localPosition(const mud::Bone* b) { return b->local.getTranslation(); }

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
    const bent::Vec3f from = c->localToWorld(up), to = c->localToWorld(down);
    mud::SimCollisionResult hit;
    if (!elders::probeSegment(c, from, to, kSolid, &hit)) {
        upper->localFrozen = 0;
        return;
    }
    const bent::Vec3f d = hit.point - to;
    const float depth = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const bent::Vec3f moved = up + axis * (depth / length);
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
