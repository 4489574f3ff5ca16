/*
 * Builds a small level and a node graph in memory, runs the graph's scheduler and reads back the
 * pixel at the centre of the screen. It covers the whole way from node attributes through the
 * particle system to the renderer's output.
 */
#include <gtest/gtest.h>

#include <memory>

#include "elem/mud/nodes/PSystemNode.h"
#include "elem/mud/nodes/PolyTrailNode.h"
#include "elem/mud/particles/PSystem.h"
#include "elem/mud/particles/ParticleThing.h"
#include "mud/nodes/NodeTestSupport.h"
#include "mud/render/SceneFrame.h"
#include "mud/world/TestWorld.h"
#include "reswrite/ParticleNodeWriter.h"

namespace {

using nodetest::node;

// One room and a dark sky; the camera at the origin looks along +y.
struct ParticleScene : ::testing::Test {
    ParticleScene() {
        reswrite::LevelDesc d;
        d.cells = {{"room"}, {"sky"}};
        d.skyCell = 1;
        bytes.reset(new AlignedBytes(reswrite::makeLevel(d)));
        twig::LevelResource::validate(bytes->data(), bytes->size());
        renderer.initializeRenderer(twig::LevelResource::at(bytes->data()), 64);
        world.sim.renderer = &renderer;
        h.scheduler.secondsPerTick = 1.0f / 30.0f;
        h.scheduler.ticksPerSecond = 30.0f;
    }
    ~ParticleScene() override {
        // The graph goes while the scene's renderer still exists. That renderer is a member
        // declared after world and dies before it, so the simulation must be pointed back at the
        // world's own one.
        h.graph.reset();
        world.sim.renderer = &world.renderer;
    }
    uint32_t drawCentre() {
        scenetest::Frame f(bent::Vec3f(0, 0, 0), scenetest::lookingForward());
        // Drawing starts from cell 0, the room, which is also the cell the system is listed in.
        renderer.setupFrame(renderer.cellPortalGraph->getCell(0));
        renderer.renderFrame();
        return scenetest::pixel(320, 240);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) h.scheduler.runTo(h.scheduler.nextFrame + 1, 1.0f);
    }

    rancidtest::Backend backend;
    worldtest::TestWorld world;
    // Declared before renderer, so the level bytes it was initialized from outlive it.
    std::unique_ptr<AlignedBytes> bytes;
    mud::Renderer renderer;
    nodetest::GraphHarness h;
};

TEST_F(ParticleScene, AParticleEffectFromANodeGraphIsDrawnInTheTransparentPass) {
    reswrite::PSystemDesc d;
    d.cells = {0};
    d.components = {1};
    d.renderer = 2;
    reswrite::NodeGraphDesc g;
    // A system 10 ahead with an emitter on it, green sprites of half-size 1.
    g.nodes = {node("pSystem", "system", {1, 0, 10, 0, 1, 0, 0, 0}, {}, reswrite::pSystemData(d)),
               node("pEmitter", "emitter", {1, 0, 10, 0, 1, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
                    {}, reswrite::pComponentData(-1)),
               node("pRenderer", "look", {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 0}, {},
                    reswrite::pRendererData())};
    h.make(g);
    // Taken before the scheduler has run a frame, this is the plain background that the last check
    // compares with.
    const uint32_t sky = drawCentre();
    frames(4);
    EXPECT_EQ(drawCentre(), scenetest::rgb(0, 255, 0));
    // Switched off, the system draws nothing.
    h.graph->getNode(0)->setInputAttr(4, 0);
    // The changed input needs a scheduler frame to reach the system before the next draw.
    frames(1);
    EXPECT_EQ(drawCentre(), sky);
}

}  // namespace
