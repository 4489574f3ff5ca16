/*
 * Plays effects from the sample disc on a generated child figure and compares the picture with
 * stored images; without a sample disc none of it is compiled. The fixture loads the startup file
 * through the game's own resource loader, then builds the ground twice, as collision and as a mesh
 * to draw. A test starts an effect, runs a few frames so that it has something to show, and draws
 * ground, child and particles in that order. Fixed frame times and a seeded random stream make the
 * result repeatable.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EldestFigure.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/PSystemNode.h"
#include "elem/mud/particles/ParticleThing.h"
#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "elem/resdata/NodeData.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "mud/body/BodyTestSupport.h"
#include "mud/render/ShaderTestSupport.h"
#include "rancid/DrawSupport.h"
#include "support/DiscFolder.h"
#include "support/GoldenImage.h"
#include "support/ResourceManagerScope.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

std::vector<uint8_t> discFile(const std::string& name) {
    return readFileBytes(std::string(TANDREL_SAMPLE_DISC) + "/" + name);
}

// The effects of the sample disc's startup file (loaded for the whole game)
// on a world of their own: the eldest child's figure on flat ground, seen
// from in front and a little above.
class DiscEffects : public EldestFigureWorld {
protected:
    DiscEffects() : ground(groundDesc(), {{shadertest::solid(0xFF5AA05Au)}}) {
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
        // Copied into the test's own disc folder first, so that the loader can open it by its
        // plain name.
        disc.write("startup.res", discFile("startup.res"));
        tandrel::loadResFile("startup.res", 0, 0);

        game::Species* s = eldest({{"idle", 2}});
        mud::initDarkShader();
        mud::Shadow::initShadows();
        level({quad(Vec3f(-6, -6, 0), Vec3f(6, -6, 0), Vec3f(6, 6, 0), Vec3f(-6, 6, 0))});
        // The same corners as the collision above, so the figure stands on the ground that is
        // drawn.
        floor.reset(new rancidtest::VertexMesh(
            {rancidtest::vtx(-6, -6, 0, 255, 255, 255), rancidtest::vtx(6, -6, 0, 255, 255, 255),
             rancidtest::vtx(6, 6, 0, 255, 255, 255), rancidtest::vtx(-6, 6, 0, 255, 255, 255)},
            rancidtest::quadIndices()));
        // Thirty frames make one second, which is how the frame counts in the tests are to be
        // read.
        scheduler.secondsPerTick = 1.0f / 30.0f;
        scheduler.frameSeconds = 1.0f / 30.0f;
        critter = make(s, Vec3f(0, 0, 0.95f));
        // The particles' draws repeat whichever tests ran before.
        unsigned seed[bent::RandomStream::kWords];
        // Gives every word a different fixed value; unsigned overflow simply wraps. With 32 bits
        // the first is 2654435761 and the second 5308871522 - 4294967296 = 1013904226.
        for (int i = 0; i < bent::RandomStream::kWords; ++i) seed[i] = 2654435761u * (i + 1);
        random.initSeed(seed);
        // The previous stream is kept and put back by the destructor, because this one dies with
        // the fixture.
        before = bent::setDefaultRandomStream(&random);
        rancid::beginScene();
    }
    // The order matters: the critter goes before the finished effect graphs are swept up, and the
    // resources they were made from are stopped last.
    ~DiscEffects() override {
        rancid::endScene(false);
        bent::setDefaultRandomStream(before);
        delete critter;
        sim.deleteDoneEffectGraphs();
        resources.stop();
    }
    static reswrite::GameShaderDesc groundDesc() {
        reswrite::GameShaderDesc d;
        d.textureCount = 1;
        return d;
    }
    // Advances relative to nextFrame, so calls can follow one another.
    void frames(int n) {
        for (int i = 0; i < n; ++i) scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
    }
    // The ground and the child, then the effects' particles as the
    // transparent pass draws them.
    void draw(std::initializer_list<mud::EffectGraph*> effects) {
        rancid::setViewport(0, 0, 640, 480);
        rancid::clearViewport(bent::Color4f(0.1f, 0.1f, 0.2f, 1.0f), rancid::CLEAR_ALL);
        // The window is 0.6 by 0.45 at distance 1, the same 4:3 as the 640 by 480 viewport, so
        // nothing is stretched. That is about 25 degrees from top to bottom.
        rancid::setPerspProjectionAndFrustum(-0.3f, 0.3f, -0.225f, 0.225f, 1.0f, 100.0f);
        bent::Mat4f view;
        view.loadLookAt(Vec3f(0, -7.0f, 3.0f), Vec3f(0, 0, 1.0f), Vec3f(0, 0, 1));
        rancid::setViewMatrixLowLevel(view);
        rancid::setWorldMatrix(bent::Mat4f::identity);
        mud::GameShader g;
        g.initialize(*ground.resource(), nullptr);
        g.renderPrimitive({rancid::RenderParams::IMMEDIATE, floor->record()}, false);
        mud::RenderableInfo info{critter, 0, 5.0f, 5.0f};
        critter->renderSelf(mud::RENDER_PASS_OPAQUE, info);
        for (mud::EffectGraph* e : effects) {
            // A fatal failure leaves only this helper; the calling test goes on to its image
            // comparison.
            ASSERT_NE(e, nullptr);
            for (int i = 0; i < e->getNodeCount(); ++i) {
                mud::Node* n = e->getNode(i);
                // The schema's name is what makes the cast below valid, so nodes of other kinds
                // must be skipped here.
                if (n->schema == nullptr || std::string(n->schema->name()) != "pSystem") continue;
                auto* system = static_cast<mud::PSystemNode*>(n);
                ASSERT_NE(system->thing, nullptr);
                system->thing->renderSelf(mud::RENDER_PASS_TRANSPARENT);
            }
        }
    }

    // Declared ahead of the material and the mesh, so it is built before them and destroyed after
    // them.
    rancidtest::Backend backend;
    shadertest::Material ground;
    std::unique_ptr<rancidtest::VertexMesh> floor;
    DiscFolder disc;
    ResourceManagerScope resources;
    game::Critter* critter = nullptr;
    bent::RandomStream random;
    bent::RandomStream* before = nullptr;
};

// The disc carries a graph under every name the game starts an effect by.
TEST_F(DiscEffects, EveryEffectTheGameNamesIsOnTheDisc) {
    for (const char* name :
         {"fx_instances/drop_shadow/fx_drop_shadow", "fx/fx_critter_target",
          "interface/fx_reticule", "fx/items/fx_pickup", "fx/items/health/fx_health",
          "fx/items/apple/fx_applecore", "fx/items/puzzle_01/fx_puzzle",
          "fx/items/puzzle_05/fx_puzzle", "inventions/inhaler/fx_inhaler_muzzleflash",
          "inventions/inhaler/fx_inhaler_vortex", "inventions/inhaler/fx_inhaler_bag",
          "inventions/inhaler/fx_apple", "inventions/popper/fx_peppermint",
          "inventions/ocular/fx_ocular", "inventions/ocular/fx_ocular_beam",
          "inventions/bopper/fx_bopper_hit", "inventions/bopper/fx_bopper_miss"}) {
        SCOPED_TRACE(name);
        // Looks only for the graph's presence under that name; nothing is started or drawn.
        EXPECT_NE(mud::findResource<twig::NodeGraphResource>(name), nullptr);
    }
}

// A targeted child shows the reticule over its head; the targeter's
// message stops it again, and the graph ends.
TEST_F(DiscEffects, TheReticuleMarksATarget) {
    critter->startTargetEffect();
    mud::EffectGraph* g = critter->targetEffect.getNodeGraph();
    ASSERT_NE(g, nullptr);
    // The particles need some frames to appear before there is anything to compare.
    frames(4);
    draw({g});
    EXPECT_TRUE(goldentest::matchesGolden("effect_reticule_on_target", 0, 0, 640, 480));
    critter->stopTargetEffect();
    frames(2);
    // The handle is asked, not the graph: g was taken before the stop and may no longer point at a
    // living graph, so it must not be followed here.
    EXPECT_TRUE(g == nullptr || critter->targetEffect.empty());
}

// The bopper's hit flashes in front of the child and ends by itself.
TEST_F(DiscEffects, TheBopperHitFlashesAndEnds) {
    twig::CellSet none;
    bent::Mat4f at = bent::Mat4f::identity;
    // 0.8 towards the camera, which looks along +y from y = -7, and 1.2 above the ground. This
    // keeps the flash in front of the child.
    at.setTranslation(Vec3f(0.0f, -0.8f, 1.2f));
    mud::EffectHandle hit;
    hit.init("inventions/bopper/fx_bopper_hit", none, 0, nullptr, &at, -1);
    ASSERT_FALSE(hit.empty());
    // Three frames are a tenth of a second, early enough to catch the flash.
    frames(3);
    draw({hit.getNodeGraph()});
    EXPECT_TRUE(goldentest::matchesGolden("effect_bopper_hit", 0, 0, 640, 480));
    frames(30);
    // After another second either the handle has let go of the graph or the graph reports its end.
    // Testing empty first keeps a missing graph from being followed.
    EXPECT_TRUE(hit.empty() || hit.getNodeGraph()->isDone());
}
#endif

}  // namespace
