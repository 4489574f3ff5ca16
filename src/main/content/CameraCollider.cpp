/*
 * Marks level geometry for camera collision through its ground type and can draw it for debugging.
 * Each collider adds its collision section to a list in the single renderer task and takes it off
 * again when destroyed; the task walks that list once a frame. Both sides go through
 * rendererSlot(), which holds the task.
 */
#include "main/content/CameraCollider.h"

#include <algorithm>
#include <memory>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "elem/resdata/CollisionSectionResource.h"
#include "elem/resdata/GroundType.h"

namespace game {

namespace {

bent::DebugOption dbg_enableCamGeo("enable camera collision geometry", 1, 0, 2);
bent::DebugOption dbg_showCamGeo("show camera collision geometry", 0, 0, 2);

std::unique_ptr<CameraGeometryRenderer>& rendererSlot() {
    static std::unique_ptr<CameraGeometryRenderer> slot;
    return slot;
}

}  // namespace

CameraGeometryRenderer* camGeoRenderer() {
    std::unique_ptr<CameraGeometryRenderer>& slot = rendererSlot();
    // Without a simulation the slot stays empty and a later call tries again.
    if (slot == nullptr && mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr) {
        bent::ScopedCurrentHeap system(-2);
        slot.reset(new CameraGeometryRenderer(mud::g_sim->gameScheduler, 0));
        slot->scheduleNextFrame();
    }
    return slot.get();
}

CameraGeometryRenderer::CameraGeometryRenderer(bent::Scheduler* on, int bucket)
    : bent::Task(on, bucket) {}

void CameraGeometryRenderer::updateTask() {
    // Cleared even with drawing off, so the count drops to 0 then.
    queuedTriangles = 0;
    if (dbg_showCamGeo.get() != 0) {
        const bent::Color4f red(1.0f, 0.0f, 0.0f, 0.25f);
        for (const twig::CollisionSectionResource* section : sections) {
            bent::BoundingBox all;
            section->getExtents(&all);
            bent::StackArray<const twig::CollisionMesh*> meshes;
            // The box is the section's own extents, so the query covers the whole section.
            section->getMeshes(all, meshes);
            for (unsigned m = 0; m < meshes.size(); ++m) {
                const twig::CollisionMesh* mesh = meshes[m];
                for (int f = 0; f < mesh->getFaceCount(); ++f) {
                    // Corner indices were checked against the vertices at load.
                    bent::Vec3f corners[3];
                    mesh->getCorners(mesh->getFace(f), corners);
                    rancid::queueDebugTriangles(corners, 3, nullptr, 0, 1, red);
                    ++queuedTriangles;
                }
            }
        }
    }
    // Each run books just the next one; doing so with drawing off too lets the option take effect
    // when switched on later.
    scheduleNextFrame();
}

mud::Platform* CameraCollider::newCameraCollider(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<CameraCollider>(*init.allocator, init);
}

CameraCollider::CameraCollider(const mud::PlatformInit& init) : TandrelPlatform(init) {
    CameraGeometryRenderer* r = camGeoRenderer();
    if (r != nullptr && init.collision != nullptr) {
        bent::ScopedCurrentHeap system(-2);
        r->sections.push_back(init.collision);
    }
}

CameraCollider::~CameraCollider() {
    // Reads the slot directly: camGeoRenderer() could create a renderer during destruction.
    CameraGeometryRenderer* r = rendererSlot().get();
    if (r == nullptr || collision == nullptr) return;
    auto it = std::find(r->sections.begin(), r->sections.end(), collision);
    if (it != r->sections.end()) {
        bent::ScopedCurrentHeap system(-2);
        r->sections.erase(it);
    }
}

void CameraCollider::setGroundType(const twig::GroundType& g) {
    twig::GroundType t = g;
    // Works on a copy, as g is const. Flags 0x11 become 0x51 with the option on, where the
    // obstacle bit is left as it was; off, 0x51 becomes 0x01.
    if (dbg_enableCamGeo.get() != 0)
        t.flags |= kCameraCollisionBit;
    else
        t.flags &= ~(kCameraCollisionBit | kObstacleBit);
    mud::Platform::setGroundType(t);
}

}  // namespace game
