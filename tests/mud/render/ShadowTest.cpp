#include "elem/mud/render/Shadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/GameShader.h"
#include "elem/rancid/target/RenderTarget.h"
#include "mud/render/ShaderTestSupport.h"
#include "mud/world/TestWorld.h"
#include "support/GoldenImage.h"

using mud::GameShader;
using mud::Shadow;
using reswrite::GameShaderDesc;
using shadertest::Material;
using shadertest::solid;

namespace {

// A drawable of a fixed box that draws a mesh dark in the silhouette pass.
class Box : public mud::Renderable {
public:
    Box(const bent::Vec3f& lo, const bent::Vec3f& hi, bool critter = false)
        : box_(lo, hi), critter_(critter) {
        bounds = box_;
    }
    const bent::BoundingBox& getRenderExtents() const override { return box_; }
    bool isACritter() override { return critter_; }
    bool receivesShadows() override { return true; }
    bool getSilhouetteKey(uint64_t* k) override {
        *k = key;
        return keyed;
    }
    void renderSelfShader(int pass, GameShader*) override {
        if (pass != mud::RENDER_PASS_SILHOUETTE || mesh == nullptr) return;
        ++silhouettes;
        rancid::setWorldMatrix(bent::Mat4f::identity);
        rancid::RenderParams p = {rancid::RenderParams::IMMEDIATE, mesh->record()};
        mud::renderDarkPrimitive(p, 0);
    }
    void moveBy(const bent::Vec3f& d) {
        box_.min += d;
        box_.max += d;
    }
    std::unique_ptr<rancidtest::VertexMesh> mesh;
    // What getSilhouetteKey answers, and the silhouettes drawn.
    bool keyed = false;
    uint64_t key = 0;
    int silhouettes = 0;

private:
    bent::BoundingBox box_;
    bool critter_;
};

// A 4 x 4 surface that lives for the run.
twig::SurfaceResource* solidSurface() {
    static rancidtest::ArenaBytes* bytes =
        new rancidtest::ArenaBytes(reswrite::makeSurface({solid(0x80FFFFFFu)}, {}).bytes);
    return reinterpret_cast<twig::SurfaceResource*>(bytes->data());
}

rancid::RenderParams quadParams() {
    static rancidtest::VertexMesh* mesh = new rancidtest::VertexMesh(
        rancidtest::quad(100, 100, 200, 200, -1, 255, 255, 255), rancidtest::quadIndices());
    return {rancid::RenderParams::IMMEDIATE, mesh->record()};
}

bent::Mat4f scaleTranslate(float s, const bent::Vec3f& t) {
    bent::Mat4f m = bent::Mat4f::identity;
    m.localScale(s);
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    return m;
}

TEST(ShadowBlend, Tables) {
    const int modes[4] = {10, 0, 4, 5}, ops[4] = {1, 20, 9, 2};
    for (int b = 0; b < 4; ++b) {
        Shadow s;
        ASSERT_TRUE(s.setCustomAttributes(bent::Mat4f::identity, solidSurface(), 1.0f, b, 0));
        EXPECT_EQ(s.getBlendMode(), modes[b]);
        EXPECT_EQ(s.getBlendOp(), ops[b]);
    }
    Shadow fresh;
    EXPECT_EQ(fresh.projectorBlend, 2);
    Shadow wild;
    wild.setCustomAttributes(bent::Mat4f::identity, solidSurface(), 1.0f, 77, 0);
    EXPECT_EQ(wild.projectorBlend, 2);
    // A shadow with a colour buffer of its own blends its silhouette.
    Shadow own;
    own.setCustomAttributes(bent::Mat4f::identity, nullptr, 1.0f, 0, 0);
    ASSERT_NE(own.ownColorBuffer, nullptr);
    EXPECT_EQ(own.texture, own.ownColorBuffer);
    EXPECT_EQ(own.getBlendMode(), 4);
    EXPECT_EQ(own.getBlendOp(), 9);
}

TEST(ShadowProjector, MatrixBoundsAndRefusals) {
    Shadow s;
    bent::Mat4f m = scaleTranslate(8.0f, bent::Vec3f(1, 2, 0));
    ASSERT_TRUE(s.setCustomAttributes(m, solidSurface(), 0.5f, 1, 0));
    EXPECT_EQ(s.bounds.min, bent::Vec3f(-3, -2, -4));
    EXPECT_EQ(s.bounds.max, bent::Vec3f(5, 6, 4));
    bent::Vec3f uv;
    s.textureMatrix.transformPoint(bent::Vec3f(1, 2, 0), &uv);
    EXPECT_NEAR(uv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-6f);
    s.textureMatrix.transformPoint(bent::Vec3f(5, 6, 0), &uv);
    EXPECT_NEAR(uv.x, 1.0f, 1e-6f);
    EXPECT_NEAR(uv.y, 1.0f, 1e-6f);
    EXPECT_EQ(s.maxDistance, 100000.0f);
    EXPECT_TRUE(s.projector && s.dynamic && s.projectionChanged);
    // Singular and non-finite matrices keep the last projection.
    bent::Mat4f flat = m;
    flat.m[2][0] = flat.m[2][1] = flat.m[2][2] = 0.0f;
    bent::Mat4f bad = m;
    bad.m[0][0] = NAN;
    for (const bent::Mat4f& refused : {flat, bad}) {
        EXPECT_FALSE(s.setCustomAttributes(refused, nullptr, 1.0f, 0, 0));
        EXPECT_EQ(s.bounds.max, bent::Vec3f(5, 6, 4));
        EXPECT_EQ(s.strength, 0.5f);
    }
}

TEST(ShadowProjection, DirectionsAndDepth) {
    Box caster(bent::Vec3f(-1, -1, 0), bent::Vec3f(1, 1, 2));
    const bent::Vec3f mid(0, 0, 1);
    const struct {
        bent::Vec3f light;
        bent::Vec3f dir;
    } cases[] = {
        // Straight down: no horizontal part, so along x at the fixed elevation.
        {bent::Vec3f(0, 0, -1), bent::Vec3f(1, 0, 1.520045f)},
        {bent::Vec3f(0, 2, -3), bent::Vec3f(0, 2, 2 * 1.520045f)},
        // No light and no silhouette: the blob's fixed direction.
        {bent::Vec3f(0, 0, 0), bent::Vec3f(1, 1, 5)},
    };
    for (const auto& c : cases) {
        Shadow s;
        s.initializeDynamicData(&caster, 15.0f, 3.0f, 0.0f, solidSurface());
        s.lightDirection = c.light;
        s.calculateProjectionData();
        bent::Vec3f d = c.dir.normalized();
        // The eye sits at the box centre plus D times 3 x size.
        bent::Vec3f eye = mid + d * 9.0f, v;
        s.viewMatrix.transformPoint(eye, &v);
        EXPECT_NEAR(v.lengthSquared(), 0.0f, 1e-6f);
        s.viewMatrix.transformPoint(mid, &v);
        EXPECT_NEAR(v.z, -9.0f, 1e-4f);
        // Depth offset 0 with size 3: near 1 + 9 - 5 = 5, far 10.
        EXPECT_NEAR(s.projectionMatrix.m[2][2], -1.0f / 5.0f, 1e-6f);
        EXPECT_NEAR(s.projectionMatrix.m[3][2], -10.0f / 5.0f, 1e-6f);
        EXPECT_TRUE(s.projectionChanged);
    }
    // A size that is not positive keeps the shadow as it was.
    Shadow none;
    none.initializeDynamicData(&caster, 15.0f, 0.0f, 0.0f, solidSurface());
    none.calculateProjectionData();
    EXPECT_EQ(none.viewMatrix, bent::Mat4f::identity);
}

// The bounds a caster was listed with are those of the last frame drawn;
// after ticks that drew nothing the caster stands elsewhere, and its shadow
// is cast from where it stands now.
TEST(ShadowProjection, FollowsTheCasterAfterTicksThatDrewNothing) {
    Box caster(bent::Vec3f(9, 19, 0), bent::Vec3f(11, 21, 2));
    caster.bounds = bent::BoundingBox(bent::Vec3f(-1, -1, 0), bent::Vec3f(1, 1, 2));
    Shadow s;
    s.initializeDynamicData(&caster, 15.0f, 3.0f, 0.0f, solidSurface());
    s.lightDirection = bent::Vec3f(0, 0, -1);
    s.calculateProjectionData();
    bent::Vec3f v;
    s.viewMatrix.transformPoint(bent::Vec3f(10, 20, 1), &v);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, -9.0f, 1e-3f);
}

