/*
 * Runs a particle effect through three entry points: emission, simulation and drawing. The first
 * two walk the component array and let the enabled components act on the shared block; drawing
 * hands the block's live range to the renderer. updatesSinceDrawn ties them together: simulation
 * raises it, drawing clears it, and once it passes gRenderUpdateCutoff the first two leave the
 * particles alone. init has to come before addComponent, since it makes the array the components
 * go into.
 */
#include "elem/mud/particles/PSystem.h"

#include <cfloat>

#include "elem/bent/memory/Heap.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/particles/PRenderer.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Transform.h"

int gRenderUpdateCutoff = 60;

namespace mud {

PSystem::PSystem(bent::Scheduler* s)
    : scheduler(s),
      components(nullptr),
      componentCount(0),
      componentCapacity(0),
      renderer(nullptr),
      lastEmitFrame(s != nullptr ? s->currentFrame : 0),
      lastUpdateFrame(lastEmitFrame),
      updatesSinceDrawn(0),
      active(true),
      boundsValid(false),
      boundsFixed(false),
      largestScale(1.0f) {}

PSystem::~PSystem() { bent::bent_free(components); }

// A count of zero keeps the present array and just sets up the block; a failed allocation returns
// before the block is touched.
bool PSystem::init(int maxParticles, int n) {
    if (n < 0) n = 0;
    if (n != 0) {
        bent::bent_free(components);
        components = static_cast<PComponent**>(
            bent::bent_malloc(unsigned(n) * unsigned(sizeof(PComponent*)), -1, __FILE__, __LINE__));
        componentCount = componentCapacity = 0;
        if (components == nullptr) return false;
        componentCapacity = n;
    }
    block.init(maxParticles);
    return true;
}

bool PSystem::addComponent(PComponent* c) {
    if (c == nullptr || componentCount >= componentCapacity) return false;
    components[componentCount++] = c;
    return true;
}

void PSystem::sortComponents() {
    // Insertion sort: few components, and equal orders keep their places.
    for (int i = 1; i < componentCount; ++i) {
        PComponent* c = components[i];
        int k = c->getSortOrder();
        int j = i;
        for (; j > 0 && components[j - 1]->getSortOrder() > k; --j)
            components[j] = components[j - 1];
        components[j] = c;
    }
}

// The subtraction is unsigned, so the delta stays right when the frame counter wraps.
float PSystem::getEmitDelta() const {
    return float(scheduler->currentFrame - lastEmitFrame) * scheduler->frameSeconds;
}

float PSystem::getUpdateDelta() const {
    return float(scheduler->currentFrame - lastUpdateFrame) * scheduler->frameSeconds;
}

void PSystem::addParticle(const bent::Vec3f& position, const bent::Vec3f& velocity) {
    Particle *first, *end;
    block.getEmitRange(1, &first, &end);
    // An empty range means the block had no record to give; the particle is then silently dropped.
    if (first == end) return;
    first->position = position;
    first->velocity = velocity;
    first->age = 0.0f;
    first->scale = 1.0f;
    first->depthKey = 0.0f;
}

void PSystem::emitParticles() {
    if (running()) {
        for (int i = 0; i < componentCount; ++i)
            if (components[i]->enabled) components[i]->emit(&block, this);
        if (!boundsFixed) boundsValid = false;
    }
    // Advanced even while frozen, so the first pass after a thaw does not get the whole frozen
    // stretch as its delta.
    lastEmitFrame = scheduler->currentFrame;
}

void PSystem::updateParticles() {
    if (running()) {
        for (int i = 0; i < componentCount; ++i)
            if (components[i]->enabled) components[i]->sink(&block, this);
        for (int i = 0; i < componentCount; ++i)
            if (components[i]->enabled) components[i]->manipulate(&block, this);
        // The order matters only to drawing, so a system that has already run two or more passes
        // undrawn skips the sort.
        if (updatesSinceDrawn <= 1 && renderer != nullptr && renderer->isDepthSort()) {
            // The frame camera's view direction, carried into system space.
            const Camera* cam = g_sim != nullptr && g_sim->cameraStack != nullptr
                                    ? g_sim->cameraStack->getActiveCamera()
                                    : nullptr;
            if (cam != nullptr) {
                bent::Vec3f view = -cam->getOrient().transformZAxis();
                bent::Vec3f f = getInverse().transformVector(view).normalized();
                renderer->doDepthSort(block.begin(), block.end(), f);
            }
        }
        if (!boundsFixed) boundsValid = false;
    }
    lastUpdateFrame = scheduler->currentFrame;
    ++updatesSinceDrawn;
}

void PSystem::renderSelf() {
    // Cleared ahead of the early return, so a draw request lifts the cutoff even when nothing can
    // be drawn.
    updatesSinceDrawn = 0;
    if (!active || renderer == nullptr || !renderer->enabled) return;
    rancid::setWorldMatrix(transform);
    bent::Vec3f eye = rancid_internals::g_cameraMatrix.getTranslation();
    // The bounds may be stale here: make them current before clamping.
    bent::BoundingBox box;
    calculateExtents(&box);
    if (!box.isEmpty()) {
        // Eye and box are both in world space. Clamping each axis moves an outside eye to the
        // nearest point of the box: with x bounds 2 to 5, an eye at x = 9 becomes 5 and one at x =
        // 3 stays.
        for (int a = 0; a < 3; ++a) {
            if (eye[a] < box.min[a]) eye[a] = box.min[a];
            if (eye[a] > box.max[a]) eye[a] = box.max[a];
        }
    }
    renderer->render(block.begin(), block.end(), getUpdateDelta(), largestScale, eye);
}

void PSystem::calculateExtents(bent::BoundingBox* out) const {
    if (boundsFixed) {
        *out = bounds;
        return;
    }
    if (!boundsValid) {
        bent::BoundingBox local;
        float sMax = 0.0f;
        for (const Particle* p = block.begin(); p != block.end(); ++p) {
            if (p->scale > sMax) sMax = p->scale;
            local.addPoint(p->position);
        }
        boundsValid = true;
        if (renderer != nullptr && !local.isEmpty()) {
            // Positions alone ignore the particles' size, so the box grows by half the largest: a
            // maximum size of 2 at scale 1.5 adds 1.5 on each side. Done in system space, so the
            // transform below scales the margin too.
            float g = renderer->getMaxSize() * sMax * 0.5f;
            local.min -= bent::Vec3f(g, g, g);
            local.max += bent::Vec3f(g, g, g);
        }
        local.calculateTransformedBox(transform, &bounds);
    }
    *out = bounds;
    for (int i = 0; i < componentCount; ++i) {
        const PComponent* c = components[i];
        // Emitter positions go into the caller's copy and not the cached bounds, so they are read
        // afresh on each call that gets here.
        if (c->isEmitter()) out->addPoint(c->getTransform().transformPoint(c->getLocalPosition()));
    }
}

}  // namespace mud
