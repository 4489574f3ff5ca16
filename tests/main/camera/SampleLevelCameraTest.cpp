#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/PlayerCameraTuning.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/GameController.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/shell/GameLoop.h"
#include "platform/vi/FrameOutput.h"
#include "platform/vi/VI.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

constexpr float kPi = 3.14159265f;
constexpr float kTick = 1.0f / 29.97f;

float wrap(float a) { return std::remainder(a, 2.0f * kPi); }

float gameState(const char* name) {
    mud::GameStateVar v(name);
    return v.get();
}

// The eldest on the sample level with the cameras as the game runs them:
// every tick is drawn, and the cameras move as the frame is drawn. The
// rooms are boxes 10 wide and 4 high along y: "entry" 0-10, "hall" 10-20,
// "end" 20-30, x from -5 to 5.
class SampleLevelCamera : public LevelTest {
protected:
    void TearDown() override {
        bent::ControllerState& pad = bent::sControllers[port()];
        pad.mainStick = bent::Vec2f(0, 0);
        pad.cStick = bent::Vec2f(0, 0);
        LevelTest::TearDown();
    }
    static int port() {
        return game::getGameControllerIndex() >= 0 ? game::getGameControllerIndex() : 0;
    }
    static bent::ControllerState& pad() { return bent::sControllers[port()]; }
    static mud::Camera* camera() {
        mud::CameraStack* stack = mud::Camera::getStack();
        return stack != nullptr ? stack->getActiveCamera() : nullptr;
    }
    // The level started at the locator (null: its start spot), its squad
    // made.
    void startAt(const char* locator) {
        game::GameLevel::resetActivePlayer();
        // The script's state from a level before is not this one's.
        mud::GameStateVar::set("rooms_script", 0.0f);
        game::postLevelSwitch("loc/levels/rooms", locator);
        tick();
        game::GameLevel* level = game::BaseLevel::activeLevel != nullptr
                                     ? game::BaseLevel::activeLevel->isGameLevel()
                                     : nullptr;
        ASSERT_NE(level, nullptr);
        squad = level->getSquad();
        ASSERT_NE(squad, nullptr);
    }
    // Into the level, past its script: the greeter has gone and the screen's
    // dip to black is over.
    void enter() {
        ASSERT_NO_FATAL_FAILURE(startAt(nullptr));
        for (int i = 0; i < 900 && gameState("rooms_script") != 2.0f; ++i) tick();
        ASSERT_EQ(gameState("rooms_script"), 2.0f);
        tick(30);
        eldest = squad->getActivePlayer();
        ASSERT_NE(eldest, nullptr);
    }
    // Into the level at one of its locators, past its script and the
    // screen's dip to black, with the critters of the named species
    // standing idle.
    void enterAt(const char* locator, std::initializer_list<const char*> idle) {
        ASSERT_NO_FATAL_FAILURE(startAt(locator));
        eldest = squad->getActivePlayer();
        ASSERT_NE(eldest, nullptr);
        quiet(idle);
        for (int i = 0; i < 900 && gameState("rooms_script") != 2.0f; ++i) tick();
        ASSERT_EQ(gameState("rooms_script"), 2.0f) << "the greeter gone";
        frames(90);
    }
    // A hit from her right, which turns her a quarter round to face it.
    void hitFromTheSide() {
        const float heading = wrap(mud::coords::heading(eldest->getOrient()) + kPi / 2);
        const Vec3f from = mud::coords::forwardAxis(heading, 0.0f);
        eldest->onMessage(game::TandrelDamageMessage(nullptr, eldest->getPos() + from, 1, -1, 4,
                                                     Vec3f(-from.x, -from.y, 0.0f)));
        frames(1);
        ASSERT_LT(std::fabs(wrap(mud::coords::heading(eldest->getOrient()) - heading)), 0.01f)
            << "turned to face the hit";
    }
    static bool inCell(const mud::Thing* thing, const char* name) {
        const mud::Cell* cell = thing->getThingCell();
        return cell != nullptr && std::strcmp(cell->name, name) == 0;
    }
    static const char* cellName(const mud::Thing* thing) {
        const mud::Cell* cell = thing->getThingCell();
        return cell != nullptr ? cell->name : "no cell";
    }
    // Drawn ticks walking to the point, the look of the hall's rooms left
    // out; false when she does not get there in n ticks.
    bool walkOutside(const Vec3f& p, int n = 300) {
        for (int i = 0; i < n; ++i) {
            const Vec3f d = p - eldest->getPos();
            if (d.x * d.x + d.y * d.y < 0.09f) break;
            steerTo(p);
            frames(1);
        }
        pad().mainStick = bent::Vec2f(0, 0);
        const Vec3f d = p - eldest->getPos();
        return d.x * d.x + d.y * d.y < 0.09f;
    }

