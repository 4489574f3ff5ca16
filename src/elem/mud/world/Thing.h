#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/geometry/BooTree.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/DualMat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/CellSet.h"

namespace game {
class Critter;
}

namespace twig {
struct FogInfo;
struct TwigCollisionResult;
}  // namespace twig

namespace mud {

class Cell;
class EffectGraph;
class Platform;
struct Message;
struct MovingSphereCollisionData;
struct SimCollisionResult;

// What a camera learns of a thing.
struct CameraTargetInfo {
    bent::Vec3f position;
    bent::Quat4f orientation;
    uint32_t words[2] = {0, 0};
    // Critters set it while their target point sits below the height of
    // their last ground contact (crouched, squashed).
    int32_t lowered = 0;
};

// Base of every object in the world. A thing is its own leaf in the
// simulation's thing tree (found by no query while its box is empty), has a
// task on the game scheduler that it schedules when it wants updates, a
// cell it is tracked in, and feature bits. It is not deleted where it is
// destroyed: destroyThing queues it for the end of the tick.
class Thing : public bent::BooLeaf, public bent::Task, public bent::Weakable {
public:
    // "thing"
    static constexpr uint32_t kDefaultFeatures = 0x4000000;
    // Message interest: what the player's action-button handler sends.
    static constexpr uint16_t kWantsActionButton = 0x1;
    static constexpr uint16_t kWantsJoystick = 0x2;

    // The simulation and its thing tree must exist.
    Thing();
    ~Thing() override;

    void updateTask() override;
    void abortTask() override;
    virtual void onCellChanged(Cell* old, Cell* now);
    virtual game::Critter* isCritter();
    virtual Platform* isPlatform();
    virtual bent::Vec3f worldToLocal(const bent::Vec3f& p) const;
    virtual bent::Vec3f localToWorld(const bent::Vec3f& p) const;
    // The centre of the thing's box.
    virtual bent::Vec3f getPos() const;
    virtual bent::Quat4f getOrient() const;
    virtual bent::Vec3f getVelocity() const;
    virtual bent::Vec3f getPointVelocity(const bent::Vec3f& p) const;
    virtual Thing* getFocus() const;
    virtual float getCollisionRadius() const;
    virtual bool isMovablePlatform() const;

    // True on a hit, with the result filled. The mask is the caller's
    // collision mask, for each kind of thing to read its own way.
    virtual bool collideMovingSphere(const MovingSphereCollisionData& data,
                                     SimCollisionResult* out) const;
    virtual bool containsPoint(Thing* asker, const bent::Vec3f& point, unsigned mask,
                               twig::TwigCollisionResult* out) const;
    // A box in its own frame: xf.mat takes it to the world, xf.inv back.
    virtual bool collideBox(const bent::BoundingBox& box, const bent::DualMat4f& xf, unsigned mask,
                            twig::TwigCollisionResult* out) const;
    virtual bool collideBox(const bent::BoundingBox& box, unsigned mask,
                            SimCollisionResult* out) const;
    virtual bool collideSphere(const bent::Vec3f& centre, float radius, unsigned mask,
                               SimCollisionResult* out) const;
    virtual bool collideSegment(const bent::Vec3f& a, const bent::Vec3f& b, unsigned mask,
                                SimCollisionResult* out) const;

    // False: the thing is no fog field.
    virtual bool getFieldFogParameters(twig::FogInfo* fog);
    virtual void getCameraTargetInfo(CameraTargetInfo* info) const;
    virtual EffectGraph* getContainingEffect();
    virtual void onMessage(const Message& message);
    // Queues the thing, once, for deletion after the tick.
    virtual void destroyThing();
    // How the end-of-tick purge deletes it: with the heap that made it.
    virtual void releaseThing() { delete this; }

    void setFeatures(uint32_t mask) { features = mask; }
    uint32_t getFeatures() const { return features; }

    // onCellChanged runs only when the cell differs.
    void setThingCell(Cell* cell);
    // Follows the portals from the current cell position to to.
    void moveCellPosition(const bent::Vec3f& to);
    void moveCellPosition(Cell* from, const bent::Vec3f& start, const bent::Vec3f& to);
    // Jumps: no portals walked.
    void warpCellPosition(const bent::Vec3f& to, Cell* cell);
    Cell* getThingCell() const { return currentCell; }
    const bent::Vec3f& getCellPosition() const { return cellPosition; }
    twig::CellID getCellId() const;

    Cell* currentCell = nullptr;
    // Where the cell is tracked from; also what cameras are told.
    bent::Vec3f cellPosition;
    uint32_t features = kDefaultFeatures;
    uint16_t messageInterest = 0;
};

}  // namespace mud
