/*
 * Holds the world state behind g_sim, finds nodes by name across the loaded graphs, and retires
 * effect graphs and things. The unload callbacks stop the live effect graphs whose resource starts
 * inside a memory range, and they return true only on a call that finds none there. Stopping does
 * not delete: a graph stays listed until it is done and deleteDoneEffectGraphs, the first step of
 * purge, takes it out.
 */
#include "elem/mud/world/Sim.h"

#include "elem/bent/data/FString.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/Thing.h"

namespace mud {

// The constructor does not set this; whoever creates the Sim does. Thing's constructor dies while
// it is null.
Sim* g_sim = nullptr;

float g_secondsPerUpdateTick = 0.0f;
float g_updateTicksPerSecond = 0.0f;
bool g_inUpdate = false;

bent::MallocAllocator Sim::s_highPriAllocator;
bent::MallocAllocator Sim::s_lowPriAllocator;

Sim::Sim()
    : levelName{},
      checkpointName{},
      gameScheduler(nullptr),
      menuScheduler(nullptr),
      cameraStack(nullptr),
      highPriEffectAllocator(&s_highPriAllocator),
      lowPriEffectAllocator(&s_lowPriAllocator),
      thingTree(nullptr),
      playerThing(nullptr),
      playerCritter(nullptr),
      fader(nullptr),
      renderer(nullptr),
      signals(new SimSignals()),
      levelGraph(nullptr),
      helpTextManager(nullptr),
      helpTextManagerDeleter(nullptr),
      helpTextEnable(nullptr),
      helpTextDisable(nullptr),
      controllerPulledTextManager(nullptr),
      thingCleaner(nullptr),
      sleepHandler(nullptr),
      aiCookieJar(nullptr),
      slowUnloadRange(nullptr),
      slowUnloadTries(0) {
    // Done in the body, when the members the unload callbacks read are already initialised.
    bent::MemoryListener::addGlobalListener(this);
}

Sim::~Sim() {
    delete signals;
    if (helpTextManager != nullptr && helpTextManagerDeleter != nullptr) {
        helpTextManagerDeleter(helpTextManager);
    }
    puppetMasters.removeNode();
}

void Sim::setLevelName(const char* name) { bent::strlcpy(levelName, name, sizeof levelName); }

twig::CellID Sim::getCellID(Cell* cell) const {
    if (renderer == nullptr || renderer->cellPortalGraph == nullptr) return twig::CellID::INVALID;
    return renderer->cellPortalGraph->getCellID(cell);
}

Cell* Sim::getCell(twig::CellID id) const { return getCell(static_cast<int>(id.id)); }

Cell* Sim::getCell(int id) const {
    if (renderer == nullptr || renderer->cellPortalGraph == nullptr) return nullptr;
    return renderer->cellPortalGraph->getCell(id);
}

namespace {

// The first non-null answer wins, so a level node hides an effect node of the same name.
template <class F>
Node* lookUp(const Sim& sim, const char* name, F ask) {
    if (name == nullptr) return nullptr;
    // Movie, text and splash levels have no level graph.
    if (sim.levelGraph != nullptr)
        if (Node* n = ask(*sim.levelGraph)) return n;
    for (EffectGraph* g : sim.liveEffectGraphs)
        if (Node* n = ask(*g)) return n;
    return nullptr;
}

// Tests only where the resource starts, against a half-open range: with start 0x1000 and size
// 0x100, 0x10FF is inside and 0x1100 is not. The a >= b test must stand beside the unsigned
// subtraction, which wraps for lower addresses.
bool inRange(const EffectGraph* g, const bent::MonitoredMemoryRange* r) {
    uintptr_t a = reinterpret_cast<uintptr_t>(g->getResource());
    uintptr_t b = reinterpret_cast<uintptr_t>(r->start);
    return g->getResource() != nullptr && a >= b && a - b < static_cast<uint32_t>(r->size);
}

}  // namespace

Node* Sim::getNodeByName(const char* name) const {
    return lookUp(*this, name, [name](const NodeGraph& g) { return g.getNodeByName(name); });
}

Node* Sim::getShapeNodeByName(const char* name) const {
    return lookUp(*this, name, [name](const NodeGraph& g) { return g.getShapeNodeByName(name); });
}

Node* Sim::getGlobalNode(const char* name) const {
    return lookUp(*this, name, [name](const NodeGraph& g) { return g.getGlobalNode(name); });
}

Node* Sim::getInputTransform(const char* name) const {
    return lookUp(*this, name, [name](const NodeGraph& g) { return g.getInputTransform(name); });
}

bool Sim::triggerNamedTeleport(const char* name) {
    if (name == nullptr || name[0] == '\0' || levelGraph == nullptr) return false;
    Node* n = levelGraph->getShapeNodeByName(name);
    // A node of another kind that bears the name counts as not found.
    PlayerLocationNode* p = n != nullptr ? n->isPlayerLocationNode() : nullptr;
    if (p == nullptr) return false;
    p->triggerTeleport();
    return true;
}

bool Sim::onSlowUnload(bent::MonitoredMemoryRange* range) {
    // The count belongs to one range; a call for a different one starts it again.
    if (range != slowUnloadRange) {
        slowUnloadRange = range;
        slowUnloadTries = 0;
    }
    // Incremented before the comparison, so calls 1 to 150 ask the graphs to stop and call 151 is
    // the first to force them.
    const bool force = ++slowUnloadTries > kSlowUnloadFrames;
    bool none = true;
    for (size_t i = 0; i < liveEffectGraphs.size(); ++i) {
        EffectGraph* g = liveEffectGraphs[i];
        if (!inRange(g, range)) continue;
        none = false;
        g->stop(force);
    }
    // Forgetting the range makes a later unload with the same pointer count from zero.
    if (none) slowUnloadRange = nullptr;
    return none;
}

// Forces from the first call and leaves the slow-unload count alone. The call that stops a graph
// still returns false, because the graph is still listed.
bool Sim::onFastUnload(bent::MonitoredMemoryRange* range) {
    bool none = true;
    for (size_t i = 0; i < liveEffectGraphs.size(); ++i) {
        EffectGraph* g = liveEffectGraphs[i];
        if (!inRange(g, range)) continue;
        none = false;
        g->stop(true);
    }
    return none;
}

void Sim::onImmediateUnload(bent::MonitoredMemoryRange* range) {
    // The first pass forces the stop, purge deletes the graphs that are done, and the second pass
    // forces whatever is still listed in the range. Purge also releases the queued things,
    // wherever their memory lies.
    if (onFastUnload(range)) return;
    purge();
    onFastUnload(range);
}

void Sim::deleteDoneEffectGraphs() {
    // Each graph leaves the list before it is deleted; deleting one may
    // change the list (its nodes release handles), so the walk restarts
    // from where it was.
    size_t i = 0;
    // The index stays put after an erase, since the next graph has slid into its place: from done,
    // live, done, the walk erases at 0, steps over the live one and erases at 1.
    while (i < liveEffectGraphs.size()) {
        EffectGraph* g = liveEffectGraphs[i];
        if (!g->isDone()) {
            ++i;
            continue;
        }
        liveEffectGraphs.erase(liveEffectGraphs.begin() + static_cast<std::ptrdiff_t>(i));
        delete g;
    }
}

void Sim::purge() {
    // Graphs go first, so a thing queued by a graph's deletion is still released in this purge.
    deleteDoneEffectGraphs();
    if (deadThings.empty()) return;
    // Things queued while these go wait for the next purge.
    SystemVector<Thing*> doomed;
    doomed.swap(deadThings);
    // A null entry is a thing that was deleted while queued; its destructor blanks the slot.
    for (Thing* t : doomed)
        if (t != nullptr) t->releaseThing();
}

void Sim::enableHelpText(const char* name, int how) {
    if (hasHelpText()) helpTextEnable(helpTextManager, name, how);
}

void Sim::disableHelpText(const char* name) {
    // hasHelpText tests the enable function, so this path checks its own.
    if (helpTextManager != nullptr && helpTextDisable != nullptr)
        helpTextDisable(helpTextManager, name);
}

void beginUpdate(float secondsPerTick, float ticksPerSecond) {
    g_secondsPerUpdateTick = secondsPerTick;
    g_updateTicksPerSecond = ticksPerSecond;
    g_inUpdate = true;
}

// Only the flag drops; the two timing values keep the last tick's numbers between updates.
void endUpdate() { g_inUpdate = false; }

}  // namespace mud