    // Puts her at the point facing the heading, the cell walked through the
    // entry's doorway and up the rooms' middle.
    void stand(const Vec3f& at, float heading) {
        mud::Cell* cell = eldest->getThingCell();
        Vec3f from = eldest->getPos();
        for (const Vec3f& p : {Vec3f(0, from.y, from.z), Vec3f(0, at.y, from.z), at}) {
            cell = cell->getNextCell(from, p);
            from = p;
        }
        eldest->warp(at, mud::coords::orient(heading, 0.0f, 0.0f), cell);
    }
    // One drawn tick, and what it showed checked.
    void frame() {
        tick();
        game::gameRenderFrame(2.0f / 59.94f);
        look();
    }
    void tap(int button) {
        press(port(), button);
        frame();
        release(port(), button);
        pad().acknowledged[button] = 0;
    }
    // The stick that walks her toward the point, whatever the camera does.
    void steerTo(const Vec3f& p) {
        const Vec3f d = p - eldest->getPos();
        const float cam = mud::coords::heading(camera()->getOrient());
        const Vec3f f = mud::coords::forwardAxis(mud::coords::heading(d) - cam, 0.0f);
        pad().mainStick = bent::Vec2f(f.x, f.y);
    }
    // Walks to the point (within 0.3), drawing every tick; false when she
    // does not get there in n ticks.
    bool walkTo(const Vec3f& p, int n = 300) {
        for (int i = 0; i < n; ++i) {
            const Vec3f d = p - eldest->getPos();
            if (d.x * d.x + d.y * d.y < 0.09f) {
                pad().mainStick = bent::Vec2f(0, 0);
                return true;
            }
            steerTo(p);
            frame();
        }
        pad().mainStick = bent::Vec2f(0, 0);
        return false;
    }

    // The room whose box holds the point (a margin inside its walls), or -1.
    static int roomAt(const Vec3f& p, float margin) {
        if (p.x < -5 + margin || p.x > 5 - margin || p.z < margin || p.z > 4 - margin) return -1;
        for (int room = 0; room < 3; ++room)
            if (p.y > 10 * room + margin && p.y < 10 * room + 10 - margin) return room;
        return -1;
    }
    static int cellId(const mud::Cell* cell) {
        mud::CellPortalGraph* graph = mud::g_sim->renderer->cellPortalGraph;
        const twig::CellID id = cell != nullptr ? graph->getCellID(cell) : twig::CellID::INVALID;
        return id == twig::CellID::INVALID ? -1 : static_cast<int>(id.id);
    }
    // Pure black: where nothing was drawn.
    static int voidPixels() {
        const void* xfb = VIGetNextFrameBuffer();
        if (xfb == nullptr) return -1;
        const vi::XfbGeometry g = vi::xfbGeometry(host::viShownMode());
        std::vector<uint8_t> rgb(size_t(g.width) * size_t(g.height) * 3);
        vi::decodeXfb(xfb, g, rgb.data());
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0) ++n;
        return n;
    }
    // The eye inside a room of the level and in that room's cell (on a
    // doorway's plane either side will do), and no void on the screen.
    void look() {
        mud::Camera* cam = camera();
        ASSERT_NE(cam, nullptr);
        const Vec3f eye = cam->getEyePos();
        const int room = roomAt(eye, -0.001f);
        const int cell = cellId(cam->getThingCell());
        ++looked;
        if (room < 0 || cell < 0 || (room != cell && roomAt(eye, 0.01f) >= 0)) {
            if (faults++ < 5)
                ADD_FAILURE() << "eye " << eye.x << " " << eye.y << " " << eye.z << " in room "
                              << room << ", cell " << cell << "; she is at " << eldest->getPos().x
                              << " " << eldest->getPos().y;
        }
        const int black = voidPixels();
        if (black != 0 && faults++ < 5)
            ADD_FAILURE() << (cam->isDefault() ? "player camera: " : "other camera: ") << black
                          << " black pixels, eye " << eye.x << " " << eye.y << " " << eye.z
                          << "; she is at " << eldest->getPos().x << " " << eldest->getPos().y;
    }

    game::SquadController* squad = nullptr;
    game::Critter* eldest = nullptr;
    int looked = 0;
    int faults = 0;
};

