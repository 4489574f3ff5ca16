#pragma once

#include <cstring>

#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/menu/MenuTask.h"

// The game menus' tests: the sample level in play (past its fade-in, its
// first frames drawn), with presses and stick moves of the game pad.
class MenuLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::postLevelSwitch("loc/levels/rooms", nullptr);
        tick();
        ASSERT_NE(level(), nullptr);
        tick(40);
        frames(2);
    }
    void TearDown() override {
        for (int p = 0; p < bent::kControllerPorts; ++p)
            bent::sControllers[p].initControllerState();
        LevelTest::TearDown();
    }
    // The named menu when it is the top one, else null.
    template <class M>
    static M* topMenu(const char* name) {
        game::GameLevel* l = level();
        game::MenuTask* m = l != nullptr ? l->getActiveMenu() : nullptr;
        return m != nullptr && std::strcmp(m->getName(), name) == 0 ? static_cast<M*>(m) : nullptr;
    }
    // One press of a button, held for a tick.
    static void tap(int button) {
        press(0, button);
        tick();
        release(0, button);
        tick();
    }
    static void stick(int x, int y) {
        bent::sControllers[0].mainStick = bent::Vec2f(float(x), float(y));
        tick();
        bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
        tick();
    }
    // Ticks until the condition holds; false after n.
    template <class F>
    static bool tickUntil(F done, int n = 120) {
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            tick();
        }
        return done();
    }
};