bool probeHalfMetre(mud::Renderable*, float* t, float* halfHeight) {
    *t = 0.6f;
    *halfHeight = 0.5f;
    return true;
}

// A character 1.0 above the ground with half height 0.5: the probe of 2.5
// hits at 0.6, so the casting box reaches 1.25 below its extents; other
// casters reach 2.0 below.
TEST(ShadowDistance, CastingBoundsAndRange) {
    Shadow::setGroundProbe(probeHalfMetre);
    for (bool critter : {true, false}) {
        Box caster(bent::Vec3f(-1, -1, 1), bent::Vec3f(1, 1, 2), critter);
        Shadow s;
        s.initializeDynamicData(&caster, 10.0f, 2.0f, 0.0f, solidSurface());
        float d = 0;
        EXPECT_TRUE(s.checkMaxDistance(bent::Vec3f(0, 0, 8), &d));
        EXPECT_FLOAT_EQ(s.bounds.min.z, critter ? -0.25f : -1.0f);
        EXPECT_FALSE(s.checkMaxDistance(bent::Vec3f(0, 40, 0), &d));
    }
    Shadow::setGroundProbe(nullptr);
}

TEST(ShadowReceivers, DestructionDetachesEverywhere) {
    Box a(bent::Vec3f(0, 0, 0), bent::Vec3f(1, 1, 1)),
        b(bent::Vec3f(0, 0, 0), bent::Vec3f(1, 1, 1));
    Shadow* s = new Shadow();
    Shadow keep;
    for (mud::Renderable* r :
         {static_cast<mud::Renderable*>(&a), static_cast<mud::Renderable*>(&b)})
        for (Shadow* sh : {s, &keep})
            if (r->addShadow(sh)) sh->addReceiver(r);
    EXPECT_FALSE(s->addReceiver(&a));
    EXPECT_EQ(s->receivers.size(), 2u);
    // It also waits in the fallback list.
    Shadow::clearFallBacks();
    mud::g_currentFrame = 3;
    s->registerFallBack(quadParams());
    EXPECT_EQ(Shadow::getFallBacksLeft(), GameShader::kFallBackPoolSize - 1);
    delete s;
    EXPECT_EQ(a.shadowCount, 1);
    EXPECT_EQ(b.shadowCount, 1);
    EXPECT_EQ(a.shadows[0], &keep);
    Shadow::renderFallBacks();  // the list no longer holds it
    Shadow::clearFallBacks();
    EXPECT_EQ(Shadow::getFallBacksLeft(), GameShader::kFallBackPoolSize);
    keep.detachFromReceivers();
    EXPECT_EQ(a.shadowCount, 0);
    EXPECT_TRUE(keep.receivers.empty());
}

