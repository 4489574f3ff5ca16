/*
 * Drives the controller code frame by frame with simulated pads. A test sets the raw status of a
 * port, waits one frame so that the polling code runs, and then reads the port's state, which
 * lives on between frames. Inputs such as rumble and the injected values are written to that same
 * state and take effect on the next frame. Stick scaling and the reset option are tested without
 * the pad fixture.
 */
#include "elem/bent/gamecube/Controller.h"

#include <gtest/gtest.h>

#include <string>

#include "elem/bent/gamecube/Hardware.h"
#include "platform/os/InputScript.h"
#include "platform/pad/PAD.h"
#include "platform/vi/VI.h"

namespace {

using bent::ControllerState;
using bent::Vec2f;

TEST(ControllerTest, ScaleStick) {
    struct Case {
        float x, y, wantX, wantY;
    };
    // Along an axis the first scale applies, so 72 / 72 = 1 and -36 / 72 = -0.5. On the diagonal
    // the second one does: 40 * 0.018607894 = 0.74431576.
    const Case cases[] = {
        {72, 0, 1, 0},
        {0, 0, 0, 0},
        {-36, 0, -0.5f, 0},
        {0, 72, 0, 1},
        {40, 40, 0.74431576f, 0.74431576f},
        {0.0005f, -0.0005f, 0, 0},
    };
    for (const Case& c : cases) {
        Vec2f v = ControllerState::scaleStick(Vec2f(c.x, c.y), 1.0f / 72.0f, 0.018607894f);
        EXPECT_NEAR(v.x, c.wantX, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(v.y, c.wantY, 1e-5f) << c.x << "," << c.y;
    }
    // Half way between axis and diagonal the scale is half way too.
    Vec2f half = ControllerState::scaleStick(Vec2f(40, 20), 0.01f, 0.03f);
    EXPECT_NEAR(half.x, 40 * 0.02f, 1e-5f);
    EXPECT_NEAR(half.y, 20 * 0.02f, 1e-5f);
}

// Each test begins with an idle pad in port 0, the other three ports empty, and one frame already
// polled.
class ControllerTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null status stands for an empty port. Pads plugged in by an earlier test are removed
        // here.
        for (int port = 0; port < 4; ++port) host::padSetPort(port, nullptr);
        setPad(0, PADStatus{});
        bent::controllerInit();
        // Clearing the log after the initialisation lets tests count motor commands from zero.
        host::padClearMotorLog();
        frame();
    }
    void TearDown() override {
        PADStatus idle{};
        host::padSetPort(0, &idle);
        for (int port = 1; port < 4; ++port) host::padSetPort(port, nullptr);
    }

    // The status is a by-value parameter, so the pointer passed on is valid just for the length of
    // this call.
    static void setPad(int port, PADStatus st) { host::padSetPort(port, &st); }
    static void frame() { bent::waitForNextFrame(); }
    // Gives a reference to the live state, so one taken before a frame shows the new values after
    // it.
    static ControllerState& pad(int port) { return *bent::getPhysicalController(port); }
};

TEST_F(ControllerTaskTest, ReadsSticksButtonsAndTriggers) {
    EXPECT_EQ(bent::getPhysicalController(2)->port, 2);
    PADStatus st{};
    st.button = PAD_BUTTON_A | PAD_BUTTON_START | PAD_TRIGGER_Z | PAD_BUTTON_UP | PAD_BUTTON_LEFT |
                PAD_BUTTON_RIGHT | PAD_TRIGGER_L;
    // Each component scales to about 0.744, which makes the stick's length about 1.053, more than
    // the allowed 1.
    st.stickX = 40;
    st.stickY = 40;
    st.substickX = -36;
    st.triggerLeft = 255;
    st.triggerRight = 75;
    setPad(0, st);
    frame();
    const ControllerState& c = pad(0);
    EXPECT_TRUE(c.connected);
    // Cut back to length 1 after the diagonal scale.
    EXPECT_NEAR(c.mainStick.x, 0.70710677f, 1e-4f);
    EXPECT_NEAR(c.mainStick.y, 0.70710677f, 1e-4f);
    EXPECT_NEAR(c.cStick.x, -0.5f, 1e-6f);
    EXPECT_EQ(c.cStick.y, 0.0f);
    // Left and right together cancel.
    EXPECT_EQ(c.dpad.x, 0.0f);
    EXPECT_EQ(c.dpad.y, 1.0f);
    // Triggers are analogue entries among the buttons: 75 on the right one reads as about 0.5,
    // while no entry goes above 1 although the left one is at 255.
    const float want[bent::kControllerButtonCount] = {1, 0, 0, 0, 1, 1, 0.5001f, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < bent::kControllerButtonCount; ++i)
        EXPECT_NEAR(c.buttons[i], want[i], 1e-3f) << "button " << i;
    // The frame run in SetUp saw an idle pad, so the previous values are still zero.
    for (int i = 0; i < bent::kControllerButtonCount; ++i) EXPECT_EQ(c.previousButtons[i], 0.0f);

    setPad(0, PADStatus{});
    frame();
    // Polling moves the old values into previousButtons before it stores the new ones, which lets
    // callers detect a press or release.
    EXPECT_EQ(c.previousButtons[bent::BUTTON_A], 1.0f);
    EXPECT_EQ(c.buttons[bent::BUTTON_A], 0.0f);
    EXPECT_EQ(c.mainStick, Vec2f(0, 0));
}

