#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CritterWorld.h"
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

namespace {

using bent::Vec3f;

constexpr float kSlopeDegrees = 20.0f;

// The drop-shadow effect as the disc has it: a transform 1.4 units wide
// over a projector of the blob texture (the test hands it the picture).
reswrite::NodeGraphDesc dropShadowEffect() {
    reswrite::NodeGraphDesc d;
    reswrite::NodeDesc root;
    root.type = "transform";
    root.name = "root";
    root.values = {1, 0, 0, 0, 0, 0, 0, 1.4f, 1.4f, 1.4f};
    root.typeData = reswrite::transformData(-1);
    d.nodes.push_back(root);
    reswrite::DataBlock surface;
    surface.zeros(9).u8(3).zeros(14);
    reswrite::NodeDesc blob;
    blob.type = "projector";
    blob.name = "blob";
    blob.values = {1, 0, 0.8f};
    blob.typeData.s32(0).ptr(surface).u32(2).s32(0).null();
    d.nodes.push_back(blob);
    return d;
}

// A dark round blob with a soft edge, clear outside.
reswrite::Picture blobPicture() {
    reswrite::Picture p = shadertest::solid(0x00000000u, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float dx = x - 7.5f, dy = y - 7.5f;
            const float r = std::sqrt(dx * dx + dy * dy) / 6.5f;
            const float a = r >= 1.0f ? 0.0f : (r < 0.6f ? 1.0f : (1.0f - r) / 0.4f);
            p.rgba[y * 16 + x] = static_cast<uint32_t>(a * 255.0f) << 24;
        }
    return p;
}

// The eldest child's figure on a slope rising along +x, its drop shadow on
// the slope below it, seen from in front and a little above.
class DropShadowGolden : public CritterWorld {
protected:
    DropShadowGolden()
        : ground(groundDesc(), {{shadertest::solid(0xFF5AA05Au)}}),
          blob(groundDesc(), {{blobPicture()}}) {
        mud::initNodesModule();
        game::initPigNodesModule();
        game::initTandrelNodes();
        tandrel::initResourceManager();
        reswrite::ResourceFileWriter fx;
        fx.addResource(DropShadow::kEffectName, reswrite::tag("node"),
                       reswrite::makeNodeGraph(dropShadowEffect()));
        disc.write("fx.res", fx.build());
        tandrel::loadResFile("fx.res", 1, 0);

        bodytest::initScratch();
        gltf::FigureStyle style;
        style.cloth = {0.55f, 0.25f, 0.7f};
        style.clips = {"idle", "walk"};
        reswrite::ResourceFileWriter w;
        std::string error;
        EXPECT_TRUE(gltf::importBody(w, "quessa", gltf::makeFigure(style), &error)) << error;
        data.reset(new bodytest::LoadedData(w));
        game::Species* s = species(
            "species = { quessa = { baseCollisionRadius = 0.3, collisionAspectRatio = 3.1667,"
            " anchorZ = -0.95, farClip = 30 } }",
            "quessa");
        s->bodyResource = data->at<twig::BodyResource>(3);
        s->anims[2] = data->at<twig::BodyAnimResource>(4);
        rancid::installSkinKernel();
        mud::initDarkShader();
        mud::Shadow::initShadows();
        const float t = std::tan(kSlopeDegrees * 3.14159265f / 180.0f);
        level({quad(Vec3f(-6, -6, -6 * t), Vec3f(6, -6, 6 * t), Vec3f(6, 6, 6 * t),
                    Vec3f(-6, 6, -6 * t))});
        slope.reset(new rancidtest::VertexMesh({rancidtest::vtx(-6, -6, -6 * t, 255, 255, 255),
                                                rancidtest::vtx(6, -6, 6 * t, 255, 255, 255),
                                                rancidtest::vtx(6, 6, 6 * t, 255, 255, 255),
                                                rancidtest::vtx(-6, 6, -6 * t, 255, 255, 255)},
                                               rancidtest::quadIndices()));
        scheduler.secondsPerTick = 1.0f / 30.0f;
        critter = make(s, Vec3f(0, 0, 0.95f));
        rancid::beginScene();
    }
    ~DropShadowGolden() override {
        rancid::endScene(false);
        delete critter;
        sim.deleteDoneEffectGraphs();
        tandrel::shutdownResourceManager();
    }
    static reswrite::GameShaderDesc groundDesc() {
        reswrite::GameShaderDesc d;
        d.textureCount = 1;
        d.flags = 0x20;
        return d;
    }
    // The projected blob of the drop shadow's effect, with the test's
    // picture.
    mud::Shadow* blobShadow(DropShadow& drop) {
        mud::EffectGraph* g = drop.effect.getNodeGraph();
        if (g == nullptr || g->getNodeCount() < 2) return nullptr;
        auto* p = static_cast<mud::ProjectorNode*>(g->getNode(1));
        p->surface = blob.surface(0);
        return p->shadow;
    }
    void draw(DropShadow& drop, float feetAbove) {
        critter->warp(Vec3f(0, 0, 0.95f + feetAbove), critter->orientation,
                      critter->getThingCell());
        mud::Shadow* s = blobShadow(drop);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 2; ++i) scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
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
        g.setShadows(&s, 1);
        g.renderPrimitive({rancid::RenderParams::IMMEDIATE, slope->record()}, false);
        mud::Shadow::renderFallBacks();
        mud::Shadow::clearFallBacks();
        mud::RenderableInfo info{critter, 0, 5.0f, 5.0f};
        critter->renderSelf(mud::RENDER_PASS_OPAQUE, info);
    }

    rancidtest::Backend backend;
    shadertest::Material ground, blob;
    std::unique_ptr<rancidtest::VertexMesh> slope;
    DiscFolder disc;
    std::unique_ptr<bodytest::LoadedData> data;
    game::Critter* critter = nullptr;
};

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
    EXPECT_NEAR(drop.height, 1.0f, 0.01f);
    EXPECT_TRUE(goldentest::matchesGolden("drop_shadow_slope_jump", 0, 0, 640, 480));
}

}  // namespace
