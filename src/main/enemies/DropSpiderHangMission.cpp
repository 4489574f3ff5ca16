/*
 * Draws a spider's thread as one stretched effect and supplies the idle mission that hangs from
 * it. The anchor is searched once, when a mission is constructed; drawSpiderThread() is then
 * called on each update with the caller's own effect handle, creating the effect on the first call
 * and moving it afterwards. Only the anchor's height is used, so the thread stays vertical above
 * the spider even after it has moved sideways.
 */
#include "main/enemies/DropSpiderHangMission.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/TryMoveInfo.h"

namespace game {

void drawSpiderThread(mud::EffectHandle& thread, const Critter* spider, const bent::Vec3f& top) {
    if (spider == nullptr) return;
    const bent::Vec3f bottom = spider->position;
    const float length = top.z - bottom.z;
    // Written as a negated comparison so that a NaN length also stops the thread; an infinite one
    // is caught by the second test.
    if (!(length > kShortestThread) || !std::isfinite(length)) {
        thread.stop(true);
        return;
    }
    bent::Vec3f across(1.0f, 0.0f, 0.0f);
    const mud::Camera* camera = mud::g_sim != nullptr && mud::g_sim->cameraStack != nullptr
                                    ? mud::g_sim->cameraStack->getActiveCamera()
                                    : nullptr;
    if (camera != nullptr) {
        const bent::Vec3f d = camera->getPos() - bottom;
        const float flat = std::sqrt(d.x * d.x + d.y * d.y);
        // A horizontal vector at right angles to the camera's direction: for d = (3, 4) it is
        // (0.8, -0.6). With the camera straight above or below, the x axis set earlier stays in
        // use.
        if (flat > 1e-6f) across = bent::Vec3f(d.y / flat, -d.x / flat, 0.0f);
    }
    bent::Mat4f m = bent::Mat4f::identity;
    m.setRow(0, across);
    m.setRow(1, bent::Vec3f(-across.y, across.x, 0.0f));
    // Row 2 stretches the quad of height 1 to the thread's length, and the translation puts it
    // halfway up: from a spider at z = 2 to a top at z = 7, the length is 5 and the centre is at
    // 4.5.
    m.setRow(2, bent::Vec3f(0.0f, 0.0f, length));
    m.setTranslation(bent::Vec3f(bottom.x, bottom.y, bottom.z + length * 0.5f));
    if (!thread.empty()) {
        thread.setEffectOrigin(m);
        return;
    }
    twig::CellSet cells;
    spider->getEffectCells(&cells);
    thread.init(kThreadEffect, cells, mud::EFFECT_STOP_ON_RELEASE, nullptr, &m, -1);
}

bent::Vec3f threadAnchorAbove(const Critter* spider) {
    if (spider == nullptr) return bent::Vec3f();
    const bent::Vec3f from = spider->position;
    const bent::Vec3f to = from + bent::Vec3f(0.0f, 0.0f, kCeilingSearch);
    mud::SimCollisionResult hit;
    if (mud::g_sim != nullptr && mud::g_sim->thingTree != nullptr &&
        mud::g_sim->thingTree->collideSegment(spider, from, to, TryMoveInfo::kSolidMask, &hit))
        return hit.point;
    return to;
}

DropSpiderHangMission::DropSpiderHangMission(const Critter* spider)
    : top(threadAnchorAbove(spider)) {}

// The attack mission draws with a handle of its own, so this one has to be stopped here or its
// thread would linger.
DropSpiderHangMission::~DropSpiderHangMission() { thread.stop(true); }

bent::DispatchResult DropSpiderHangMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (!started) {
        started = true;
        c->setAnim(kIdleAnim, AIBase::kLoopAnim, 0);
    }
    drawSpiderThread(thread, c, top);
    return bent::DISPATCH_YIELD;
}

void dropSpiderHangMission(AIDispatch* dispatch, HenchmenControl*) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new DropSpiderHangMission(dispatch->getCritter()));
}

}  // namespace game
