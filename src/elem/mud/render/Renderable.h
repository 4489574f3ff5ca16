#pragma once

#include <cstdint>

#include "elem/bent/core/Circular.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/rancid/lighting/Light.h"

namespace mud {

class Cell;
class GameShader;
class Thing;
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

// Base of everything drawn: its bounds, the passes it takes part in, the
// shadows that fall on it and the lights that light it.
//
// Settled here:
// - The fade alpha starts at 1 (never faded), as level meshes set it.
// - addShadow answers true only when the shadow was newly added, so a
//   caller that then lists the drawable as a receiver never lists it
//   twice, nor for a shadow it does not hold.
// - getLights: ambient and directional lights light everything in range
//   (their range is unbounded); only point lights are tested against the
//   bounds. An intensity that is not finite counts as the strongest.
// - The lighting blend weight is clamped to 0..1; a blended direction that
//   comes out zero keeps the new direction.
// - The drawable leaves every cell it is registered with when it is
//   destroyed, so no cell entry outlives it (subclasses may still leave
//   them first).
class Renderable {
public:
    static constexpr int kMaxShadows = 10;
    static constexpr int kMaxSelectedLights = 5;
    static constexpr int kPrivateLights = 4;
    // Seconds of the lighting blend after a cell change.
    static constexpr float kBlendSeconds = 5.0f;

    Renderable();
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;
    virtual ~Renderable();

    // Never fades by default.
    virtual float getMaxDistance();
    // 0: the caller's cell list stands.
    virtual int getCells(Cell*** cells);
    virtual void setAlpha(float alpha);
    virtual void setLODAlpha(float alpha);
    // True for the effect drawables that belong to this one, so that its
    // shadow does not fall on them.
    virtual bool isDrawableEffect(Renderable* other);
    // The private lights while "render/use new lighting" is on and they
    // exist, else the selected lights.
    virtual rancid::Light** getLightIndices();
    virtual int getLightCount();
    // Identity in the base; characters answer their facing.
    virtual bent::Quat4f getOrient() const;
    virtual int getObjectType();
    // Added to the sort distance.
    virtual float getSortOffset() const;
    // The sort key of the opaque lists.
    virtual int getShaderHandle();
    virtual void setupRender(const RenderableInfo& info);
    virtual void renderSelf(int pass, const RenderableInfo& info);
    virtual void renderSelf(int pass);
    // Draws with a given material (projected shadows).
    virtual void renderSelfShader(int pass, GameShader* shader);
    virtual const bent::BoundingBox& getRenderExtents() const = 0;
    // Chooses the selected lights from the cells' light lists and the
    // static lights.
    virtual void getLights(Cell** cells);
    virtual bool isACritter();
    virtual bool receivesShadows();
    // The thing this drawable is, for drawables that are things (the
    // single-shadow mode follows the caster's thing); null in the base.
    virtual Thing* getThing();
    // A key that changes whenever what the silhouette pass draws of this
    // drawable changes (its pose, place and alpha), so that its shadow's
    // texture can be kept while the key stands; false (the base) when it
    // cannot tell, and the texture is drawn every frame.
    virtual bool getSilhouetteKey(uint64_t* key);

    // False for a character's shadow on a character, for a shadow already
    // held and when ten are held; true when it was added (sets 0x2).
    bool addShadow(Shadow* s);
    // Sets 0x2 when it was held.
    void removeShadow(Shadow* s);
    // Gathers the shadows of the cells that fall on the drawable.
    void updateLightsAndShadows(Cell** cells);
    // Fills the private lights from the cell's lighting, blending across a
    // change of cell.
    void updateTandrelLighting(Cell* cell);

    // The frame in which the traversal last listed the drawable.
    int frameStamp = -1;
    Shadow* shadows[kMaxShadows] = {};
    int shadowCount = 0;
    int selectedLightCount = 0;
    rancid::Light* selectedLights[kMaxSelectedLights] = {};
    float selectedIntensities[kMaxSelectedLights] = {};
    // The shadow this drawable casts, if any. Cells take it with the
    // drawable and drop it when the drawable leaves them, so a subclass
    // that deletes it leaves its cells (or clears this) first.
    Shadow* ownShadow = nullptr;
    // Lights of its own, made by subclasses lit in the cell-lighting mode.
    rancid::Light* privateLights[kPrivateLights] = {};
    // The private lights as they were when the drawable changed cell.
    rancid::Light snapshotLights[kPrivateLights];
    int privateLightCount = 0;
    int snapshotLightCount = 0;
    Cell* lightingCell = nullptr;
    float blendTimeLeft = 0.0f;
    // The level-of-detail fade.
    float fadeAlpha = 1.0f;
    uint32_t renderPassMask = RENDER_PASS_OPAQUE | RENDER_PASS_EXTENTS_CHANGED;
    // The world extents as last taken by the traversal.
    bent::BoundingBox bounds;
    // Ring of the drawable's cell entries (CellEntry::ownerNode).
    bent::Circular cellEntries;
};

}  // namespace mud