// The road of the eldest from the entry toward the end room, under the
// path camera in the hall's far half, up to the hall's north-east corner
// beside the end room's doorway; through the doorway (the player camera
// comes back) and back to that corner, where the camera stick swings the
// player camera round her both ways. The camera stays inside the rooms
// and in its own room's cell, and nothing shows the void.
TEST_F(SampleLevelCamera, TheCameraStaysInsideTheRoomsOnTheRoadToTheEndRoom) {
    enter();
    ASSERT_TRUE(walkTo(Vec3f(0, 12, 0)));
    ASSERT_TRUE(walkTo(Vec3f(4.3f, 15, 0)));
    ASSERT_TRUE(walkTo(Vec3f(4.3f, 19.2f, 0)));
    EXPECT_FALSE(camera()->isDefault()) << "the hall's path camera";
    ASSERT_TRUE(walkTo(Vec3f(0, 19, 0)));
    ASSERT_TRUE(walkTo(Vec3f(0, 23, 0)));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(camera()->isDefault()) << "the player camera again";
    ASSERT_TRUE(walkTo(Vec3f(0, 19, 0)));
    ASSERT_TRUE(walkTo(Vec3f(4.3f, 19.2f, 0)));
    for (int i = 0; i < 15; ++i) frame();
    ASSERT_TRUE(camera()->isDefault());
    for (float x : {1.0f, -1.0f}) {
        pad().cStick = bent::Vec2f(x, 0.0f);
        for (int i = 0; i < 120; ++i) frame();
        pad().cStick = bent::Vec2f(0.0f, 0.0f);
        for (int i = 0; i < 15; ++i) frame();
    }
    EXPECT_GT(looked, 400);
    EXPECT_EQ(faults, 0);
}

// Walked into the hall's north wall under the path camera, she stands: no
// walk cycle in place, no steps; turned away from the wall she walks again.
TEST_F(SampleLevelCamera, WalkingIntoAWallStopsTheWalkCycle) {
    enter();
    ASSERT_TRUE(walkTo(Vec3f(0, 12, 0)));
    ASSERT_TRUE(walkTo(Vec3f(3.5f, 18.5f, 0)));
    ASSERT_FALSE(camera()->isDefault());
    std::vector<float> ys;
    for (int i = 0; i < 45; ++i) {
        steerTo(Vec3f(eldest->getPos().x, 25, 0));
        frame();
        ys.push_back(eldest->getPos().y);
    }
    const Vec3f against = eldest->getPos();
    EXPECT_GT(against.y, 19.6f) << "at the wall";
    EXPECT_NEAR(ys[30], ys.back(), 1e-3f) << "held there";
    EXPECT_EQ(eldest->getAnimId(), game::anims::IDLE) << "not walking in place";
    for (int i = 0; i < 20; ++i) {
        steerTo(Vec3f(against.x, 10, 0));
        frame();
    }
    EXPECT_LT(eldest->getPos().y, against.y - 0.5f);
    const int anim = eldest->getAnimId();
    EXPECT_TRUE(anim == game::anims::WALK || anim == game::anims::RUN) << anim;
}

