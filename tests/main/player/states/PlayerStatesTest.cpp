/*
 * Drives one child's player states on the PlayerCourse floors and checks which state follows which
 * and what a state leaves behind. Some tests signal a transition, queue a message or set the pad
 * and then tick, because the change takes effect in a tick; the states seen at tick ends gather in
 * visited. Others build a state object themselves and call its methods without putting it on the
 * control's stack. Where a test hangs a local camera stack or cell on sim or the critter, it must
 * unhook it before returning, since the fixture outlives those locals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elem/bent/math/Color4f.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Coords.h"
#include "main/camera/TandrelCamStack.h"
#include "main/critters/CritterControl.h"
#include "main/critters/InvulnerabilityTask.h"
#include "main/levels/LevelSwitch.h"
#include "main/player/CSMessage.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/states/GeneralStates.h"
#include "main/player/states/MoveStates.h"
#include "main/player/states/PlayerCourse.h"

namespace {

using bent::Vec3f;
using game::NewPlayerControl;

constexpr float kPi = 3.1415927f;

// Counts the death restarts by their fade.
class CountingFader : public mud::Fader {
public:
    void fadeIn(float, const bent::Color4f&) override {}
    void fadeOut(float, const bent::Color4f&) override { ++fadeOuts; }
    const bent::Color4f& getColor() override { return colour; }
    float getVolume() override { return 0.0f; }
    // No fade ever reports its end here, so a restart shows only as a count in fadeOuts.
    bool fadeComplete() override { return false; }
    int fadeOuts = 0;
    bent::Color4f colour;
};

// Its orientation is whatever the test assigns: it follows no focus, and update only calls
// keepFinitePose. That makes the heading a test expects a fixed number.
class FixedCamera : public mud::Camera {
public:
    mud::Thing* getFocus() const override { return nullptr; }
    void update(float) override { keepFinitePose(); }
    bool isDefault() const override { return false; }
    bool suppressGUI() const override { return false; }
};

class PlayerStatesTest : public playertest::PlayerCourse {
protected:
    void SetUp() override {
        course();
        sim.fader = &fader;
        makeChild(new NewPlayerControl(), Vec3f(0, 0, 1));
        tick();
    }
    // The base destructor deletes the critter after this class's members are gone, fader among
    // them, so sim must let go of the pointer here.
    void TearDown() override { sim.fader = nullptr; }
    // Queues the hit and runs the one tick that handles it, so health, heading and state can be
    // checked right after the call. direction is the way the hit travels, not the way to its
    // source.
    void damage(int amount, int kind, const Vec3f& direction) {
        game::TandrelDamageMessage d(nullptr, critter->getPos(), amount, -1, kind, direction);
        game::CSDamageMessage m(nullptr, d);
        control->queueMessage(m);
        tick();
    }
    CountingFader fader;
};

// The heading should move from sPrevHeading to the camera's by elapsed time over duration. One
// tick of 1/29.97 s in a 0.5 s switch gives about 0.067 of the turn, or 0.105 rad; 16 ticks are
// 0.534 s, so the turn is complete. For a zero length that ratio would be 0 / 0, so zero, NaN and
// negative lengths must all give the camera's heading at once.
TEST_F(PlayerStatesTest, TheCameraHeadingBlendsAndNeverGoesNaN) {
    mud::CameraStack stack;
    FixedCamera camera;
    camera.orientation = mud::coords::orient(kPi / 2, 0, 0);
    struct Case {
        const char* what;
        float duration;
        int ticksSince;
        float expected;
    } cases[] = {
        {"one tick of a half-second switch", 0.5f, 1, (kPi / 2) * scheduler.secondsPerTick / 0.5f},
        {"past the switch", 0.5f, 16, kPi / 2},
        {"a switch of no length", 0.0f, 0, kPi / 2},
        {"a switch that is not a number", NAN, 0, kPi / 2},
        {"a negative switch", -1.0f, 3, kPi / 2},
    };
    sim.cameraStack = &stack;
    stack.activateCamera(&camera);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control->cameraSwitchDuration = c.duration;
        // Both values are static and carry over from the case before, so each case sets them again
        // to start its blend from heading 0.
        game::TandrelCamStack::sPrevHeading = 0.0f;
        game::TandrelCamStack::sTicksSinceChange = c.ticksSince;
        tick();
        EXPECT_NEAR(control->getCameraHeading(), c.expected, 1e-4f);
    }
    // No camera at all: the last heading stays.
    stack.deactivateCamera(&camera);
    tick();
    EXPECT_NEAR(control->getCameraHeading(), kPi / 2, 1e-4f);
    // stack is a local, so sim must not keep its address past this test.
    sim.cameraStack = nullptr;
}

// Health and heading carry from case to case, so the order matters: 100 falls to 90, 80 and 70,
// then stays at 70. The child turns against the hit's direction: a hit travelling along +X leaves
// it facing -X, heading pi / 2. A direction with no horizontal part, straight down or zero, keeps
// the heading it had. The negative amount still causes an ouch although no health changes.
TEST_F(PlayerStatesTest, DamageTakesHealthTurnsTheChildLevelAndHurtsIt) {
    const float pitchBefore = critter->getOrient().transformYAxis().z;
    EXPECT_EQ(pitchBefore, 0.0f);
    // Turning to face a hit keeps the child in her cell: out of it she is
    // neither drawn nor followed by the camera.
    mud::Cell room;
    mud::Cell* const cell = &room;
    critter->warpCellPosition(critter->getPos(), cell);
    struct Case {
        const char* what;
        int amount;
        Vec3f direction;
        float health;
        bool ouch;
        float heading;
    } cases[] = {
        {"a hit from the front turns the child to face it", 10, {0, -1, 0}, 90, true, 0.0f},
        {"a hit from straight above does not pitch the child", 10, {0, 0, -1}, 80, true, 0.0f},
        {"a hit from the side", 10, {1, 0, 0}, 70, true, kPi / 2},
        {"a negative amount heals nothing", -50, {0, 0, 0}, 70, true, kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        control->signalTransition(game::TRANSITION_CHANGE, game::CS_IDLE, nullptr);
        tick();
        damage(c.amount, 4, c.direction);
        EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), c.health);
        EXPECT_EQ(control->getState() == game::CS_OUCH || saw(game::CS_OUCH), c.ouch);
        EXPECT_NEAR(critter->getOrient().transformYAxis().z, 0.0f, 1e-5f);
        EXPECT_NEAR(mud::coords::heading(critter->getOrient()), c.heading, 1e-4f);
        EXPECT_EQ(critter->getThingCell(), cell);
        EXPECT_NE(game::InvulnerabilityTask::findFor(critter), nullptr);
        // Cleared so that saw() in the next case can't be satisfied by this case's ouch.
        visited.clear();
    }
    // The ouch clip is missing: the child is back to idling at once.
    ticks(3);
    EXPECT_EQ(control->getState(), game::CS_IDLE);
    EXPECT_EQ(fader.fadeOuts, 0);
    // The last of the health restarts the level and hurts no more.
    game::globals.setGroupHealth(1.0f);
    visited.clear();
    damage(1, 4, Vec3f(0, 1, 0));
    EXPECT_EQ(fader.fadeOuts, 1);
    EXPECT_FALSE(saw(game::CS_OUCH)) << path();
    // room dies with this test while the critter lives until the fixture's destructor, so the
    // critter is taken out of the cell first.
    critter->warpCellPosition(critter->getPos(), nullptr);
}

// The first name only begins like the real one, so the notification has to match as a whole. The
// six ticks cover the clip and the change to defeat, and the count of 1 shows that staying in
// defeat doesn't start the fade again.
TEST_F(PlayerStatesTest, CaughtPlaysItsClipThenDefeatRestartsTheLevelOnce) {
    game::CSNotifyMessage other(nullptr, "defeat_caught_not");
    control->queueMessage(other);
    tick();
    EXPECT_NE(control->getState(), game::CS_PLAY_ANIM);
    game::CSNotifyMessage caught(nullptr, "defeat_caught");
    control->queueMessage(caught);
    ticks(6);
    EXPECT_TRUE(saw(game::CS_PLAY_ANIM)) << path();
    EXPECT_EQ(control->getState(), game::CS_DEFEAT);
    EXPECT_EQ(fader.fadeOuts, 1);
    // Defeat takes nothing more.
    EXPECT_FALSE(control->verifyTransition(game::CS_OUCH));
}

TEST_F(PlayerStatesTest, GeneralStatesLeaveAsTheirRulesSay) {
    // A play-animation without a block empties the stack; the default state
    // follows.
    control->signalTransition(game::TRANSITION_CHANGE, game::CS_PLAY_ANIM, nullptr);
    ticks(4);
    EXPECT_TRUE(saw(game::CS_PLAY_ANIM));
    EXPECT_EQ(visited.back(), game::CS_IDLE) << path();
    EXPECT_EQ(visited[visited.size() - 2], game::CS_IDLE_RESET) << path();

    // Freeze takes an ouch; idle reset walks at once on a held stick.
    control->signalTransition(game::TRANSITION_CHANGE, game::CS_FREEZEPLAYER, nullptr);
    tick();
    EXPECT_TRUE(control->verifyTransition(game::CS_OUCH));
    EXPECT_FALSE(control->verifyTransition(game::CS_WALK));
    stick(0, 0.5f);
    tick();
    visited.clear();
    // The stick is still held from the step above, so idle reset, state 4, goes to walking, state
    // 1, on the next tick without passing through idle.
    control->signalTransition(game::TRANSITION_CHANGE, game::CS_IDLE_RESET, nullptr);
    tick();
    EXPECT_TRUE(control->verifyTransition(33));
    tick();
    EXPECT_EQ(path(), "4 1");
    stick(0, 0);
    // Lets the walk die out first, so the skid is pushed over a standing child.
    ticks(20);

    // A skid that starts below 0.25 is over after one tick.
    visited.clear();
    game::CSSkid::ParamBlock skid;
    skid.startSpeed = 0.2f;
    control->signalTransition(game::TRANSITION_PUSH, game::CS_SKID, &skid);
    tick();
    EXPECT_EQ(control->getState(), game::CS_SKID);
    tick();
    EXPECT_NE(control->getState(), game::CS_SKID);
}

TEST_F(PlayerStatesTest, JumpIsTakenOnlyWhereStatesAllowIt) {
    control->signalTransition(game::TRANSITION_CHANGE, game::CS_IDLE, nullptr);
    tick();
    press(bent::BUTTON_A);
    tick();
    // The press is consumed in this tick and the jump state is entered in the next. press() and
    // release() both clear the acknowledgement, which lets the later press count as a new one.
    EXPECT_EQ(pad.acknowledged[bent::BUTTON_A], 1);
    tick();
    EXPECT_EQ(control->getState(), game::CS_JUMP);
    release(bent::BUTTON_A);
    // The launch happens once: the child rises 2.25 over the take-off.
    float top = 0.0f;
    // Flight lasts about 2v / 40 = 0.67 s, roughly 20 ticks, so 40 ticks also cover the landing
    // and the return to idle.
    for (int i = 0; i < 40; ++i) {
        tick();
        top = std::max(top, critter->getPos().z);
    }
    // Gravity taken off before each step loses about v x dt / 2 of it.
    const float v = std::sqrt(40.0f * 4.5f);
    EXPECT_NEAR(top, 1.0f + 2.25f - v * scheduler.frameSeconds / 2, 0.05f);
    EXPECT_TRUE(saw(game::CS_JUMP_LAND)) << path();
    EXPECT_EQ(control->getState(), game::CS_IDLE) << path();
    // While frozen the jump is asked for but refused.
    control->signalTransition(game::TRANSITION_CHANGE, game::CS_FREEZEPLAYER, nullptr);
    tick();
    press(bent::BUTTON_A);
    ticks(2);
    EXPECT_EQ(control->getState(), game::CS_FREEZEPLAYER);
}

// A cur below prev means the cycle wrapped. From 0.95 to 0.2 it covers 0.95 to 1 and 0 to 0.2,
// which holds the mark 0.1 but not 0.6. From 0.7 to 0.65 is therefore almost a whole cycle, not a
// small step back, and passes both marks.
TEST_F(PlayerStatesTest, WalkStepsFallWhereTheCyclePassesTheirMarks) {
    struct Case {
        float prev, cur;
        bool left, right;
    } cases[] = {{0.05f, 0.15f, true, false},
                 {0.5f, 0.7f, false, true},
                 {0.95f, 0.2f, true, false},
                 {0.2f, 0.3f, false, false},
                 {0.7f, 0.65f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prev);
        EXPECT_EQ(game::CSWalk::passed(c.prev, c.cur, 0.1f), c.left);
        EXPECT_EQ(game::CSWalk::passed(c.prev, c.cur, 0.6f), c.right);
    }
}

TEST_F(PlayerStatesTest, TheFlyCheatClimbsWithinItsBound) {
    game::CSCheat cheat;
    cheat.control = control;
    // The fixture's constructor unmaps this button again for every test, so the mapping doesn't
    // leak into the next one.
    game::BUTTON_CHEAT_FLY = bent::BUTTON_B;
    pad.buttons[bent::BUTTON_B] = 1.0f;
    for (int i = 0; i < 80; ++i) {
        press(bent::BUTTON_A);
        game::CSMovementFrame f;
        cheat.updateMovement(&f);
        EXPECT_EQ(f.flags, game::MOVE_AIRBORNE);
        EXPECT_EQ(f.gravity, 0.0f);
    }
    EXPECT_EQ(cheat.verticalSpeed, game::CSCheat::kMaxSpeed);
}

// Values that aren't finite fall back to the defaults 10, 1 and 4.5, as does a missing table.
// Finite ones are treated by field: drag is clamped to 0 .. 1, so 3 becomes 1 and -1 becomes 0; a
// height of -2 becomes 0; a time of -1 gives the default 10 and not 0.
TEST_F(PlayerStatesTest, GlideTuningIsReadWithinItsRange) {
    struct Case {
        const char* script;
        float time, drag, height;
    } cases[] = {
        {"umbrella = nil", 10.0f, 1.0f, 4.5f},
        {"umbrella = { MAX_GLIDE_TIME = 0/0, GLIDE_DRAG_COEFF = 3, DOUBLE_JUMP_HEIGHT = -2 }",
         10.0f, 1.0f, 0.0f},
        {"umbrella = { MAX_GLIDE_TIME = -1, GLIDE_DRAG_COEFF = -1, DOUBLE_JUMP_HEIGHT = 1/0 }",
         10.0f, 0.0f, 4.5f},
        {"umbrella = { MAX_GLIDE_TIME = 2, GLIDE_DRAG_COEFF = 0.9, DOUBLE_JUMP_HEIGHT = 3 }", 2.0f,
         0.9f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(mud::lua_dostring(g_LuaState, c.script), 0);
        // A new object for each case, so no value read in an earlier case can pass for a default.
        game::CSUmbrellaGlide g;
        g.readTuning("umbrella");
        EXPECT_FLOAT_EQ(g.maxGlideTime, c.time);
        EXPECT_FLOAT_EQ(g.dragCoeff, c.drag);
        EXPECT_FLOAT_EQ(g.jumpHeight, c.height);
    }
}

TEST_F(PlayerStatesTest, FirstPersonHidesTheChildAndAlwaysGivesBackWhatItTook) {
    mud::CameraStack stack;
    sim.cameraStack = &stack;
    FixedCamera other;
    stack.activateCamera(&other);
    game::globals.firstPersonCamera = 0;
    control->signalTransition(game::TRANSITION_CHANGE, game::CS_IDLE, nullptr);
    tick();
    mud::GameStateVar::set("goFirstPerson", 1.0f);
    ticks(3);
    ASSERT_EQ(control->getState(), game::CS_FIRSTPERSON);
    EXPECT_EQ(critter->visible, 0);
    EXPECT_EQ(game::globals.firstPersonCamera, 1);
    EXPECT_NE(stack.getActiveCamera(), &other);
    // Let go: drawn again, idle, the camera gone.
    mud::GameStateVar::set("goFirstPerson", -1.0f);
    ticks(2);
    EXPECT_EQ(control->getState(), game::CS_IDLE);
    EXPECT_EQ(critter->visible, 1);
    EXPECT_EQ(game::globals.firstPersonCamera, 0);
    EXPECT_EQ(stack.getActiveCamera(), &other);

    // Left by a reset instead: the same, and the camera is deleted even
    // though its own deactivate has cleared the shared flag first.
    mud::GameStateVar::set("goFirstPerson", 1.0f);
    ticks(3);
    ASSERT_EQ(control->getState(), game::CS_FIRSTPERSON);
    stack.getActiveCamera()->deactivate();
    EXPECT_EQ(game::globals.firstPersonCamera, 0);
    // The flag is already 0 here, so the state can't rely on it to know that it has a camera to
    // remove.
    control->reset();
    EXPECT_EQ(critter->visible, 1);
    EXPECT_EQ(stack.getActiveCamera(), &other);

    // Another owner's camera is up: used, never deleted.
    game::globals.firstPersonCamera = 1;
    control->signalTransition(game::TRANSITION_CHANGE, game::CS_FIRSTPERSON, nullptr);
    ticks(2);
    ASSERT_EQ(control->getState(), game::CS_FIRSTPERSON);
    // The cast relies on the ASSERT just above, which ends the test if another state is on top.
    auto* fp = static_cast<game::CSFirstPerson*>(control->topState());
    EXPECT_EQ(fp->camera, &other);
    EXPECT_EQ(fp->ownsCamera, 0);
    mud::GameStateVar::set("goFirstPerson", -1.0f);
    ticks(2);
    EXPECT_EQ(stack.getActiveCamera(), &other);
    EXPECT_EQ(critter->visible, 1);
    // The variable is set back to neutral so that it asks for nothing in later tests. other is
    // destroyed before stack, being declared after it, so it must leave the stack first.
    mud::GameStateVar::set("goFirstPerson", 0.0f);
    stack.deactivateCamera(&other);
    sim.cameraStack = nullptr;
}

// The pack child's side: the notifications it is sent.
class PackListener : public game::CritterControl {
public:
    void onMessage(const mud::Message& m) override {
        const game::CSMessage* cs = game::CSMessage::from(m);
        // from() can give null, and the type is checked before the cast because only a
        // notification has a name. The name is kept as a string of its own, so it outlasts the
        // message.
        if (cs != nullptr && cs->getType() == game::CSNotifyMessage::kType)
            names.push_back(static_cast<const game::CSNotifyMessage*>(cs)->name);
    }
    std::vector<std::string> names;
};

TEST_F(PlayerStatesTest, TheUmbrellaTellsThePackOnceWhenItOpensAndOnceWhenItCloses) {
    PackListener* listener = new PackListener();
    game::CritterInit init;
    init.control = listener;
    init.position = Vec3f(3, 0, 1);
    game::Critter* pack = new game::Critter(init);
    {
        game::CSUmbrellaGlide glide;
        glide.control = control;
        glide.packChild = pack;
        game::CSAnimationFrame frame;
        glide.phase = 1;
        glide.updateAnimation(&frame);
        EXPECT_EQ(glide.phase, 2);
        // The phase is set by hand to reach the closing step. The second update and terminate()
        // must then add nothing, so these calls give one open and one close.
        glide.phase = 5;
        glide.updateAnimation(&frame);
        glide.updateAnimation(&frame);
        glide.terminate();
    }
    // No tick runs before this check, so the notifications must reach the listener during the
    // calls themselves. The inner block has also ended glide, so a message sent by its destructor
    // would show up here too.
    EXPECT_EQ(listener->names, (std::vector<std::string>{"umbrella_open", "umbrella_close"}));
    // Left without closing: the close goes from terminate.
    listener->names.clear();
    {
        game::CSUmbrellaGlide glide;
        glide.control = control;
        glide.packChild = pack;
        // phase is left at its initial value and no close has been sent, so terminate() has to
        // send it.
        glide.terminate();
    }
    EXPECT_EQ(listener->names, (std::vector<std::string>{"umbrella_close"}));
    delete pack;
}

}  // namespace
