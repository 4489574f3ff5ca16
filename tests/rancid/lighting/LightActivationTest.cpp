#include "elem/rancid/lighting/LightActivation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elem/bent/math/Mat4f.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/lighting/Light.h"
#include "platform/gx/Efb.h"
#include "platform/gx/GXCallLog.h"
#include "rancid/RancidTestSupport.h"
#include "support/GoldenImage.h"

namespace {

using rancid::Light;
using rancidtest::Backend;

const bent::Color4fa kWhite(1, 1, 1, 1);
const bent::Color4fa kBlack(0, 0, 0, 0);

uint32_t rgb(int r, int g, int b) { return gx::packColor(r, g, b, 255); }

// A frame in which the test draws lit triangles straight onto the view:
// camera at the origin looking down -z, an orthographic view 8 x 6 units
// wide on the 640 x 480 frame, the identity as model matrix.
class LitFrame : public ::testing::Test {
protected:
    LitFrame() {
        rancid::beginScene();
        rancid::setViewport(0, 0, 640, 480);
        rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        rancid::setOrthoProjectionAndFrustum(-4, 4, -3, 3, 0.1f, 100.0f);
        rancid::setViewMatrixLowLevel(bent::Mat4f::identity);
        Mtx id;
        PSMTXIdentity(id);
        GXShadow::loadPosMtxImm(id, GX_PNMTX0);
        GXShadow::loadNrmMtxImm(id, GX_PNMTX0);
        GXShadow::setCurrentMtx(GX_PNMTX0);
        GXShadow::setNumTexGens(0);
        GXShadow::setNumTevStages(1);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        GXShadow::forgetTevStage(GX_TEVSTAGE0);
        GXShadow::setTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXShadow::setZMode(false, GX_ALWAYS, false);
        GXShadow::setBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXShadow::setAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXShadow::setCullMode(GX_CULL_NONE);
        GXShadow::setVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXShadow::setVtxAttrFmt(GX_VTXFMT7, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXShadow::setVtxAttrFmt(GX_VTXFMT7, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    }
    ~LitFrame() override {
        rancid::endScene(true);
        rancid::deleteAllLights();
    }

    struct Vertex {
        bent::Vec3f p, n;
    };

    // A triangle; with a colour every vertex carries it.
    void draw(const Vertex (&v)[3], const GXColor* color = nullptr) {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        if (color != nullptr) GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXShadow::forgetVtxDesc();
        GXBegin(GX_TRIANGLES, GX_VTXFMT7, 3);
        for (const Vertex& x : v) {
            GXPosition3f32(x.p.x, x.p.y, x.p.z);
            GXNormal3f32(x.n.x, x.n.y, x.n.z);
            if (color != nullptr) GXColor4u8(color->r, color->g, color->b, color->a);
        }
        GXEnd();
    }

    // A triangle around the centre of the view facing the camera.
    void drawFacing(const GXColor* color = nullptr) {
        const bent::Vec3f n(0, 0, 1);
        draw({{{-3, -2, -5}, n}, {{3, -2, -5}, n}, {{0, 2.5f, -5}, n}}, color);
    }

    // An equilateral triangle in the plane z = -5 whose corners lie 5 from
    // (0, 0, -1), their normals pointing there: a point light at that spot
    // is seen at one distance and head on by every corner.
    void drawAroundLight() {
        const bent::Vec3f at(0, 0, -1);
        const bent::Vec3f corners[3] = {
            {3, 0, -5}, {-1.5f, 2.598076f, -5}, {-1.5f, -2.598076f, -5}};
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
            bent::Vec3f n = at - corners[k];
            v[k] = {corners[k], n * (1.0f / n.length())};
        }
        draw(v);
    }

    uint32_t centre() { return gx::efbColor(320, 240); }
    uint32_t lightMask() { return GXShadow::sm_channel[GX_COLOR0A0].ctrl.lightMask; }

    Light* make(Light::Type type, const bent::Color3f& c) {
        Light* l = rancid::newLight(static_cast<int>(m_lights.size()) + 1, false, false);
        l->type = type;
        l->setColor(c);
        m_lights.push_back(l);
        return l;
    }
    Light* directional(const bent::Vec3f& toLight, const bent::Color3f& c, float intensity = 1) {
        Light* l = make(Light::TYPE_DIRECTIONAL, c);
        l->setDirection(toLight);
        l->setIntensity(intensity);
        return l;
    }
    bent::Color4fa activate(bool noVertexColor = true, const bent::Color4fa& ambient = kWhite,
                            const bent::Color4fa& emissive = kBlack) {
        return rancid::activateLights(static_cast<int>(m_lights.size()), m_lights.data(), kWhite,
                                      ambient, emissive, noVertexColor);
    }

    Backend m_backend;
    std::vector<Light*> m_lights;
};

// The lit colour is clamp(ambient + sum of colour x strength x max(0, n.l))
// in bytes; the material register is white.
TEST_F(LitFrame, DirectionalLights) {
    const float s = std::sqrt(0.75f);
    const struct {
        bent::Vec3f toLight;
        float intensity;
        uint32_t expect;
    } cases[] = {
        {{0, 0, 1}, 1, rgb(128, 64, 255)},                        // head on
        {{s, 0, 0.5f}, 1, rgb(64, 32, 128)},                      // 60 degrees off: n.l = 1/2
        {{s, 0, 0.5f}, 2, rgb(128, 64, 255)},                     // intensity doubles it
        {{0, 0, -1}, 1, rgb(0, 0, 0)},                            // behind the surface
        {{0, 0.6f * 1e-3f, 0.8f * 1e-3f}, 1, rgb(102, 51, 204)},  // only the direction counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intensity);
        m_lights.clear();
        rancid::deleteAllLights();
        directional(c.toLight, bent::Color3f(0.5f, 0.25f, 1.0f), c.intensity);
        bent::Color4fa out = activate();
        EXPECT_EQ(out.a, 1.0f);
        EXPECT_EQ(lightMask(), 1u);
        drawFacing();
        EXPECT_EQ(centre(), c.expect);
    }
    // The main direction is the first directional light's.
    EXPECT_EQ(rancid::g_primaryLightDir, (bent::Vec3f(0, 0.6f * 1e-3f, 0.8f * 1e-3f)));
}

// A point light of intensity i at distance d gives (i / 10000) / d^2.
// Vertices 5 units from the light, their normals at it: one strength.
TEST_F(LitFrame, PointLightsFallOffWithDistanceSquared) {
    Light* p = make(Light::TYPE_POINT, bent::Color3f(1.0f, 0.5f, 0.25f));
    p->setPos(bent::Vec3f(0, 0, -1));
    const struct {
        float intensity;
        uint32_t expect;
    } cases[] = {
        {250000, rgb(255, 128, 64)},  // strength 1 at 5
        {125000, rgb(128, 64, 32)},   // 1/2
        {62500, rgb(64, 32, 16)},     // 1/4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intensity);
        p->setIntensity(c.intensity);
        activate();
        drawAroundLight();
        EXPECT_EQ(centre(), c.expect);
    }
    // The light object carries the falloff as the distance's square term.
    const GXLightObj& o = rancid::lighting_internals::getLightObj(0);
    EXPECT_EQ(o.k0, 0.0f);
    EXPECT_EQ(o.k1, 0.0f);
    EXPECT_FLOAT_EQ(o.k2, 1.0f / 6.25f);
    EXPECT_EQ(o.a0, 1.0f);
    // The light object is in view space.
    EXPECT_EQ(o.pos[2], -1.0f);
}

// An attenuation of 0 put straight into the record would be an infinite
// strength (GX would light nothing at all); it is held at the least.
TEST_F(LitFrame, ZeroAttenuationIsStrongNotDark) {
    Light* p = make(Light::TYPE_POINT, bent::Color3f(0.5f, 0.0f, 0.25f));
    p->setPos(bent::Vec3f(0, 0, -1));
    p->attenuation = 0.0f;
    activate();
    EXPECT_GT(rancid::lighting_internals::getLightObj(0).k2, 0.0f);
    drawFacing();
    EXPECT_EQ(centre(), rgb(255, 0, 255));
}

// The channel attenuates with GX's spot function; angle coefficients
// (intensity, 0, 0) keep a directional light's strength whatever the angle
// to its far-off position.
TEST_F(LitFrame, ChannelSetUp) {
    directional(bent::Vec3f(0, 0, 1), bent::Color3f(1, 1, 1), 0.5f);
    activate();
    const GXShadow::ChannelCtrl& c = GXShadow::sm_channel[GX_COLOR0A0].ctrl;
    EXPECT_EQ(c.enable, 1);
    EXPECT_EQ(c.attnFn, GX_AF_SPOT);
    EXPECT_EQ(c.diffFn, GX_DF_CLAMP);
    EXPECT_EQ(c.matSrc, GX_SRC_REG);
    EXPECT_EQ(c.ambSrc, GX_SRC_REG);
    const GXLightObj& o = rancid::lighting_internals::getLightObj(0);
    EXPECT_EQ(o.a0, 0.5f);
    EXPECT_EQ(o.k0, 1.0f);
    EXPECT_EQ(o.pos[2], 1e18f);
    activate(false);
    EXPECT_EQ(GXShadow::sm_channel[GX_COLOR0A0].ctrl.ambSrc, GX_SRC_VTX);
}

// At most three directional and two point lights take hardware slots, in
// the order given; ambient and black lights take none.
TEST_F(LitFrame, TheHardwareLightLimit) {
    const bent::Color3f c(0.125f, 0.125f, 0.125f);  // 32 each
    const bent::Vec3f n(0, 0, 1);
    for (int i = 0; i < 4; ++i) directional(n, c);
    activate();
    EXPECT_EQ(lightMask(), 0x7u);
    drawFacing();
    EXPECT_EQ(centre(), rgb(96, 96, 96));

    m_lights.clear();
    rancid::deleteAllLights();
    for (int i = 0; i < 4; ++i) {
        Light* p = make(Light::TYPE_POINT, c);
        p->setPos(bent::Vec3f(0, 0, -1));
        p->setIntensity(250000);  // strength 1 at the corners
    }
    activate();
    EXPECT_EQ(lightMask(), 0x3u);
    drawAroundLight();
    EXPECT_EQ(centre(), rgb(64, 64, 64));

    m_lights.clear();
    rancid::deleteAllLights();
    make(Light::TYPE_AMBIENT, bent::Color3f(0.25f, 0.25f, 0.25f));
    directional(n, bent::Color3f(0, 0, 0));
    for (int i = 0; i < 3; ++i) {
        Light* p = make(Light::TYPE_POINT, c);
        p->setPos(bent::Vec3f(0, 0, -1));
        p->setIntensity(250000);
        directional(n, c);
    }
    activate();
    EXPECT_EQ(lightMask(), 0x1Fu);  // 2 point + 3 directional
    drawAroundLight();
    // The corners' normals are 4/5 towards +z: 64 + 2 x 32 + 3 x 32 x 0.8.
    EXPECT_EQ(centre(), rgb(205, 205, 205));
}

TEST_F(LitFrame, AmbientLightsAndVertexColours) {
    make(Light::TYPE_AMBIENT, bent::Color3f(0.25f, 0.5f, 0.0f));
    Light* a2 = make(Light::TYPE_AMBIENT, bent::Color3f(0.25f, 0.0f, 0.0f));
    a2->setIntensity(2.0f);
    const bent::Color4fa ambient(1.0f, 0.5f, 1.0f, 1.0f), emissive(0.0f, 0.0f, 0.25f, 0.0f);
    // Without vertex colours the sum x ambient + emissive is the register.
    bent::Color4fa out = activate(true, ambient, emissive);
    EXPECT_EQ(out.r, 0.0f);
    EXPECT_EQ(out.b, 0.0f);
    EXPECT_EQ(out.a, 1.0f);
    EXPECT_EQ(lightMask(), 0u);
    GXColor reg = GXShadow::sm_channel[GX_COLOR0A0].ambColor;
    EXPECT_EQ(reg.r, 192);
    EXPECT_EQ(reg.g, 64);
    EXPECT_EQ(reg.b, 64);
    EXPECT_EQ(reg.a, 255);
    drawFacing();
    EXPECT_EQ(centre(), rgb(192, 64, 64));
    // With vertex colours the vertex colour is the ambient and the sum comes
    // back for the combiner.
    directional(bent::Vec3f(0, 0, 1), bent::Color3f(0.25f, 0.25f, 0.25f));
    out = activate(false, ambient, emissive);
    EXPECT_FLOAT_EQ(out.r, 0.75f);
    EXPECT_FLOAT_EQ(out.g, 0.25f);
    EXPECT_FLOAT_EQ(out.b, 0.25f);
    EXPECT_EQ(rancid::lastReturnedAmbient.r, out.r);
    const GXColor vertex{16, 32, 48, 255};
    drawFacing(&vertex);
    EXPECT_EQ(centre(), rgb(16 + 64, 32 + 64, 48 + 64));
}

TEST_F(LitFrame, PrimaryDirectionAndCaching) {
    directional(bent::Vec3f(1, 0, 0), bent::Color3f(0, 0, 0));
    directional(bent::Vec3f(0, 1, 0), bent::Color3f(1, 1, 1));
    directional(bent::Vec3f(0, 0, 1), bent::Color3f(1, 1, 1));
    gx::clearCallLog();
    activate();
    EXPECT_EQ(rancid::g_primaryLightDir, bent::Vec3f(0, 1, 0));
    EXPECT_EQ(lightMask(), 0x3u);
    EXPECT_EQ(gx::countCalls("GXLoadLightObjImm"), 2);
    // Unchanged lights load nothing the next time.
    gx::clearCallLog();
    activate();
    EXPECT_EQ(gx::countCalls("GXLoadLightObjImm"), 0);
    m_lights[2]->setIntensity(0.5f);
    gx::clearCallLog();
    activate();
    EXPECT_EQ(gx::countCalls("GXLoadLightObjImm"), 1);
    // Without directional lights the main direction is +z.
    m_lights.clear();
    activate();
    EXPECT_EQ(rancid::g_primaryLightDir, bent::Vec3f(0, 0, 1));
}

// The spot's curve: none at the cone, full at the inner edge of the soft
// edge and on the axis, never much above full between, nothing outside.
TEST(SpotCurve, ZeroAtTheConeFullInsideAndBounded) {
    const float deg = 3.14159265f / 180.0f;
    const struct {
        float coneDeg, edgeDeg;
        float fullDeg;  // where the curve first reaches 1
    } cases[] = {
        {60, 30, 30},       // a soft edge wide enough to keep
        {45, 45, 0},        // soft all the way to the axis
        {30, 100, 0},       // wider than the cone: the same
        {30, 1, 21.09f},    // too narrow: widened to half the cosine span
        {120, 10, 75.52f},  // wider than a half sphere, widened too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coneDeg);
        const float cone = std::cos(c.coneDeg * deg);
        float a[3];
        ASSERT_TRUE(rancid::spotCoefficients(cone, std::cos(c.edgeDeg * deg), a));
        auto f = [&a](float x) { return a[0] + a[1] * x + a[2] * x * x; };
        EXPECT_NEAR(f(cone), 0.0f, 1e-4f);
        EXPECT_NEAR(f(1.0f), 1.0f, 1e-4f);
        EXPECT_NEAR(f(std::cos(c.fullDeg * deg)), 1.0f, 2e-3f);
        for (float x = -1.0f; x < cone - 1e-3f; x += 0.01f) EXPECT_LT(f(x), 1e-4f) << x;
        for (float x = cone; x <= 1.0f; x += 0.001f) EXPECT_LE(f(x), 1.125f + 1e-4f) << x;
    }
    float a[3];
    EXPECT_FALSE(rancid::spotCoefficients(1.0f, 1.0f, a)) << "a cone of no width";
}

// A spot at (0, 0, -1) shining down -z; the corners around it lie 36.87
// degrees off its axis (cosine 0.8), all at one distance.
TEST_F(LitFrame, ASpotLightsOnlyWithinItsCone) {
    Light* p = make(Light::TYPE_POINT, bent::Color3f(1.0f, 0.5f, 0.25f));
    p->setPos(bent::Vec3f(0, 0, -1));
    p->setIntensity(250000);  // strength 1 at the corners
    // Shines along -z: the orientation's z axis points back at +z.
    p->setOrient(bent::Quat4f());
    EXPECT_EQ(p->spotAxis, bent::Vec3f(0, 0, -1));
    const float deg = 3.14159265f / 180.0f;
    const struct {
        float coneDeg, edgeDeg;
        bool lit;
    } cases[] = {{60, 30, true}, {90, 5, true}, {30, 5, false}, {36, 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coneDeg);
        p->setCone(std::cos(c.coneDeg * deg), std::cos(c.edgeDeg * deg));
        ASSERT_TRUE(p->isSpot());
        activate();
        EXPECT_EQ(lightMask(), 1u);
        drawAroundLight();
        float a[3];
        ASSERT_TRUE(rancid::spotCoefficients(p->cone, p->penumbra, a));
        const float f = std::max(0.0f, a[0] + a[1] * 0.8f + a[2] * 0.64f);
        EXPECT_EQ(f > 0.0f, c.lit);
        const uint32_t got = centre();
        const int r = static_cast<int>(got & 0xff), g = static_cast<int>((got >> 8) & 0xff);
        EXPECT_NEAR(r, std::min(255.0f, 255.0f * f), 1.5f);
        EXPECT_NEAR(g, std::min(255.0f, 127.5f * f), 1.5f);
        // The light object carries the axis in view space, seen from the
        // surface (towards the light).
        const GXLightObj& o = rancid::lighting_internals::getLightObj(0);
        EXPECT_EQ(o.dir[2], 1.0f);
        EXPECT_FLOAT_EQ(o.a2, a[2]);
        // Drawables rank the light by what reaches them: the curve times
        // the strength, 1 at the corners.
        EXPECT_NEAR(p->calculateIntensity(bent::Vec3f(3, 0, -5)), f, 1e-4f);
    }
    // Bad values keep the cone; the cosine of a half turn is a point light.
    const float cone = p->cone;
    p->setCone(std::nanf(""), 2.0f);
    EXPECT_EQ(p->cone, cone);
    EXPECT_EQ(p->penumbra, 1.0f);
    p->setCone(Light::kNoCone, 1.0f);
    EXPECT_FALSE(p->isSpot());
    activate();
    EXPECT_EQ(rancid::lighting_internals::getLightObj(0).a0, 1.0f);
    drawAroundLight();
    EXPECT_EQ(centre(), rgb(255, 128, 64));
}

// A spot 4 above a floor of small quads facing it: a lit disc whose rim
// fades over the soft edge, dark beyond the cone.
TEST_F(LitFrame, ASpotOnAFloorLightsADiscWithASoftRim) {
    Light* p = make(Light::TYPE_POINT, bent::Color3f(1.0f, 0.9f, 0.6f));
    p->setPos(bent::Vec3f(0.5f, 0, -1));
    p->setIntensity(160000);  // strength 1 on the floor below it
    p->setOrient(bent::Quat4f());
    const float deg = 3.14159265f / 180.0f;
    p->setCone(std::cos(30 * deg), std::cos(12 * deg));
    activate();
    const float step = 0.125f;
    for (float y = -3; y < 3; y += step) {
        for (float x = -4; x < 4; x += step) {
            const bent::Vec3f n(0, 0, 1);
            const Vertex a = {{x, y, -5}, n}, b = {{x + step, y, -5}, n},
                         c = {{x + step, y + step, -5}, n}, d = {{x, y + step, -5}, n};
            draw({a, b, c});
            draw({a, c, d});
        }
    }
    // Under the light it is lit, past the cone (4 tan 30 = 2.3 off) dark.
    EXPECT_NE(gx::efbColor(320 + 40, 240), rgb(0, 0, 0));
    EXPECT_EQ(gx::efbColor(320 + 40 + 200, 240), rgb(0, 0, 0));
    EXPECT_TRUE(goldentest::matchesGolden("spot_light_floor", 0, 0, 640, 480));
}

}  // namespace