// An input script's trigger click comes through as the trigger held down.
TEST_F(ControllerTaskTest, AScriptedTriggerClickPressesTheTrigger) {
    // Script lines are keyed by retrace count, so the first applies to the very next frame. R, L
    // and an empty line then follow one frame apart, the empty one releasing everything.
    const uint32_t f = VIGetRetraceCount() + 1;
    const std::string script = std::to_string(f) + " pad 0 R\n" + std::to_string(f + 1) +
                               " pad 0 L\n" + std::to_string(f + 2) + " pad 0\n";
    ASSERT_TRUE(host::setInputScript(script.c_str(), nullptr));
    frame();
    EXPECT_EQ(pad(0).buttons[bent::BUTTON_R], 1.0f);
    EXPECT_EQ(pad(0).buttons[bent::BUTTON_L], 0.0f);
    frame();
    EXPECT_EQ(pad(0).buttons[bent::BUTTON_R], 0.0f);
    EXPECT_EQ(pad(0).buttons[bent::BUTTON_L], 1.0f);
    frame();
    EXPECT_EQ(pad(0).buttons[bent::BUTTON_L], 0.0f);
    // The script belongs to the host layer and would outlast this test, so it is dropped here.
    host::setInputScript(nullptr, nullptr);
}

TEST_F(ControllerTaskTest, AnErrorKeepsLastFramesValues) {
    PADStatus st{};
    st.button = PAD_BUTTON_B;
    st.stickX = 72;
    setPad(0, st);
    frame();
    // The failed status also carries released inputs. Had they been used, B and the stick would
    // have dropped to 0.
    st.err = PAD_ERR_TRANSFER;
    st.button = 0;
    st.stickX = 0;
    setPad(0, st);
    frame();
    EXPECT_TRUE(pad(0).connected);
    EXPECT_EQ(pad(0).buttons[bent::BUTTON_B], 1.0f);
    EXPECT_EQ(pad(0).mainStick.x, 1.0f);
}

TEST_F(ControllerTaskTest, PulledControllerShowsReleasedForOneFrameAndIsProbed) {
    PADStatus st{};
    st.button = PAD_BUTTON_X;
    setPad(1, st);
    frame();
    ASSERT_TRUE(pad(1).connected);
    // Starts the motor before the pad is pulled, so that the test can follow what happens to a
    // running one.
    pad(1).rumble = 1.0f;
    frame();
    ASSERT_EQ(host::padMotorState(1), PAD_MOTOR_RUMBLE);

    int resets = host::padResetCount();
    host::padSetPort(1, nullptr);
    // The first frame without the pad clears inputs and rumble but keeps the port number.
    // wasConnected is true for this one frame, so callers can notice the loss, and one reset is
    // sent to look for a new pad.
    frame();
    EXPECT_FALSE(pad(1).connected);
    EXPECT_TRUE(pad(1).wasConnected);
    EXPECT_EQ(pad(1).buttons[bent::BUTTON_X], 0.0f);
    EXPECT_EQ(pad(1).rumble, 0.0f);
    EXPECT_EQ(pad(1).port, 1);
    // In the mask, port n has bit 0x80000000 >> n, so ports 1, 2 and 3 give 0x40000000 +
    // 0x20000000 + 0x10000000.
    EXPECT_EQ(host::padResetCount(), resets + 1);
    // Ports 1 to 3 are empty.
    EXPECT_EQ(host::padLastResetMask(), 0x70000000u);
    frame();
    EXPECT_FALSE(pad(1).wasConnected);

    // A motor left running by a pulled pad is switched on again on return.
    setPad(1, PADStatus{});
    // The request has to be made again, because pulling the pad set rumble to 0.
    pad(1).rumble = 1.0f;
    frame();
    EXPECT_EQ(host::padMotorCommand(host::padMotorCommandCount() - 1).command, PAD_MOTOR_RUMBLE);
    pad(1).rumble = 0.0f;
    frame();
    EXPECT_EQ(host::padMotorState(1), PAD_MOTOR_STOP);
}

