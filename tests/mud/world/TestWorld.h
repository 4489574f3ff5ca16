#pragma once

#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/LevelResource.h"
#include "mud/render/TestLevel.h"
#include "support/ScopedValue.h"

namespace worldtest {

// A camera that stays where it is put.
class StillCamera : public mud::Camera {
public:
    mud::Thing* getFocus() const override { return nullptr; }
    void update(float) override {}
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }
};

// The fades asked of the screen fader.
class FadeLog : public mud::Fader {
public:
    struct Fade {
        bool in;
        float seconds;
        bent::Color4f colour;
    };
    void fadeIn(float s, const bent::Color4f& c) override { fades.push_back({true, s, c}); }
    void fadeOut(float s, const bent::Color4f& c) override { fades.push_back({false, s, c}); }
    const bent::Color4f& getColor() override { return colour; }
    float getVolume() override { return 0.0f; }
    bool fadeComplete() override { return true; }

    std::vector<Fade> fades;
    bent::Color4f colour;
};

// The simulation as the game loop fills it: a game scheduler (frames of
// 1/30 s), thing tree and cleaner, camera stack, fader, and a renderer over
// the three-cell row level. Effects left running are deleted with it.
class TestWorld {
public:
    // The simulation the test found is the one it leaves.
    ScopedValue<mud::Sim*> savedSim_{mud::g_sim};
    TestWorld() : level(makeRowLevel()) {
        static std::vector<char> scratch(0x10000);
        bent::stackAllocInitThread(scratch.data(), static_cast<unsigned>(scratch.size()));
        scheduler.secondsPerTick = 1.0f / 30.0f;
        scheduler.ticksPerSecond = 30.0f;
        scheduler.frameSeconds = 1.0f / 30.0f;
        sim.gameScheduler = &scheduler;
        sim.menuScheduler = &scheduler;
        sim.thingTree = &tree;
        sim.thingCleaner = &cleaner;
        sim.cameraStack = &cameras;
        sim.fader = &fader;
        graph.initializeGraph(twig::LevelResource::at(level.data()), 16);
        renderer.cellPortalGraph = &graph;
        sim.renderer = &renderer;
        mud::g_sim = &sim;
        mud::beginUpdate(1.0f / 30.0f, 30.0f);
    }
    ~TestWorld() {
        for (mud::EffectGraph* g : sim.liveEffectGraphs) g->addFlag(mud::NodeGraph::FLAG_DONE);
        sim.purge();
        cameras.cameras.clear();
        mud::endUpdate();
        mud::g_secondsPerUpdateTick = 0.0f;
        mud::g_updateTicksPerSecond = 0.0f;
        savedSim_.restore();
    }

    // Runs the game scheduler one frame.
    void frame() { scheduler.runTo(scheduler.nextFrame + 1, 1.0f); }
    // As inside frame f, for code that asks the scheduler's frame.
    void enterFrame(unsigned f) {
        scheduler.currentFrame = f;
        scheduler.nextFrame = f + 1;
    }

    AlignedBytes level;
    bent::Scheduler scheduler;
    mud::Sim sim;
    mud::ThingTree tree;
    mud::ThingCleaner cleaner;
    mud::CameraStack cameras;
    FadeLog fader;
    mud::CellPortalGraph graph;
    mud::Renderer renderer;
};

}  // namespace worldtest
