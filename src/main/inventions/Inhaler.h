#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/world/Message.h"
#include "main/inventions/BonedInvention.h"

namespace mud {
class Camera;
struct SimCollisionResult;
}  // namespace mud

namespace game {

class Inhalable;
struct InventionData;
struct ProjectileData;

// The eldest child's ranged gadget and the base of the bag, popper and
// ocular: an exhale fires an apple from the body's "funnel" node at the
// targeter's attack target, along the muzzle, or at the reticle in first
// person; a thing right in front takes the hit at once. It is active while
// its refire timer runs.
//
// Settled here:
// - First person means a first-person camera on top of the stack while
//   the globals' first-person word is set; with any other camera (or
//   none) the family aims and places its muzzle as outside first person.
// - The targeter's range, cone and height are claimed while it lives and
//   given back only while its claim is in force.
// - Without the projectile kind of its shot, an exhale fires nothing and
//   hits nothing (reported once).
// - A shot starts in the cell its launch point lies in, walked from the
//   child's cell.
// - The message to the target is a plain type 35, below the critter-state
//   messages' tagged range, so no critter-state control takes it for one
//   of its own.
class Inhaler : public BonedInvention, public bent::Task, public mud::MessageHandler {
public:
    static constexpr int kInhaledAtMessage = 35;
    static constexpr float kAimHeight = 3.0f;
    static constexpr int kShotLifetime = 60;
    static constexpr unsigned kProbeMask = 0x10;

    Inhaler(Critter* owner, const char* name = "inhaler");
    ~Inhaler() override;

    static Invention* newInhaler(Critter* owner, const char* name);
    // The first-person camera in force, or null.
    static mud::Camera* firstPersonView();
    static InventionData* data();

    void getEffectOrigin(bent::Mat4f* out) const override;
    void show() override;
    void onInput(bent::ControllerState&) override {}
    void activate() override;
    void deactivate() override {}
    bool isActive() override { return isScheduled(); }
    bool canActivate() override { return !(refireTimer > 0.0f); }
    void setOpacity(float opacity) override { Invention::setOpacity(opacity); }
    void setAnim(int animId, unsigned int flags) override {
        BonedInvention::setAnim(animId, flags);
    }
    virtual void exhale();
    void updateTask() override;
    void onMessage(const mud::Message&) override {}

    void findMuzzle(bent::Mat4f* out);
    // True when the space in front of the muzzle is clear.
    bool probeExhale(mud::SimCollisionResult& result);
    void setInhalable(Inhalable* held);
    void inhale(mud::Thing* thing);
    bent::Vec3f calcImpulse(const bent::Vec3f& target, float angle, float gravity);

    float refireTimer = 0.0f;
    Inhalable* inhalable = nullptr;
    int targeterClaim = 0;

protected:
    // Fires the kind from the launch point, or hits what blocks the muzzle.
    void shoot(const char* kindName, const bent::Vec3f& launch, const bent::Vec3f& velocity);
    void setShownOpacity();
};

// Registers the inhaler family with the invention factory and makes their
// game-state values.
void registerInhalerTypes();

}  // namespace game
