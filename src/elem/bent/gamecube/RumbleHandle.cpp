/*
 * Mixes the rumble and camera shake of many handles into four shared values, kept in one record
 * together with the set of active handles. The setters put a handle into that set or take it out
 * as its strengths change. updateRumbleHandles recomputes the mix for a listener position, and the
 * static getters read what the last update left, so a changed handle shows only after the next
 * update.
 */
#include "elem/bent/gamecube/RumbleHandle.h"

#include <functional>
#include <set>

#include "elem/bent/memory/Heap.h"

namespace bent {

namespace {

struct RumbleData {
    // Outside all heaps: handles outlive the heaps of levels.
    std::set<RumbleHandle*, std::less<RumbleHandle*>, heap_allocator<RumbleHandle*, -2>> handles;
    float bigRumble = 0.0f;
    float littleRumble = 0.0f;
    float shakeVertical = 0.0f;
    float shakeHorizontal = 0.0f;
    int32_t rumbleEnabled = true;
    int32_t shakeEnabled = true;
};

RumbleData& getRumbleData() {
    // Built on first use, so a handle that is itself a static object can reach it whatever the
    // order of construction.
    static RumbleData s_data;
    return s_data;
}

float larger(float a, float b) { return a > b ? a : b; }

}  // namespace

RumbleHandle::RumbleHandle()
    : bigRumble(0.0f),
      littleRumble(0.0f),
      shakeVertical(0.0f),
      shakeHorizontal(0.0f),
      position(0.0f, 0.0f, 0.0f),
      innerDistance(-1.0f),
      outerDistance(-1.0f),
      active(false) {}

RumbleHandle::~RumbleHandle() {
    // The set holds raw pointers, so a handle must leave it before its memory goes.
    if (active) getRumbleData().handles.erase(this);
}

void RumbleHandle::setControllerRumble(float big, float little) {
    bigRumble = big;
    littleRumble = little;
    updateActive();
}

void RumbleHandle::setCameraShake(float vertical, float horizontal) {
    shakeVertical = vertical;
    shakeHorizontal = horizontal;
    updateActive();
}

void RumbleHandle::updateActive() {
    bool want =
        bigRumble > 0.0f || littleRumble > 0.0f || shakeVertical > 0.0f || shakeHorizontal > 0.0f;
    if (want == (active != 0)) return;
    active = want;
    if (want)
        getRumbleData().handles.insert(this);
    else
        getRumbleData().handles.erase(this);
}

void RumbleHandle::setDistanceAttenuation(const Vec3f& pos, float inner, float outer) {
    position = pos;
    // A negative radius is raised to 0, since an innerDistance below 0 is the mark for no
    // attenuation.
    innerDistance = larger(inner, 0.0f);
    // An outer radius inside the inner one makes a hard edge.
    outerDistance = larger(innerDistance, outer);
}

void RumbleHandle::clearDistanceAttenuation() { innerDistance = -1.0f; }

void RumbleHandle::setRumbleState(bool rumbleOn, bool shakeOn) {
    RumbleData& d = getRumbleData();
    d.rumbleEnabled = rumbleOn;
    d.shakeEnabled = shakeOn;
}

void RumbleHandle::getControllerRumble(float* big, float* little) {
    const RumbleData& d = getRumbleData();
    // The switch is tested on reading, so turning rumble off takes effect here at once, without
    // waiting for an update.
    if (big != nullptr) *big = d.rumbleEnabled ? d.bigRumble : 0.0f;
    if (little != nullptr) *little = d.rumbleEnabled ? d.littleRumble : 0.0f;
}

void RumbleHandle::getCameraShake(float* vertical, float* horizontal) {
    const RumbleData& d = getRumbleData();
    if (vertical != nullptr) *vertical = d.shakeEnabled ? d.shakeVertical : 0.0f;
    if (horizontal != nullptr) *horizontal = d.shakeEnabled ? d.shakeHorizontal : 0.0f;
}

void RumbleHandle::updateRumbleHandles(const Vec3f& listener) {
    RumbleData& d = getRumbleData();
    d.bigRumble = d.littleRumble = d.shakeVertical = d.shakeHorizontal = 0.0f;
    if (!d.rumbleEnabled && !d.shakeEnabled) return;
    for (const RumbleHandle* h : d.handles) {
        float k = 1.0f;
        if (h->innerDistance >= 0.0f) {
            float dist = (listener - h->position).length();
            if (dist > h->innerDistance) {
                if (dist >= h->outerDistance) continue;
                // With radii 10 and 30, a distance of 25 gives (25 - 30) / (10 - 30) = 0.25. Equal
                // radii never get here: a distance beyond inner is then beyond outer too, so the
                // divisor is not 0.
                k = (dist - h->outerDistance) / (h->innerDistance - h->outerDistance);
            }
        }
        d.bigRumble = larger(d.bigRumble, h->bigRumble * k);
        d.littleRumble = larger(d.littleRumble, h->littleRumble * k);
        d.shakeVertical = larger(d.shakeVertical, h->shakeVertical * k);
        d.shakeHorizontal = larger(d.shakeHorizontal, h->shakeHorizontal * k);
    }
}

}  // namespace bent
