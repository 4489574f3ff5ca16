#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Thing.h"

namespace mud {
class Cell;
}

namespace game {

class Critter;

// A small thing lying in a level that the player collects by walking into
// it. Only movement queries asking for items (mask bit 0x80) meet it.
//
// A pickup happens once: the probe and the item handling can both touch an
// item in one tick before its deletion at the end of the tick, so the first
// pickup marks it and later touches and queries ignore it.
class Item : public mud::Thing {
public:
    static constexpr float kDefaultCollision = 0.5f;
    static constexpr uint32_t kItemFeature = 0x2;
    static constexpr uint32_t kItemQueryBit = 0x80;
    static constexpr uint32_t kItemContact = 0x8080;

    explicit Item(const char* typeName);
    ~Item() override;

    bent::Quat4f getOrient() const override { return orientation; }
    float getCollisionRadius() const override { return collisionRadius; }
    bool collideMovingSphere(const mud::MovingSphereCollisionData& data,
                             mud::SimCollisionResult* out) const override;
    using mud::Thing::collideBox;
    bool collideBox(const bent::BoundingBox& box, unsigned mask,
                    mud::SimCollisionResult* out) const override;
    void onMessage(const mud::Message& message) override;
    void destroyThing() override;

    // Touches the first item in the box from the critter's place down to a
    // little below her feet, as walking onto it does.
    static void touchItemUnderFoot(Critter* critter);

    virtual void onPickup(Critter* by) = 0;
    virtual void initEffect(const char* effectName);

    void setWorldTransform(const bent::Mat4f& m);
    void warp(const bent::Vec3f& position, mud::Cell* cell);
    void recalcExtents();
    void destroyEffect();
    bool isPickedUp() const { return pickedUp; }

    bent::FString<30> name;
    mud::EffectHandle effect;
    bent::Quat4f orientation;
    bent::Vec3f collisionOffset{0, 0, 0};
    float collisionRadius = kDefaultCollision;

protected:
    void getPose(bent::Mat4f* out) const;
    bool pickedUp = false;
};

// Makes an item by type name ("health", "ammo apple", "puzzle_0" and a
// digit); none for any other name.
bent::WeakPtr<Item> createItem(const bent::Vec3f& position, mud::Cell* cell,
                               const bent::Quat4f& orientation, const char* typeName, int index);
// As createItem; only the newest ten such items are kept.
bent::WeakPtr<Item> createDynamicItem(const bent::Vec3f& position, mud::Cell* cell,
                                      const bent::Quat4f& orientation, const char* typeName,
                                      int index);
void resetDynamicItemCount();

}  // namespace game
