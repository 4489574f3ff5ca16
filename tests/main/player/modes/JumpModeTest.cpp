#include "main/player/modes/JumpMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../critters/CritterWorld.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/critters/GameController.h"
#include "main/inventions/Targeter.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/modes/GroundControlMode.h"

namespace {

using bent::Vec3f;

// A wide floor at z = 0 and a child without a body (so no jump animation
// times the arc) standing on it under a ground mode.
class JumpModes : public CritterWorld {
protected:
    JumpModes() {
        level({quad(Vec3f(-50, -50, 0), Vec3f(50, -50, 0), Vec3f(50, 50, 0), Vec3f(-50, 50, 0))});
        game::Species* s = species(
            "species = { kid = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
            " walkSpeed = 2, runSpeed = 6, jumpHeight = 2 } }",
            "kid");
        kid = make(s, Vec3f(5, 5, 0.5f));
        d.critter = kid;
        ground = new game::GroundControlMode(&d);
        thread = d.dispatcher.spawn(ground);
        game::Targeter::getGlobalTargeter()->actionTarget = nullptr;
        game::BUTTON_JUMP = 2;
        game::initJumpModeModule();
        EXPECT_NE(option(), nullptr);
    }
    ~JumpModes() override {
        game::BUTTON_JUMP = 0;
        mud::GameStateVar::set("HaveDoubleJump", 0.0f);
        option()->value = 0;
    }

    static bent::DebugOptionShared* option() {
        return bent::DebugOption::findShared("acquire/getDoubleJump");
    }

    game::PlayerDispatch d;
    game::Critter* kid = nullptr;
    game::GroundControlMode* ground = nullptr;
    bent::DispatchThread* thread = nullptr;
};

// Without an animation length the arc starts at the least speed that
// reaches the jump height, rises under 40, and lands back on the ground mode.
TEST_F(JumpModes, WithoutAnAnimationTheArcIsFiniteAndLands) {
    thread->push(new game::JumpMode(&d));
    const float v0 = std::sqrt(40.0f * 2.0f);
    float top = 0.0f;
    int ticks = 0;
    for (; ticks < 100 && thread->topFrame != ground; ++ticks) {
        d.update();
        ASSERT_TRUE(std::isfinite(kid->getPos().z));
        ASSERT_TRUE(std::isfinite(d.velocity.z));
        top = std::max(top, kid->getPos().z);
    }
    ASSERT_EQ(thread->topFrame, ground);
    // The arc steps a tick at a time: half a tick's rise above the curve.
    const float dt = 1.0f / 29.97f;
    EXPECT_NEAR(top - 0.5f, v0 * v0 / 80.0f + v0 * dt / 2.0f, 0.05f);
    EXPECT_NEAR(ticks / 29.97f, 2.0f * v0 / 40.0f, 0.1f);
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.11f);
    EXPECT_FLOAT_EQ(d.velocity.z, 0.0f);
}

// The double jump: the middle child only, once a jump, on a fresh press,
// with the game-state value or the option (whose change sets the value).
TEST_F(JumpModes, OnlyTheMiddleChildDoubleJumpsAndOnceAJump) {
    game::SquadController squad;
    struct Case {
        int active;
        float have;
        int option;
        bool jumps;
    };
    const Case cases[] = {{1, 0, 0, false}, {1, 1, 0, true}, {2, 1, 0, false}, {1, 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << " " << c.have << " " << c.option);
        squad.activeIndex = c.active;
        mud::GameStateVar::set("HaveDoubleJump", c.have);
        option()->value = c.option;
        game::JumpMode jump(&d);
        d.controller.buttons[game::BUTTON_JUMP] = 1.0f;
        d.controller.acknowledged[game::BUTTON_JUMP] = 0;
        EXPECT_EQ(jump.probeDoubleJump(), c.jumps);
        EXPECT_EQ(jump.doubleJumpUsed != 0, c.jumps);
        d.controller.acknowledged[game::BUTTON_JUMP] = 0;
        EXPECT_FALSE(c.jumps && jump.probeDoubleJump());
    }
    option()->set(1);
    EXPECT_FLOAT_EQ(mud::GameStateVar("HaveDoubleJump").get(), 1.0f);
    option()->set(0);
    EXPECT_FLOAT_EQ(mud::GameStateVar("HaveDoubleJump").get(), 0.0f);
}

}  // namespace
