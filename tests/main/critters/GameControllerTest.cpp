/*
 * Checks how the script table "gameController" sets the button bindings, and how the selected pad
 * and its presses are read. The bindings are globals that readLuaControlConfig() fills from Lua,
 * so a test runs a table through read() and then looks at the global itself. The button names have
 * to be defined in Lua before such a table can use them.
 */
#include <gtest/gtest.h>

#include <string>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/script/LuaState.h"
#include "main/critters/GameController.h"

namespace {

class GameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mud::initLua();
        game::defineLuaButtons();
    }
    void TearDown() override {
        mud::closeLua();
        // The selection is kept outside Lua and would outlast the test; the pad test expects to
        // start from -1.
        game::setGameController(-1);
    }
    // Replaces the whole gameController table, so keys from an earlier case do not carry over.
    static void read(const std::string& table) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, ("gameController = " + table).c_str()), 0);
        game::readLuaControlConfig();
    }
};

TEST_F(GameControllerTest, BindingsComeFromTheScriptTable) {
    struct Case {
        const char* table;
        const uint8_t* button;
        int expect;
    } cases[] = {
        {"{ jump = buttons.Start }", &game::BUTTON_JUMP, bent::BUTTON_START},
        {"{ pause = buttons.DpadLeft }", &game::BUTTON_PAUSE, bent::BUTTON_DPAD_LEFT},
        {"{ }", &game::BUTTON_ATTACK, bent::BUTTON_A},  // missing: button 0
        {"{ attack = 3.9 }", &game::BUTTON_ATTACK, 3},
        {"{ attack = 260 }", &game::BUTTON_ATTACK, 4},  // low eight bits
        // Past the last button: the button no pad sets, so a lookup never
        // leaves the state.
        {"{ attack = 20 }", &game::BUTTON_ATTACK, bent::BUTTON_UNMAPPED},
        {"{ attack = -1 }", &game::BUTTON_ATTACK, bent::BUTTON_UNMAPPED},
        {"{ attack = 255 }", &game::BUTTON_ATTACK, bent::BUTTON_UNMAPPED},
        {"{ attack = 65539 }", &game::BUTTON_ATTACK, 3},
        // No number an int holds: the key's default, as for a missing one.
        {"{ attack = 0/0 }", &game::BUTTON_ATTACK, bent::BUTTON_A},
        {"{ attack = 1e300 }", &game::BUTTON_ATTACK, bent::BUTTON_A},
        {"{ attack = 'B' }", &game::BUTTON_ATTACK, bent::BUTTON_A},
        {"{ cameraReset = 4, cameraReset2 = 0/0 }", &game::BUTTON_CAMERA_RESET2, 4},
        {"{ cameraReset = 4 }", &game::BUTTON_CAMERA_RESET2, 4},  // doubles cameraReset
        {"{ cameraReset = 4, cameraReset2 = 12 }", &game::BUTTON_CAMERA_RESET2, 12},
    };
    // A number loses its fraction and then keeps its low byte: 3.9 gives 3, 260 = 256 + 4 gives 4,
    // and 65539 = 65536 + 3 gives 3. By the same rule -1 becomes 255, which is past the last
    // button just as 20 is.
    for (const Case& c : cases) {
        read(c.table);
        EXPECT_EQ(*c.button, c.expect) << c.table;
    }
}

TEST_F(GameControllerTest, TheSelectedPadAndItsPresses) {
    EXPECT_EQ(game::getGameControllerIndex(), -1);
    // With no pad selected the index stays -1, but the controller handed out is pad 0, not null.
    EXPECT_EQ(game::getGameController(), bent::getPhysicalController(0));
    game::setGameController(2);
    EXPECT_EQ(game::getGameController(), bent::getPhysicalController(2));
    // An index with no pad behind it clears the selection; it neither keeps pad 2 nor picks the
    // nearest valid one.
    game::setGameController(7);
    EXPECT_EQ(game::getGameControllerIndex(), -1);

    bent::ControllerState c;
    c.initControllerState();
    c.buttons[bent::BUTTON_B] = 1.0f;
    EXPECT_TRUE(game::buttonPressed(&c, bent::BUTTON_B));
    EXPECT_FALSE(game::buttonPressed(&c, bent::BUTTON_B));  // acknowledged by the first
    EXPECT_FALSE(game::buttonPressed(&c, bent::BUTTON_X));
    // 200 is past the last button, so the answer has to be false without a look into the button
    // array.
    EXPECT_FALSE(game::buttonPressed(&c, 200));
}

}  // namespace