TEST(ShadowReceivers, DestructionLeavesTheCells) {
    worldtest::TestWorld world;
    Shadow* s = new Shadow();
    world.graph.getCell(1)->shadows.push_back(s);
    mud::CellPortalGraph::s_dynamicShadows.push_back(s);
    delete s;
    EXPECT_TRUE(world.graph.getCell(1)->shadows.empty());
    EXPECT_TRUE(mud::CellPortalGraph::s_dynamicShadows.empty());
}

TEST(ShadowReceivers, OncePerFrameInTheDynamicList) {
    Shadow s;
    EXPECT_TRUE(s.stampDynamicFrame(101));
    EXPECT_FALSE(s.stampDynamicFrame(101));
    EXPECT_TRUE(s.stampDynamicFrame(102));
}

// A material's shadows: stages in their own slots after every stage of the
// material, fallbacks once seven slots are used or the strength is below 1.
class ShadowStages : public testing::Test {
protected:
    void SetUp() override {
        mud::g_currentFrame = 40;
        for (Shadow& s : shadows) {
            s.setCustomAttributes(bent::Mat4f::identity, solidSurface(), 1.0f, 3, 0);
            s.lastUpdateFrame = 40;
        }
        for (int i = 0; i < 10; ++i) list[i] = &shadows[i];
    }
    Shadow shadows[10];
    Shadow* list[10];
};

