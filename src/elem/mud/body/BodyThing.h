#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/world/RenderableThing.h"
#include "elem/resdata/CellSet.h"

namespace mud {

class Body;
class EffectDriver;

// A thing in the world that shows one body: loaded by name, placed by its
// node, animated once per tick on the game scheduler and drawn in the
// opaque, translucent and silhouette passes at the finest level of detail.
class BodyThing : public RenderableThing {
public:
    BodyThing();
    ~BodyThing() override;

    // The resource is the name up to its last "/body" (all of it when there
    // is none); true when a body was made.
    bool loadBody(const char* name);
    void clearBody();
    // False without a body or without a "banm" of that name.
    bool setAnim(const char* name, unsigned flags);
    void clearAnims();
    void setWorldMatrix(const bent::Mat4f& m, const twig::CellSet& cells);
    void setEffectDriver(EffectDriver* d);
    void recalcExtents();
    void updateLights();
    static void registerLoadNotification(void (*notify)(const char*));

    void updateTask() override;
    void getWorldMatrix(bent::Mat4f* out) const { *out = worldMatrix; }
    void setLODAlpha(float alpha) override { lodAlpha = alpha; }
    void renderSelf(int passMask, const RenderableInfo& info) override;
    const bent::BoundingBox& getRenderExtents() const override { return extents; }
    bool isACritter() override { return true; }

    Body* getBody() const { return body; }

    bent::Mat4f worldMatrix;
    Body* body = nullptr;
    bent::WeakPtr<EffectDriver> effectDriver;
    float lodAlpha = 1.0f;
    bent::BoundingBox extents;
    uint32_t lightingFrame = 0xffffffffu;

    static void (*s_defaultLoadNotifier)(const char*);

private:
    void refreshLighting();
};

}  // namespace mud
