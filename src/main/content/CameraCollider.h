#pragma once

#include <list>

#include "elem/bent/core/Scheduler.h"
#include "main/content/TandrelPlatform.h"

namespace twig {
class CollisionSectionResource;
}

namespace game {

// Level geometry meant for the cameras ("camera"): with "enable camera
// collision geometry" on, its ground type carries the camera's collision
// bit (0x40); off, neither that bit nor the obstacle bit (0x10). The option
// is read whenever the node sets the ground type.
//
// Settled here: destroying a collider takes one entry of its section off
// the drawing list, so a second collider sharing the section is still
// drawn.
class CameraCollider : public TandrelPlatform {
public:
    static constexpr uint32_t kCameraCollisionBit = 0x40;
    static constexpr uint32_t kObstacleBit = 0x10;

    static mud::Platform* newCameraCollider(const mud::PlatformInit& init);

    explicit CameraCollider(const mud::PlatformInit& init);
    ~CameraCollider() override;

    void setGroundType(const twig::GroundType& g) override;
};

// The one task that, under "show camera collision geometry", queues the
// camera colliders' triangles for debug drawing each frame.
class CameraGeometryRenderer : public bent::Task {
public:
    CameraGeometryRenderer(bent::Scheduler* on, int bucket);
    ~CameraGeometryRenderer() override = default;

    void updateTask() override;

    // The triangles queued by the latest update.
    int queuedTriangles = 0;
    std::list<const twig::CollisionSectionResource*> sections;
};

// Made on first use, on the game scheduler of the simulation; null
// without one.
CameraGeometryRenderer* camGeoRenderer();

}  // namespace game
