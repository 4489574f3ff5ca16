/*
 * Drives a particle system from a scheduled task and draws it on request. The task takes the time
 * since its last run off two countdowns, runs whichever passes have come due, refreshes the
 * extents and sleeps until the nearer countdown ends. Drawing checks pass and distance before it
 * calls the system, and that call is also what keeps the simulation from freezing. Registration in
 * the portal graph follows the cell set, from setRendererCells to the destructor.
 */
#include "elem/mud/particles/ParticleThing.h"

#include <cfloat>
#include <cmath>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/particles/PSystem.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Sim.h"

namespace mud {

namespace {

bent::DebugOption s_noParticles("no particles [on load]", 0, 0, 2);

CellPortalGraph* portalGraph() {
    return g_sim != nullptr && g_sim->renderer != nullptr ? g_sim->renderer->cellPortalGraph
                                                          : nullptr;
}

// Rounds down but gives at least one frame: at 60 ticks a second, 0.06 s is 3.6 and becomes 3. The
// negated test also sends NaN and negative times to 1.
int framesFor(float seconds) {
    float f = seconds * g_updateTicksPerSecond;
    if (!(f >= 1.0f)) return 1;
    // Has to precede the cast, because converting a float too large for an int is undefined.
    if (f >= float(ParticleThing::kMaxSleepFrames)) return ParticleThing::kMaxSleepFrames;
    return static_cast<int>(f);
}

}  // namespace

ParticleThing::ParticleThing(PSystem* s)
    : system(s),
      emitCountdown(1.0f / 60.0f),
      updateCountdown(1.0f / 15.0f),
      emitDelta(1.0f / 60.0f),
      updateDelta(1.0f / 15.0f),
      sortOffset(0.0f),
      maxDistance(FLT_MAX),
      lastFrame(0) {
    renderPassMask = RENDER_PASS_TRANSPARENT;
    setScheduler(system->scheduler);
    setBucket(kBucket);
    lastFrame = system->scheduler->currentFrame;
    scheduleWithin(emitCountdown < updateCountdown ? emitCountdown : updateCountdown, false);
}

ParticleThing::~ParticleThing() {
    if (CellPortalGraph* g = portalGraph())
        for (twig::CellID id : cells) g->unregisterRenderable(this, id);
    cells.clear();
    delete system;
    system = nullptr;
}

// With onlyIfLater, a wake that is already as early or earlier stands. At frame 100 with a wake
// set for 130, a request of 4 ticks moves it to 104, while one of 40 ticks changes nothing.
void ParticleThing::scheduleWithin(float seconds, bool onlyIfLater) {
    bent::Scheduler* s = getScheduler();
    if (s == nullptr) return;
    unsigned ticks = static_cast<unsigned>(framesFor(seconds));
    if (onlyIfLater && isScheduled() && getFrame() <= s->currentFrame + ticks) return;
    if (isScheduled()) unschedule();
    scheduleAt(s->currentFrame + ticks);
}

void ParticleThing::setEmitDelta(float d) {
    if (!(d > 0.0f) || !std::isfinite(d)) return;
    emitDelta = d;
    // A shorter interval takes effect at once; a longer one waits until the running countdown has
    // ended.
    if (emitCountdown > d) emitCountdown = d;
    scheduleWithin(d, true);
}

void ParticleThing::setUpdateDelta(float d) {
    if (!(d > 0.0f) || !std::isfinite(d)) return;
    updateDelta = d;
    if (updateCountdown > d) updateCountdown = d;
    scheduleWithin(d, true);
}

void ParticleThing::setTransform(const bent::Mat4f& m) {
    system->setTransform(m);
    recalcExtents();
}

void ParticleThing::recalcExtents() {
    system->calculateExtents(&extents);
    // The cells take the new extents at their next traversal.
    renderPassMask |= RENDER_PASS_EXTENTS_CHANGED;
}

void ParticleThing::setRendererCells(const twig::CellSet& set) {
    CellPortalGraph* g = portalGraph();
    // The old cells must be left before the set is overwritten, since it is the record of where
    // this thing is registered.
    if (g != nullptr)
        for (twig::CellID id : cells) g->unregisterRenderable(this, id);
    cells = set;
    if (g != nullptr)
        for (twig::CellID id : cells) g->registerRenderable(this, id);
}

void ParticleThing::updateTask() {
    // Frozen for good: the task is not scheduled again.
    if (s_noParticles.get() != 0) return;
    bent::Scheduler* s = getScheduler();
    float elapsed = float(s->currentFrame - lastFrame) * s->frameSeconds;
    lastFrame = s->currentFrame;
    emitCountdown -= elapsed;
    updateCountdown -= elapsed;
    // The small tolerance absorbs rounding left by repeated subtraction, which could otherwise
    // delay a pass by a frame. The countdown restarts at the full interval, so a late wake runs
    // one pass and does not catch up; the system measures the real gap from its own last frames.
    if (emitCountdown <= 0.00001f) {
        emitCountdown = emitDelta;
        system->emitParticles();
    }
    if (updateCountdown <= 0.00001f) {
        updateCountdown = updateDelta;
        system->updateParticles();
    }
    recalcExtents();
    scheduleWithin(emitCountdown < updateCountdown ? emitCountdown : updateCountdown, false);
}

void ParticleThing::renderAtDistance(int pass, float sortDistance) {
    // Written as a negated comparison so that a NaN distance is not drawn.
    if (pass != RENDER_PASS_TRANSPARENT || !(sortDistance <= maxDistance)) return;
    system->renderSelf();
}

void ParticleThing::renderSelf(int pass, const RenderableInfo& info) {
    renderAtDistance(pass, info.sortDistance);
}

// Without the list entry there is no distance to keep to.
void ParticleThing::renderSelf(int pass) { renderAtDistance(pass, 0.0f); }

bent::Quat4f ParticleThing::getOrient() const {
    bent::Quat4f q;
    q.setFromMatrixUScale(system->getTransform());
    return q;
}

}  // namespace mud