TEST_F(ShadowStages, SlotsAndFallbacks) {
    GameShaderDesc d;
    d.kind = 3;  // decal, lit: two textures, three stages
    d.textureCount = 2;
    d.flags = 0x10;
    Material m(d);
    GameShader g;
    g.initialize(*m.resource(), nullptr);
    shadows[1].lastUpdateFrame = 39;  // not this frame: left out
    shadows[2].strength = 0.5f;       // drawn as a fallback
    g.setShadows(list, 8);
    rancidtest::DrawFrame frame;
    g.renderPrimitive(quadParams(), false);
    const rancid::PixelShader& ps = g.pixelShader;
    // Slot 2 stays empty: stage 2 is the lit stage.
    EXPECT_EQ(ps.stages[2].surface, nullptr);
    ASSERT_EQ(ps.stageCount, 7);
    ASSERT_EQ(ps.textureCount, 7);
    const int placed[4] = {0, 3, 4, 5};
    for (int k = 0; k < 4; ++k) {
        const rancid::PixelShaderStage& st = ps.stages[3 + k];
        EXPECT_EQ(st.surface, shadows[placed[k]].texture);
        EXPECT_EQ(st.uvSource, rancid::UV_PLANAR);
        EXPECT_EQ(st.options, 0x10C0000);
        EXPECT_EQ(st.matrix, &shadows[placed[k]].textureMatrix);
        EXPECT_EQ(st.colorArg1, rancid::ARG_TEXTURE);  // a projector's texture
        EXPECT_EQ(st.colorOp, rancid::OP_ADD);
        EXPECT_EQ(st.colorArg2, rancid::ARG_CURRENT);
    }
    // Shadow 2 for its strength, 6 and 7 for want of slots.
    EXPECT_EQ(g.fallbackMask, (1u << 2) | (1u << 6) | (1u << 7));
}

TEST_F(ShadowStages, BlendedMaterialsTakeNone) {
    GameShaderDesc d;
    d.textureCount = 1;
    d.opacity = 0.5f;
    Material m(d);
    GameShader g;
    g.initialize(*m.resource(), nullptr);
    g.setShadows(list, 2);
    rancidtest::DrawFrame frame;
    g.renderPrimitive(quadParams(), false);
    EXPECT_EQ(g.pixelShader.stageCount, 1);
    EXPECT_EQ(g.fallbackMask, 0u);
}

TEST_F(ShadowStages, FallbackPoolRunsOut) {
    Shadow::clearFallBacks();
    for (int i = 0; i < GameShader::kFallBackPoolSize + 5; ++i)
        shadows[i % 3].registerFallBack(quadParams());
    EXPECT_EQ(Shadow::getFallBacksLeft(), 0);
    Shadow::clearFallBacks();
    EXPECT_EQ(Shadow::getFallBacksLeft(), GameShader::kFallBackPoolSize);
}

