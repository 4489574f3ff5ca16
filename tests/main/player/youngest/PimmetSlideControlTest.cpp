/*
 * Checks the slide: how its top speed comes from the slope table, how drag holds her to it, and
 * what jumps, hits and sounds do on the way. start() makes the child, spawns the slide and ticks
 * once, so the ground has to be laid before it. Some tests then call the slide's methods directly
 * on a level floor, while others tick it down a chute and read the velocity. The sound tests hang
 * fake handles on the slide and count what it does with them; the fakes are locals, so the slide
 * must let go of them before the test returns.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "YoungestWorld.h"
#include "elem/bent/math/Vec4f.h"
#include "elem/mud/sound/Sound.h"
#include "main/critters/CritterAnim.h"
#include "main/player/youngest/PimmetSlideControl.h"
#include "main/player/youngest/PlayerOuchMode.h"

namespace {

using namespace youngest;

// A sound handle that records what its owner did with it.
struct FakeSound : mud::Sound {
    void setEnvelope(float, float, float, float) override {}
    bent::Vec4f getEnvelope() const override { return bent::Vec4f(); }
    void setVolume(float dB) override { volume = dB; }
    float getVolume() override { return volume; }
    void adjustPitch(float) override {}
    void setPan(float) override {}
    void setMinDistance(float) override {}
    void setMaxDistance(float) override {}
    void setFadeInTime(float) override {}
    void setFadeOutTime(float) override {}
    void setPosition(const bent::Vec3f&) override {}
    void setVelocity(const bent::Vec3f&) override {}
    void play() override {}
    void play(float) override {}
    void stop() override { ++stops; }
    // Counts as playing until the first stop, as a looping sound would.
    bool isPlaying() override { return stops == 0; }
    void pause() override {}
    void resume() override {}
    bool isPaused() override { return false; }
    bool isLooping() override { return true; }
    bool is3D() override { return false; }
    // Only counts and frees nothing, since the fakes are locals of the tests.
    void release() override { ++releases; }
    float volume = -100.0f;
    int stops = 0, releases = 0;
};

// Just the rows 10 to 5 and 30 to 15 are usable; an entry whose key or value is not a number has
// to be dropped.
constexpr const char* kSlider =
    "species = { pimmet = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
    " slideAngleSpeeds = { [10] = 5, [30] = 15, x = 3, [20] = {}, [40] = 'fast' } } }";

class PimmetSlide : public YoungestWorld {
protected:
    void start(const Vec3f& at, const char* table = kSlider) {
        child(at, table);
        slide = new game::PimmetSlideControl(&d);
        thread = d.dispatcher.spawn(slide);
        tick();
    }
    // A chute falling along +y at the angle, 200 long.
    void chute(float degrees) {
        // The height is -k * y, so the chute crosses z = 0 at y = 0, where the tests start her; at
        // 30 degrees it drops 0.577 for each unit of y.
        const float k = std::tan(degrees * kPi / 180.0f);
        level({quad(Vec3f(-5, -10, 10 * k), Vec3f(5, -10, 10 * k), Vec3f(5, 190, -190 * k),
                    Vec3f(-5, 190, -190 * k))});
    }
    game::PimmetSlideControl* slide = nullptr;
    bent::DispatchThread* thread = nullptr;
};

TEST_F(PimmetSlide, TopSpeedsFollowTheSlopeTableAndSkipWhatIsNotANumber) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    ASSERT_EQ(slide->slopeTable.size(), 2u);
    // Between rows the speed is interpolated, so 20 degrees, halfway from 10 to 30, gives 10;
    // outside them the nearest row holds.
    struct Case {
        float angle, speed;
    } cases[] = {{5, 5}, {10, 5}, {20, 10}, {30, 15}, {45, 15}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(slide->calculateMaxSpeed(c.angle), c.speed);
    // Without a table: the fall's top speed.
    slide->slopeTable.clear();
    EXPECT_FLOAT_EQ(slide->calculateMaxSpeed(20), 20.0f);
}

TEST_F(PimmetSlide, DragHoldsTheTopSpeedAndNeverDividesByZero) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    EXPECT_EQ(slide->calculateDragCoeff(10), 0.0f);  // uphill
    // At top speed, drag times speed squared must cancel the pull, so the coefficient is the net
    // acceleration over the speed squared: 20 * (0.5 - 0.1 * 0.866) = 8.27, over 15 * 15, is about
    // 0.0367. Downhill angles are negative in this call, though the table holds them as positive.
    const float a = 20.0f * (std::sin(30 * kPi / 180) - 0.1f * std::cos(30 * kPi / 180));
    EXPECT_NEAR(slide->calculateDragCoeff(-30), a / (15.0f * 15.0f), 1e-5f);
    for (float b : {1.0f, -1.0f}) {
        slide->boostInput = b;  // full boost or brake: half the table speed
        // Half the speed means four times the drag, about 0.147.
        EXPECT_NEAR(slide->calculateDragCoeff(-30), a / (7.5f * 7.5f), 1e-5f);
    }
    // A table speed of zero would end up as the divisor, so the answer has to be 0.
    slide->slopeTable = {{30.0f, 0.0f}};
    slide->boostInput = 0;
    EXPECT_EQ(slide->calculateDragCoeff(-30), 0.0f);
}

TEST_F(PimmetSlide, DownAChuteSheReachesTheTableSpeedAndNoMore) {
    chute(30);
    start(Vec3f(0, 0, 0.55f));
    for (int i = 0; i < 300; ++i) {
        tick();
        ASSERT_TRUE(std::isfinite(d.velocity.length()));
    }
    // At 30 degrees pull and drag balance at the table's 15; 300 ticks are enough to get there.
    EXPECT_NEAR(d.velocity.length(), 15.0f, 1.0f);
    EXPECT_GT(kid->getPos().y, 20.0f);
    EXPECT_NEAR(kid->getPos().x, 0.0f, 1e-3f);
    // Facing down the slope.
    EXPECT_GT(kid->getOrient().transformYAxis().y, 0.8f);
}

TEST_F(PimmetSlide, AJumpNeedsAFreshPress) {
    chute(10);
    start(Vec3f(0, 0, 0.55f));
    tick(10);
    press(game::BUTTON_JUMP, 1);
    tick();
    EXPECT_GT(d.velocity.z, 5.0f);
    EXPECT_EQ(kid->getAnimId(), game::critteranim::find("slide_jump"));
    int ticks = 0;
    while (d.velocity.z != 0.0f && ticks++ < 100) tick();
    tick(5);  // landed, the button still held
    // Still held from the first jump, the button must not launch her again; a tick with it up
    // makes the next press count.
    EXPECT_LE(d.velocity.z, 0.0f);
    press(game::BUTTON_JUMP, 0);
    tick();
    press(game::BUTTON_JUMP, 1);
    tick();
    EXPECT_GT(d.velocity.z, 5.0f);
}

TEST_F(PimmetSlide, AHitWhileSlidingBrakesAndTumbles) {
    chute(30);
    start(Vec3f(0, 0, 0.55f));
    squad.activeIndex = 3;
    tick(30);
    const float before = d.velocity.length();
    // The hit takes 5 off the speed, so she must be faster than that for the whole loss to show.
    ASSERT_GT(before, 6.0f);
    {
        // As the dispatch takes damage: the others wait in a thread of its own.
        bent::Dispatcher::ScopedSpawn scope(&d.dispatcher);
        d.dispatcher.suspendAllThreads();
        game::playerOuchMode(&d, 1, Vec3f(1, 0, 0));
    }
    // Read before another tick, so that neither slope nor drag has changed the speed since the
    // hit.
    EXPECT_NEAR(d.velocity.length(), before - 5.0f, 1e-3f);
    EXPECT_EQ(kid->getAnimId(), game::critteranim::find("slide_tumble"));
    tick(3);
    // The hit leaves no other mode on top of this thread.
    EXPECT_EQ(thread->topFrame, slide);  // still sliding
}

TEST_F(PimmetSlide, TheWindFadesAndItsVolumeIsNeverANumberOfNothing) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    FakeSound wind;
    slide->windSound = &wind;
    // The two clocks set by hand make a step of one tick, 0.0334 s, so at a fade of 1 per second
    // the volume rises from -100 by just that much.
    slide->previousClock = 0.0f;
    slide->clock = 1.0f / 29.97f;
    slide->lastWindVolume = -100.0f;
    slide->updateWindSound(20.0f);  // full volume asked, one tick's fade given
    EXPECT_NEAR(wind.volume, -100.0f + 1.0f / 29.97f, 1e-4f);
    // Equal minimum and full-volume speeds leave a range of zero, which must not be divided by;
    // above it the volume is the full 0. The huge fade speed lets it get there in one step.
    slide->windSpeedMin = slide->windSpeedFullVolume = 10.0f;
    slide->windVolumeFadeSpeed = 1e6f;
    slide->updateWindSound(11.0f);
    EXPECT_EQ(wind.volume, 0.0f);
    slide->updateWindSound(5.0f);  // below the minimum: gone
    EXPECT_EQ(slide->windSound, nullptr);
    EXPECT_EQ(wind.releases, 1);
}

TEST_F(PimmetSlide, LoopingSoundsEndWithTheSlide) {
    floor();
    start(Vec3f(0, 0, 0.5f));
    FakeSound surface, wind, emote;
    slide->surfaceSound = &surface;
    slide->windSound = &wind;
    slide->emoteSound = &emote;
    // The thread goes while the fakes still exist; ending the slide has to stop and release each
    // handle exactly once.
    delete thread;
    for (FakeSound* s : {&surface, &wind, &emote}) {
        EXPECT_EQ(s->stops, 1);
        EXPECT_EQ(s->releases, 1);
    }
}

}  // namespace
