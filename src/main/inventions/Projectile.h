#pragma once

#include <memory>
#include <string>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectDriver.h"

namespace mud {
class Cell;
class EffectHandle;
class Thing;
struct SimCollisionResult;
}  // namespace mud

namespace game {

class Projectile_Goo;

// A kind of projectile: a record of the script table "projectiles"; its
// name is also the path of the effect graph the projectile shows.
struct ProjectileData {
    // Reads every record of the table (a missing table: no kinds).
    static void init();
    static ProjectileData* find(const char* name);
    static void clear();

    std::string name;
    std::string wallHit;
    std::string critterHit;
    int damage = 0;
    float size = 0.0f;
    // Divides the launch impulse: above 0.
    float mass = 1.0f;
    int ignoreCollisionTicks = 0;
    float collisionRadius = 0.0f;
    // How long goo sticks, in ticks.
    float stickDuration = 40.0f;
    // The inhaler's shots: the share of speed kept per tick once falling,
    // and how far they fly straight.
    float dragCoefficient = 0.8f;
    float maxDistance = 10.0f;
    // Balls fired at a fixed elevation: its degrees, and the pull they fall
    // under (its sign as written; users take its size).
    float launchAngle = 22.5f;
    float gravity = 5.0f;
};

// Anything that flies on its own once released: it moves one tick at a
// time under a constant acceleration, drives and places its look, tests the
// world along its path and, on impact, damages what is near, plays a hit
// effect and goes.
//
// A projectile that stopped (its look ended, or stop was called) deletes
// itself on its next tick instead of staying until the level unloads. The
// scheduler allows a task to delete itself from its own run.
class Projectile : public mud::EffectDriver, public bent::Task {
public:
    static constexpr int kBucket = 5;

    // A plain projectile, not yet moving; the velocity is an impulse.
    static Projectile* make(const bent::Vec3f& position, mud::Cell* cell,
                            const bent::Vec3f& velocity, const bent::Vec3f& acceleration,
                            mud::Thing* owner);
    Projectile(const bent::Vec3f& position, mud::Cell* cell, const bent::Vec3f& velocity,
               const bent::Vec3f& acceleration, mud::Thing* owner);
    ~Projectile() override;

    // The launch velocity (for mass 1) that reaches `to` from `from` at the
    // pitch `angle` (radians) under `gravity`. Without a solution (out of
    // reach, straight up or down, a vertical angle, no gravity) it is zero
    // and `solved`, when given, is false.
    static bent::Vec3f calcImpulse(const bent::Vec3f& from, const bent::Vec3f& to, float angle,
                                   float gravity, bool* solved = nullptr);
    // Deletes every live projectile (the level unloads).
    static void cleanup();
    static int liveCount();
    // True when goo is a goo projectile not yet deleted; a pointer that a
    // message carries is checked here before anything holds it.
    static bool isLiveGoo(const Projectile_Goo* goo);
    // The goo this projectile is, or null.
    virtual Projectile_Goo* isGoo() { return nullptr; }

    void getEffectCells(twig::CellSet* cells) const override;
    void updateTask() override;

    virtual void updateEffectOrigin();
    virtual void onImpact(const mud::SimCollisionResult& hit);
    virtual void onTimeOut();
    // Binds the kind and starts flying; nothing happens without data.
    virtual void initWithEffectHandle(mud::EffectHandle* handle, ProjectileData* kind,
                                      int effectFlags, int lifetimeTicks);
    virtual void stop();
    void destroy();

    // Homing, which nothing in the game starts: the projectile steers toward
    // the point where it found its target (never gaining speed), and only
    // that target, held weakly, can stop it (after the grace ticks).
    bool findTarget(float radius);
    void trackTarget(mud::Thing* thing, int graceTicks);
    void track();

    void calcMatrix(bent::Mat4f* out, const bent::Vec3f& direction) const;
    void createWallHitEffect(const bent::Vec3f& direction) const;
    void createCritterHitEffect(const bent::Vec3f& direction) const;

    ProjectileData* data = nullptr;
    mud::Cell* cell;
    mud::EffectHandle* effect = nullptr;
    bent::Vec3f position;
    bent::Vec3f velocity;
    bent::Vec3f acceleration;
    int tracking = 0;
    bent::WeakPtr<mud::Thing> owner;
    bent::WeakPtr<mud::Thing> target;
    bent::Vec3f targetPoint;
    int hasLifetime = 0;
    unsigned expiryFrame = 0;
    int targetGrace = 0;
    int ignoreCollisions = 0;
    int stopped = 0;
    float collisionRadius = 0.0f;
    int damage = 1;

private:
    void createHitEffect(const std::string& name, const bent::Vec3f& direction) const;
};

}  // namespace game
