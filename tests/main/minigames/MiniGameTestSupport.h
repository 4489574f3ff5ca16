#pragma once

#include <gtest/gtest.h>

#include <string>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"
#include "support/ResourceManagerScope.h"

// The minigame menus without a level: a simulation of its own with a menu
// scheduler, a Lua state for the tables, a resource manager without files
// (the menus' effects are not loaded, whatever the started game loaded),
// the piano and menu buttons bound and pad 0 connected and cleared; all put
// back after.
class MiniGameWorld {
public:
    static constexpr float kFrame = 2.0f / 59.94f;

    MiniGameWorld() : m_savedSim(mud::g_sim) {
        menu.secondsPerTick = kFrame;
        menu.ticksPerSecond = 1.0f / kFrame;
        sim.menuScheduler = &menu;
        mud::g_sim = &sim;
        mud::initLua();
        for (int i = 0; i < kBindings; ++i) m_saved[i] = *binding(i);
        game::BUTTON_MENU_1 = bent::BUTTON_Y;
        game::BUTTON_MENU_2 = bent::BUTTON_B;
        game::BUTTON_MENU_3 = bent::BUTTON_A;
        game::BUTTON_MENU_4 = bent::BUTTON_X;
        game::BUTTON_PAUSE = bent::BUTTON_START;
        game::BUTTON_MENU = bent::BUTTON_Z;
        game::BUTTON_CHEAT = bent::BUTTON_UNMAPPED;
        game::setGameController(-1);
        pad().initControllerState();
        pad().connected = 1;
        mud::GameStateVar::set("ignoreController", 0.0f);
    }
    ~MiniGameWorld() {
        for (int i = 0; i < kBindings; ++i) *binding(i) = m_saved[i];
        pad().initControllerState();
        game::controllerPulled = 0;
        mud::closeLua();
        mud::g_sim = m_savedSim;
    }
    MiniGameWorld(const MiniGameWorld&) = delete;
    MiniGameWorld& operator=(const MiniGameWorld&) = delete;

    static bent::ControllerState& pad() { return bent::sControllers[0]; }
    static void lua(const std::string& chunk) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, chunk.c_str()), 0) << chunk;
    }
    static float state(const char* name) { return mud::GameStateVar(name).get(); }
    // A frame of the menu scheduler, the console clock moved on with it.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            host::setVirtualTime(OSGetTime() + OSSecondsToTicks(kFrame));
            menu.runTo(menu.nextFrame + 1, 1.0f);
        }
    }
    // A fresh press of a button for one frame, then let go for one.
    void press(int button) {
        pad().buttons[button] = 1.0f;
        pad().acknowledged[button] = 0;
        frame();
        pad().buttons[button] = 0.0f;
        frame();
    }

    ResourceManagerScope resources;
    bent::Scheduler menu;
    mud::Sim sim;

private:
    static constexpr int kBindings = 7;
    static uint8_t* binding(int i) {
        uint8_t* all[kBindings] = {&game::BUTTON_MENU_1, &game::BUTTON_MENU_2, &game::BUTTON_MENU_3,
                                   &game::BUTTON_MENU_4, &game::BUTTON_PAUSE,  &game::BUTTON_MENU,
                                   &game::BUTTON_CHEAT};
        return all[i];
    }
    mud::Sim* m_savedSim;
    uint8_t m_saved[kBindings];
};
