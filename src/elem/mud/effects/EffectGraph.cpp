/*
 * Starts effect node graphs, feeds them from a driver on each update and lets clients hold them
 * weakly. EffectHandle::init builds a graph, whose initEffect finds the input nodes, binds them to
 * the driver's input numbers and runs a first update. Each update pulls cells, origin, input
 * transforms and ten values before the nodes run. stop either asks the control node to unload or
 * sets FLAG_DONE, after which updates do nothing.
 */
#include "elem/mud/effects/EffectGraph.h"

#include <algorithm>
#include <cstdio>

#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Sim.h"

namespace mud {

EffectGraph::EffectGraph(bent::Scheduler* scheduler, int bucket)
    : NodeGraph(scheduler, bucket), controlNode(nullptr), originInput(0) {
    if (g_sim != nullptr) g_sim->liveEffectGraphs.push_back(this);
}

EffectGraph::~EffectGraph() {
    // Whoever deletes a graph need not have taken it off the list.
    if (g_sim != nullptr) {
        auto& list = g_sim->liveEffectGraphs;
        auto at = std::find(list.begin(), list.end(), this);
        if (at != list.end()) list.erase(at);
    }
    // These hold plain pointers to the nodes, so they go before uninit.
    inputs.clear();
    inputs.shrink_to_fit();
    driver.reset();
    // The nodes go while the graph is still an effect graph: an effect
    // node's handle may stop a child, a platform leaves its driver.
    uninit();
}

bool EffectGraph::initEffect(const twig::NodeGraphResource* res, const twig::CellSet& c,
                             EffectDriver* d, bent::VAllocator* alloc, const bent::Mat4f* o) {
    if (res == nullptr) {
        // On a new graph controlNode is still null here, so stop marks it done at once.
        stop(false);
        return false;
    }
    driver = d;
    cells = c;
    origin.reset();
    if (!init(res, nullptr, cells, d, alloc)) {
        stop(false);
        return false;
    }
    // The drawn nodes know only the cells of their records; an effect's
    // are the ones it was started in.
    if (!cells.empty()) setDynamicCells(cells);
    // findInputs fills the list that bindInputsToDriver walks, and both must precede the update
    // below, which uses the bound numbers.
    findInputs();
    bindInputsToDriver();
    if (o != nullptr) setEffectOrigin(*o);
    // The first update runs in the frame that started the effect.
    unschedule();
    updateTask();
    return true;
}

void EffectGraph::stop(bool immediate) {
    if (controlNode != nullptr && !immediate)
        controlNode->setInputAttr(EffectControlNode::REQUEST_UNLOAD, 1.0f);
    else
        addFlag(FLAG_DONE);
}

void EffectGraph::setEffectDriver(EffectDriver* d) {
    driver = d;
    bindInputsToDriver();
    // Input numbers belong to one driver, so the origin input is forgotten. After a null driver
    // the old numbers stay in inputs, but updateInputs returns before using them.
    originInput = 0;
}

void EffectGraph::setOriginTransform(const char* name) {
    if (EffectDriver* d = driver.get()) originInput = d->findEffectInput(name);
}

void EffectGraph::setEffectCells(const twig::CellSet& c) {
    bool same = c.size() == cells.size();
    // Compares in order; a different size stops the loop before it can index past the shorter set.
    for (int i = 0; same && i < c.size(); ++i) same = c[i] == cells[i];
    if (same) return;
    cells = c;
    setDynamicCells(cells);
}

void EffectGraph::findInputs() {
    inputs.clear();
    for (Node** p = nodesBegin; p != nodesEnd; ++p) {
        if (TransformNode* t = (*p)->isTransformNode()) {
            if (t->isInputNode()) {
                inputs.push_back({t, 0});
                // The local transform from the record is replaced, so that the driver's values
                // alone place the node.
                t->overrideLocalTransform(bent::Mat4f::identity);
            }
            // Roots, input nodes included, follow the origin; a node that has a parent keeps it.
            if (t->parent == nullptr) t->setParent(&origin);
        } else if (EffectControlNode* c = (*p)->isEffectControlNode()) {
            controlNode = c;
        }
    }
}

void EffectGraph::bindInputsToDriver() {
    EffectDriver* d = driver.get();
    if (d == nullptr) return;
    for (Input& in : inputs) in.driverInput = d->findEffectInput(in.node->name());
}

void EffectGraph::updateInputs() {
    EffectDriver* d = driver.get();
    if (d == nullptr) return;
    // Seeded with the present cells, as io below is with the node's present values, so a driver
    // that writes nothing changes nothing.
    twig::CellSet c = cells;
    d->getEffectCells(&c);
    setEffectCells(c);

    bent::Mat4f m = origin.getWorldTransform();
    d->getEffectOrigin(&m);
    if (originInput != 0) {
        GenericTransform t;
        d->getEffectInput(originInput, &t);
        // The input's matrix goes on the left of the driver's origin; an input with components
        // only is ignored here.
        if (t.hasMatrix != 0) m = t.matrix * m;
    }
    origin.setWorldTransform(m);

    for (const Input& in : inputs) {
        GenericTransform t;
        d->getEffectInput(in.driverInput, &t);
        in.node->setEffectInputAttrs(t);
    }

    if (controlNode != nullptr) {
        EffectIOArray io;
        for (int k = 0; k < 10; ++k) io[k] = controlNode->attributes[EffectControlNode::FX_IN + k];
        d->getEffectIOArrayInput(&io);
        for (int k = 0; k < 10; ++k) controlNode->setInputAttr(EffectControlNode::FX_IN + k, io[k]);
    }
}

void EffectGraph::updateTask() {
    if (isDone()) return;
    if ((flags & FLAG_STOP_WITHOUT_DRIVER) != 0 && !driver) {
        // Cleared so that this stop is requested once; with a control node the graph goes on
        // updating until it is done.
        clearFlag(FLAG_STOP_WITHOUT_DRIVER);
        stop(false);
        if (isDone()) return;
    }
    updateInputs();
    NodeGraph::updateTask();
}

EffectHandle::EffectHandle() : flags(0) {}

EffectHandle::~EffectHandle() { uninit(); }

void EffectHandle::init(const twig::NodeGraphResource* res, const twig::SoundDataResource*,
                        const twig::CellSet& cells, int f, EffectDriver* driver,
                        const bent::Mat4f* origin, bent::Scheduler* scheduler, int bucket) {
    // The old effect is released before the tests, so a null resource still empties the handle.
    uninit();
    if (res == nullptr || g_sim == nullptr) return;
    bent::VAllocator* alloc = (f & EFFECT_HIGH_PRIORITY) != 0 ? g_sim->highPriEffectAllocator
                                                              : g_sim->lowPriEffectAllocator;
    EffectGraph* g = new EffectGraph(scheduler, bucket);
    // A failed build is done already and goes with the finished effects.
    if (!g->initEffect(res, cells, driver, alloc, origin)) return;
    flags = f;
    graph = g;
    // Set after initEffect, so the first update has run before a missing driver can stop the
    // effect through it.
    if ((f & EFFECT_STOP_WITHOUT_DRIVER) != 0) g->addFlag(NodeGraph::FLAG_STOP_WITHOUT_DRIVER);
}

void EffectHandle::init(const char* name, const twig::CellSet& cells, int f, EffectDriver* driver,
                        const bent::Mat4f* origin, bent::Scheduler* scheduler, int bucket) {
    // Returns before uninit: a null or empty name leaves the effect held so far untouched.
    if (name == nullptr || name[0] == '\0') return;
    // Holds a name of up to 295 characters with _sfx and the terminator (295 + 4 + 1 = 300);
    // snprintf cuts longer ones.
    char sfx[300];
    std::snprintf(sfx, sizeof sfx, "%s_sfx", name);
    init(findResource<twig::NodeGraphResource>(name), findResource<twig::SoundDataResource>(sfx),
         cells, f, driver, origin, scheduler, bucket);
}

void EffectHandle::init(const char* name, const twig::CellSet& cells, int f, EffectDriver* driver,
                        const bent::Mat4f* origin, int bucket) {
    if (g_sim == nullptr) return;
    init(name, cells, f, driver, origin, g_sim->gameScheduler, bucket == -1 ? 9 : bucket);
}

void EffectHandle::init(EffectGraph* g, int f, EffectDriver* driver, const bent::Mat4f* origin,
                        int) {
    uninit();
    if (g == nullptr) return;
    graph = g;
    flags = f;
    if ((f & EFFECT_STOP_WITHOUT_DRIVER) != 0) g->addFlag(NodeGraph::FLAG_STOP_WITHOUT_DRIVER);
    // A null driver or origin keeps what the graph already has.
    if (driver != nullptr) g->setEffectDriver(driver);
    if (origin != nullptr) g->setEffectOrigin(*origin);
}

void EffectHandle::uninit() {
    if (EffectGraph* g = graph.get()) {
        // With neither flag the graph runs on without the handle. Detaching a graph that has
        // FLAG_STOP_WITHOUT_DRIVER makes its next update stop it.
        if ((flags & EFFECT_STOP_ON_RELEASE) != 0) g->stop(false);
        if ((flags & EFFECT_DETACH_ON_RELEASE) != 0) g->setEffectDriver(nullptr);
    }
    graph.reset();
    flags = 0;
}

void EffectHandle::stop(bool immediate) {
    if (EffectGraph* g = graph.get()) g->stop(immediate);
}

void EffectHandle::attach(EffectDriver* driver) {
    detach();
    if (EffectGraph* g = graph.get()) g->setEffectDriver(driver);
}

void EffectHandle::detach() {
    if (EffectGraph* g = graph.get()) g->setEffectDriver(nullptr);
}

void EffectHandle::setEffectOrigin(const bent::Mat4f& m) {
    if (EffectGraph* g = graph.get()) g->setEffectOrigin(m);
}

void EffectHandle::setEffectCells(const twig::CellSet& cells) {
    if (EffectGraph* g = graph.get()) g->setEffectCells(cells);
}

void EffectHandle::setOriginTransform(const char* name) {
    if (EffectGraph* g = graph.get()) g->setOriginTransform(name);
}

Node* EffectHandle::getGlobalNode(const char* name) {
    EffectGraph* g = graph.get();
    // The node belongs to the graph, so the pointer must not be kept beyond the graph's life.
    return g != nullptr ? g->getGlobalNode(name) : nullptr;
}

Node* EffectHandle::getInputTransform(const char* name) const {
    EffectGraph* g = graph.get();
    return g != nullptr ? g->getInputTransform(name) : nullptr;
}

}  // namespace mud
