/*
 * Checks stick clamping, scripted port changes and the record of motor and reset commands.
 * Scripted events take effect at the retrace they name, so the port test waits for one retrace
 * before each read. Ports and script are shared by the program, which is why that test sets every
 * port first and removes its script and pad at the end.
 */
#include "platform/pad/PAD.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/InputScript.h"
#include "platform/vi/VI.h"

namespace {

// Both sticks get the same position, so one expected pair serves for both.
PADStatus stick(int x, int y) {
    PADStatus s{};
    s.stickX = static_cast<int8_t>(x);
    s.stickY = static_cast<int8_t>(y);
    s.substickX = static_cast<int8_t>(x);
    s.substickY = static_cast<int8_t>(y);
    return s;
}

TEST(PADTest, ClampKeepsSticksInsideTheOctagonalGate) {
    struct Case {
        int x, y, wantX, wantY;
    };
    // The expected values fit an octagon with corners at 72 on the axes and 52,52 on the
    // diagonals. Its edge there is 52x + 20y = 3744. For 100,50 the sum is 6200, so both axes
    // shrink by 3744/6200 to 60.4 and 30.2, cut to 60 and 30. The point 40,40 gives 2880 and stays
    // as it is.
    const Case cases[] = {
        {72, 0, 72, 0},         {127, 0, 72, 0},   {0, -128, 0, -72},
        {40, 40, 40, 40},       {52, 52, 52, 52},  {127, 127, 52, 52},
        {-128, -128, -52, -52}, {100, 50, 60, 30}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PADStatus s[PAD_MAX_CONTROLLERS] = {stick(c.x, c.y), stick(c.x, c.y), stick(c.x, c.y),
                                            stick(c.x, c.y)};
        s[3].err = PAD_ERR_NO_CONTROLLER;
        PADClamp(s);
        for (int port = 0; port < 3; ++port) {
            EXPECT_EQ(s[port].stickX, c.wantX) << c.x << "," << c.y;
            EXPECT_EQ(s[port].stickY, c.wantY) << c.x << "," << c.y;
            EXPECT_EQ(s[port].substickX, c.wantX) << c.x << "," << c.y;
            EXPECT_EQ(s[port].substickY, c.wantY) << c.x << "," << c.y;
        }
        // Records with an error are left alone.
        EXPECT_EQ(s[3].stickX, static_cast<int8_t>(c.x));
    }
}

TEST(PADTest, ScriptDrivesThePorts) {
    PADInit();
    PADStatus idle{};
    // Port 0 starts connected with nothing pressed, and null leaves the other ports without a
    // controller.
    host::padSetPort(0, &idle);
    for (int port = 1; port < PAD_MAX_CONTROLLERS; ++port) host::padSetPort(port, nullptr);

    uint32_t f = VIGetRetraceCount() + 1;
    std::string script = std::to_string(f) + " pad 1 B up stick=10,-20 l=200\n" +
                         std::to_string(f) + " disconnect 0\n" + std::to_string(f + 1) +
                         " error 1\n" + std::to_string(f + 2) + " connect 0\n";
    ASSERT_TRUE(host::setInputScript(script.c_str(), nullptr));

    PADStatus st[PAD_MAX_CONTROLLERS];
    VIWaitForRetrace();
    // The mask has one bit per port with port 0 highest, so one shift right means port 1 alone.
    // The scripted pad line has also connected that port.
    EXPECT_EQ(PADRead(st), PAD_CHAN0_BIT >> 1);
    EXPECT_EQ(st[0].err, PAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(st[1].err, PAD_ERR_NONE);
    EXPECT_EQ(st[1].button, PAD_BUTTON_B | PAD_BUTTON_UP);
    EXPECT_EQ(st[1].stickX, 10);
    EXPECT_EQ(st[1].stickY, -20);
    EXPECT_EQ(st[1].triggerLeft, 200);
    EXPECT_EQ(st[2].err, PAD_ERR_NO_CONTROLLER);

    VIWaitForRetrace();
    PADRead(st);
    EXPECT_EQ(st[1].err, PAD_ERR_TRANSFER);

    VIWaitForRetrace();
    // Port 1 is back in the mask, so the scripted error lasted one retrace only.
    EXPECT_EQ(PADRead(st), PAD_CHAN0_BIT | (PAD_CHAN0_BIT >> 1));
    EXPECT_EQ(st[0].err, PAD_ERR_NONE);
    EXPECT_EQ(st[0].button, 0);
    host::setInputScript(nullptr, nullptr);
    host::padSetPort(1, nullptr);
}

TEST(PADTest, RecordsEveryMotorCommandAndReset) {
    host::padClearMotorLog();
    PADControlMotor(2, PAD_MOTOR_RUMBLE);
    PADControlMotor(2, PAD_MOTOR_RUMBLE);
    PADControlMotor(2, PAD_MOTOR_STOP_HARD);
    // The repeated rumble command counts again, as the log keeps commands and not just changes of
    // state.
    ASSERT_EQ(host::padMotorCommandCount(), 3);
    EXPECT_EQ(host::padMotorCommand(0).chan, 2);
    EXPECT_EQ(host::padMotorCommand(0).command, PAD_MOTOR_RUMBLE);
    EXPECT_EQ(host::padMotorCommand(0).retrace, VIGetRetraceCount());
    EXPECT_EQ(host::padMotorCommand(2).command, PAD_MOTOR_STOP_HARD);
    EXPECT_EQ(host::padMotorState(2), PAD_MOTOR_STOP_HARD);

    // The reset count runs on across tests, so only its increase is checked.
    int resets = host::padResetCount();
    EXPECT_TRUE(PADReset(0x30000000u));
    EXPECT_EQ(host::padResetCount(), resets + 1);
    EXPECT_EQ(host::padLastResetMask(), 0x30000000u);
}

}  // namespace
