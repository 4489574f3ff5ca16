#pragma once

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/mud/world/Thing.h"

namespace twig {
class CollisionSectionResource;
}

// The static collision of a level: one thing in the thing tree that hands
// the world's collision questions to the level's collision section, and
// keeps every swept move inside the world box.
class Map : public mud::Thing {
public:
    // Mask bit: "not the level map".
    static constexpr unsigned kNotTheMap = 0x800;

    explicit Map(const twig::CollisionSectionResource* collision);
    ~Map() override;

    bent::Vec3f getPos() const override;
    bent::Quat4f getOrient() const override;
    bool collideMovingSphere(const mud::MovingSphereCollisionData& data,
                             mud::SimCollisionResult* out) const override;
    bool containsPoint(mud::Thing* asker, const bent::Vec3f& point, unsigned mask,
                       twig::TwigCollisionResult* out) const override;
    bool collideBox(const bent::BoundingBox& box, const bent::DualMat4f& xf, unsigned mask,
                    twig::TwigCollisionResult* out) const override;
    bool collideBox(const bent::BoundingBox& box, unsigned mask,
                    mud::SimCollisionResult* out) const override;
    bool collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                       mud::SimCollisionResult* out) const override;
    bool collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                        mud::SimCollisionResult* out) const override;
    void onMessage(const mud::Message& message) override;

    // May be null: the map then only keeps movers inside the world.
    const twig::CollisionSectionResource* section;

    // The world box, +-8000 on every axis: the map's box in the thing tree
    // and the limit of swept moves.
    static const bent::BoundingBox s_the_bounds;
    // The map made last.
    static Map* s_theMap;
};

namespace mud {

// A new map of the section, handed to the simulation's thing cleaner, which
// deletes it when the level unloads.
Map* mapCreate(const twig::CollisionSectionResource* section);
Map* getCollisionMap();

// Checks collision data ("tern") as its file loads; see registerLoadChecks.
void installCollisionSectionLoadHook();

}  // namespace mud
