#pragma once

#include <cstdint>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/world/RenderableThing.h"
#include "elem/resdata/CellSet.h"

namespace mud {

class PSystem;

// A particle system in the world: a thing whose task runs the system's
// emission and simulation passes on their own intervals, and a drawable
// in the cells it is registered in that draws the system in the
// transparent pass. It owns its system.
//
// Settled here: an interval becomes a frame count only after it is cut to
// kMaxSleepFrames, so a huge interval (1 / a tiny rate) still fits an int.
class ParticleThing : public RenderableThing {
public:
    static constexpr int kBucket = 10;
    static constexpr int kMaxSleepFrames = 1 << 20;

    explicit ParticleThing(PSystem* system);
    ~ParticleThing() override;

    void updateTask() override;

    // Non-positive or non-finite intervals are ignored.
    void setEmitDelta(float seconds);
    void setUpdateDelta(float seconds);
    void setTransform(const bent::Mat4f& m);
    void recalcExtents();
    void setRendererCells(const twig::CellSet& cells);

    // Draws the system in the transparent pass when sortDistance is at
    // most the maximum distance.
    void renderAtDistance(int pass, float sortDistance);
    void renderSelf(int pass, const RenderableInfo& info) override;
    void renderSelf(int pass) override;
    float getMaxDistance() override { return maxDistance; }
    const bent::BoundingBox& getRenderExtents() const override { return extents; }
    float getSortOffset() const override { return sortOffset; }
    int getObjectType() override { return 2; }
    bent::Quat4f getOrient() const override;

    PSystem* system;
    float emitCountdown;
    float updateCountdown;
    float emitDelta;
    float updateDelta;
    float sortOffset;
    float maxDistance;
    uint32_t lastFrame;
    twig::CellSet cells;
    bent::BoundingBox extents;

private:
    void scheduleWithin(float seconds, bool onlyIfLater);
};

}  // namespace mud