// The camera stick swings the player camera round the eldest: the stick
// accelerates the turn by "* camera/stick accel(deg/sec2)" (200 degrees per
// second squared at full tilt) up to "* camera/stick speed(deg/sec)" (150),
// and once let go the turn stops within a third of a second (450 degrees
// per second squared). The reset button then turns it back behind her at
// four times the acceleration.
TEST_F(SampleLevelCamera, TheCameraStickSwingsThePlayerCameraAndResetTurnsItBack) {
    enter();
    stand(Vec3f(0, 5, eldest->getPos().z), 0.0f);
    for (int i = 0; i < 60; ++i) frame();
    auto* cam = static_cast<game::PlayerCamera*>(camera());
    ASSERT_TRUE(cam->isDefault());
    ASSERT_EQ(cam->getMode(), game::PlayerCamera::MODE_AUTO);
    ASSERT_EQ(cam->getLockOnThing(), nullptr) << "never locked on herself";

    const float start = mud::coords::heading(cam->getOrient());
    float rate = 0.0f, turned = 0.0f;
    pad().cStick = bent::Vec2f(1.0f, 0.0f);
    for (int i = 0; i < 40; ++i) {
        frame();
        rate = std::fmin(rate + 200.0f * kTick, 150.0f);
        turned += rate * kTick;
        EXPECT_NEAR(cam->turnRate, rate, 0.01f) << "tick " << i;
    }
    const float swing = wrap(mud::coords::heading(cam->getOrient()) - start) * 180.0f / kPi;
    EXPECT_NEAR(swing, turned, 1.0f);
    EXPECT_GT(swing, 140.0f);

    pad().cStick = bent::Vec2f(0.0f, 0.0f);
    int stopped = -1;
    for (int i = 0; i < 20 && stopped < 0; ++i) {
        frame();
        if (cam->turnRate == 0.0f) stopped = i + 1;
    }
    // 150 / 450 s is 9.99 ticks; the first tick after letting go only
    // changes the mode.
    EXPECT_GE(stopped, 10);
    EXPECT_LE(stopped, 11);
    EXPECT_EQ(cam->getMode(), game::PlayerCamera::MODE_AUTO);

    // More than 90 degrees off her heading the reset jumps behind her at
    // once; within 90 it turns there, at 800 degrees per second squared.
    const float behind = mud::coords::heading(eldest->getOrient());
    auto off = [&] { return wrap(mud::coords::heading(cam->getOrient()) - behind); };
    ASSERT_GT(std::fabs(off()), kPi / 2);
    tap(game::BUTTON_CAMERA_RESET);
    EXPECT_LT(std::fabs(off()), kPi / 180);
    EXPECT_EQ(cam->getMode(), game::PlayerCamera::MODE_AUTO);
    for (int i = 0; i < 60; ++i) frame();

    pad().cStick = bent::Vec2f(1.0f, 0.0f);
    for (int i = 0; i < 15; ++i) frame();
    pad().cStick = bent::Vec2f(0.0f, 0.0f);
    for (int i = 0; i < 20; ++i) frame();
    const float away = off();
    ASSERT_GT(away, 20.0f * kPi / 180);
    ASSERT_LT(away, kPi / 2);
    tap(game::BUTTON_CAMERA_RESET);
    EXPECT_EQ(cam->getMode(), game::PlayerCamera::MODE_RESET);
    EXPECT_NEAR(cam->turnRate, -800.0f * kTick, 0.01f);
    int ticks = 1;
    for (; ticks < 60 && cam->getMode() == game::PlayerCamera::MODE_RESET; ++ticks) frame();
    EXPECT_EQ(cam->getMode(), game::PlayerCamera::MODE_AUTO);
    EXPECT_LT(std::fabs(off()), 1.5f * kPi / 180);
    // The turn of a reset takes its time: a quarter second at the least.
    EXPECT_GE(ticks, 7);
    EXPECT_EQ(faults, 0);
}

// A child hit in the cellar turns to face the hit and stays in the cellar's
// cell: the player camera follows her as she walks on, it does not stand
// where it was.
TEST_F(SampleLevelCamera, AChildHitInTheCellarIsStillFollowedByTheCamera) {
    enterAt("henchreturn", {"crab", "bee", "spider", "lizard"});
    ASSERT_TRUE(inCell(eldest, "cellar")) << cellName(eldest);
    hitFromTheSide();
    EXPECT_TRUE(inCell(eldest, "cellar")) << cellName(eldest);
    frames(45);
    ASSERT_TRUE(camera()->isDefault());
    const Vec3f before = camera()->getPos();
    ASSERT_TRUE(walkOutside(Vec3f(-9.0f, 23.0f, 0.0f)));
    frames(30);
    const Vec3f moved = camera()->getPos() - before;
    EXPECT_GT(std::sqrt(moved.lengthSquared()), 3.0f) << "the camera follows her east";
    EXPECT_TRUE(inCell(camera(), "cellar")) << cellName(camera());
    EXPECT_EQ(voidPixels(), 0);
}

// A child hit in the wing and walked on through its south doorway into the
// garden takes the camera with her: it stands in the garden's cell and the
// frame shows the garden, not the black of a cell that cannot see it.
TEST_F(SampleLevelCamera, AChildHitInTheWingTakesTheCameraIntoTheGarden) {
    enterAt("wing", {});
    ASSERT_TRUE(inCell(eldest, "wing")) << cellName(eldest);
    hitFromTheSide();
    EXPECT_TRUE(inCell(eldest, "wing")) << cellName(eldest);
    ASSERT_TRUE(walkOutside(Vec3f(8.5f, 20.0f, 0.0f)));
    ASSERT_TRUE(walkOutside(Vec3f(8.5f, 8.0f, 0.0f)));
    ASSERT_TRUE(walkOutside(Vec3f(8.5f, 2.0f, 0.0f)));
    frames(30);
    EXPECT_TRUE(inCell(eldest, "garden")) << cellName(eldest);
    ASSERT_TRUE(camera()->isDefault());
    EXPECT_LT(camera()->getPos().y, 12.75f) << "past the doorway";
    EXPECT_TRUE(inCell(camera(), "garden")) << cellName(camera());
    EXPECT_EQ(voidPixels(), 0);
}

