#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/core/Circular.h"
#include "elem/bent/geometry/ClipFrustum.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/resdata/CellSet.h"

namespace bent {
class MallocAllocator;
class Scheduler;
class VAllocator;
}  // namespace bent

namespace game {
class Critter;
class SleepHandler;
class TextManager;
}  // namespace game

namespace mud {

class AICookieJar;
class CameraStack;
class Cell;
class EffectGraph;
class Fader;
class Node;
class NodeGraph;
class Renderer;
class Thing;
class ThingCleaner;
class ThingTree;
struct SimSignals;

// The one world context of the running game. A plain holder: the game loop
// creates it, fills in the services it builds and deletes them; engine and
// game code find each other's services here. It listens to every memory
// range, so that effects built on memory can stop before it goes.
class Sim : public bent::MemoryListener {
public:
    Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;
    ~Sim() override;

    // Keeps at most 79 characters.
    void setLevelName(const char* name);

    // Null for a null name; else the level graph's answer (when there is a
    // level graph), then each live effect graph's in list order.
    Node* getNodeByName(const char* name) const;
    Node* getShapeNodeByName(const char* name) const;
    Node* getGlobalNode(const char* name) const;
    Node* getInputTransform(const char* name) const;
    // Teleports through the level graph's player-location node of that
    // name; false without a level graph or such a node.
    bool triggerNamedTeleport(const char* name);

    // Effects whose resources lie in the range stop before it goes. A slow
    // unload that waits on them for kSlowUnloadFrames tries stops them at
    // once: a graph that never unloads itself would hold the range forever.
    static constexpr int kSlowUnloadFrames = 150;
    bool onSlowUnload(bent::MonitoredMemoryRange* range) override;
    bool onFastUnload(bent::MonitoredMemoryRange* range) override;
    void onImmediateUnload(bent::MonitoredMemoryRange* range) override;

    // Deletes the done effect graphs (the others keep their order), then
    // the things queued for deletion.
    void purge();
    void deleteDoneEffectGraphs();

    // The help-text manager, through what the game's text system installs
    // with it.
    bool hasHelpText() const { return helpTextManager != nullptr && helpTextEnable != nullptr; }
    void enableHelpText(const char* name, int how);
    void disableHelpText(const char* name);

    // Through the renderer's cell-portal graph; none while there is none.
    twig::CellID getCellID(Cell* cell) const;
    Cell* getCell(twig::CellID id) const;
    Cell* getCell(int id) const;

    // Storage outside all heaps: the lists outlive every level heap.
    template <class T>
    using SystemVector = std::vector<T, bent::heap_allocator<T, -2>>;

    char levelName[80];
    // Save-control nodes of this name get the input 1 when a level starts.
    char checkpointName[84];
    bent::Scheduler* gameScheduler;
    bent::Scheduler* menuScheduler;
    CameraStack* cameraStack;
    bent::VAllocator* highPriEffectAllocator;
    bent::VAllocator* lowPriEffectAllocator;
    ThingTree* thingTree;
    // What cameras focus on, transform nodes report and platforms test;
    // the player squad sets both to the active member.
    Thing* playerThing;
    game::Critter* playerCritter;
    // Active puppet-master nodes link themselves in here.
    bent::Circular puppetMasters;
    Fader* fader;
    Renderer* renderer;
    SimSignals* signals;
    NodeGraph* levelGraph;
    // Owned: the game's text system stores it with the function that
    // deletes it, since the engine cannot see its class.
    game::TextManager* helpTextManager;
    void (*helpTextManagerDeleter)(game::TextManager*);
    void (*helpTextEnable)(game::TextManager*, const char* name, int how);
    void (*helpTextDisable)(game::TextManager*, const char* name);
    game::TextManager* controllerPulledTextManager;
    // Queued by destroyThing, deleted after the tick.
    SystemVector<Thing*> deadThings;
    ThingCleaner* thingCleaner;
    game::SleepHandler* sleepHandler;
    AICookieJar* aiCookieJar;
    // Live effect graphs; the game loop disposes of finished ones each tick.
    SystemVector<EffectGraph*> liveEffectGraphs;
    // No planes until the game sets them, so every box overlaps it.
    bent::ClipFrustum clipFrustum;
    // The range a slow unload waits on, and how often it has asked.
    const bent::MonitoredMemoryRange* slowUnloadRange;
    int slowUnloadTries;

    static bent::MallocAllocator s_highPriAllocator;
    static bent::MallocAllocator s_lowPriAllocator;
};

extern Sim* g_sim;

// Tick timing of the running game update; zero until the first update.
extern float g_secondsPerUpdateTick;
extern float g_updateTicksPerSecond;
extern bool g_inUpdate;

// Bracket every game update.
void beginUpdate(float secondsPerTick, float ticksPerSecond);
void endUpdate();

}  // namespace mud
