/*
 * Tells from the logged texture copies whether a shadow update drew the silhouette again. The
 * fixture prepares the shadow code, makes an animated critter and opens a scene. The test first
 * lets the texture settle, then changes position, pose and opacity in turn, expecting a new
 * silhouette key and exactly one redraw for each.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EldestFigure.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/Shadow.h"
#include "platform/gx/GXCallLog.h"
#include "rancid/DrawSupport.h"

namespace {

using bent::Vec3f;

// The eldest child's figure with its own shadow: the shadow's texture is
// drawn again only when what the figure's silhouette shows has changed.
class CritterSilhouette : public EldestFigureWorld {
protected:
    CritterSilhouette() {
        game::Species* s = eldest({{"idle", 2}, {"walk", 38}});
        mud::initDarkShader();
        mud::Shadow::initShadows();
        critter = make(s, Vec3f(0, 0, 0.95f));
        rancid::beginScene();
    }
    // The scene is closed before the critter drawn in it is deleted.
    ~CritterSilhouette() override {
        rancid::endScene(false);
        delete critter;
    }
    void tick() { scheduler.runTo(scheduler.nextFrame + 1, 1.0f); }
    // Whether the next frame's shadow update drew the texture.
    bool redraws() {
        // The log is cleared so that only this update's copies count. The frame number rises with
        // each call, so a skipped draw comes from an unchanged silhouette and not from a repeated
        // frame.
        gx::clearCallLog();
        EXPECT_TRUE(critter->ownShadow->updateShadow(++frame));
        return gx::countCalls("GXCopyTex") > 0;
    }

    rancidtest::Backend backend;
    game::Critter* critter = nullptr;
    int frame = 100;
};

TEST_F(CritterSilhouette, AStillCritterKeepsItsShadowAndAChangedOneRedrawsIt) {
    ASSERT_NE(critter->ownShadow, nullptr);
    tick();
    EXPECT_TRUE(redraws()) << "the first frame draws";
    EXPECT_FALSE(redraws()) << "standing still keeps the texture";
    EXPECT_FALSE(redraws());

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"moved",
         [&] {
             critter->warp(critter->position + Vec3f(0.4f, 0, 0), critter->orientation,
                           critter->getThingCell());
         }},
        {"posed",
         [&] {
             critter->setAnim(38, mud::ANIM_SNAP | mud::ANIM_LOOP, 0);
             critter->body->setAnimTime(0.5f);
             tick();
         }},
        {"faded", [&] { critter->alpha = 0.5f; }},
    };
    // The changes add up: the critter that fades has already moved and is in its walking pose.
    // Each case therefore compares keys taken just before and just after its own change.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        uint64_t before = 0, after = 0;
        ASSERT_TRUE(critter->getSilhouetteKey(&before));
        c.change();
        ASSERT_TRUE(critter->getSilhouetteKey(&after));
        EXPECT_NE(before, after);
        EXPECT_TRUE(redraws()) << "a change draws the texture again";
        EXPECT_FALSE(redraws()) << "and it is kept after";
    }
}

}  // namespace
