/*
 * Drives a PlayerCamera through a small test world and checks where it ends up, which way it looks
 * and which mode it is in. Typically a test places a target or critter, makes it the focus and
 * activates the camera, then changes the pad, the tuning or the target and runs some ticks before
 * reading the pose. The pad and the tuning live outside the fixture, so the fixture resets both
 * around a test. The last test runs no ticks: it feeds Lua tables to the attribute loader and
 * compares the resulting tick count.
 */
#include "main/camera/PlayerCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/camera/CameraWorld.h"
#include "main/camera/PlayerCameraTuning.h"
#include "main/critters/GameController.h"
#include "main/services/TandrelTeleportSignal.h"

namespace {

using bent::Vec3f;

constexpr float kPi = 3.14159265f;

// One NaN or infinite component is enough to make the vector count as bad.
bool finite(const Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class PlayerCameraTest : public ::testing::Test {
protected:
    // The pad is shared state, so it is cleared before a test starts. The reset buttons get fixed
    // indices because the tests press them by writing to the pad's button array.
    PlayerCameraTest() {
        pad().initControllerState();
        game::BUTTON_CAMERA_RESET = 5;
        game::BUTTON_CAMERA_RESET2 = 6;
    }
    ~PlayerCameraTest() override {
        // Game states outlive the test: every tuning value back to its default.
        game::PlayerCameraTuning& t = game::playerCameraTuning();
        // A destructor body runs before the members are destroyed, so the camera still exists
        // while its tuning changes. A variable that a test sets and this list lacks would carry
        // over into the next test.
        for (game::TuningVar* v :
             {&t.wallBoxX,        &t.wallBoxY,        &t.wallBoxZ,       &t.wallWeight,
              &t.savedWallWeight, &t.proximityWeight, &t.playerOffsetY,  &t.playerOffsetZ,
              &t.maxAccel,        &t.maxSpeed,        &t.minSpeed,       &t.slowDist,
              &t.collisionRadius, &t.radialMaxAccel,  &t.radialMaxSpeed, &t.radialMinDist,
              &t.radialSlowDist,  &t.radialTestScale, &t.stickAccel,     &t.stickDecel,
              &t.stickSpeed,      &t.lockOnTolerance})
            v->set(v->getDefault());
        pad().initControllerState();
    }
    static bent::ControllerState& pad() { return *game::getGameController(); }
    // The camera follows the target from here on.
    void follow(const Vec3f& at, float heading, int cell) {
        // The target gets its place and cell before it becomes the focus, because tests read the
        // camera's pose straight after this call, with no tick in between.
        target.place(at, heading, world.cell(cell));
        camera.setFocus(&target);
        camera.activate();
    }
    // Only the camera is updated here, so a target stays where the test last put it.
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) camera.update(world.kTick);
    }

    // Members are destroyed in reverse order: camera, target, then world. The world therefore
    // outlives the two things that use its cells, and this order must be kept.
    cameratest::CameraWorld world;
    cameratest::Target target;
    game::PlayerCamera camera;
};