// Golden frames: a floor seen from above and in front, with a character's
// blurred silhouette and with a projected pattern.
std::vector<reswrite::MeshVertex> boxVertices(const bent::Vec3f& lo, const bent::Vec3f& hi,
                                              std::vector<uint16_t>* indices) {
    using rancidtest::vtx;
    const float x[2] = {lo.x, hi.x}, y[2] = {lo.y, hi.y}, z[2] = {lo.z, hi.z};
    std::vector<reswrite::MeshVertex> v;
    // Two faces across each axis, corners around the face.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            uint16_t base = static_cast<uint16_t>(v.size());
            const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners) {
                float p[3];
                p[axis] = axis == 0 ? x[side] : axis == 1 ? y[side] : z[side];
                int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                const float* r1 = a1 == 0 ? x : a1 == 1 ? y : z;
                const float* r2 = a2 == 0 ? x : a2 == 1 ? y : z;
                p[a1] = r1[c[0]];
                p[a2] = r2[c[1]];
                v.push_back(vtx(p[0], p[1], p[2], 255, 255, 255));
            }
            for (uint16_t i : {0, 1, 2, 0, 2, 3})
                indices->push_back(static_cast<uint16_t>(base + i));
        }
    return v;
}

class ShadowGolden : public testing::Test {
protected:
    ShadowGolden()
        : floorMesh(rancidtest::quad(-8, -8, 8, 8, 0, 255, 255, 255), rancidtest::quadIndices()),
          floor(opaqueDesc(), {{solid(0xFFB4B4B4u)}}),
          red(opaqueDesc(), {{solid(0xFF2020D0u)}}) {
        mud::initDarkShader();
        Shadow::initShadows();
        std::vector<uint16_t> idx;
        std::vector<reswrite::MeshVertex> v =
            boxVertices(bent::Vec3f(-1, -1, 0), bent::Vec3f(1, 1, 3), &idx);
        caster.mesh.reset(new rancidtest::VertexMesh(v, idx));
        rancid::beginScene();
    }
    ~ShadowGolden() override { rancid::endScene(false); }

    static GameShaderDesc opaqueDesc() {
        GameShaderDesc d;
        d.textureCount = 1;
        d.flags = 0x20;
        return d;
    }
    void camera() {
        rancid::setViewport(0, 0, 640, 480);
        rancid::clearViewport(bent::Color4f(0.1f, 0.1f, 0.2f, 1.0f), rancid::CLEAR_ALL);
        rancid::setPerspProjectionAndFrustum(-0.6f, 0.6f, -0.45f, 0.45f, 1.0f, 100.0f);
        bent::Mat4f view;
        view.loadLookAt(bent::Vec3f(0, -14, 10), bent::Vec3f(0, 0, 0), bent::Vec3f(0, 0, 1));
        rancid::setViewMatrixLowLevel(view);
        rancid::setWorldMatrix(bent::Mat4f::identity);
    }
    void drawFloor(Shadow* s) {
        GameShader g;
        g.initialize(*floor.resource(), nullptr);
        if (s != nullptr) g.setShadows(&s, 1);
        g.renderPrimitive({rancid::RenderParams::IMMEDIATE, floorMesh.record()}, false);
    }
    void drawCaster() {
        GameShader g;
        g.initialize(*red.resource(), nullptr);
        g.renderPrimitive({rancid::RenderParams::IMMEDIATE, caster.mesh->record()}, false);
    }

    void projectorFallback(const reswrite::Picture& picture, const bent::Vec3f& at, float strength,
                           int blend, int frame);

    rancidtest::Backend backend;
    rancidtest::VertexMesh floorMesh;
    Material floor, red;
    Box caster{bent::Vec3f(-1, -1, 0), bent::Vec3f(1, 1, 3)};
};