TEST_F(ControllerTaskTest, OverridesApplyOnConnectedPortsAndReleaseAcknowledgements) {
    ControllerState& c = pad(0);
    c.injectedButtons[bent::BUTTON_UNMAPPED] = 1.0f;
    // A zero component means no override, so x stays with the pad.
    c.injectedMainStick = Vec2f(0.0f, -0.25f);
    PADStatus st{};
    st.stickX = 72;
    st.stickY = 72;
    setPad(0, st);
    frame();
    EXPECT_EQ(c.buttons[bent::BUTTON_UNMAPPED], 1.0f);
    // Per component: x from the pad, y from the override.
    EXPECT_GT(c.mainStick.x, 0.5f);
    EXPECT_EQ(c.mainStick.y, -0.25f);

    st = PADStatus{};
    st.button = PAD_BUTTON_A;
    setPad(0, st);
    frame();
    // Marks what is down at this moment: A from the pad and the button still being injected, but
    // not B.
    c.acknowledgeAll();
    EXPECT_TRUE(c.acknowledged[bent::BUTTON_A]);
    EXPECT_TRUE(c.acknowledged[bent::BUTTON_UNMAPPED]);
    EXPECT_FALSE(c.acknowledged[bent::BUTTON_B]);
    frame();
    EXPECT_TRUE(c.acknowledged[bent::BUTTON_A]);
    // An acknowledgement lasts as long as its button is held. Releasing A ends its own, while the
    // injected button never went up and keeps the mark.
    setPad(0, PADStatus{});
    frame();
    EXPECT_FALSE(c.acknowledged[bent::BUTTON_A]);
    EXPECT_TRUE(c.acknowledged[bent::BUTTON_UNMAPPED]);

    // Nothing is injected into an empty port.
    ControllerState& empty = pad(3);
    empty.injectedButtons[bent::BUTTON_A] = 1.0f;
    frame();
    EXPECT_EQ(empty.buttons[bent::BUTTON_A], 0.0f);
    empty.injectedButtons[bent::BUTTON_A] = 0.0f;
}

TEST_F(ControllerTaskTest, MotorIsToldOnlyOfChanges) {
    ControllerState& c = pad(0);
    // The motor is either on or off. A value of 0.1 still counts as off and 0.11 as on, so the
    // switching point lies between them.
    c.rumble = 0.1f;
    frame();
    EXPECT_EQ(host::padMotorCommandCount(), 0);
    c.rumble = 0.11f;
    frame();
    frame();
    // A stronger value does not change the on state, hence still one command after three frames.
    c.rumble = 0.9f;
    frame();
    ASSERT_EQ(host::padMotorCommandCount(), 1);
    EXPECT_EQ(host::padMotorCommand(0).chan, 0);
    EXPECT_EQ(host::padMotorCommand(0).command, PAD_MOTOR_RUMBLE);
    c.rumble = 0.0f;
    frame();
    frame();
    ASSERT_EQ(host::padMotorCommandCount(), 2);
    EXPECT_EQ(host::padMotorCommand(1).command, PAD_MOTOR_STOP);
}

TEST(ControllerOptionsTest, ResetUnpluggedDefaultsOn) {
    // Starts as the opposite of the expected default, so that a call which wrote nothing would
    // fail.
    bool on = false;
    bent::controllerGetOptions(on);
    EXPECT_TRUE(on);
    bent::controllerSetOptions(false);
    bent::controllerGetOptions(on);
    EXPECT_FALSE(on);
    // The option is global and is put back to its default for later tests.
    bent::controllerSetOptions(true);
}

}  // namespace
