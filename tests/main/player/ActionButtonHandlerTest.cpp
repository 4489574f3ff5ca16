/*
 * Drives the action button handler through a simulated pad and checks which messages operable
 * things get and which mode the handler ends in. The fixture holds a test world, a critter and the
 * handler attached to it. A tick writes the button and stick into the pad and then runs one world
 * frame; what the handler sends in that frame is turned into text by the target and added to a
 * shared log, which the tests compare whole or by its last entry. The pad is global state, so it
 * is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CSTestSupport.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/SimSignals.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/inventions/Invention.h"
#include "main/player/ActionButtonHandler.h"
#include "mud/world/TestWorld.h"

namespace {

using game::ActionButtonHandler;

// An operable thing: a box of half-size 0.1 that logs what it is sent.
class Lever : public mud::Thing {
public:
    // The interest bits decide whether the handler may pick this thing, and for which kind of
    // message. Only the bounds place it in the world: at (0, 1, 0) the box spans y 0.9 to 1.1.
    Lever(const bent::Vec3f& at, uint16_t interest, std::vector<std::string>* out) : log(out) {
        messageInterest = interest;
        const bent::Vec3f h(0.1f, 0.1f, 0.1f);
        setBooBounds(bent::BoundingBox(at - h, at + h));
    }
    void onMessage(const mud::Message& m) override {
        // %g drops trailing zeros, so a value of 1.0f reads "button 1 1" and 0.5f reads "button
        // 0.5 0"; the expected logs rely on this form.
        char text[64];
        if (m.type == mud::ActionButtonMessage::kType) {
            const auto& a = m.as<mud::ActionButtonMessage>();
            std::snprintf(text, sizeof text, "button %g %d", a.value, a.changed);
        } else if (m.type == mud::JoystickMessage::kType) {
            const auto& j = m.as<mud::JoystickMessage>();
            std::snprintf(text, sizeof text, "stick %g %g %d", j.x, j.y, j.on);
        } else {
            // Other types are logged too, so a message nobody expected makes a log comparison fail
            // instead of passing unnoticed.
            std::snprintf(text, sizeof text, "other %d", m.type);
        }
        log->push_back(text);
    }
    // Not owned: the log must outlive the lever.
    std::vector<std::string>* log;
};

using Log = std::vector<std::string>;
constexpr uint16_t kButton = mud::Thing::kWantsActionButton;
constexpr uint16_t kStick = mud::Thing::kWantsJoystick;

class ActionButtonHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        pad()->initControllerState();
        // The action button is a global setting; it must be B here because tick() writes the pad's
        // B entry.
        game::BUTTON_ACTION = bent::BUTTON_B;
        child = cstest::makeCritter(nullptr);
        handler = new ActionButtonHandler(&world.sim);
        handler->setChild(child);
    }
    void TearDown() override {
        // The handler goes before the critter it is attached to, and both go while the world
        // member still exists. The child may already be null when a test has deleted it, and
        // deleting null does nothing.
        delete handler;
        delete child;
        pad()->initControllerState();
    }
    static bent::ControllerState* pad() { return game::getGameController(); }
    // One tick with the action button at b and the stick at (x, y).
    void tick(float b, float x = 0.0f, float y = 0.0f) {
        // Both inputs are written on each tick, so a tick that leaves out the stick centres it
        // rather than keeping its last position.
        pad()->buttons[bent::BUTTON_B] = b;
        pad()->mainStick = bent::Vec2f(x, y);
        world.frame();
    }

    worldtest::TestWorld world;
    game::Critter* child = nullptr;
    ActionButtonHandler* handler = nullptr;
    Log log;
};

// The cases bracket the limits: straight ahead, 1.4 is accepted and 1.5 refused; at distance 1, a
// rise of 0.5 is accepted and a rise of 1.0 refused. The handler is asked directly, without a
// tick, so the pad plays no part.
TEST_F(ActionButtonHandlerTest, ThePickIsTheNearestOperableThingInTheWedge) {
    // The sine and cosine of 45 degrees, half the angle of a quarter turn, as a quaternion needs;
    // about +Z that turns +Y onto -X.
    const float quarter = std::sqrt(0.5f);
    const bent::Quat4f ahead;                               // facing +Y
    const bent::Quat4f left(0.0f, 0.0f, quarter, quarter);  // facing -X
    struct Case {
        const char* what;
        bent::Quat4f facing;
        std::vector<bent::Vec3f> things;
        int expect;  // index into things, -1 none
    } cases[] = {
        {"1 ahead", ahead, {{0, 1, 0}}, 0},
        {"behind", ahead, {{0, -1, 0}}, -1},
        {"45 degrees to the side", ahead, {{1, 1, 0}}, -1},
        {"just inside the range", ahead, {{0, 1.4f, 0}}, 0},
        {"just past the range", ahead, {{0, 1.5f, 0}}, -1},
        {"a little up", ahead, {{0, 1, 0.5f}}, 0},
        {"too far up for the wedge", ahead, {{0, 1, 1.0f}}, -1},
        {"the nearer of two", ahead, {{0, 1.3f, 0}, {0.1f, 0.6f, 0}}, 1},
        {"turned left, the one ahead of it", left, {{0, 1, 0}, {-1, 0, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The facing must be set before the target is acquired, as the wedge turns with the
        // critter.
        child->orientation = c.facing;
        std::vector<Lever*> levers;
        for (const bent::Vec3f& at : c.things) levers.push_back(new Lever(at, kButton, &log));
        EXPECT_EQ(handler->acquireTarget(), c.expect >= 0);
        // An expect of -1 stands for no target and must not be used as an index.
        EXPECT_EQ(handler->getTarget(), c.expect >= 0 ? levers[c.expect] : nullptr);
        // The levers go before the next case, or they would be candidates in it.
        for (Lever* l : levers) delete l;
    }
    // Nothing operable: a thing that listens to neither message.
    child->orientation = ahead;
    // It stands where the first case found its lever, so only the missing interest can explain the
    // refusal.
    Lever deaf({0, 1, 0}, 0, &log);
    EXPECT_FALSE(handler->acquireTarget());
}

// The second number in the log marks a press or a release, not just any new value: easing from 1
// to 0.5 is reported with 0, while reaching 0 is reported with 1.
TEST_F(ActionButtonHandlerTest, ALeverHearsThePressAndTheRelease) {
    Lever lever({0, 1, 0}, kButton, &log);
    tick(1);
    tick(1);  // held: nothing more
    tick(0.5f);
    tick(0);
    EXPECT_EQ(log, (Log{"button 1 1", "button 0.5 0", "button 0 1"}));
    EXPECT_EQ(handler->getMode(), ActionButtonHandler::MODE_IDLE);

    // Walking away while holding releases it at once.
    log.clear();
    tick(1);
    // This puts the lever 4 units away, well past the range, while the button stays down. The
    // lever still gets its release.
    child->position = bent::Vec3f(0, -3, 0);
    tick(1);
    EXPECT_EQ(log, (Log{"button 1 1", "button 0 1"}));
    EXPECT_EQ(handler->getMode(), ActionButtonHandler::MODE_WAIT_RELEASE);
    // Back in range, but the handler is waiting for the button to come up, so the held press can't
    // operate the lever a second time.
    child->position = bent::Vec3f(0, 0, 0);
    tick(1);  // still the same press: nothing
    tick(0);
    tick(1);
    EXPECT_EQ(log.back(), "button 1 1");

    // A frozen pad reads as released.
    log.clear();
    // The lever is being held from the press above. With input paused, the pad's 1 counts as 0, so
    // the lever hears a release.
    world.sim.signals->pausePlayerInput = 1;
    tick(1);
    EXPECT_EQ(log, (Log{"button 0 1"}));
}

// A held item with no behaviour of its own.
struct HeldItem : game::Invention {
    HeldItem() : game::Invention(nullptr, "inhaler") {}
    void onInput(bent::ControllerState&) override {}
    bool isActive() override { return false; }
    bool canActivate() override { return false; }
};

// A press that finds no target is used up: it puts the held item away, and the handler then waits
// for the button to come up before it looks for a target again.
TEST_F(ActionButtonHandlerTest, NothingInFrontWaitsForTheNextPress) {
    Lever behind({0, -1, 0}, kButton, &log);
    child->attachReadyMadeThing(new HeldItem);
    tick(1);
    EXPECT_EQ(child->getInvention(), nullptr);  // the press only put it away
    EXPECT_EQ(handler->getMode(), ActionButtonHandler::MODE_WAIT_RELEASE);
    // Only the bounds move, to a box around (0, 1, 0) where a new press would find it. The silence
    // on the next tick therefore comes from the button still being down.
    behind.setBooBounds(bent::BoundingBox({-0.1f, 0.9f, -0.1f}, {0.1f, 1.1f, 0.1f}));
    tick(1);
    EXPECT_TRUE(log.empty());
    tick(0);
    tick(1);
    EXPECT_EQ(log, (Log{"button 1 1"}));
}

// Unlike a lever, a machine stays the target after the button is released. It hears the stick only
// when its position changes; the last number is 1 while steering and 0 in the closing message.
TEST_F(ActionButtonHandlerTest, AMachineIsSteeredUntilTheNextPress) {
    Lever machine({0, 1, 0}, kStick, &log);
    tick(1, 0.5f, 0);
    tick(1, 0.5f, 0);  // no change: nothing
    tick(1, 0.5f, 1);
    tick(0, 0.5f, 1);  // released: still steering
    tick(0, 0, 0);
    tick(1, 0, 0);  // a new press ends it
    // The press that ended the steering is still down, so the deflected stick is ignored and the
    // machine isn't picked again until the button has been released.
    tick(1, 1, 0);
    EXPECT_EQ(log, (Log{"stick 0.5 0 1", "stick 0.5 1 1", "stick 0 0 1", "stick 0 0 0"}));
    EXPECT_EQ(handler->getMode(), ActionButtonHandler::MODE_STEER_ENDED);
    tick(0);
    EXPECT_EQ(handler->getMode(), ActionButtonHandler::MODE_IDLE);
}

// The mode left behind depends on the button: still down, the handler waits for its release;
// already up, it is idle at once. A machine can lose its handler in either state, as it is steered
// past the release.
TEST_F(ActionButtonHandlerTest, ATargetThatGoesOrStopsListeningIsDroppedQuietly) {
    struct Case {
        const char* what;
        uint16_t interest;
        std::vector<float> presses;  // ticks before the change
        bool destroy;                // else stops listening
        int mode;
    } cases[] = {
        {"a lever destroyed while held",
         kButton,
         {1},
         true,
         ActionButtonHandler::MODE_WAIT_RELEASE},
        {"a machine destroyed while held",
         kStick,
         {1},
         true,
         ActionButtonHandler::MODE_WAIT_RELEASE},
        {"a machine destroyed after the release",
         kStick,
         {1, 0},
         true,
         ActionButtonHandler::MODE_IDLE},
        {"a lever that stops listening",
         kButton,
         {1},
         false,
         ActionButtonHandler::MODE_WAIT_RELEASE},
        {"a machine that stops listening", kStick, {1, 0}, false, ActionButtonHandler::MODE_IDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* lever = new Lever({0, 1, 0}, c.interest, &log);
        for (float b : c.presses) tick(b);
        log.clear();
        if (c.destroy) {
            delete lever;
            // Null makes the delete at the end of the case harmless when the lever is already
            // gone.
            lever = nullptr;
        } else {
            lever->messageInterest = 0;
        }
        // Repeating the last button value means the change in the target is the only thing new to
        // the handler in this tick.
        tick(c.presses.back());
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(handler->getMode(), c.mode);
        EXPECT_EQ(handler->getTarget(), nullptr);
        delete lever;
        // Some cases end with the button down; releasing it here makes the next case's first tick
        // a fresh press.
        tick(0);
        tick(0);
    }
}

// The critter goes while its lever is held. The lever still hears one release, and the handler
// becomes idle rather than waiting, although the button never comes up.
TEST_F(ActionButtonHandlerTest, WithoutAChildTheTargetIsClosedAndNothingIsRead) {
    Lever lever({0, 1, 0}, kButton, &log);
    tick(1);
    delete child;
    // Keeps TearDown from deleting the critter a second time.
    child = nullptr;
    tick(1);
    EXPECT_EQ(log, (Log{"button 1 1", "button 0 1"}));
    EXPECT_EQ(handler->getMode(), ActionButtonHandler::MODE_IDLE);
    tick(1);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(handler->getTarget(), nullptr);
}

TEST_F(ActionButtonHandlerTest, ASteeringPointIsPublishedUntilWithdrawn) {
    EXPECT_EQ(handler->getSteeringPoint(), nullptr);
    bent::Vec3f at(1, 2, 3);
    handler->setJoystickMode(&at);
    // Changing the caller's point shows whether the handler kept a copy: y must still read 2, not
    // 9.
    at = bent::Vec3f(9, 9, 9);
    ASSERT_NE(handler->getSteeringPoint(), nullptr);
    EXPECT_EQ(handler->getSteeringPoint()->y, 2.0f) << "a copy, not the caller's point";
    tick(0);
    EXPECT_NE(handler->getSteeringPoint(), nullptr) << "the tick leaves it alone";
    const bent::Vec3f bad[] = {{NAN, 0, 0}, {0, INFINITY, 0}, {0, 0, -INFINITY}};
    for (const bent::Vec3f& b : bad) {
        // A valid point is published first, so the null that follows proves that the bad one
        // withdrew it. One non-finite component on any axis is enough.
        handler->setJoystickMode(&at);
        handler->setJoystickMode(&b);
        EXPECT_EQ(handler->getSteeringPoint(), nullptr);
    }
    handler->setJoystickMode(&at);
    handler->setJoystickMode(nullptr);
    EXPECT_EQ(handler->getSteeringPoint(), nullptr);
    EXPECT_TRUE(log.empty()) << "publishing sends nothing";
}

}  // namespace
