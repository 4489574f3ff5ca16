#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "YoungestWorld.h"
#include "main/player/youngest/PimmetGroundControlMode.h"
#include "main/player/youngest/PimmetSlideControl.h"
#include "main/player/youngest/PlayerOuchMode.h"

namespace {

using namespace youngest;

// Scripted play, run twice from the same start: each run must end in the
// same state, tick by tick.
class YoungestReplay : public YoungestWorld {
protected:
    struct Run {
        uint64_t hash = 1469598103934665603ull;
        Vec3f end;
    };
    void mix(Run& r, const void* p, size_t n) const {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) r.hash = (r.hash ^ b[i]) * 1099511628211ull;
    }
    // Makes the child, spawns the frame made for her and plays the script:
    // one call per tick, its index given, until it answers false.
    Run play(const Vec3f& at, const std::function<bent::DispatchFrame*()>& frame,
             const std::function<bool(int)>& script) {
        child(at);
        d.dispatcher.spawn(frame());
        Run r;
        for (int t = 0; t < 600 && script(t); ++t) {
            tick();
            const Vec3f p = kid->getPos();
            mix(r, &p, sizeof p);
            mix(r, &d.velocity, sizeof d.velocity);
            const int anim = kid->getAnimId();
            mix(r, &anim, sizeof anim);
        }
        r.end = kid->getPos();
        d.dispatcher.killOtherThreads();
        while (d.dispatcher.next != &d.dispatcher)
            delete static_cast<bent::DispatchThread*>(d.dispatcher.next);
        delete kid;
        kid = nullptr;
        // The dispatch as new for the next run.
        d.velocity = Vec3f();
        d.desiredHeading = 0.0f;
        d.setReferenceFrame(nullptr);
        d.localContact = Vec3f();
        d.groundContact = Vec3f(0, 0, -1);
        d.controller.initControllerState();
        return r;
    }
    void pad(float jump, float attack, float x, float y) {
        press(game::BUTTON_JUMP, jump);
        press(game::BUTTON_ATTACK, attack);
        d.controller.mainStick = bent::Vec2f(x, y);
    }
    void same(const Run& a, const Run& b) const {
        EXPECT_EQ(a.hash, b.hash);
        EXPECT_EQ(a.end, b.end);
    }
};

TEST_F(YoungestReplay, AJetPackJumpAndButtBounceLandTheSameEveryRun) {
    floor();
    setState("jumper", 1);
    auto script = [this](int t) {
        // Jump forward, steer right in the air, release and press attack.
        pad(t >= 2 && t < 4 ? 1.0f : 0.0f, t >= 10 ? 1.0f : 0.0f, t > 4 ? 0.6f : 0.0f, 0);
        return t < 120;
    };
    auto ground = [this] { return new game::PimmetGroundControlMode(&d); };
    const Run a = play(Vec3f(0, 0, 0.5f), ground, script);
    const Run b = play(Vec3f(0, 0, 0.5f), ground, script);
    same(a, b);
    EXPECT_NEAR(a.end.z, 0.5f, 0.02f);  // back on the floor
    EXPECT_GT(a.end.y, 0.2f);           // the launch went forward
}

TEST_F(YoungestReplay, ASlideDownTheChuteEndsTheSameEveryRun) {
    const float k = std::tan(30.0f * kPi / 180.0f);
    level({quad(Vec3f(-5, -10, 10 * k), Vec3f(5, -10, 10 * k), Vec3f(5, 190, -190 * k),
                Vec3f(-5, 190, -190 * k))});
    auto script = [this](int t) {
        pad(t == 60 ? 1.0f : 0.0f, 0, t > 90 ? -1.0f : 0.0f, 0);  // a jump, then the brake
        return t < 200;
    };
    auto slide = [this] { return new game::PimmetSlideControl(&d); };
    const Run a = play(Vec3f(0, 0, 0.55f), slide, script);
    const Run b = play(Vec3f(0, 0, 0.55f), slide, script);
    same(a, b);
    EXPECT_GT(a.end.y, 10.0f);
}

TEST_F(YoungestReplay, AHitAndTheRecoveryEndTheSameEveryRun) {
    floor();
    auto script = [this](int t) {
        if (t == 5) game::playerOuchMode(&d, 10, Vec3f(1, 1, 0));
        return t < 140;  // before her first fidget (5 s at the soonest)
    };
    auto ground = [this] { return new game::PimmetGroundControlMode(&d); };
    const Run a = play(Vec3f(0, 0, 0.5f), ground, script);
    const float health = game::globals.getGroupHealth();
    const Run b = play(Vec3f(0, 0, 0.5f), ground, script);
    same(a, b);
    EXPECT_FLOAT_EQ(health, 90.0f);
    EXPECT_GT(a.end.x, 0.2f);  // thrown, then standing again
    EXPECT_NEAR(a.end.z, 0.5f, 0.02f);
}

}  // namespace
