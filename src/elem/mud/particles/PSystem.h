#pragma once

#include <cstdint>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/geometry/BoundingBox.h"
#include "elem/mud/particles/PLocator.h"
#include "elem/mud/particles/PPool.h"

// Simulation passes a system may run undrawn before it freezes
// ("-particlerunup").
extern int gRenderUpdateCutoff;

namespace mud {

class PRenderer;

// A particle effect: a placed frame with an ordered list of components, a
// renderer and a block of pool records. Components and renderer belong to
// the node graph that made them; the system owns its array and its block.
class PSystem : public PLocator {
public:
    explicit PSystem(bent::Scheduler* scheduler);
    // Frees the array (not the components) and gives the block back.
    ~PSystem() override;

    // False when the array cannot be allocated. The limit is cut to
    // 0..pool size.
    bool init(int maxParticles, int componentCount);
    // False, adding nothing, when the array is full.
    bool addComponent(PComponent* c);
    // Ascending sort order, stable.
    void sortComponents();
    void setRenderer(PRenderer* r) { renderer = r; }

    void emitParticles();
    void updateParticles();
    // Draws (the particle thing calls it in the transparent pass).
    void renderSelf();
    void calculateExtents(bent::BoundingBox* out) const;

    float getEmitDelta() const;
    float getUpdateDelta() const;
    void addParticle(const bent::Vec3f& position, const bent::Vec3f& velocity);

    PBlock* getBlock() { return &block; }
    int getComponentCount() const { return componentCount; }
    PComponent* getComponent(int i) const { return components[i]; }

    bent::Scheduler* scheduler;
    PBlock block;
    PComponent** components;
    int componentCount;
    int componentCapacity;
    PRenderer* renderer;
    uint32_t lastEmitFrame;
    uint32_t lastUpdateFrame;
    int updatesSinceDrawn;
    bool active;
    mutable bent::BoundingBox bounds;
    mutable bool boundsValid;
    bool boundsFixed;
    // The largest scale an emitter gives a particle; handed to the renderer.
    mutable float largestScale;

private:
    bool running() const { return active && updatesSinceDrawn <= gRenderUpdateCutoff; }
};

}  // namespace mud
