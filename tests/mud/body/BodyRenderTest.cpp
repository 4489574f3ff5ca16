#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "elem/mud/body/Body.h"
#include "elem/mud/render/GameShader.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "elem/resdata/GameShaderResource.h"
#include "mud/body/BodyTestSupport.h"
#include "platform/gx/GXCallLog.h"
#include "rancid/DrawSupport.h"

namespace {

// Two levels of detail, each one blended quad on the root.
reswrite::BodyMeshDesc level(float x) {
    reswrite::BodyMeshDesc m;
    reswrite::BodyMaterialDesc mat;
    mat.blend = 4;  // always blended: drawn in the translucent pass at any alpha
    m.materials = {mat};
    reswrite::BodyPieceDesc p;
    p.palette = {0};
    p.vertices = rancidtest::quad(x, 100, x + 16, 116, -1, 255, 255, 255);
    p.indices = rancidtest::quadIndices();
    p.groups = {{0, 0, 4}};
    p.fractionBits = 4;
    m.pieces = {p};
    return m;
}

class BodyRenderTest : public ::testing::Test {
protected:
    BodyRenderTest() {
        bodytest::initScratch();
        int l0 = reswrite::addBodyMesh(w, "l0", level(100));
        int l1 = reswrite::addBodyMesh(w, "l1", level(200));
        body = reswrite::addBody(w, "b", bodytest::twoBones(), {l0, l1});
        data.reset(new bodytest::LoadedData(w));
        rancid::installSkinKernel();
    }
    const twig::BodyResource* res() const { return data->at<twig::BodyResource>(body); }
    const twig::GameShaderResource* material(int lod) const {
        return res()->getMesh(lod)->getPiece(0)->getMaterial();
    }

    reswrite::ResourceFileWriter w;
    int body = 0;
    std::unique_ptr<bodytest::LoadedData> data;
    bent::Scheduler sched;
    rancidtest::DrawFrame frame;
};

TEST_F(BodyRenderTest, LevelsOfDetailAndTheirCrossDissolve) {
    struct Case {
        float lod;
        int lodLevel;
        bool alphaPass, dark;
        float alpha;
        int draws;
        int lastDrawn;  // level whose material piece 0 was bound last
        int lodLevelAfter;
    } cases[] = {
        {1.25f, 0, true, false, 1, 1, 1, 1},      // limited to the last level
        {0.3f, 0, true, false, 1, 2, 1, 0},       // level 0, then level 1 at 0.6
        {0.8f, 0, true, false, 1, 2, 0, 0},       // level 1, then level 0 at 0.4
        {0.2f, 1, true, false, 1, 1, 1, 0},       // the finer level waits a draw
        {0.2f, 1, true, true, 1, 1, -1, 1},       // silhouettes change no level
        {0.0f, 0, false, false, 0.5f, 0, -1, 0},  // a fading body skips the opaque pass
        {-3.0f, 0, true, false, 1, 1, 0, 0},     {std::nanf(""), 0, true, false, 1, 1, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lod);
        mud::Body b(res(), &sched);
        b.syncSkeleton(bent::Mat4f::identity, 0);
        b.lodLevel = k.lodLevel;
        gx::clearCallLog();
        b.renderSelf(nullptr, k.alphaPass, k.dark, k.alpha, k.lod);
        EXPECT_EQ(gx::countCalls("GXCallDisplayList"), k.draws);
        if (k.lastDrawn >= 0) {
            EXPECT_EQ(b.getShaderResource(0), material(k.lastDrawn));
        }
        EXPECT_EQ(b.lodLevel, k.lodLevelAfter);
    }
}

TEST_F(BodyRenderTest, OverridesAreOwnedAndBoundsChecked) {
    mud::Body b(res(), &sched);
    b.syncSkeleton(bent::Mat4f::identity, 0);
    auto copy = [&] {
        void* p = ::operator new(twig::GameShaderResource::kSize);
        std::memcpy(p, material(1), twig::GameShaderResource::kSize);
        return static_cast<twig::GameShaderResource*>(p);
    };
    twig::GameShaderResource* first = copy();
    b.setShaderOverride(0, first);
    b.setShaderOverride(0, first);  // the same one stays
    twig::GameShaderResource* stray = copy();
    b.setShaderOverride(1, stray);  // no piece 1: refused, so still the caller's
    ::operator delete(stray);
    b.renderSelf(nullptr, true, false, 1, 0);
    EXPECT_EQ(b.getShaderResource(0), first);
    b.setShaderOverride(0, copy());  // frees the first
    b.resetShaderOverride();
    b.renderSelf(nullptr, true, false, 1, 0);
    EXPECT_EQ(b.getShaderResource(0), material(0));
    b.setShaderOverride(0, copy());  // freed with the body
    EXPECT_EQ(b.getShader(3), nullptr);
}

}  // namespace
