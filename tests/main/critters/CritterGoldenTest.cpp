#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EldestFigure.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/render/Renderer.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/skinning/SkinJobKernel.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "mud/body/BodyTestSupport.h"
#include "platform/gx/Efb.h"
#include "rancid/DrawSupport.h"
#include "support/GoldenImage.h"

namespace {

using bent::Vec3f;

// The eldest child's figure as the disc has it, standing at the origin and
// seen from in front, a little above its waist.
class CritterGolden : public EldestFigureWorld {
protected:
    CritterGolden() {
        game::Species* s = eldest({{"idle", 2}, {"walk", 38}});
        critter = make(s, Vec3f(0, 0, 0.95f));
        rancid::beginScene();
    }
    ~CritterGolden() override { rancid::endScene(false); }
    // Draws the critter as the renderer would at the given distance, over
    // a dark blue ground.
    void draw(float distance, int pass = mud::RENDER_PASS_OPAQUE) {
        rancid::setViewport(0, 0, 640, 480);
        rancid::clearViewport(bent::Color4f(0.1f, 0.1f, 0.2f, 1.0f), rancid::CLEAR_ALL);
        rancid::setPerspProjectionAndFrustum(-0.3f, 0.3f, -0.225f, 0.225f, 1.0f, 100.0f);
        bent::Mat4f view;
        view.loadLookAt(Vec3f(0, -4.5f, 1.3f), Vec3f(0, 0, 0.95f), Vec3f(0, 0, 1));
        rancid::setViewMatrixLowLevel(view);
        scheduler.runTo(scheduler.nextFrame + 1, 1.0f);  // the critter's tick
        mud::RenderableInfo info{critter, 0, distance, distance};
        critter->renderSelf(pass, info);
    }
    // Away from the figure the ground's colour shows.
    void expectBackgroundAtTheEdges() { EXPECT_EQ(gx::efbColor(10, 10), gx::efbColor(630, 470)); }

    rancidtest::Backend backend;
    game::Critter* critter = nullptr;
};

TEST_F(CritterGolden, Standing) {
    draw(4.5f);
    EXPECT_NE(gx::efbColor(320, 240), gx::efbColor(10, 10)) << "the figure is drawn";
    expectBackgroundAtTheEdges();
    EXPECT_TRUE(goldentest::matchesGolden("critter_standing", 0, 0, 640, 480));
}

TEST_F(CritterGolden, Walking) {
    // Half a stride in: the left leg and right arm swung back.
    critter->setAnim(38, mud::ANIM_SNAP | mud::ANIM_LOOP, 0);
    critter->body->setAnimTime(0.5f);
    draw(4.5f);
    const uint32_t ground = gx::efbColor(10, 10);
    EXPECT_NE(gx::efbColor(320, 150), ground) << "the figure is drawn";
    // In the stride one foot reaches lower than the other, with the ground
    // showing between the legs.
    EXPECT_NE(gx::efbColor(350, 450), ground) << "the lower foot";
    EXPECT_EQ(gx::efbColor(295, 450), ground) << "under the raised foot";
    EXPECT_EQ(gx::efbColor(310, 300), ground) << "between the legs";
    expectBackgroundAtTheEdges();
    EXPECT_TRUE(goldentest::matchesGolden("critter_walking", 0, 0, 640, 480));
}

TEST_F(CritterGolden, FadingAtItsFarClip) {
    // Two and a half units short of the clip the far fade gives half; a
    // see-through body is drawn in the transparent pass.
    draw(27.5f, mud::RENDER_PASS_TRANSPARENT);
    EXPECT_NE(gx::efbColor(320, 240), gx::efbColor(10, 10));
    expectBackgroundAtTheEdges();
    EXPECT_TRUE(goldentest::matchesGolden("critter_fading", 0, 0, 640, 480));
}

}  // namespace
