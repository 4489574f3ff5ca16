/*
 * Places one animated body in the world and draws it. loadBody makes the body, poses it once and
 * schedules updateTask, which then advances the animation and books itself again for the next
 * frame. Drawing reads the pose left by the last update and refreshes the lights at most once per
 * renderer frame. clearBody ends the cycle and is also the first step of a new load.
 */
#include "elem/mud/body/BodyThing.h"

#include <cstring>
#include <string>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/lighting/Light.h"

namespace mud {

void (*BodyThing::s_defaultLoadNotifier)(const char*) = nullptr;

BodyThing::BodyThing() : worldMatrix(bent::Mat4f::identity) {
    setBucket(6);
    // Keeps a pending extents-changed bit while replacing the other pass bits.
    renderPassMask = (renderPassMask & RENDER_PASS_EXTENTS_CHANGED) | RENDER_PASS_OPAQUE |
                     RENDER_PASS_TRANSPARENT;
    // None may be available: a null slot is skipped wherever lights are used.
    for (int i = 0; i < 4; ++i) privateLights[i] = rancid::newLight(0, true, true);
}

BodyThing::~BodyThing() {
    for (int i = 0; i < 4; ++i) {
        if (privateLights[i] != nullptr) rancid::deleteLight(privateLights[i]);
        privateLights[i] = nullptr;
    }
    // Deregisters from the driver while this object is still whole.
    setEffectDriver(nullptr);
    clearBody();
    effectDriver = nullptr;
}

bool BodyThing::loadBody(const char* name) {
    // The old body goes first, so a failed load leaves the thing with no body.
    clearBody();
    if (name == nullptr) return false;
    std::string res(name);
    // Whatever follows the last "/body" is dropped with it: "a/body/b/body" becomes "a/body", and
    // "a/body/x" becomes "a".
    size_t cut = res.rfind("/body");
    if (cut != std::string::npos) res.resize(cut);
    // Called before the lookup, so the notifier also hears of names that turn out not to exist.
    if (s_defaultLoadNotifier != nullptr) s_defaultLoadNotifier(res.c_str());
    const twig::BodyResource* r = findResource<twig::BodyResource>(res.c_str());
    if (r == nullptr) return false;
    body = new Body(r, g_sim->gameScheduler);
    // Poses the skeleton at once, so a draw before the first updateTask has something to show.
    body->syncSkeleton(bent::Mat4f::identity, 0);
    recalcExtents();
    scheduleSoon();
    return true;
}

void BodyThing::clearBody() {
    clearAnims();
    delete body;
    body = nullptr;
    // Without a body there is nothing to update; loadBody schedules the task again.
    unschedule();
}

bool BodyThing::setAnim(const char* name, unsigned flags) {
    if (body == nullptr || name == nullptr) return false;
    const twig::BodyAnimResource* a = findResource<twig::BodyAnimResource>(name);
    if (a == nullptr) return false;
    body->setAnim(a, flags);
    return true;
}

void BodyThing::clearAnims() {
    if (body != nullptr) body->setAnim(nullptr, 0);
}

void BodyThing::setWorldMatrix(const bent::Mat4f& m, const twig::CellSet& cells) {
    worldMatrix = m;
    twig::CellID id = cells.empty() ? twig::CellID::INVALID : cells[0];
    // Must come before recalcExtents, which builds the box from the cell position set here.
    warpCellPosition(m.getTranslation(), g_sim->getCell(id));
    recalcExtents();
}

void BodyThing::setEffectDriver(EffectDriver* d) {
    EffectDriver* cur = effectDriver.get();
    // Setting the same driver again must not register this thing twice.
    if (d == cur) return;
    if (cur != nullptr) cur->deregisterEffectRenderable(this);
    if (d != nullptr) d->registerEffectRenderable(this);
    effectDriver = d;
}

// The box has a fixed size and ignores the body's shape and pose: at (10, 20, 0) it runs from (8,
// 18, -5) to (12, 22, 5). A body reaching outside it is not fully covered by getRenderExtents.
void BodyThing::recalcExtents() {
    const bent::Vec3f& p = getCellPosition();
    extents = bent::BoundingBox(bent::Vec3f(p.x - 2, p.y - 2, p.z - 5),
                                bent::Vec3f(p.x + 2, p.y + 2, p.z + 5));
}

void BodyThing::updateLights() { updateTandrelLighting(getThingCell()); }

void BodyThing::registerLoadNotification(void (*notify)(const char*)) {
    s_defaultLoadNotifier = notify;
}

void BodyThing::updateTask() {
    if (body == nullptr) return;
    // The order matters: clocks first, so the skeleton is posed at the new time, then the markers,
    // which follow the bones.
    body->updateAnimClocks();
    body->syncSkeleton(bent::Mat4f::identity, 0);
    body->syncMarkers();
    recalcExtents();
    scheduleNextFrame();
}

void BodyThing::refreshLighting() {
    uint32_t frame = g_sim != nullptr && g_sim->renderer != nullptr
                         ? static_cast<uint32_t>(g_sim->renderer->frame)
                         : 0u;
    // The opaque and translucent passes of one frame share a single update. lightingFrame starts
    // at 0xffffffff, so the first call gets through even when the frame counts as 0 for want of a
    // renderer.
    if (frame == lightingFrame) return;
    updateTandrelLighting(getThingCell());
    lightingFrame = frame;
}

void BodyThing::renderSelf(int passMask, const RenderableInfo&) {
    if (body == nullptr) return;
    bent::Mat4f m;
    getWorldMatrix(&m);
    // Fully faded out, so the lighting work is skipped along with the drawing.
    if (lodAlpha == 0.0f) return;
    if (passMask & RENDER_PASS_OPAQUE) {
        refreshLighting();
        rancid::setWorldMatrix(m);
        body->renderSelf(this, false, false, lodAlpha, 0);
    }
    if (passMask & RENDER_PASS_TRANSPARENT) {
        refreshLighting();
        rancid::setWorldMatrix(m);
        body->renderSelf(this, true, false, lodAlpha, 0);
    }
    // This pass does not refresh the lights.
    if (passMask & RENDER_PASS_SILHOUETTE) {
        rancid::setWorldMatrix(m);
        body->renderSelf(this, true, true, lodAlpha, 0);
    }
}

}  // namespace mud
