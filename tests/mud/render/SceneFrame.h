#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderable.h"
#include "elem/mud/render/Renderer.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/LevelResource.h"
#include "mud/render/TestLevel.h"
#include "platform/gx/Efb.h"
#include "rancid/RancidTestSupport.h"
#include "reswrite/LevelWriter.h"
#include "reswrite/MeshWriter.h"
#include "reswrite/SurfaceWriter.h"

// Frames of whole scenes drawn by the scene renderer, compared with golden
// pictures in tests/mud/render/golden. To make them anew (on purpose, and
// look at them before committing):
//   TANDREL_REWRITE_GOLDEN=1 build/tests/mud_tests --gtest_filter='SceneFrame*'
namespace scenetest {

constexpr int kWidth = 640, kHeight = 480;

// A flat panel facing the y axis: x0..x1 across, z0..z1 up, at y; drawn in
// one colour scaled by its fade, in the opaque list or (alpha below 1) the
// transparent one.
class Panel : public mud::Renderable {
public:
    Panel(float x0, float x1, float z0, float z1, float y, bent::Color4f c, float maxDistance = 0)
        : color(c), maxDistance_(maxDistance) {
        box = bent::BoundingBox(bent::Vec3f(x0, y, z0), bent::Vec3f(x1, y, z1));
        std::vector<reswrite::MeshVertex> vs;
        const float corners[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
        for (const auto& k : corners)
            vs.push_back({{k[0], y, k[1]}, {0, -1, 0}, {255, 255, 255, 255}, {0, 0}, {0, 0}});
        mesh = reswrite::makeVertexMesh(vs, {0, 1, 2, 0, 2, 3}, 4).bytes;
        renderPassMask = (c.a < 1.0f ? mud::RENDER_PASS_TRANSPARENT : mud::RENDER_PASS_OPAQUE) |
                         mud::RENDER_PASS_EXTENTS_CHANGED;
    }
    const bent::BoundingBox& getRenderExtents() const override { return box; }
    // Listed for the opaque glow pass as well, where it shines fully.
    void glowing() { renderPassMask |= mud::RENDER_PASS_GLOW_OPAQUE; }
    float getMaxDistance() override {
        return maxDistance_ > 0 ? maxDistance_ : Renderable::getMaxDistance();
    }
    void renderSelf(int pass) override {
        drawnIn.push_back(pass);
        rancid::setWorldMatrix(bent::Mat4f::identity);
        rancid::PixelShader ps;
        ps.stageCount = 1;
        ps.textureCount = 0;
        rancid::PixelShaderStage& s = ps.stages[0];
        s.colorArg1 = s.colorArg2 = s.alphaArg1 = s.alphaArg2 = rancid::ARG_FACTOR;
        s.colorOp = s.alphaOp = rancid::OP_SELECT_ARG1;
        float a = color.a * fadeAlpha;
        ps.materialColor = bent::Color4f(color.r, color.g, color.b, a);
        ps.useMaterialColor = 1;
        ps.alphaFunc = 0;
        ps.flags = rancid::PixelShader::FLAG_DEPTH_LEQUAL | rancid::PixelShader::FLAG_NO_CULL |
                   (a >= 1.0f ? rancid::PixelShader::FLAG_DEPTH_UPDATE : 0u);
        ps.blendMode = a >= 1.0f ? rancid::BLEND_OPAQUE : rancid::BLEND_ALPHA;
        ps.glowIntensity = pass == mud::RENDER_PASS_GLOW_OPAQUE ? 1.0f : 0.0f;
        ps.setShader(false);
        rancid::RenderParams p = {rancid::RenderParams::IMMEDIATE,
                                  reinterpret_cast<const twig::MeshPrimitive*>(mesh.data())};
        rancid::renderPrimitive(p);
    }

    bent::BoundingBox box;
    bent::Color4f color;
    std::vector<uint8_t> mesh;
    std::vector<int> drawnIn;

private:
    float maxDistance_;
};

// The camera looking along +y (forward) or -y, 90 degrees across.
inline bent::Quat4f lookingForward() { return bent::Quat4f(0.70710678f, 0, 0, 0.70710678f); }
inline bent::Quat4f lookingBack() { return bent::Quat4f(0, 0.70710678f, 0.70710678f, 0); }

// One frame between beginScene and endScene, with a perspective camera.
class Frame {
public:
    Frame(const bent::Vec3f& eye, const bent::Quat4f& rotation) {
        rancid::beginScene();
        rancid::setViewport(0, 0, kWidth, kHeight);
        rancid::setPerspProjectionAndFrustum(-0.5f, 0.5f, -0.375f, 0.375f, 0.5f, 200.0f);
        rancid::setViewMatrixFromCamera(rotation, eye);
    }
    ~Frame() { rancid::endScene(false); }
};

inline uint32_t pixel(int x, int y) { return gx::efbColor(x, y) | 0xFF000000u; }
inline uint32_t rgb(int r, int g, int b) { return gx::packColor(r, g, b, 255); }

inline std::filesystem::path goldenPath(const std::string& name) {
    return std::filesystem::path(TANDREL_TESTS_DIR) / "mud/render/golden" / (name + ".png");
}

// The frame's pixels equal the golden picture's; with
// TANDREL_REWRITE_GOLDEN=1 the picture is written instead.
inline void expectGolden(const std::string& name) {
    reswrite::Picture now;
    now.width = kWidth;
    now.height = kHeight;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) now.rgba.push_back(pixel(x, y));
    const std::filesystem::path path = goldenPath(name);
    const char* rewrite = std::getenv("TANDREL_REWRITE_GOLDEN");
    if (rewrite != nullptr && rewrite[0] == '1') {
        std::vector<uint8_t> png = reswrite::encodePng(now);
        FILE* f = std::fopen(path.string().c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
        return;
    }
    reswrite::Picture golden;
    std::string error;
    ASSERT_TRUE(reswrite::readPng(path.string(), &golden, &error)) << error;
    ASSERT_EQ(golden.width, kWidth);
    ASSERT_EQ(golden.height, kHeight);
    int differing = 0, firstX = -1, firstY = -1;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (golden.rgba[i] == now.rgba[i]) continue;
        if (differing++ == 0) firstX = i % kWidth, firstY = i / kWidth;
    }
    EXPECT_EQ(differing, 0) << name << ": first at " << firstX << ", " << firstY;
}

}  // namespace scenetest
