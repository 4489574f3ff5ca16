#pragma once

#include <vector>

#include "main/inventions/Projectile.h"

namespace bent {
struct CollisionResult;
}
namespace mud {
class Renderable;
}

namespace game {

// The seamstress's yarn: a projectile that bounces off what it meets
// "numBounces" times (hurting it each time), then fades out over
// "fadeTime" seconds while it bounces on, hurting only with "hurtOnFade".
// Each bounce off the world keeps "elasticity" of the speed. The bopper's
// face bats it back at full speed, and from then on it is the child's.
// Keys of its record in the "projectiles" table; its radius is half the
// record's size.
//
// Settled here:
// - An impact hurts as the plain projectile does: the kind's damage, hit
//   id -1, damage type 7 (1 once the ball is a squad member's), toward
//   the ball's travel, sent by the ball's owner.
// - "numBounces" is held to 0 .. kMaxBounces (a negative count would
//   never fade); a "fadeTime" not above 0 (or not finite) ends the ball at
//   its first fading frame.
// - The bopper counts only while the ball moves toward its face, so a
//   ball batted back is not caught again on the next frame; a frame
//   without travel is never caught.
class YarnBall : public Projectile {
public:
    static constexpr int kMaxBounces = 16;
    static constexpr const char* kBopperName = "bopper";
    static constexpr const char* kBopperMarker = "m_marker";

    YarnBall(const bent::Vec3f& position, mud::Cell* cell, const bent::Vec3f& velocity,
             const bent::Vec3f& acceleration, mud::Thing* owner);
    ~YarnBall() override;

    // A new effect from the kind, then the bounce keys of its record.
    void init(ProjectileData* kind, int effectFlags, int lifetimeTicks);
    // The bounce keys of the named record of the "projectiles" table.
    void readBounceSettings(const char* record);

    void registerEffectRenderable(mud::Renderable* r) override;
    void deregisterEffectRenderable(mud::Renderable* r) override;
    void updateTask() override;
    void onImpact(const mud::SimCollisionResult& hit) override;
    void makeBallBounce(const bent::CollisionResult& contact, float elasticity);
    bool findBopperMuzzleCollison(bent::CollisionResult* out) const;
    // The bopper test on a given path and face (what findBopperMuzzleCollison
    // asks once it found the bopper).
    bool meetsFace(const bent::Vec3f& marker, const bent::Vec3f& origin, float faceRadius, float dt,
                   bent::CollisionResult* out) const;
    float radius() const;

    float fadeTime = 0.5f;
    float fadeRemaining = 0.5f;
    float elasticity = 0.5f;
    int bouncesLeft = 1;
    bool hurtOnFade = true;
    std::vector<mud::Renderable*> renderables;
};

}  // namespace game
