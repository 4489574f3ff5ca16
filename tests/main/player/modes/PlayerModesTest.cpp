/*
 * Drives the player's movement modes tick by tick against a small level and checks where the child
 * ends up and which mode is on top of the thread. Each test sets up ground contact, buttons or a
 * target by hand, calls the dispatcher's update, and then looks at position, velocity or the
 * messages received. The child, the ground mode and the thread come from one fixture, which the
 * ladder tests extend with a climbable platform. Targeter and button numbers are global, so the
 * fixture sets them before each test and resets them after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../../critters/CritterWorld.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/GameController.h"
#include "main/inventions/Targeter.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/CheatMode.h"
#include "main/player/modes/FallMode.h"
#include "main/player/modes/GroundControlMode.h"
#include "main/player/modes/LadderClimbMode.h"
#include "main/player/modes/LaunchMode.h"

namespace {

using bent::Vec3f;

constexpr float kPi = 3.14159265f;

// A wide floor at z = 0 and one child standing on it under a ground mode.
class PlayerModes : public CritterWorld {
protected:
    PlayerModes() {
        level({quad(Vec3f(-50, -50, 0), Vec3f(50, -50, 0), Vec3f(50, 50, 0), Vec3f(-50, 50, 0))});
        game::Species* s = species(
            "species = { kid = { baseCollisionRadius = 0.25, collisionAspectRatio = 2,"
            " walkSpeed = 2, runSpeed = 6 } }",
            "kid");
        // The child starts at z 0.5, which is also her resting height on this floor; the tests
        // that let her land expect her back at that height.
        kid = make(s, Vec3f(5, 5, 0.5f));
        d.critter = kid;
        ground = new game::GroundControlMode(&d);
        thread = d.dispatcher.spawn(ground);
        game::Targeter::getGlobalTargeter()->actionTarget = nullptr;
        game::Targeter::getGlobalTargeter()->actionCode = game::ACTION_NONE;
        // Button numbers index the controller's arrays. They must differ from one another, or one
        // press would count for two actions.
        game::BUTTON_ACTION = 1;
        game::BUTTON_JUMP = 2;
        game::BUTTON_CHEAT_FLY = 3;
    }
    ~PlayerModes() override {
        game::Targeter::getGlobalTargeter()->actionTarget = nullptr;
        game::BUTTON_ACTION = game::BUTTON_JUMP = game::BUTTON_CHEAT_FLY = 0;
    }
    // The ground mode is the bottom of the thread, so any mode pushed over it, such as a fall or a
    // climb, makes this false.
    bool onGround() const { return thread->topFrame == ground; }
    // Only a release clears the acknowledged mark. A press leaves it alone, so a button that was
    // acted on and is still held does not turn fresh again until it has been let go.
    void press(int button, float value) {
        d.controller.buttons[button] = value;
        if (!(value > 0.0f)) d.controller.acknowledged[button] = 0;
    }

    game::PlayerDispatch d;
    game::Critter* kid = nullptr;
    game::GroundControlMode* ground = nullptr;
    bent::DispatchThread* thread = nullptr;
};

// Feeds the ground contact straight to probeFall, one character a tick, so the count of airborne
// ticks is tested without moving the child. In the bumpy case the longest run of ones is three, so
// no fall starts although more than five ticks in total are airborne.
TEST_F(PlayerModes, OnlyMoreThanFiveAirborneTicksInARowStartAFall) {
    // 1: no ground this tick, 0: ground.
    struct Case {
        const char* what;
        const char* ticks;
        bool falls;
    } cases[] = {
        {"five in a row", "11111", false},
        {"six in a row", "111111", true},
        {"six spread over bumps", "111011101", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new mode for each case, so airborne ticks counted in one case cannot carry over into
        // the next.
        game::GroundControlMode mode(&d);
        bool fell = false;
        for (const char* t = c.ticks; *t != 0; ++t) {
            d.groundContact = *t == '1' ? Vec3f(0, 0, -1) : Vec3f(0, 0, 1);
            // probeFall stands on the left of the or, so it still runs on each tick after a fall
            // was seen; the other way round, short-circuiting would skip it.
            fell = mode.probeFall() || fell;
        }
        EXPECT_EQ(fell, c.falls);
        // A fall pushed from outside a pass starts a thread of its own.
        d.dispatcher.killOtherThreads();
    }
}

TEST_F(PlayerModes, ALaunchPadThrowsTheChildAlongItsArc) {
    d.groundContact = Vec3f(0, 0, 1);
    d.groundType.push = Vec3f(3, 0, 8);
    // One tick on the pad has to start the launch before the loop below, which would otherwise
    // stop at once because the child is still on the ground.
    d.update();
    ASSERT_FALSE(onGround());
    float top = 0.0f;
    int ticks = 0;
    // The cap of 100 ticks, over three seconds, turns a child who never lands into a failed
    // assertion instead of an endless loop.
    for (; ticks < 100 && !onGround(); ++ticks) {
        d.update();
        top = std::max(top, kid->getPos().z);
    }
    ASSERT_TRUE(onGround());
    // Up at 8, down under 20: 0.8 s in the air, 1.6 above the start.
    EXPECT_NEAR(top - 0.5f, 8.0f * 8.0f / 40.0f, 0.2f);
    // Sideways speed holds for the whole flight: 3 times 0.8 s is 2.4, so she lands near x 7.4. At
    // 29.97 ticks a second the flight takes about 24 ticks.
    EXPECT_NEAR(kid->getPos().x, 5.0f + 3.0f * 0.8f, 0.25f);
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.02f);
    EXPECT_NEAR(ticks / 29.97f, 0.8f, 0.1f);
}

TEST_F(PlayerModes, CheatFlightClimbsByItsLiftAndEndsInAHarmlessFall) {
    delete thread;  // the cheat runs alone here
    press(game::BUTTON_CHEAT_FLY, 1);
    kid->warp(Vec3f(5, 5, 3), bent::Quat4f(), nullptr);
    game::cheatMode(&d);
    // Each round needs the release as well as the press, since a jump button kept down would not
    // be fresh again. Three rounds leave a lift of 1.5.
    for (int i = 0; i < 3; ++i) {
        press(game::BUTTON_JUMP, 1);
        d.update();
        press(game::BUTTON_JUMP, 0);
        d.update();
    }
    EXPECT_NEAR(d.velocity.z, 1.5f, 1e-5f);
    const float z = kid->getPos().z;
    d.update();
    EXPECT_GT(kid->getPos().z, z);
    // Letting go of the fly button ends the flight, and 60 ticks, about two seconds, leave time to
    // come down. She must then stand at rest with no death pending.
    press(game::BUTTON_CHEAT_FLY, 0);
    for (int i = 0; i < 60; ++i) d.update();
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(d.velocity.z, 0.0f);
    EXPECT_FALSE(game::deathSwitchWaiting());
}

TEST_F(PlayerModes, WithCheatButtonsOnAFallTurnsIntoFlight) {
    static bent::DebugOption cheats("enable cheat buttons", 0, 0, 2);
    // The value is set on the shared option, which outlives this test, so it is put back to 0 at
    // the end; otherwise later tests would run with the cheat buttons on.
    cheats.getSharedOption()->set(1);
    kid->warp(Vec3f(5, 5, 6), bent::Quat4f(), nullptr);
    d.groundContact = Vec3f(0, 0, -1);
    for (int i = 0; i < 7; ++i) d.update();  // six airborne ticks: a fall
    ASSERT_FALSE(onGround());
    press(game::BUTTON_CHEAT_FLY, 1);
    d.update();
    d.update();
    EXPECT_FLOAT_EQ(d.velocity.z, 0.0f);  // flying level, not falling
    const float z = kid->getPos().z;
    d.update();
    EXPECT_FLOAT_EQ(kid->getPos().z, z);
    cheats.getSharedOption()->set(0);
}

// Counts the action-button messages it is sent; it answers the button.
struct Switch : mud::Thing {
    Switch() { messageInterest |= kWantsActionButton; }
    void onMessage(const mud::Message& m) override {
        // The type is checked before the cast, since other kinds of message can arrive here too.
        // The conditional picks the counter itself, and the increment then applies to that one.
        if (m.type == mud::ActionButtonMessage::kType)
            (m.as<mud::ActionButtonMessage>().isPressed() ? presses : releases)++;
    }
    int presses = 0, releases = 0;
};

TEST_F(PlayerModes, AHeldActionButtonActsOnceAndItsReleaseOnce) {
    Switch* door = new Switch;
    game::Targeter* t = game::Targeter::getGlobalTargeter();
    t->actionTarget = door;
    t->actionCode = game::ACTION_DOOR;
    press(game::BUTTON_ACTION, 1);
    // Ten ticks with the button down must give one press message, not ten; the release is then
    // reported once, though three ticks follow it.
    for (int i = 0; i < 10; ++i) d.update();
    EXPECT_EQ(door->presses, 1);
    EXPECT_EQ(door->releases, 0);
    press(game::BUTTON_ACTION, 0);
    for (int i = 0; i < 3; ++i) d.update();
    EXPECT_EQ(door->releases, 1);
    EXPECT_EQ(kid->targetLink.get(), door);
    // The child's link to the door must not outlast it: after the delete, the next tick has to
    // leave the link null.
    delete door;
    d.update();
    EXPECT_EQ(kid->targetLink.get(), nullptr);
}

// Counts the touches it is sent.
struct Touchable : mud::Thing {
    void onMessage(const mud::Message& m) override {
        if (m.type == mud::TouchMessage::kType) {
            ++touches;
            // Keeps the flags of the latest touch only, so a test reading them must first know
            // that a touch came in.
            flags = m.as<mud::TouchMessage>().groundType->flags;
        }
    }
    int touches = 0;
    uint32_t flags = 0;
};

TEST_F(PlayerModes, ThingsWithinATenthOfTheBoundsAreTouchedEveryTick) {
    ASSERT_EQ(kid->getFeatures() & game::FEATURE_TOUCHABLE, 0u);
    struct Case {
        const char* what;
        float gap;
        bool touchable;
        int touches;
    } cases[] = {
        {"just outside", 0.05f, true, 3},
        {"too far", 0.2f, true, 0},
        {"not touchable", 0.05f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Touchable* t = new Touchable;
        if (c.touchable) t->setFeatures(t->getFeatures() | game::FEATURE_TOUCHABLE);
        // The box is placed by its gap from the child's own bounds along x, while in y and z it
        // overlaps her. The gap alone decides: 0.05 is within the tenth and gives a touch on each
        // of three ticks, 0.2 is beyond it and gives none.
        const float x = kid->getBooBounds().max.x + c.gap;
        bent::BoundingBox b;
        b.min = Vec3f(x, 4, 0);
        b.max = Vec3f(x + 1, 6, 2);
        t->setBooBounds(b);
        for (int i = 0; i < 3; ++i) d.update();
        EXPECT_EQ(t->touches, c.touches);
        if (c.touches > 0) {
            EXPECT_EQ(t->flags, 0x8010u);
        }
        // Deleted before the next case, so its box is not still in the world when the next thing's
        // touches are counted.
        delete t;
    }
    EXPECT_EQ(d.fieldGroundType.flags, twig::GroundType::kCollision);  // in no field
}

// A ladder: a climbable wall 2 wide and 3 high 0.8 ahead of the child,
// its front turned toward her.
class Ladders : public PlayerModes {
protected:
    Ladders() {
        reswrite::Blob blob = reswrite::makeCollisionSection(
            {quad(Vec3f(1, 0, 0), Vec3f(-1, 0, 0), Vec3f(-1, 0, 3), Vec3f(1, 0, 3),
                  twig::GroundType::kCollision | kSolid)});
        // aligned_alloc wants a size that is a multiple of the alignment, so the blob's size is
        // rounded up to the next 32: 100 bytes would become 128, and 96 would stay 96.
        section.reset(
            static_cast<uint8_t*>(std::aligned_alloc(32, (blob.size() + 31) & ~size_t{31})));
        std::memcpy(section.get(), blob.bytes.data(), blob.size());
        mud::PlatformInit init;
        init.collideWith = 0x7FFFFFFF;
        init.collision = twig::CollisionSectionResource::at(section.get());
        init.allocator = &allocator;
        ladder = new mud::Platform(init);
        bent::Mat4f m;
        // The quad's front faces positive y as built. The half turn makes it face the child at y
        // 5, and the translation puts the wall at y 5.8, from x 4 to 6 and from the floor up to z
        // 3.
        m.loadRotate(Vec3f(0, 0, 1), kPi);
        m.setTranslation(Vec3f(5, 5.8f, 0));
        ladder->setMatrix(m);
        twig::GroundType solid;
        solid.flags = twig::GroundType::kCollision | kSolid;
        ladder->setGroundType(solid);
        ladder->setFeatures(ladder->getFeatures() | game::GroundControlMode::kFeatureClimbable);
        game::Targeter* t = game::Targeter::getGlobalTargeter();
        t->actionTarget = ladder;
        t->actionCode = game::ACTION_LADDER;
    }
    // The destructor body runs before the members are destroyed, so the platform goes while the
    // collision buffer and the allocator it was given still exist.
    ~Ladders() override { delete ladder; }

    std::unique_ptr<uint8_t, Free> section;
    bent::MallocAllocator allocator;
    mud::Platform* ladder = nullptr;
};

TEST_F(Ladders, ActionMountsTheLadderWhereTheChildStaysUntilJump) {
    d.update();
    press(game::BUTTON_ACTION, 1);
    d.update();
    ASSERT_FALSE(onGround());
    EXPECT_NEAR(kid->getPos().x, 5.0f, 1e-3f);
    // Mounting pulls her from y 5 to 5.5, which is 0.3 short of the wall at 5.8.
    EXPECT_NEAR(kid->getPos().y, 5.5f, 1e-3f);
    const Vec3f at = kid->getPos();
    d.controller.mainStick = bent::Vec2f(0, 1);
    for (int i = 0; i < 30; ++i) d.update();
    EXPECT_FALSE(onGround());
    // Thirty ticks of pushing the stick up must leave her position exactly as it was after
    // mounting, so this compares for equality and not within a tolerance.
    EXPECT_EQ(kid->getPos(), at);
    // Jump is the way off: within ten ticks she must be back on the ground mode, at her standing
    // height.
    press(game::BUTTON_JUMP, 1);
    for (int i = 0; i < 10 && !onGround(); ++i) d.update();
    EXPECT_TRUE(onGround());
    EXPECT_NEAR(kid->getPos().z, 0.5f, 0.02f);
}

TEST_F(Ladders, WithNoClimbableAheadOrNoLadderPlatformTheChildStaysOnTheGround) {
    struct Case {
        const char* what;
        bool attackTargetToo;
        float heading;
    } cases[] = {
        {"turned away from the ladder", false, kPi},
        {"an attack target hides the platform", true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts her back at the start before turning her, so each case differs from the mounting
        // test only in its heading or its attack target. With heading kPi she looks away from the
        // wall.
        kid->warp(Vec3f(5, 5, 0.5f), bent::Quat4f(), nullptr);
        kid->move(0.0f, kid->getPos(), mud::coords::orient(c.heading, 0, 0));
        game::Targeter* t = game::Targeter::getGlobalTargeter();
        t->attackTarget = c.attackTargetToo ? static_cast<mud::Thing*>(kid) : nullptr;
        press(game::BUTTON_ACTION, 1);
        for (int i = 0; i < 5; ++i) d.update();
        EXPECT_TRUE(onGround());
        // The release lets the next case's press count as a fresh one, and the tick after it lets
        // the modes see the button up.
        press(game::BUTTON_ACTION, 0);
        d.update();
        t->attackTarget = nullptr;
    }
}

}  // namespace

namespace {

// The climbing step test, for a child without dismount clips: a step along
// the rungs is open, one off them is not, and a dismount she has no clip
// for starts nothing.
TEST_F(Ladders, TheClimbStepIsOpenAlongTheRungsOnly) {
    using Climb = game::BaseClimbMode;
    // The wall ends at x 6 and z 3, which sets the closed cases: at x 5.8 a step right has only
    // 0.2 of rungs left, and at z 2.8 a step up has only 0.2 to the top.
    struct Case {
        const char* what;
        Vec3f at;
        int direction;
        bool open;
    } cases[] = {
        {"up the rungs", Vec3f(5, 5, 1.5f), Climb::MOVE_UP, true},
        {"down the rungs above the floor", Vec3f(5, 5, 2), Climb::MOVE_DOWN, true},
        {"sideways along them", Vec3f(5, 5, 1.5f), Climb::MOVE_LEFT, true},
        {"sideways off their end", Vec3f(5.8f, 5, 1.5f), Climb::MOVE_RIGHT, false},
        {"over the top with no dismount clip", Vec3f(5, 5, 2.8f), Climb::MOVE_UP, false},
        {"down onto the floor with no dismount clip", Vec3f(5, 5, 0.5f), Climb::MOVE_DOWN, false},
        {"no direction", Vec3f(5, 5, 1.5f), Climb::MOVE_NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kid->warp(c.at, bent::Quat4f(), nullptr);
        // This mode is never pushed on the thread; it is only asked about the step. So the ground
        // mode must stay on top, the child must not move, and done must stay false even where the
        // step is refused.
        game::LadderClimbMode climb(&d);
        EXPECT_EQ(climb.probeClimbMove(c.direction), c.open);
        EXPECT_FALSE(climb.done);
        EXPECT_EQ(kid->getPos(), c.at);
        EXPECT_TRUE(onGround());
    }
}

}  // namespace