TEST_F(ShadowGolden, CharacterShadowOnTheFloor) {
    Shadow s;
    s.initializeDynamicData(&caster, 1000.0f, 6.0f, 0.0f, nullptr);
    mud::g_currentFrame = 120;
    ASSERT_TRUE(s.updateShadow(120));
    ASSERT_NE(s.ownColorBuffer, nullptr);
    camera();
    drawFloor(&s);
    drawCaster();
    // Far from the character the floor keeps its colour; the silhouette's
    // darkness, the alpha option's 38%, falls beside it.
    EXPECT_EQ(gx::efbColor(40, 470), rancidtest::rgb(180, 180, 180));
    EXPECT_TRUE(goldentest::matchesGolden("shadow_character", 0, 0, 640, 480));
}

TEST_F(ShadowGolden, ProjectorOnTheFloor) {
    // A checker inside a clear border, so the clamped edges project nothing.
    reswrite::Picture checker = solid(0x0000C8FFu, 16, 16);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            if (((x / 3) + (y / 3)) & 1) checker.rgba[y * 16 + x] = 0xFF00C8FFu;
    Material pattern(opaqueDesc(), {{checker}});
    Shadow p;
    ASSERT_TRUE(p.setCustomAttributes(scaleTranslate(6.0f, bent::Vec3f(3, -3, 0)),
                                      pattern.surface(0), 1.0f, 2, 0));
    mud::g_currentFrame = 121;
    p.updateShadow(121);
    camera();
    drawFloor(&p);
    EXPECT_EQ(gx::efbColor(40, 470), rancidtest::rgb(180, 180, 180));
    EXPECT_TRUE(goldentest::matchesGolden("shadow_projector", 0, 0, 640, 480));
}

std::vector<uint8_t> texels(twig::SurfaceResource* s) {
    const uint8_t* t = static_cast<const uint8_t*>(s->getImage(0));
    return std::vector<uint8_t>(t, t + rancid::getColorBufferBytes(s));
}

