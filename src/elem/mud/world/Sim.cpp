#include "elem/mud/world/Sim.h"

#include "elem/bent/data/FString.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/SimSignals.h"

namespace mud {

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
      controllerPulledTextManager(nullptr),
      thingCleaner(nullptr),
      sleepHandler(nullptr),
      aiCookieJar(nullptr) {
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

void beginUpdate(float secondsPerTick, float ticksPerSecond) {
    g_secondsPerUpdateTick = secondsPerTick;
    g_updateTicksPerSecond = ticksPerSecond;
    g_inUpdate = true;
}

void endUpdate() { g_inUpdate = false; }

}  // namespace mud
