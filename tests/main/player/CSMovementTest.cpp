/*
 * Runs a critter through scheduler passes and checks what its control makes of the movement and
 * animation its top state asks for. The first tests fill a movement frame and an animation list
 * held in function statics, which RequestState hands out again on each pass, then tick and read
 * back position, heading and ground. Those statics outlive a test, so the fixture's constructor
 * clears them. The last test drives the critter from the shared game pad instead: it tapes the pad
 * while a script plays on it, then runs a second critter from the tape and compares the two runs
 * pass by pass.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/CritterWorld.h"
#include "main/critters/GameController.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/ControllerRecorder.h"
#include "main/player/CritterState.h"
#include "main/player/CritterStateControl.h"
#include "main/player/FakeInput.h"
#include "main/player/MemStream.h"

namespace {

using bent::Quat4f;
using bent::Vec3f;

// The request every pass makes, set per test.
game::CSMovementFrame& request() {
    // RequestState copies this frame afresh on each pass, so a change made between two ticks takes
    // effect on the next one.
    static game::CSMovementFrame s_frame;
    return s_frame;
}
std::vector<game::CSAnim>& anims() {
    static std::vector<game::CSAnim> s_anims;
    return s_anims;
}

class RequestState : public game::CritterStateTyped<RequestState, 1> {
public:
    void updateMovement(game::CSMovementFrame* f) override { *f = request(); }
    void updateAnimation(game::CSAnimationFrame* f) override {
        for (const game::CSAnim& a : anims()) f->add(a);
    }
    void updateState() override {}
};

// Driven by the pad: the main stick walks, A pushes a hop of three passes.
class DriveState : public game::CritterStateTyped<DriveState, 2> {
public:
    void updateMovement(game::CSMovementFrame* f) override {
        // The pad is read during the pass itself, so input written to it earlier in the same pass
        // already steers this request. A stick at 1 walks 3 units a second, which is 0.1 units a
        // pass at 30 passes a second, and turns 0.1 radians a pass.
        const bent::ControllerState* pad = game::getGameController();
        f->velocity = Vec3f(pad->mainStick.x * 3.0f, pad->mainStick.y * 3.0f, 0.0f);
        f->rotation = mud::coords::orient(pad->mainStick.x * 0.1f, 0.0f, 0.0f);
    }
    void updateAnimation(game::CSAnimationFrame*) override {}
    void updateState() override {
        // The push is only asked for here. It waits in the control's queue, so this pass still
        // ends with DriveState on top.
        if (game::buttonPressed(game::getGameController(), bent::BUTTON_A))
            control->signalTransition(game::TRANSITION_PUSH, 3, nullptr);
    }
};
class HopState : public game::CritterStateTyped<HopState, 3> {
public:
    void updateMovement(game::CSMovementFrame* f) override {
        f->velocity = Vec3f(0.0f, 0.0f, 6.0f);
        f->flags = game::MOVE_AIRBORNE;
        f->gravity = 40.0f;
    }
    void updateAnimation(game::CSAnimationFrame*) override {}
    void updateState() override {
        // phase counts the updates of this state: 1, 2, then 3, where the pop is asked for.
        // Testing for equality sends the request once, even if a further update came before the
        // pop was carried out.
        if (++phase == 3) control->signalTransition(game::TRANSITION_POP, 0, nullptr);
    }
};

class CSMovementTest : public CritterWorld {
protected:
    CSMovementTest() {
        scheduler.secondsPerTick = 1.0f / 30.0f;
        request() = game::CSMovementFrame();
        anims().clear();
    }
    ~CSMovementTest() override {
        // The critter goes first and takes its control with it; after that the tasks still in the
        // scheduler are aborted. Tests that delete the critter themselves leave null here, which
        // delete accepts.
        delete critter;
        scheduler.abortAllTasks();
    }
    // A kid of half height 1 standing at (0, 0, 1), run by a control whose
    // default state makes the request of the test.
    void makeKid(int defaultState = 1) {
        game::Species* s = species(
            "species = { kid = { baseCollisionRadius = 0.5, collisionAspectRatio = 2 } }", "kid");
        control = new game::CritterStateControl();
        control->registerState(1, RequestState::creator);
        control->registerState(2, DriveState::creator);
        control->registerState(3, HopState::creator);
        control->defaultState = defaultState;
        game::CritterInit init;
        init.species = s;
        // With a half height of 1, a centre at z = 1 just touches a floor at z = 0, so walking on
        // it should leave z at 1.
        init.position = Vec3f(0, 0, 1);
        // The critter owns the control from here on. The fixture keeps its pointer only to inspect
        // it, and that pointer is stale from the critter's deletion until the next makeKid.
        init.control = control;
        critter = new game::Critter(init);
    }
    void tick() { scheduler.runTo(scheduler.nextFrame + 1, 1.0f); }
    // Floor z = 0 round the origin.
    void floor() {
        // The corners run counterclockwise seen from above, so the face points up; the walking
        // case expects the ground normal (0, 0, 1) from it.
        level({quad(Vec3f(-20, -20, 0), Vec3f(20, -20, 0), Vec3f(20, 20, 0), Vec3f(-20, 20, 0))});
    }

    game::Critter* critter = nullptr;
    game::CritterStateControl* control = nullptr;
};

TEST_F(CSMovementTest, ARequestMovesAndTurnsTheCritter) {
    const float dt = 1.0f / 30.0f;
    const float pi = 3.1415927f;
    const Quat4f quarter = mud::coords::orient(pi / 2, 0.0f, 0.0f);
    const float nan = std::nanf("");
    // A quarter turn on each of two passes adds up to pi, while the same rotation in the world
    // frame sets pi / 2 both times. The quaternion of length 2 is scaled to (0, 0, -0.707, -0.707)
    // and negated to (0, 0, 0.707, 0.707), again a quarter turn. In the NaN case only x and y of
    // the velocity are dropped: the z of 1 is kept and lifts the critter by dt.
    struct Case {
        const char* what;
        uint32_t flags;
        Vec3f velocity;
        Quat4f rotation;
        int passes;
        Vec3f at;
        float heading;
    } cases[] = {
        {"no collision: exactly velocity x dt",
         game::MOVE_NO_COLLISION,
         {1, 0, 0},
         {},
         1,
         {dt, 0, 1},
         0.0f},
        {"a turn each pass", game::MOVE_NO_COLLISION, {}, quarter, 2, {0, 0, 1}, pi},
        {"a world-frame rotation is the heading itself",
         game::MOVE_NO_COLLISION | game::MOVE_WORLD_FRAME,
         {},
         quarter,
         2,
         {0, 0, 1},
         pi / 2},
        {"a rotation of negative w and length 2",
         game::MOVE_NO_COLLISION,
         {},
         Quat4f(0, 0, -2 * std::sin(pi / 4), -2 * std::cos(pi / 4)),
         1,
         {0, 0, 1},
         pi / 2},
        {"NaN velocity and rotation move nothing",
         game::MOVE_NO_COLLISION,
         {nan, nan, 1},
         Quat4f(nan, 0, 0, 0),
         1,
         {0, 0, 1 + dt},
         0.0f},
        {"an upside-down world rotation comes upright",
         game::MOVE_NO_COLLISION | game::MOVE_WORLD_FRAME,
         {},
         Quat4f(0, 1, 0, 0),
         1,
         {0, 0, 1},
         0.0f},
        {"walking on the floor", 0, {1, 0, 0}, {}, 1, {dt, 0, 1}, 0.0f},
    };
    floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a blank frame keeps the flags, velocity and rotation of one case from
        // leaking into the next.
        request() = game::CSMovementFrame();
        request().flags = c.flags;
        request().velocity = c.velocity;
        request().rotation = c.rotation;
        makeKid();
        for (int i = 0; i < c.passes; ++i) tick();
        EXPECT_NEAR(critter->getPos().x, c.at.x, 1e-4f);
        EXPECT_NEAR(critter->getPos().y, c.at.y, 1e-4f);
        EXPECT_NEAR(critter->getPos().z, c.at.z, 1e-4f);
        const float h = mud::coords::heading(critter->getOrient());
        // A half turn can be reported as pi or as -pi, which is the same direction, so -pi is
        // folded onto pi before comparing. The raw value is printed on failure.
        EXPECT_NEAR(std::fabs(h) == pi ? pi : h, c.heading, 1e-3f) << h;
        EXPECT_NEAR(critter->getOrient().transformZAxis().z, 1.0f, 1e-4f);
        if ((c.flags & game::MOVE_NO_COLLISION) != 0) {
            EXPECT_EQ(control->getReferenceFrame(), nullptr);
        } else {
            EXPECT_EQ(control->getReferenceFrame(), map);
            EXPECT_EQ(control->groundNormal, Vec3f(0, 0, 1));
        }
        delete critter;
        // Cleared so that the fixture's destructor does not delete the critter a second time.
        critter = nullptr;
    }
}

TEST_F(CSMovementTest, GravityPullsAnAirborneCritterAsTheRequestSays) {
    const float dt = 1.0f / 30.0f;
    // The speed gained in the pass counts for the whole pass, so the drop is g x dt x dt without a
    // half: 20 / 900 = 0.0222 and 40 / 900 = 0.0444. A gravity of 0 is a real request and is kept,
    // whereas NaN and infinity fall back to 20.
    struct Case {
        float gravity;
        float drop;
    } cases[] = {{20.0f, 20 * dt * dt},
                 {40.0f, 40 * dt * dt},
                 {0.0f, 0.0f},
                 {std::nanf(""), 20 * dt * dt},
                 {INFINITY, 20 * dt * dt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        request() = game::CSMovementFrame();
        request().flags = game::MOVE_AIRBORNE;
        request().gravity = c.gravity;
        makeKid();
        tick();
        EXPECT_NEAR(critter->getPos().z, 1.0f - c.drop, 1e-4f);
        EXPECT_EQ(control->getReferenceFrame(), nullptr);
        EXPECT_EQ(control->groundNormal, Vec3f(0, 0, -1));
        delete critter;
        critter = nullptr;
    }
}

TEST_F(CSMovementTest, AFrameOfNoLengthMovesNothing) {
    request().flags = game::MOVE_NO_COLLISION;
    request().velocity = Vec3f(5, 0, 0);
    makeKid();
    scheduler.secondsPerTick = 0.0f;
    tick();
    EXPECT_EQ(critter->getPos(), Vec3f(0, 0, 1));
    // The comparison is exact, so neither the 5 asked for nor a NaN from dividing by the zero
    // frame time would pass.
    EXPECT_EQ(control->getVelocity(), Vec3f(0, 0, 0));
}

TEST_F(CSMovementTest, AnimationRequestsPlayInOrder) {
    game::CSAnim idle, walk, none;
    idle.anim = 2;
    walk.anim = 38;
    none.anim = -1;
    // Both 2 and 38 are asked for in one pass and the later one is left playing. The -1 after them
    // must not stop it, nor may a pass that asks for -1 alone.
    anims() = {idle, walk, none};
    makeKid();
    tick();
    EXPECT_EQ(critter->getAnimId(), 38);
    anims() = {none};
    tick();
    EXPECT_EQ(critter->getAnimId(), 38);
}

// One run of 60 passes under scripted input: a hash of the critter's
// position, orientation and state after every pass. Recording: the pad is
// written to rec after the script's input (bucket 2, before the control).
// Playback: the pad is read back from rec instead.
class PadTap : public bent::Task {
public:
    PadTap(bent::Scheduler* s, game::ControllerRecorder* r, bool play)
        : bent::Task(s, 2), rec(r), playing(play) {
        scheduleSoon();
    }
    void updateTask() override {
        bent::ControllerState* pad = game::getGameController();
        if (playing)
            ok = rec->playFrame(*pad) && ok;
        else
            ok = rec->recordFrame(*pad) && ok;
        scheduleNextFrame();
    }
    game::ControllerRecorder* rec;
    bool playing;
    bool ok = true;
};

TEST_F(CSMovementTest, ARecordingPlayedBackGivesTheSameStateHash) {
    floor();
    game::defineLuaButtons();
    game::registerFakeInputFunctions(g_LuaState);
    // buttons.A is looked up while this string runs, so the button table has to be defined before
    // it. The name jump is what the scripted press uses below.
    ASSERT_EQ(mud::lua_dostring(g_LuaState, "gameController = { jump = buttons.A }"), 0);
    // Room for the 4 bytes of the format and 61 frames, one more than the 60 passes need.
    std::vector<unsigned char> tape(4 + 61 * game::ControllerRecorder::kFrameBytes);
    int hops = 0;
    auto run = [&](bool play) {
        // The pad is shared by both runs, so each starts from a neutral one; input left from the
        // first would make the second differ.
        game::getGameController()->initControllerState();
        game::MemStream m;
        game::ControllerRecorder rec;
        if (play) {
            m.setReadBuffer(tape.data(), static_cast<unsigned>(tape.size()));
            EXPECT_TRUE(rec.startPlayback(m));
        } else {
            m.setWriteBuffer(tape.data(), static_cast<unsigned>(tape.size()));
            EXPECT_TRUE(rec.startRecording(m));
            // Only the recording run scripts any input. The playback run has nothing but the tape
            // to move it, so equal hashes show that the tape carried the input.
            EXPECT_EQ(mud::lua_dostring(g_LuaState,
                                        "fake_stick_press('left x=0.6 y=1 easeIn=0.3 time=0.5 "
                                        "easeOut=0.3') fake_button_press('jump', 0.1)"),
                      0);
        }
        makeKid(2);
        PadTap tap(&scheduler, &rec, play);
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](const void* p, size_t n) {
            // Raw bytes are hashed and the hash runs on from pass to pass. A difference in the
            // last bit of one float therefore shows in the entry of its own pass, with no
            // tolerance.
            for (size_t i = 0; i < n; ++i)
                hash = (hash ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
        };
        std::vector<uint64_t> hashes;
        int lastState = -1;
        for (int i = 0; i < 60; ++i) {
            tick();
            const Vec3f p = critter->getPos();
            const Quat4f q = critter->getOrient();
            const int state = control->getState();
            // Counts entries into the hop rather than the passes spent in it, and adds up over
            // both runs.
            if (state == 3 && lastState != 3) ++hops;
            lastState = state;
            mix(&p, sizeof p);
            mix(&q, sizeof q);
            mix(&state, sizeof state);
            hashes.push_back(hash);
        }
        EXPECT_TRUE(tap.ok);
        delete critter;
        critter = nullptr;
        return hashes;
    };
    // Recording has to come first, because it fills the tape that the second run reads.
    const std::vector<uint64_t> recorded = run(false);
    const std::vector<uint64_t> played = run(true);
    EXPECT_EQ(recorded, played);
    // The input did something: the child walked, and hopped once a run.
    EXPECT_NE(recorded.front(), recorded.back());
    EXPECT_EQ(hops, 2);
    // The pad outlives this test, so it is left neutral for whatever runs next.
    game::getGameController()->initControllerState();
}

}  // namespace