// A caster's texture is drawn again only when what it was drawn from
// changed: the caster's key (its pose), its place, the light, the blur; a
// caster that cannot tell is drawn every frame.
TEST_F(ShadowGolden, TextureKeptWhileTheCasterStandsStill) {
    caster.keyed = true;
    Shadow s;
    s.initializeDynamicData(&caster, 1000.0f, 6.0f, 0.0f, nullptr);
    int frame = 200;
    ASSERT_TRUE(s.updateShadow(frame++));
    ASSERT_EQ(caster.silhouettes, 1);
    const std::vector<uint8_t> first = texels(s.ownColorBuffer);
    ASSERT_TRUE(s.updateShadow(frame++));
    EXPECT_EQ(caster.silhouettes, 1) << "a still caster keeps its texture";
    EXPECT_EQ(texels(s.ownColorBuffer), first);

    bent::DebugOptionShared* blur = bent::DebugOption::findShared("render/shadows/blur scale");
    ASSERT_NE(blur, nullptr);
    const int blurWas = blur->value;
    const struct {
        const char* what;
        std::function<void()> change, undo;
    } changes[] = {
        {"pose", [&] { caster.key = 7; }, [&] { caster.key = 0; }},
        {"place", [&] { caster.moveBy(bent::Vec3f(0.5f, 0, 0)); },
         [&] { caster.moveBy(bent::Vec3f(-0.5f, 0, 0)); }},
        {"light", [&] { s.lightDirection = bent::Vec3f(1, 0, 0); },
         [&] { s.lightDirection = bent::Vec3f(0, 0, 0); }},
        {"blur", [&] { blur->set(80); }, [&] { blur->set(blurWas); }},
        {"alpha", [&] { s.silhouetteAlpha = 0.5f; }, [&] { s.silhouetteAlpha = 1.0f; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const int before = caster.silhouettes;
        c.change();
        ASSERT_TRUE(s.updateShadow(frame++));
        EXPECT_EQ(caster.silhouettes, before + 1) << "a change draws the texture again";
        ASSERT_TRUE(s.updateShadow(frame++));
        EXPECT_EQ(caster.silhouettes, before + 1);
        c.undo();
        ASSERT_TRUE(s.updateShadow(frame++));
        EXPECT_EQ(caster.silhouettes, before + 2);
        EXPECT_EQ(texels(s.ownColorBuffer), first) << "back where it was drawn first";
    }

    caster.keyed = false;
    const int before = caster.silhouettes;
    ASSERT_TRUE(s.updateShadow(frame++));
    ASSERT_TRUE(s.updateShadow(frame++));
    EXPECT_EQ(caster.silhouettes, before + 2) << "without a key every frame draws";
}

// A character's shadow that takes no texture stage falls in the fallback
// pass, drawn only where its blurred silhouette left something: the golden
// frame was made while the pass still drew wherever the buffer reached.
TEST_F(ShadowGolden, FallbackPassForACharacterShadow) {
    Shadow s;
    s.initializeDynamicData(&caster, 1000.0f, 6.0f, 0.0f, nullptr);
    mud::g_currentFrame = 123;
    ASSERT_TRUE(s.updateShadow(123));
    camera();
    drawFloor(nullptr);
    const uint32_t beside = gx::efbColor(250, 250);
    Shadow::clearFallBacks();
    rancid::setWorldMatrix(bent::Mat4f::identity);
    s.registerFallBack({rancid::RenderParams::IMMEDIATE, floorMesh.record()});
    Shadow::renderFallBacks();
    Shadow::clearFallBacks();
    drawCaster();
    EXPECT_EQ(gx::efbColor(40, 470), rancidtest::rgb(180, 180, 180));
    EXPECT_LT(gx::efbColor(250, 250) & 255, beside & 255) << "the shadow falls beside the box";
    EXPECT_TRUE(goldentest::matchesGolden("shadow_character_fallback", 0, 0, 640, 480));
}

// A projector too weak for a texture stage, drawn after the opaque pass
// over the floor it falls on.
void ShadowGolden::projectorFallback(const reswrite::Picture& picture, const bent::Vec3f& at,
                                     float strength, int blend, int frame) {
    Material pattern(opaqueDesc(), {{picture}});
    Shadow p;
    ASSERT_TRUE(
        p.setCustomAttributes(scaleTranslate(6.0f, at), pattern.surface(0), strength, blend, 0));
    mud::g_currentFrame = frame;
    p.updateShadow(frame);
    camera();
    Shadow::clearFallBacks();
    drawFloor(&p);
    EXPECT_EQ(Shadow::getFallBacksLeft(), GameShader::kFallBackPoolSize - 1);
    Shadow::renderFallBacks();
    Shadow::clearFallBacks();
    EXPECT_EQ(gx::efbColor(40, 470), rancidtest::rgb(180, 180, 180));
}

// Adding its texture by its strength.
TEST_F(ShadowGolden, FallbackPassForAWeakProjector) {
    reswrite::Picture spot = solid(0x00FFFFFFu, 16, 16);
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x) spot.rgba[y * 16 + x] = 0xFFFFFFFFu;
    projectorFallback(spot, bent::Vec3f(3, -3, 0), 0.5f, 3, 122);
    // 180 + half of white saturates.
    EXPECT_EQ(gx::efbColor(430, 310), rancidtest::rgb(255, 255, 255));
    EXPECT_TRUE(goldentest::matchesGolden("shadow_fallback", 0, 0, 640, 480));
}

// Blending by its texture's alpha: drawn only where the texture is not
// transparent (the spot reaches the texture's left edge, so beyond it the
// clamp goes on showing it). The golden frame was made while the pass
// drew wherever the projection fell.
TEST_F(ShadowGolden, FallbackPassForAnAlphaProjector) {
    reswrite::Picture spot = solid(0x00000000u, 32, 32);
    for (int y = 9; y < 20; ++y)
        for (int x = 0; x < 14; ++x) spot.rgba[y * 32 + x] = 0xFF2060E0u;
    projectorFallback(spot, bent::Vec3f(2, -2, 0), 0.7f, 2, 124);
    EXPECT_TRUE(goldentest::matchesGolden("shadow_fallback_alpha", 0, 0, 640, 480));
}

}  // namespace
