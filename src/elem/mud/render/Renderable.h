#pragma once

#include <cstdint>

#include "elem/bent/geometry/BoundingBox.h"

namespace rancid {
class Light;
}

namespace mud {

class Cell;
class Shadow;
struct RenderableInfo;

// Render-pass mask bits; the same values are the pass argument of
// renderSelf.
enum RenderPassBits : uint32_t {
    RENDER_PASS_OPAQUE = 0x1,
    RENDER_PASS_DIRTY = 0x2,
    RENDER_PASS_TRANSPARENT = 0x4,
    RENDER_PASS_GLOW_OPAQUE = 0x10,
    RENDER_PASS_GLOW_TRANSPARENT = 0x20,
    RENDER_PASS_SILHOUETTE = 0x40,
    RENDER_PASS_PORTAL = 0x80,
    RENDER_PASS_EXTENTS_CHANGED = 0x200,
    RENDER_PASS_GUARD_BAND = 0x1000,
    RENDER_PASS_CASTS_SHADOW = 0x2000,
};

// Base of everything drawn. Registered with the cells it touches through
// the cell-portal graph; a subclass unregisters it before this destructor
// runs.
class Renderable {
public:
    Renderable() = default;
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;
    virtual ~Renderable();

    // Never fades by default.
    virtual float getMaxDistance();
    // 0: the caller's cell list stands.
    virtual int getCells(Cell*** cells);
    virtual void setAlpha(float alpha);
    virtual void setLODAlpha(float alpha);
    // True for the effect drawables that belong to this one.
    virtual bool isDrawableEffect(Renderable* other);
    virtual int getObjectType();
    // Added to the sort distance.
    virtual float getSortOffset() const;
    // The sort key of the opaque lists.
    virtual int getShaderHandle();
    virtual void setupRender(const RenderableInfo& info);
    virtual void renderSelf(int pass, const RenderableInfo& info);
    virtual void renderSelf(int pass);
    virtual const bent::BoundingBox& getRenderExtents() const = 0;
    virtual bool isACritter();
    virtual bool receivesShadows();

    // The frame in which the traversal last listed the drawable.
    int frameStamp = -1;
    // The shadow this drawable casts, if any.
    Shadow* ownShadow = nullptr;
    // Lights of its own, made by subclasses lit in the cell-lighting mode.
    rancid::Light* privateLights[4] = {nullptr, nullptr, nullptr, nullptr};
    // The level-of-detail fade.
    float fadeAlpha = 1.0f;
    uint32_t renderPassMask = RENDER_PASS_OPAQUE | RENDER_PASS_EXTENTS_CHANGED;
    // The world extents as last taken by the traversal.
    bent::BoundingBox bounds;
};

}  // namespace mud