TEST_F(PlayerCameraTest, FollowsBehindWithALagAndArrives) {
    // Heading 0 faces +y, so behind means a smaller y: three metres back from y = 5 is about y =
    // 2. The camera stands there before the first tick.
    follow(Vec3f(0, 5, 1), 0.0f, 0);
    EXPECT_NEAR(camera.position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(camera.position.y, 2.04f, 0.01f);
    EXPECT_EQ(camera.getThingCell(), world.cell(0));
    const Vec3f before = camera.desiredPosition;
    target.walk(Vec3f(0, 8, 1));
    run(1);
    // The desired position lags: one tick covers at most the speed limit's
    // step.
    EXPECT_GT(camera.desiredPosition.y, before.y);
    EXPECT_LT(camera.desiredPosition.y, before.y + 15.0f * world.kTick + 1e-3f);
    // Enough ticks to catch up with the target, now at y = 8: 8 - 3 gives 5, and z = 1 + 0.5 gives
    // 1.5.
    run(90);
    // Settled three metres behind, half a metre up, looking at the target.
    EXPECT_NEAR(camera.desiredPosition.y, 5.0f, 0.1f);
    EXPECT_NEAR(camera.desiredPosition.z, 1.5f, 0.05f);
    const Vec3f look = camera.getOrient().transformYAxis();
    EXPECT_GT(look.y, 0.95f);
}

TEST_F(PlayerCameraTest, AWallBehindThePlayerPullsTheCameraIn) {
    struct Case {
        const char* what;
        Vec3f at;
        float heading;
        int cell;
        // Limits for the camera's y. Three metres behind y = 1.5 would be -1.5, past the wall at
        // 0, so the first case accepts 0 to 1.5. Facing the wall gives 1.5 + 3 = 4.5, and the
        // doorway case 11.5 - 3 = 8.5, both within 0.1.
        float minY, maxY;
    };
    const Case cases[] = {
        // The entry's back wall at y = 0 lies 1.5 behind.
        {"back to the entry's wall", Vec3f(0, 1.5f, 1), 0.0f, 0, 0.0f, 1.5f},
        // Facing the wall: nothing in the way.
        {"facing the wall", Vec3f(0, 1.5f, 1), kPi, 0, 4.4f, 4.6f},
        // The hall's back wall is the doorway's wall; through the doorway
        // the entry is open.
        {"back to the doorway", Vec3f(0, 11.5f, 1), 0.0f, 1, 8.4f, 8.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        follow(c.at, c.heading, c.cell);
        // The same camera serves every case. The reset keeps the lag from the previous case's
        // place out of the ten ticks that follow.
        camera.resetPosition();
        run(10);
        EXPECT_GE(camera.position.y, c.minY);
        EXPECT_LE(camera.position.y, c.maxY);
        // Never closer than the radial minimum of the desired distance.
        EXPECT_GE(camera.distance, 0.2f * (camera.desiredPosition - c.at).length() - 1e-3f);
    }
}

TEST_F(PlayerCameraTest, AroundACornerTheCameraComesThroughTheDoorway) {
    follow(Vec3f(0, 11.5f, 1), 0.0f, 1);
    run(5);
    // Three metres behind y = 11.5 is 8.5, on the entry's side of the doorway, so the camera
    // starts in the other cell than its target.
    EXPECT_EQ(camera.getThingCell(), world.cell(0));
    // Round the corner of the doorway into the hall.
    for (int i = 1; i <= 10; ++i) {
        // Small steps with a tick after each make the camera follow the path round the corner. The
        // last one puts the target at (4, 12.5), well to the side of the doorway.
        target.walk(Vec3f(0.4f * i, 11.5f + 0.1f * i, 1));
        run(1);
    }
    run(20);
    // The wall beside the doorway came between: the camera is in the hall.
    EXPECT_GT(camera.position.y, 10.0f);
    EXPECT_EQ(camera.getThingCell(), world.cell(1));
    mud::SimCollisionResult r;
    // Being in the right cell is not enough: the straight line from target to camera must also be
    // free of anything in the camera's own collision mask.
    EXPECT_FALSE(world.tree.collideSegment(&camera, target.pos, camera.position,
                                           game::PlayerCamera::kCollisionMask, &r));
}

TEST_F(PlayerCameraTest, UnderTheCeilingTheCameraDropsAtOnce) {
    // Set before follow(), since the first check below comes before any tick. The target's z of 1
    // plus 5 asks for a camera at 6, above the ceiling at 4.
    game::playerCameraTuning().playerOffsetZ.set(5.0f);
    follow(Vec3f(0, 5, 1), 0.0f, 0);
    EXPECT_LT(camera.position.z, 4.0f);
    // The line of sight lengthens to just under the ceiling.
    run(30);
    EXPECT_LT(camera.position.z, 4.0f);
    EXPECT_GT(camera.position.z, 3.8f);
}

TEST_F(PlayerCameraTest, TheActivePlayerCameraIsAnObstacleToSphereQueries) {
    follow(Vec3f(0, 5, 1), 0.0f, 0);
    const Vec3f at = camera.position;
    mud::SimCollisionResult r;
    // A depth of 0.05 at a distance of 0.55 with a query radius of 0.1 means the camera counts as
    // a sphere of radius 0.5. At 0.65 the two radii, 0.6 together, no longer reach.
    EXPECT_TRUE(world.tree.collideSphere(nullptr, at + Vec3f(0.55f, 0, 0), 0.1f, 0x200, &r));
    EXPECT_EQ(r.thing, &camera);
    EXPECT_NEAR(r.depth, 0.05f, 1e-4f);
    EXPECT_FALSE(world.tree.collideSphere(nullptr, at + Vec3f(0.65f, 0, 0), 0.1f, 0x200, &r));
    // The same place as the hit above, with another mask: here the mask alone decides.
    EXPECT_FALSE(world.tree.collideSphere(nullptr, at + Vec3f(0.55f, 0, 0), 0.1f, 0x10, &r));
    // Centred on the camera: a normal that is a direction.
    ASSERT_TRUE(camera.collideSphere(at, 0.1f, 0x200, &r));
    EXPECT_EQ(r.normal, Vec3f(0, 0, 1));
    camera.deactivate();
    EXPECT_FALSE(camera.collideSphere(at, 0.1f, 0x200, &r));
}

TEST_F(PlayerCameraTest, BadTuningNeverLeavesTheCameraWithoutAPose) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float value;
    };
    // Zeros, negatives, NaN and infinity, plus a radial minimum of 5, where the wall test above
    // expects a fraction of 0.2 of the desired distance.
    const Case cases[] = {
        {"* camera/max speed", 0},         {"* camera/max speed", nan},
        {"* camera/slow dist", 0},         {"* camera/max accel", INFINITY},
        {"cameraWallAvoidance", nan},      {"* camera/wall avoidance box/x", 0},
        {"* camera/radial min dist", 5},   {"* camera/stick speed(deg/sec)", -150},
        {"* camera/collision radius", -1}, {"* camera/player offset/y", 0},
        {"* camera/player offset/z", nan}, {"* camera/radial test scale", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.value));
        // Runs while the tuning is at its defaults, so the bad value then reaches a camera that is
        // already following.
        follow(Vec3f(0, 1.5f, 1), 0.0f, 0);
        mud::GameStateVar::set(c.name, c.value);
        pad().cStick = bent::Vec2f(1, 0);
        for (int i = 0; i < 20; ++i) {
            // Target and stick move together for 20 ticks, so following and turning both run on
            // the bad value; 20 more ticks with the stick released cover the slowing down.
            target.walk(Vec3f(0.1f * i, 1.5f + 0.2f * i, 1));
            run(1);
        }
        pad().cStick = bent::Vec2f(0, 0);
        run(20);
        EXPECT_TRUE(finite(camera.position));
        EXPECT_TRUE(finite(camera.velocity));
        EXPECT_TRUE(std::isfinite(camera.getOrient().w));
        // A finite pose can still be a lost one, so the camera must also have stayed within 10 of
        // the target.
        EXPECT_LT((camera.position - target.pos).length(), 10.0f);
        game::TuningVar v(c.name, 0, -1e30f, 1e30f);
        mud::GameStateVar::set(c.name, nan);
        mud::GameStateVar::set(c.name, std::string(c.name) == "cameraWallAvoidance" ? 1.0f : 0.0f);
        // Back to the default.
        game::PlayerCameraTuning& t = game::playerCameraTuning();
        // Holds the variables that the cases above change. A case for another variable needs an
        // entry here, or its bad value stays in force for the cases after it.
        for (game::TuningVar* d : {&t.maxSpeed, &t.slowDist, &t.maxAccel, &t.savedWallWeight,
                                   &t.wallBoxX, &t.radialMinDist, &t.stickSpeed, &t.collisionRadius,
                                   &t.playerOffsetY, &t.playerOffsetZ, &t.radialTestScale})
            d->set(d->getDefault());
    }
}

