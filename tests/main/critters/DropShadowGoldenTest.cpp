/*
 * Draws the child's figure with its drop shadow on a 20 degree slope and compares the picture with
 * stored images, once standing and once in the air. The slope exists both as collision, from which
 * the shadow's height is found, and as a mesh the blob is projected onto. Each test ties a shadow
 * to the critter, and the shared draw routine moves the critter, lets the effect follow and
 * renders slope, blob and figure. Without a sample disc only the slope constant is left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EldestFigure.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/nodes/ProjectorNode.h"
#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/critters/DropShadow.h"
#include "mud/body/BodyTestSupport.h"
#include "mud/render/ShaderTestSupport.h"
#include "platform/gx/Efb.h"
#include "rancid/DrawSupport.h"
#include "reswrite/NodeWriter.h"
#include "support/DiscFolder.h"
#include "support/GoldenImage.h"
#include "support/ResourceManagerScope.h"

namespace {

using bent::Vec3f;

constexpr float kSlopeDegrees = 20.0f;

#ifdef TANDREL_SAMPLE_DISC
std::vector<uint8_t> discFile(const std::string& name) {
    return readFileBytes(std::string(TANDREL_SAMPLE_DISC) + "/" + name);
}

// The eldest child's figure on a slope rising along +x, its drop shadow on
// the slope below it, seen from in front and a little above.
class DropShadowGolden : public EldestFigureWorld {
protected:
    DropShadowGolden() : ground(groundDesc(), {{shadertest::solid(0xFF5AA05Au)}}) {
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
        // The drop shadow's effect and texture as the sample disc has them.
        const std::vector<uint8_t> startup = discFile("startup.res");
        // Reports a missing or empty file here, where the cause is plain, and not just as a wrong
        // picture later.
        EXPECT_FALSE(startup.empty());
        disc.write("startup.res", startup);
        tandrel::loadResFile("startup.res", 0, 0);

        game::Species* s = eldest({{"idle", 2}, {"walk", -1}});
        mud::initDarkShader();
        mud::Shadow::initShadows();
        // The rise per unit of x: tan(20 degrees) is about 0.364, so the edges at x = -6 and 6 lie
        // about 2.18 below and above the middle.
        const float t = std::tan(kSlopeDegrees * 3.14159265f / 180.0f);
        level({quad(Vec3f(-6, -6, -6 * t), Vec3f(6, -6, 6 * t), Vec3f(6, 6, 6 * t),
                    Vec3f(-6, 6, -6 * t))});
        // Uses the same corners as the collision, so the blob is drawn where the shadow found the
        // ground.
        slope.reset(new rancidtest::VertexMesh({rancidtest::vtx(-6, -6, -6 * t, 255, 255, 255),
                                                rancidtest::vtx(6, -6, 6 * t, 255, 255, 255),
                                                rancidtest::vtx(6, 6, 6 * t, 255, 255, 255),
                                                rancidtest::vtx(-6, 6, -6 * t, 255, 255, 255)},
                                               rancidtest::quadIndices()));
        scheduler.secondsPerTick = 1.0f / 30.0f;
        // With the origin at 0.95 the feet touch the slope's middle, where z is 0; the standing
        // test confirms a height of about 0.
        critter = make(s, Vec3f(0, 0, 0.95f));
        rancid::beginScene();
    }
    // The critter is deleted before the finished graphs are removed, and the resources stop after
    // both.
    ~DropShadowGolden() override {
        rancid::endScene(false);
        delete critter;
        sim.deleteDoneEffectGraphs();
        resources.stop();
    }
    static reswrite::GameShaderDesc groundDesc() {
        reswrite::GameShaderDesc d;
        d.textureCount = 1;
        d.flags = 0x20;
        return d;
    }
    // The projected blob of the drop shadow's effect.
    mud::Shadow* blobShadow(DropShadow& drop) {
        // Returns null at the first link that is missing: no graph yet, no node of that name, or a
        // node without a shadow. The cast relies on the node called blob being a projector.
        mud::EffectGraph* g = drop.effect.getNodeGraph();
        mud::Node* n = g != nullptr ? g->getNodeByName("blob") : nullptr;
        return n != nullptr ? static_cast<mud::ProjectorNode*>(n)->shadow : nullptr;
    }
    // The critter stays at x = 0, where the slope has height 0, so feetAbove is directly the
    // height the shadow should measure.
    void draw(DropShadow& drop, float feetAbove) {
        critter->warp(Vec3f(0, 0, 0.95f + feetAbove), critter->orientation,
                      critter->getThingCell());
        mud::Shadow* s = blobShadow(drop);
        ASSERT_NE(s, nullptr);
        // The warp moves the critter alone; the drop shadow gets two frames to follow it to the
        // new place.
        for (int i = 0; i < 2; ++i) scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
        // The blob falls on the slope, never on the child it lies under.
        EXPECT_EQ(s->spared[0], critter);
        // Moves the frame number on before the update, so the shadow is brought up to date for a
        // frame it hasn't seen.
        mud::g_currentFrame += 1;
        s->updateShadow(mud::g_currentFrame);
        rancid::setViewport(0, 0, 640, 480);
        rancid::clearViewport(bent::Color4f(0.1f, 0.1f, 0.2f, 1.0f), rancid::CLEAR_ALL);
        rancid::setPerspProjectionAndFrustum(-0.3f, 0.3f, -0.225f, 0.225f, 1.0f, 100.0f);
        bent::Mat4f view;
        view.loadLookAt(Vec3f(0, -7.0f, 3.0f), Vec3f(0, 0, 0.8f), Vec3f(0, 0, 1));
        rancid::setViewMatrixLowLevel(view);
        rancid::setWorldMatrix(bent::Mat4f::identity);
        // As the renderer does: a blob too faint for a texture stage is
        // drawn over the ground after it.
        mud::Shadow::clearFallBacks();
        mud::GameShader g;
        g.initialize(*ground.resource(), nullptr);
        // The blob is given to the slope's material only. The figure is drawn later without it.
        g.setShadows(&s, 1);
        g.renderPrimitive({rancid::RenderParams::IMMEDIATE, slope->record()}, false);
        // Has to come after the slope, which it draws over, and before the figure, which would
        // otherwise be covered by the faint blob. The list is then emptied so that nothing is
        // carried into another draw.
        mud::Shadow::renderFallBacks();
        mud::Shadow::clearFallBacks();
        mud::RenderableInfo info{critter, 0, 5.0f, 5.0f};
        critter->renderSelf(mud::RENDER_PASS_OPAQUE, info);
    }

    rancidtest::Backend backend;
    shadertest::Material ground;
    std::unique_ptr<rancidtest::VertexMesh> slope;
    DiscFolder disc;
    ResourceManagerScope resources;
    game::Critter* critter = nullptr;
};

// The shadow is a local of the test, so it is gone before the fixture deletes the critter it
// follows.
TEST_F(DropShadowGolden, StandingOnASlope) {
    DropShadow drop;
    drop.setTarget(critter);
    draw(drop, 0.0f);
    EXPECT_NEAR(drop.height, 0.0f, 0.01f);
    EXPECT_TRUE(goldentest::matchesGolden("drop_shadow_slope", 0, 0, 640, 480));
}

TEST_F(DropShadowGolden, JumpingOverASlope) {
    DropShadow drop;
    drop.setTarget(critter);
    draw(drop, 1.0f);
    // The origin is now at 1.95, and 1.95 - 0.95 leaves the feet 1 above the slope's middle.
    EXPECT_NEAR(drop.height, 1.0f, 0.01f);
    EXPECT_TRUE(goldentest::matchesGolden("drop_shadow_slope_jump", 0, 0, 640, 480));
}
#endif

}  // namespace