// Out of the hall's far half, where its path camera has taken over, west
// into the yard or south and west into the cellar: the player camera comes
// back, rather than the path camera looking after her through the doorway.
TEST_F(SampleLevelCamera, ThePlayerCameraComesBackInTheYardAndTheCellar) {
    const struct {
        const char* room;
        std::vector<Vec3f> road;
    } roads[] = {
        {"yard", {Vec3f(-3.5f, 15.7f, 0), Vec3f(-8.0f, 15.7f, 0), Vec3f(-10.0f, 15.7f, 0)}},
        {"cellar",
         {Vec3f(0, 21.5f, 0), Vec3f(-3.5f, 22.75f, 0), Vec3f(-8.0f, 22.75f, 0),
          Vec3f(-10.0f, 22.75f, 0)}},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.room);
        enter();
        quiet({"thrower", "crab", "bee", "spider", "lizard", "yardblaster", "bellows", "yardcannon",
               "yardthrower", "hookthrower", "scarper", "cannon", "grumbler"});
        ASSERT_TRUE(walkOutside(Vec3f(0, 12, 0)));
        ASSERT_TRUE(walkOutside(Vec3f(0, 17.5f, 0)));
        frames(30);
        ASSERT_FALSE(camera()->isDefault()) << "the hall's path camera";
        for (const Vec3f& p : r.road) ASSERT_TRUE(walkOutside(p)) << p.x << " " << p.y;
        frames(45);
        EXPECT_TRUE(inCell(eldest, r.room)) << cellName(eldest);
        EXPECT_TRUE(camera()->isDefault());
        EXPECT_TRUE(inCell(camera(), r.room)) << cellName(camera());
        TearDown();
        SetUp();
    }
}

// Pushed for seconds into a wall that another room's wall backs, near a
// corner, she stays on her own side of it and in her own room: the two
// faces no longer cancel or swap where they touch.
TEST_F(SampleLevelCamera, AWallBetweenTwoRoomsHoldsAChildPushedIntoIt) {
    const struct {
        const char* room;
        const char* locator;
        std::vector<Vec3f> road;
        Vec3f beyond;
        bool alongX;  // the wall is x = at (else y = at)
        float at;
        float side;  // +1: her side is above `at`
    } walls[] = {
        {"wing", "wing", {Vec3f(6.5f, 14.2f, 0)}, Vec3f(6.5f, 10.0f, 0), false, 12.8f, 1},
        {"wing",
         "wing",
         {Vec3f(6.2f, 20.5f, 0), Vec3f(6.2f, 15.5f, 0)},
         Vec3f(2.0f, 15.5f, 0),
         true,
         5.0f,
         1},
        {"cellar",
         nullptr,
         {Vec3f(0, 12, 0), Vec3f(0, 17.5f, 0), Vec3f(0, 21.5f, 0), Vec3f(-3.5f, 22.75f, 0),
          Vec3f(-8.0f, 22.75f, 0), Vec3f(-8.0f, 20.8f, 0)},
         Vec3f(-8.0f, 16.0f, 0),
         false,
         20.0f,
         1},
    };
    for (const auto& w : walls) {
        SCOPED_TRACE(w.room);
        if (w.locator != nullptr) {
            enterAt(w.locator, {});
        } else {
            enter();
        }
        quiet({"thrower", "crab", "bee", "spider", "lizard", "yardblaster", "bellows", "yardcannon",
               "yardthrower", "hookthrower", "scarper", "cannon", "grumbler"});
        for (const Vec3f& p : w.road) ASSERT_TRUE(walkOutside(p)) << p.x << " " << p.y;
        ASSERT_TRUE(inCell(eldest, w.room)) << cellName(eldest);
        for (int i = 0; i < 150; ++i) {
            steerTo(w.beyond);
            frames(1);
            const Vec3f at = eldest->getPos();
            const float past = ((w.alongX ? at.x : at.y) - w.at) * w.side;
            ASSERT_GT(past, 0.0f) << "through the wall at frame " << i << ": " << at.x << " "
                                  << at.y;
            ASSERT_TRUE(inCell(eldest, w.room)) << cellName(eldest);
        }
        pad().mainStick = bent::Vec2f(0, 0);
        TearDown();
        SetUp();
    }
}
#endif

}  // namespace