TEST_F(PlayerCameraTest, WeightsReadBackWithinTheirRange) {
    follow(Vec3f(0, 5, 1), 0.0f, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mud::GameStateVar::set("* camera/weights/wall avoidance", 2.0f);
    // NaN compares false with both ends of a range, so a plain clamp could let it through; the
    // weight must read back as 1.
    mud::GameStateVar::set("cameraWallAvoidance", nan);
    mud::GameStateVar::set("* camera/weights/player proximity", -1.0f);
    run(1);
    EXPECT_EQ(mud::GameStateVar("* camera/weights/wall avoidance").get(), 1.0f);
    EXPECT_EQ(mud::GameStateVar("cameraWallAvoidance").get(), 1.0f);
    EXPECT_EQ(mud::GameStateVar("* camera/weights/player proximity").get(), 0.0f);
}

TEST_F(PlayerCameraTest, TheResetButtonTurnsOrJumpsBehindThePlayer) {
    follow(Vec3f(0, 5, 1), 0.0f, 0);
    // Facing the camera: it jumps behind at once.
    target.orient = mud::coords::orient(kPi, 0, 0);
    // The target now faces pi while the camera looks along 0. That is 180 degrees off, so the
    // camera jumps, to about y = 5 + 3 = 8.
    pad().buttons[game::BUTTON_CAMERA_RESET] = 1.0f;
    run(1);
    EXPECT_GT(camera.position.y, 7.0f);
    EXPECT_EQ(camera.getMode(), game::PlayerCamera::MODE_AUTO);
    // Within 90 degrees: it turns, at most at the stick speed, and stops
    // within a degree.
    pad().initControllerState();
    target.orient = mud::coords::orient(kPi - 1.2f, 0, 0);
    // The other reset button, so both are covered. 1.2 radians is about 69 degrees, below the 90
    // that would cause a jump.
    pad().buttons[game::BUTTON_CAMERA_RESET2] = 1.0f;
    run(1);
    EXPECT_EQ(camera.getMode(), game::PlayerCamera::MODE_RESET);
    EXPECT_LE(std::fabs(camera.turnRate), 150.0f);
    run(60);
    EXPECT_EQ(camera.getMode(), game::PlayerCamera::MODE_AUTO);
    EXPECT_NEAR(mud::coords::heading(camera.getOrient()), kPi - 1.2f, 0.1f);
}

TEST_F(PlayerCameraTest, GoneTargetsLeaveTheCameraWhereItWas) {
    // On the heap, so that the test can destroy it while the camera is still locked on it.
    auto* lockTarget = new cameratest::Target;
    lockTarget->place(Vec3f(4, 8, 1), 0.0f, world.cell(0));
    follow(Vec3f(0, 5, 1), 0.0f, 0);
    camera.onMessage(game::CameraLockOnMessage(nullptr, lockTarget));
    EXPECT_EQ(camera.getLockOnThing(), lockTarget);
    run(1);
    EXPECT_EQ(camera.getMode(), game::PlayerCamera::MODE_LOCK_ON);
    delete lockTarget;
    // The lock is let go by the update after the deletion; the camera must not reach through the
    // old pointer.
    run(1);
    EXPECT_EQ(camera.explicitLock, 0);
    EXPECT_NE(camera.getMode(), game::PlayerCamera::MODE_LOCK_ON);
    // A thing the tree does not hold is not locked on.
    cameratest::Target stray;
    world.tree.removeLeaf(&stray);
    camera.onMessage(game::CameraLockOnMessage(nullptr, &stray));
    EXPECT_EQ(camera.getLockOnThing(), nullptr);
    // The focus goes: the camera stays put.
    {
        // The inner scope destroys this focus before the next tick, so the camera never gets an
        // update with it alive.
        cameratest::Target brief;
        brief.place(Vec3f(1, 5, 1), 0.0f, world.cell(0));
        camera.setFocus(&brief);
    }
    const Vec3f at = camera.position;
    run(5);
    // Compared exactly: without a focus, five ticks may not shift the camera at all.
    EXPECT_EQ(camera.position, at);
    EXPECT_EQ(camera.getFocus(), nullptr);
}

TEST_F(PlayerCameraTest, ACameraTeleportToAnUnknownCellKeepsTheCell) {
    follow(Vec3f(0, 5, 1), 0.0f, 0);
    game::TandrelTeleportSignal teleport;
    teleport.position = Vec3f(2, 3, 2);
    teleport.cell = twig::CellID{999};
    // The signal is a local object that the world only points to. The update must take it and
    // clear the pointer, or a later tick would see it again.
    world.sim.signals->cameraTeleport = &teleport;
    run(1);
    EXPECT_EQ(world.sim.signals->cameraTeleport, nullptr);
    EXPECT_EQ(camera.getThingCell(), world.cell(0));
    EXPECT_TRUE(finite(camera.position));
}

}  // namespace

