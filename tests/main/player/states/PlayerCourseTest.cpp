#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "main/player/states/MoveStates.h"
#include "main/player/states/PlayerCourse.h"

namespace {

using bent::Vec3f;
using game::NewPlayerControl;

using playertest::fnv;

class PlayerCourseTest : public playertest::PlayerCourse {
protected:
    struct Outcome {
        std::string path;
        Vec3f at;
        uint64_t hash = 1469598103934665603ull;
    };

    // Walk, run, skid to a stop, jump the gap, walk off the ledge, glide
    // from the lower floor, and stand. The input is closed-loop only
    // through positions the run itself makes, so it repeats exactly.
    Outcome run() {
        visited.clear();
        game::SquadController squad;
        squad.activeIndex = 2;
        mud::GameStateVar::set("umbrella", 1.0f);
        mud::GameStateVar::set("umbrella_allowed", 1.0f);
        makeChild(new playertest::GlidingControl(), Vec3f(0, -8, 1));
        Outcome out;
        auto record = [&] {
            const int s = control->getState();
            const Vec3f p = critter->getPos();
            out.hash = fnv(out.hash, &s, sizeof s);
            out.hash = fnv(out.hash, &p, sizeof p);
        };
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                tick();
                record();
            }
        };

        step(5);  // idle reset, then idle (the sample child has no clips)
        stick(0, 0.5f);
        step(20);  // walking
        stick(0, 1);
        step(15);  // running
        EXPECT_GT(control->sticks[0].drive, 0.9f);
        stick(0, 0);
        game::CSSkid::ParamBlock skid;
        skid.startSpeed = control->sticks[0].drive;
        control->signalTransition(game::TRANSITION_PUSH, game::CS_SKID, &skid);
        step(40);  // skids to a stop, back to standing
        EXPECT_EQ(control->getState(), game::CS_IDLE) << path();

        // Run at the gap and jump at its edge.
        stick(0, 1);
        while (critter->getPos().y < kGapStart - 0.8f && scheduler.nextFrame < 2000) step(1);
        press(bent::BUTTON_A);
        step(1);
        release(bent::BUTTON_A);
        step(30);
        EXPECT_GT(critter->getPos().y, kGapEnd) << path();
        EXPECT_NEAR(critter->getPos().z, 1.0f, 0.05f);

        // On to the ledge and off it.
        while (critter->getPos().y < kLedge + 2 && scheduler.nextFrame < 2000) step(1);
        stick(0, 0);
        step(40);
        EXPECT_NEAR(critter->getPos().z, -2.0f, 0.05f) << path();

        // Jump, open the umbrella at the top, glide a while, let go.
        press(bent::BUTTON_A);
        step(1);
        release(bent::BUTTON_A);
        step(12);
        press(bent::BUTTON_A);
        step(40);
        EXPECT_EQ(control->getState(), game::CS_JUMP_GLIDE) << path();
        EXPECT_GT(critter->getPos().z, -2.0f);
        release(bent::BUTTON_A);
        step(60);
        out.path = path();
        out.at = critter->getPos();
        delete critter;
        critter = nullptr;
        return out;
    }
};

TEST_F(PlayerCourseTest, AChildWalksRunsSkidsJumpsFallsAndGlidesTheSameEveryRun) {
    course();
    const Outcome first = run();
    // The states in the order the rules give them.
    // Standing, walking, the skid over the walk, standing again; the jump
    // over the gap lands and walks on; off the ledge with the stick held the
    // fall lands in the default state; the umbrella glide ends on the ground.
    EXPECT_EQ(first.path, "4 5 1 2 1 4 5 1 6 8 4 1 9 4 1 4 5 6 7 8 4 5") << first.path;
    EXPECT_NEAR(first.at.z, -2.0f, 0.05f);
    const Outcome second = run();
    EXPECT_EQ(second.path, first.path);
    EXPECT_EQ(second.at, first.at);
    EXPECT_EQ(second.hash, first.hash);
}

}  // namespace
