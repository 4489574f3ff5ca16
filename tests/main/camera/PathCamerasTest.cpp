/*
 * Moves the path, string path, pimmet, blend and free cameras through the rooms, mostly the hall
 * between y = 10 and y = 20, and compares them with positions worked out by hand. Camera paths sit
 * in a shared navigation system and the pimmet camera's tuning in named game state variables, so
 * both outlive a camera and are cleaned up by the fixtures. PathCameras supplies world, player and
 * path; the fixtures derived from it add the state their camera needs and undo it before the base
 * takes the world down. Cameras that end themselves are queued in the simulation and deleted by
 * its purge, so tests still read them in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "main/camera/BlendCamera.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/camera/CameraWorld.h"
#include "main/camera/FreeCamera.h"
#include "main/camera/PathCamera.h"
#include "main/camera/PimmetCamera.h"
#include "main/camera/StringPathCam.h"
#include "main/critters/GameController.h"

namespace {

using bent::Quat4f;
using bent::Vec3f;

constexpr float kHalfPi = 1.5707963f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// False if a single component is NaN or infinite.
bool finite(const Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The rooms' world with a player and, where a test adds them, camera paths.
class PathCameras : public ::testing::Test {
protected:
    PathCameras() { game::getGameController()->initControllerState(); }
    ~PathCameras() override {
        // The navigation system is global, so paths left in it would show up in the next test.
        // This also runs after tests that laid no path.
        game::destroyCamNavSystem();
        world.sim.playerThing = nullptr;
    }
    // A path through the hall along y, 3 to the side and 2 up.
    void hallPath() {
        const Vec3f points[] = {Vec3f(3, 10, 2), Vec3f(3, 20, 2)};
        // The count is passed beside a bare pointer, so the 2 has to match the number of points in
        // the array.
        game::createCamNavSystem()->addPath(
            new game::CamNavigationPath(2, points, 0.25f, false, nullptr));
    }
    void placePlayer(const Vec3f& at, float heading) {
        // A y of exactly 10 counts as the hall and exactly 20 as the end room. The cell must fit
        // the point, since it is handed to warpCellPosition as given.
        player.place(at, heading, world.cell(at.y < 10 ? 0 : at.y < 20 ? 1 : 2));
        world.sim.playerThing = &player;
    }
    cameratest::CameraWorld world;
    cameratest::Target player;
};

TEST_F(PathCameras, ThePathCameraComesLevelWithThePlayerAndNeverOvershoots) {
    hallPath();
    // Facing across the path: the camera stops level with the player.
    placePlayer(Vec3f(0, 15, 1), -kHalfPi);
    game::PathCamera cam("hall", false);
    cam.warp(Vec3f(3, 10, 2), Quat4f(), world.cell(1));
    cam.setOffsetAlongPath(3.0f);
    float last = 10.0f;
    // About four seconds. The bounds are checked after every update, so a camera that overshot and
    // came back would fail even though it ends in the right place.
    for (int i = 0; i < 120; ++i) {
        cam.update(world.kTick);
        EXPECT_GE(cam.position.y, last - 1e-4f);
        EXPECT_LE(cam.position.y, 15.0f + 1e-3f);
        last = cam.position.y;
    }
    EXPECT_NEAR(cam.position.y, 15.0f, 0.05f);
    // The path runs at x = 3, so the camera moves along it without leaving it sideways.
    EXPECT_NEAR(cam.position.x, 3.0f, 1e-4f);
    // It looks at the player.
    EXPECT_LT(cam.getOrient().transformYAxis().x, -0.9f);
    // Facing along the path the goal runs ahead by up to the offset.
    player.place(Vec3f(0, 15, 1), 0.0f, world.cell(1));
    for (int i = 0; i < 300; ++i) cam.update(world.kTick);
    EXPECT_GT(cam.facingAlong, 0.99f);
    // The player is level with y = 15 on the path and faces along it, so the full offset of 3 is
    // added and the goal is 18.
    EXPECT_NEAR(cam.position.y, 18.0f, 0.05f);
    // A tick of 0 changes nothing.
    const Vec3f held = cam.position;
    cam.update(0.0f);
    EXPECT_EQ(cam.position, held);
}

TEST_F(PathCameras, WithoutAPathOrAPlayerThePathCamerasStay) {
    // No path is laid in this test, so the name finds nothing.
    game::PathCamera path("none", false);
    game::StringPathCam string(4.0f);
    path.warp(Vec3f(1, 12, 2), Quat4f(), world.cell(1));
    string.warp(Vec3f(1, 12, 2), Quat4f(), world.cell(1));
    // No player yet: nothing moves.
    for (int i = 0; i < 3; ++i) {
        path.update(world.kTick);
        string.update(world.kTick);
    }
    EXPECT_EQ(path.position, Vec3f(1, 12, 2));
    EXPECT_EQ(string.position, Vec3f(1, 12, 2));
    // No path: they keep their place and look at the player.
    placePlayer(Vec3f(1, 16, 1), 0.0f);
    string.followPlayer = 1;
    for (int i = 0; i < 3; ++i) {
        path.update(world.kTick);
        string.update(world.kTick);
    }
    EXPECT_EQ(path.position, Vec3f(1, 12, 2));
    EXPECT_EQ(string.position, Vec3f(1, 12, 2));
    // From (1, 12, 2) to the player at (1, 16, 1) the direction is (0, 4, -1), whose y is about
    // 0.97 once normalized.
    EXPECT_GT(path.getOrient().transformYAxis().y, 0.9f);
    EXPECT_GT(string.getOrient().transformYAxis().y, 0.9f);
}

TEST_F(PathCameras, ALockedPathIsForgottenWhenTheSetIsReset) {
    hallPath();
    placePlayer(Vec3f(0, 15, 1), -kHalfPi);
    game::PathCamera cam("hall", true);
    cam.warp(Vec3f(3, 12, 2), Quat4f(), world.cell(1));
    cam.update(world.kTick);
    // The path is locked by the first update, so this must hold before the reset can show
    // anything.
    ASSERT_NE(cam.getLockedPath(), nullptr);
    // The level unloads its paths and the next one lays another.
    game::gCamNavSystem->reset();
    // The camera must let go of the path when the set is reset, or its next update would use a
    // deleted one.
    EXPECT_EQ(cam.getLockedPath(), nullptr);
    const Vec3f other[] = {Vec3f(-3, 10, 2), Vec3f(-3, 20, 2)};
    game::gCamNavSystem->addPath(new game::CamNavigationPath(2, other, 0.25f, false, nullptr));
    cam.warp(Vec3f(-3, 12, 2), Quat4f(), world.cell(1));
    for (int i = 0; i < 120; ++i) cam.update(world.kTick);
    // At x = -3 the camera has taken up the new path, though it was locked to the one at x = 3.
    EXPECT_NEAR(cam.position.x, -3.0f, 1e-4f);
    EXPECT_NEAR(cam.position.y, 15.0f, 0.05f);
}

TEST_F(PathCameras, TheStringPathCameraGlidesToThePathPointPlusItsOffset) {
    hallPath();
    placePlayer(Vec3f(0, 14, 1), 0.0f);
    game::StringPathCam cam(2.0f);
    cam.warp(Vec3f(0, 11, 2), Quat4f(), world.cell(1));
    cam.setZOffset(1.0f);
    // A tenth of a second covers 0.6 of the way.
    cam.update(0.1f);
    // The goal is the path point level with the player, (3, 14, 2), raised by 1. From (0, 11, 2),
    // 0.6 of the way gives x = 0.6 * 3 = 1.8 and y = 11 + 0.6 * 3 = 12.8.
    EXPECT_NEAR(cam.position.x, 1.8f, 1e-4f);
    EXPECT_NEAR(cam.position.y, 12.8f, 1e-4f);
    // A sixth of a second or more: exactly there.
    cam.update(0.2f);
    // At 6 a second, 0.2 seconds would be 1.2 of the way. The share stops at 1, so the camera
    // lands on the goal exactly.
    EXPECT_EQ(cam.position, Vec3f(3, 14, 3));
}

// Saves the tuning variables before a test changes them and writes them back afterwards, because
// they are reached by name and are not part of the world.
class PimmetCam : public PathCameras {
protected:
    PimmetCam() {
        for (const char* n :
             {"* pimmetcam/pathmode", "* pimmetcam/offset/x", "* pimmetcam/offset/y",
              "* pimmetcam/offset/z", "* pimmetcam/lookahead automatic",
              "* pimmetcam/dampers/offset", "pimmetcamBlocker0PosX", "pimmetcamBlocker0PosY",
              "pimmetcamBlocker0PosZ", "pimmetcamBlocker0SizeX", "pimmetcamBlocker0SizeY",
              "pimmetcamBlocker0SizeZ", "pimmetcamBlocker1PosX", "pimmetcamBlocker1PosY",
              "pimmetcamBlocker1PosZ"})
            saved.push_back(mud::GameStateVar(n).get());
        // Must list the same names in the same order as the loop above. The destructor pairs
        // names[i] with saved[i], so a name added to one list alone would put values back into the
        // wrong variables.
        names = {"* pimmetcam/pathmode",
                 "* pimmetcam/offset/x",
                 "* pimmetcam/offset/y",
                 "* pimmetcam/offset/z",
                 "* pimmetcam/lookahead automatic",
                 "* pimmetcam/dampers/offset",
                 "pimmetcamBlocker0PosX",
                 "pimmetcamBlocker0PosY",
                 "pimmetcamBlocker0PosZ",
                 "pimmetcamBlocker0SizeX",
                 "pimmetcamBlocker0SizeY",
                 "pimmetcamBlocker0SizeZ",
                 "pimmetcamBlocker1PosX",
                 "pimmetcamBlocker1PosY",
                 "pimmetcamBlocker1PosZ"};
    }
    ~PimmetCam() override {
        for (size_t i = 0; i < names.size(); ++i) set(names[i], saved[i]);
    }
    static void set(const char* name, float v) { mud::GameStateVar::set(name, v); }
    std::vector<const char*> names;
    std::vector<float> saved;
};

TEST_F(PimmetCam, TheDamperClosesItsShareOfTheGapEachUpdate) {
    game::PimmetCamera cam;
    struct Case {
        float k;
        float from;
        std::vector<float> expect;
    };
    // With 0.25 a quarter of what is left is closed: 0.25, then 0.25 + 0.75 / 4 = 0.4375, then
    // 0.578125. A factor above 1 stops at the target. A gap as small as 0.0005 is closed at once
    // instead of shrinking forever. Negative and NaN factors do not move the value.
    const Case cases[] = {
        {0.25f, 0.0f, {0.25f, 0.4375f, 0.578125f}},
        {4.0f, 0.0f, {1.0f, 1.0f}},
        {0.25f, 0.9995f, {1.0f}},
        {-1.0f, 0.0f, {0.0f}},
        {kNaN, 0.0f, {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        Vec3f v(c.from, c.from, c.from), target(1, 1, 1);
        for (float e : c.expect) {
            // The damper changes v in place, so the expected values form a sequence. All three
            // components are alike, which is why checking x is enough.
            cam.smartDamper(v, target, c.k);
            EXPECT_FLOAT_EQ(v.x, e);
        }
    }
}

TEST_F(PimmetCam, ItKeepsItsOffsetAndLooksAtHer) {
    set("* pimmetcam/pathmode", 0.0f);
    // With all three offsets at 0 the camera uses its own defaults, 7 to the side and 2 up.
    for (const char* n : {"* pimmetcam/offset/x", "* pimmetcam/offset/y", "* pimmetcam/offset/z"})
        set(n, 0.0f);
    // Facing +y, she has +x on her right: the default offset 7 to the side.
    placePlayer(Vec3f(-3, 15, 1), 0.0f);
    game::PimmetCamera cam;
    cam.warp(Vec3f(0, 15, 2), Quat4f(), world.cell(1));
    set("* pimmetcam/lookahead automatic", -1.0f);
    cam.update(world.kTick);
    EXPECT_EQ(cam.xOffset, 7.0f);
    EXPECT_EQ(cam.zOffset, 2.0f);
    // The player's (-3, 15, 1) plus the offset (7, 0, 2). The first update goes there at once,
    // without damping from the warped position.
    EXPECT_NEAR(cam.position.x, 4.0f, 1e-4f);
    EXPECT_NEAR(cam.position.y, 15.0f, 1e-4f);
    EXPECT_NEAR(cam.position.z, 3.0f, 1e-4f);
    EXPECT_LT(cam.getOrient().transformYAxis().x, -0.9f);
    // Node offsets go through the game state; NaN tuning reads its default.
    cam.setXOffset(5.0f);
    set("* pimmetcam/dampers/offset", kNaN);
    // Enough updates for the damped offset to settle at x = -3 + 5 = 2. A NaN damper used as it is
    // would have spoiled the position instead.
    for (int i = 0; i < 200; ++i) cam.update(world.kTick);
    EXPECT_NEAR(cam.position.x, 2.0f, 1e-2f);
    EXPECT_TRUE(finite(cam.position));
}

TEST_F(PimmetCam, TheShowBlockersOptionQueuesBothBoxesInBlue) {
    placePlayer(Vec3f(-3, 15, 1), 0.0f);
    game::PimmetCamera cam;
    cam.warp(Vec3f(0, 15, 2), Quat4f(), world.cell(1));
    // The queue is shared, so it is emptied first to make the counts below belong to this camera.
    rancid::clearQueuedDebugLines();
    cam.update(world.kTick);
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 0) << "off by default";
    bent::DebugOption::findShared("pimmetcamShowBlockers")->set(1);
    cam.update(world.kTick);
    // A box has 12 edges, and two boxes make 24 lines.
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 24);
    // The option is found by name and shared, so it is switched off again for whatever runs next.
    bent::DebugOption::findShared("pimmetcamShowBlockers")->set(0);
    rancid::drawQueuedDebugLines();
    rancid::clearQueuedDebugLines();
    EXPECT_EQ(rancid::getQueuedDebugLineCount(), 0);
}

TEST_F(PimmetCam, ThePushOutOfTheStartFieldEndsWithoutADirection) {
    // Path mode off: no path direction, so the push goes back from her.
    set("* pimmetcam/pathmode", 0.0f);
    set("* pimmetcam/offset/x", 1.0f);
    set("* pimmetcam/offset/y", 0.0f);
    set("* pimmetcam/offset/z", 0.0f);
    set("* pimmetcam/lookahead automatic", 0.0f);
    set("pimmetcamBlocker0PosX", 1.0f);
    set("pimmetcamBlocker0PosY", 15.0f);
    set("pimmetcamBlocker0PosZ", 1.0f);
    // The sizes reach that far to both sides of the centre, so the field spans y from 13 to 17.
    for (const char* n :
         {"pimmetcamBlocker0SizeX", "pimmetcamBlocker0SizeY", "pimmetcamBlocker0SizeZ"})
        set(n, 2.0f);
    // With an x offset of 1 the eye would land at x = 1, y = 15, the middle of the start field,
    // which forces the push.
    placePlayer(Vec3f(0, 15, 1), 0.0f);
    {
        game::PimmetCamera cam;
        cam.warp(Vec3f(0, 12, 2), Quat4f(), world.cell(1));
        cam.update(world.kTick);
        bent::BoundingBox start;
        game::getStartField(start);
        EXPECT_FALSE(start.contains(cam.position));
        EXPECT_NEAR(cam.position.x, 1.0f, 1e-4f);
        // The player faces +y, so back is -y: the eye is stepped from 15 until it has just passed
        // the edge at 13. The x stays at 1 because the push has no sideways part.
        EXPECT_LT(cam.position.y, 13.0f);
        EXPECT_GT(cam.position.y, 12.8f);
    }
    // A field too big to leave: the push gives up, and the camera holds.
    for (const char* n :
         {"pimmetcamBlocker0SizeX", "pimmetcamBlocker0SizeY", "pimmetcamBlocker0SizeZ"})
        set(n, 1e5f);
    // A new camera, so that nothing damped by the one above carries over.
    game::PimmetCamera held;
    held.warp(Vec3f(0, 12, 2), Quat4f(), world.cell(1));
    held.update(world.kTick);
    // The push stops after kMaxPushSteps steps, still inside the field. Without that cap the loop
    // would have no practical end in a field this large.
    EXPECT_NEAR(held.posDamped.y,
                15.0f - game::PimmetCamera::kMaxPushSteps * game::PimmetCamera::kPushStep, 0.01f);
    // The failed push shows in posDamped alone; the camera itself stays where it was warped.
    EXPECT_EQ(held.position.x, 0.0f);
    EXPECT_EQ(held.position.y, 12.0f);
    EXPECT_TRUE(finite(held.position));
}

TEST_F(PimmetCam, InTheEndFieldOnlyTheHeightFollows) {
    set("* pimmetcam/pathmode", 0.0f);
    set("* pimmetcam/offset/x", 2.0f);
    set("* pimmetcam/offset/y", 0.0f);
    set("* pimmetcam/offset/z", 1.0f);
    set("* pimmetcam/lookahead automatic", 0.0f);
    placePlayer(Vec3f(0, 12, 1), 0.0f);
    game::PimmetCamera cam;
    cam.warp(Vec3f(0, 12, 2), Quat4f(), world.cell(1));
    // Settles the camera at the player plus its offset, (2, 12, 2), which is the x and y it has to
    // hold later.
    cam.update(world.kTick);
    const Vec3f before = cam.position;
    const Quat4f look = cam.getOrient();
    // She walks on and lifts: the eye lands in the end field.
    set("pimmetcamBlocker1PosX", 2.0f);
    set("pimmetcamBlocker1PosY", 16.0f);
    set("pimmetcamBlocker1PosZ", 2.5f);
    // The player's new position plus the offset (2, 0, 1) is (2, 16, 2.5), exactly the centre just
    // given to the end field.
    player.walk(Vec3f(0, 16, 1.5f));
    cam.update(world.kTick);
    // Exact, because x and y are held rather than damped toward the old values.
    EXPECT_EQ(cam.position.x, before.x);
    EXPECT_EQ(cam.position.y, before.y);
    EXPECT_NEAR(cam.position.z, 2.5f, 1e-4f);
    // The player has moved 4 along y, so a camera that still turned would have changed its
    // orientation.
    EXPECT_EQ(cam.getOrient().w, look.w);
}

// Two cameras 8 apart in the hall with different fields of view, so the progress of a blend can be
// read from y and from the FOV. The destructor body removes any blend left over before the two
// cameras it refers to are destroyed.
class Blends : public PathCameras {
protected:
    Blends() {
        from.warp(Vec3f(0, 11, 2), Quat4f(), world.cell(1));
        to.warp(Vec3f(0, 19, 2), Quat4f(), world.cell(1));
        from.fov = 60.0f;
        to.fov = 80.0f;
        from.freezePlayer = to.freezePlayer = 0;
    }
    ~Blends() override { game::BlendCamera::destroyAll(); }
    // True while the thing waits for the next purge. Until then it is still allocated and may be
    // read.
    bool queued(const mud::Thing* t) const {
        for (const mud::Thing* d : world.sim.deadThings)
            if (d == t) return true;
        return false;
    }
    game::TandrelCamera from{false};
    game::TandrelCamera to{false};
};

TEST_F(Blends, ABlendReachesTheMidpointHalfWayAndEndsOnTime) {
    game::BlendCamera* blend = new game::BlendCamera;
    blend->init(&from, &to, 2.0f);
    EXPECT_EQ(world.stack.getActiveCamera(), blend);
    EXPECT_EQ(blend->getPos(), from.getPos());
    // Steps of 0.5 are exact in binary, so four of them add up to exactly 2 and the end falls on
    // the fourth update.
    blend->update(0.5f);
    blend->update(0.5f);
    // After 1 of 2 seconds y is half way from 11 to 19 and the FOV half way from 60 to 80.
    EXPECT_FLOAT_EQ(blend->position.y, 15.0f);
    EXPECT_FLOAT_EQ(blend->getFOV(), 70.0f);
    EXPECT_EQ(blend->getThingCell(), world.cell(1));
    blend->update(0.5f);
    EXPECT_FALSE(queued(blend));
    blend->update(0.5f);
    EXPECT_TRUE(queued(blend));
    // Read before the purge, which deletes the blend.
    EXPECT_EQ(blend->position, to.getPos());
    world.sim.purge();
    EXPECT_EQ(game::BlendCamera::existing(), nullptr);
    EXPECT_EQ(world.stack.getActiveCamera(), nullptr);
}

TEST_F(Blends, ZeroTimesAndLostCamerasEndTheBlendAtAFinitePose) {
    for (float time : {0.0f, -1.0f, kNaN}) {
        SCOPED_TRACE(time);
        game::BlendCamera* blend = new game::BlendCamera;
        blend->init(&from, &to, time);
        // No time passes in a blend that takes none, so a plain division would be 0 / 0. The blend
        // has to end at the second camera instead.
        blend->update(0.0f);
        EXPECT_EQ(blend->position, to.getPos());
        EXPECT_EQ(blend->getFOV(), 80.0f);
        EXPECT_TRUE(queued(blend));
        // Deletes the finished blend before the next pass makes another.
        world.sim.purge();
    }
    // The to camera dies first: the pose reached stays, and it ends.
    game::BlendCamera* blend = new game::BlendCamera;
    {
        // Destroyed at the end of the block, half way through the blend that uses it.
        game::TandrelCamera brief(false);
        brief.warp(Vec3f(0, 13, 2), Quat4f(), world.cell(1));
        blend->init(&from, &brief, 4.0f);
        blend->update(2.0f);
    }
    blend->update(0.5f);
    // Half way from 11 to 13, as reached while both cameras existed. The extra 0.5 seconds would
    // have brought it to 12.25.
    EXPECT_FLOAT_EQ(blend->position.y, 12.0f);
    EXPECT_TRUE(queued(blend));
    // A new blend replaces the old one, queued or not.
    game::BlendCamera* next = new game::BlendCamera;
    EXPECT_EQ(game::BlendCamera::existing(), next);
    // Constructing the new blend is enough to take the old one off the stack, though the old one
    // is still queued.
    EXPECT_FALSE(world.stack.contains(blend));
    next->init(&from, &to, 1.0f);
    // Deletes the old blend, which must leave the new one in place as the active camera.
    world.sim.purge();
    EXPECT_EQ(world.stack.getActiveCamera(), next);
    game::BlendCamera::destroyAll();
    EXPECT_EQ(world.stack.getActiveCamera(), nullptr);
}

// Gives the five button variables numbers of their own, so that holding one cannot trigger
// another, and puts the old numbers back afterwards. Both functions must list the variables in the
// same order, since saved is matched by index.
class FreeCam : public PathCameras {
protected:
    FreeCam() {
        uint8_t* buttons[] = {&game::BUTTON_CHEAT, &game::BUTTON_FREECAM_ANCHOR,
                              &game::BUTTON_FREECAM_FASTER, &game::BUTTON_FREECAM_TOGGLEUI,
                              &game::BUTTON_FREECAM_ELEVATE};
        for (int i = 0; i < 5; ++i) {
            saved[i] = *buttons[i];
            *buttons[i] = uint8_t(i + 1);
        }
    }
    ~FreeCam() override {
        uint8_t* buttons[] = {&game::BUTTON_CHEAT, &game::BUTTON_FREECAM_ANCHOR,
                              &game::BUTTON_FREECAM_FASTER, &game::BUTTON_FREECAM_TOGGLEUI,
                              &game::BUTTON_FREECAM_ELEVATE};
        for (int i = 0; i < 5; ++i) *buttons[i] = saved[i];
        game::getGameController()->initControllerState();
    }
    // Holds the buttons (the ones held before are released) for one tick.
    void tick(game::FreeCamera& cam, std::initializer_list<uint8_t> hold) {
        bent::ControllerState* pad = game::getGameController();
        for (int b = 0; b < bent::kControllerButtonCount; ++b) {
            // The current state has to be copied before it is cleared: a press counts as new when
            // the button was up in the previous state, and this is where that state comes from.
            pad->previousButtons[b] = pad->buttons[b];
            pad->buttons[b] = 0.0f;
        }
        for (uint8_t b : hold) pad->buttons[b] = 1.0f;
        cam.update(1.0f / 30.0f);
    }
    uint8_t saved[5];
};

TEST_F(FreeCam, FliesWithTheSticksAndStaysWhileAnchored) {
    // Allocated with new because destroy queues the camera and the purge at the end deletes it.
    game::FreeCamera* cam = new game::FreeCamera;
    cam->warp(Vec3f(0, 2, 1.5f), Quat4f(), world.cell(0));
    EXPECT_EQ(world.stack.getActiveCamera(), cam);
    bent::ControllerState* pad = game::getGameController();
    // Half deflection is a quarter of the speed; through the doorway into
    // the hall.
    pad->mainStick = bent::Vec2f(0, 0.5f);
    for (int i = 0; i < 30; ++i) tick(*cam, {});
    // One second at 0.5 squared times the full speed of 16 is 4, which takes y from 2 to 6.
    EXPECT_NEAR(cam->position.y, 6.0f, 1e-3f);
    EXPECT_EQ(world.sim.signals->pausePlayerInput, 1u);
    pad->mainStick = bent::Vec2f(0, 1.0f);
    for (int i = 0; i < 15; ++i) tick(*cam, {});
    // Half a second at 16 adds 8. The way leads through the doorway at y = 10, and the cell must
    // change with it.
    EXPECT_NEAR(cam->position.y, 14.0f, 1e-3f);
    EXPECT_EQ(cam->getThingCell(), world.cell(1));
    tick(*cam, {game::BUTTON_FREECAM_FASTER});
    // One tick with the faster button held, at 128 a second.
    EXPECT_NEAR(cam->position.y, 14.0f + 128.0f / 30.0f, 1e-3f);
    // Elevate turns forward into up.
    tick(*cam, {game::BUTTON_FREECAM_ELEVATE});
    EXPECT_NEAR(cam->position.z, 1.5f + 16.0f / 30.0f, 1e-4f);
    // Anchored with the cheat button: it stays and the player plays.
    tick(*cam, {game::BUTTON_CHEAT, game::BUTTON_FREECAM_ANCHOR});
    const Vec3f at = cam->position;
    // The stick is still fully forward from before, so it is the anchor that keeps the camera in
    // place.
    for (int i = 0; i < 5; ++i) tick(*cam, {});
    EXPECT_EQ(cam->position, at);
    EXPECT_EQ(world.sim.signals->pausePlayerInput, 0u);
    // The interface toggles on a new press only.
    pad->mainStick = bent::Vec2f(0, 0);
    tick(*cam, {game::BUTTON_CHEAT, game::BUTTON_FREECAM_ANCHOR});
    tick(*cam, {game::BUTTON_FREECAM_TOGGLEUI});
    // The button stays down for a second tick. If holding counted as another press, the interface
    // would be switched back and the check below would fail.
    tick(*cam, {game::BUTTON_FREECAM_TOGGLEUI});
    EXPECT_TRUE(cam->suppressGUI());
    // NaN sticks read as centred.
    pad->cStick = bent::Vec2f(kNaN, kNaN);
    tick(*cam, {});
    // The orientation is checked too, since a NaN from the sticks could spoil it while the
    // position stayed finite.
    EXPECT_TRUE(finite(cam->position) && std::isfinite(cam->getOrient().w));
    pad->cStick = bent::Vec2f(0, 0);
    // Takes the camera off the stack at once but leaves it allocated, so freeCamActive can still
    // be read before the purge.
    cam->destroy();
    EXPECT_EQ(world.stack.getActiveCamera(), nullptr);
    EXPECT_FALSE(cam->freeCamActive);
    world.sim.purge();
}

}  // namespace