namespace {

TEST_F(PlayerCameraTest, LocksOnTheNearestEnemyInRangeAndLetsGoOutOfIt) {
    follow(Vec3f(0, 5, 1), 0.0f, 0);
    game::Critter* far = world.critter("enemy", Vec3f(4, 9, 1), 0.0f, 0);
    run(1);
    EXPECT_EQ(camera.getLockOnThing(), far);
    // Two at the same distance: the earlier made.
    game::Critter* tie = world.critter("enemy", Vec3f(-4, 9, 1), 0.0f, 0);
    // With the lock ended, the next tick chooses afresh. Both enemies are sqrt(32), about 5.66,
    // from the target at (0, 5), so only the order of making separates them.
    camera.endLockOn();
    run(1);
    EXPECT_EQ(camera.getLockOnThing(), far);
    // Out of range: dropped, and the nearer one taken.
    far->warp(Vec3f(4, 20, 1), far->getOrient(), world.cell(1));
    // The first enemy is now about 15.5 away and this one about 2.2.
    tie->warp(Vec3f(-1, 7, 1), tie->getOrient(), world.cell(0));
    run(1);
    EXPECT_EQ(camera.getLockOnThing(), tie);
    EXPECT_EQ(camera.getMode(), game::PlayerCamera::MODE_LOCK_ON);
    // Defeated: dropped too; an explicit lock holds at any distance and
    // through defeat.
    tie->defeated = 1;
    run(1);
    EXPECT_EQ(camera.getLockOnThing(), nullptr);
    // Locked by hand although it stands about 15.5 away, where the automatic lock had dropped it.
    camera.lockOnThing(far);
    far->defeated = 1;
    run(30);
    EXPECT_EQ(camera.getLockOnThing(), far);
    // The view turns toward it, within the tolerance.
    const float h = mud::coords::heading(far->getPos() - target.pos);
    // The remainder brings the difference into -pi to pi, so headings on either side of the wrap,
    // such as 359 and 1 degrees, count as 2 apart and not 358.
    const float e = std::remainder(mud::coords::heading(camera.getOrient()) - h, 2.0f * kPi);
    EXPECT_LT(std::fabs(e), 12.0f * kPi / 180.0f);
}

// A focus of a lock-on species is never its own lock-on target: the camera
// stays under the pad and locks on another one in range. An automatic
// lock on a critter that becomes the focus lets go of it.
TEST_F(PlayerCameraTest, TheCameraNeverLocksOnItsOwnFocus) {
    game::Critter* self = world.critter("enemy", Vec3f(0, 5, 1), 0.0f, 0);
    camera.setFocus(self);
    camera.activate();
    run(1);
    EXPECT_EQ(camera.getLockOnThing(), nullptr);
    // Manual mode after one tick shows that the stick still has control, which the checked absence
    // of a lock alone would not prove.
    pad().cStick = bent::Vec2f(1.0f, 0.0f);
    run(1);
    EXPECT_EQ(camera.getMode(), game::PlayerCamera::MODE_MANUAL);
    pad().cStick = bent::Vec2f(0.0f, 0.0f);

    game::Critter* other = world.critter("enemy", Vec3f(3, 7, 1), 0.0f, 0);
    run(1);
    EXPECT_EQ(camera.getLockOnThing(), other);
    // The locked critter itself becomes the focus, so a single tick has to drop that lock and pick
    // again, leaving the former focus as the one to find.
    camera.setFocus(other);
    run(1);
    EXPECT_EQ(camera.getLockOnThing(), self) << "the former focus, now the nearest";
}

TEST_F(PlayerCameraTest, ACritterWithoutHeightIsAimedAtUnscaled) {
    // The species has to be in the Lua table before Species::init() reads it, and init must run
    // before a critter of that species is made.
    mud::lua_dostring(g_LuaState, "species.flat = { baseCollisionRadius = 0 }");
    game::Species::init();
    game::Critter* flat = world.critter("flat", Vec3f(0, 5, 1), 0.0f, 0);
    camera.setFocus(flat);
    camera.activate();
    run(30);
    EXPECT_TRUE(finite(camera.position));
    EXPECT_TRUE(std::isfinite(camera.getOrient().w));
    EXPECT_NEAR(camera.lookOffset.z, -0.5f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(PlayerCameraTest, TheAutoResetTimeIsSecondsOfTicksWithinAnHour) {
    struct Case {
        const char* table;
        float seconds;
    };
    // A missing table, a missing entry and NaN (0/0) fall back to 5 seconds, while numbers out of
    // range go to the nearer end of 0 to 3600. Converting 1e30 to int without that limit would be
    // undefined.
    const Case cases[] = {
        {"playerCamera = nil", 5.0f},
        {"playerCamera = {}", 5.0f},
        {"playerCamera = { AUTO_RESET_TIME = 2 }", 2.0f},
        {"playerCamera = { AUTO_RESET_TIME = 0/0 }", 5.0f},
        {"playerCamera = { AUTO_RESET_TIME = 1e30 }", 3600.0f},
        {"playerCamera = { AUTO_RESET_TIME = -4 }", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Each chunk replaces the whole playerCamera table, so no entry from the case before is
        // left in it.
        ASSERT_EQ(mud::lua_dostring(g_LuaState, c.table), 0);
        game::initPlayerCameraAttributes();
        // The cast drops the fraction: at 29.97 ticks per second, for instance, 5 seconds would be
        // 149 ticks.
        EXPECT_EQ(game::AUTO_RESET_TIME, static_cast<int>(c.seconds * mud::g_updateTicksPerSecond));
    }
}

}  // namespace
