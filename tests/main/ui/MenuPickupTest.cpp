// The pick-up popup over the sample level: the component's effect over a
// fade, closed by accept only, the pause menu over it, and the checklist and
// invention work once it closes.

#include <cstring>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "main/inventions/Inventory.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/MenuItem.h"
#include "main/ui/MenuPickup.h"
#include "main/ui/hud/HUD_Timer.h"

namespace {

const char kPopup[] = "menus/common/fx_menu_item";

class MenuPickupTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::postLevelSwitch("loc/levels/rooms", nullptr);
        tick();
        ASSERT_NE(level(), nullptr);
        tick(40);
        frames(2);
        lua("discInventory = inventory");
        lua("inventory = {"
            " kite = { pathname = 'models/kite',"
            "  component1 = { name = 'kite_tail', quantity = 1, hud_code = 3,"
            "                 pathname = '" +
            std::string(kPopup) +
            "' } },"
            " stray = { component1 = { name = 'odd_part', quantity = 1, hud_code = 2,"
            "                          pathname = '" +
            std::string(kPopup) + "' } } }");
        game::Inventory::getGlobalInventory()->init();
    }
    void TearDown() override {
        lua("inventory = discInventory");
        game::Inventory::getGlobalInventory()->init();
        for (int p = 0; p < bent::kControllerPorts; ++p)
            bent::sControllers[p].initControllerState();
        LevelTest::TearDown();
    }
    static game::GameLevel* level() {
        return game::BaseLevel::activeLevel != nullptr ? game::BaseLevel::activeLevel->isGameLevel()
                                                       : nullptr;
    }
    static game::MenuTask* top() { return level()->getActiveMenu(); }
    static game::MenuPickup* pickup() {
        game::MenuTask* m = top();
        return m != nullptr && std::strcmp(m->getName(), "pickup") == 0
                   ? static_cast<game::MenuPickup*>(m)
                   : nullptr;
    }
    static void tap(int button) {
        press(0, button);
        tick();
        release(0, button);
        tick();
    }
    template <class F>
    static bool tickUntil(F done, int n = 60) {
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            tick();
        }
        return done();
    }
    static void waitForInput() {
        ASSERT_TRUE(tickUntil([] { return top() != nullptr && top()->getInputClock(0) > 0.0f; }));
    }
};

TEST_F(MenuPickupTest, OnlyAcceptClosesThePopupAndItsCloseFinishesTheInvention) {
    game::Inventory::getGlobalInventory()->collectComponent("kite_tail", 1);
    ASSERT_NE(pickup(), nullptr);
    EXPECT_NE(pickup()->getBackground(), nullptr) << "the fade behind it";
    waitForInput();
    frames(10);
    EXPECT_TRUE(shown("pickup_popup"));
    for (int b : {game::BUTTON_CANCEL, game::BUTTON_MENU}) {
        tap(b);
        EXPECT_NE(pickup(), nullptr) << b;
    }
    mud::GameStateVar::set("invention_mission_launcher", 1.0f);
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(tickUntil([] { return pickup() == nullptr; }));
    EXPECT_STREQ(level()->getPendingMinigame(), "kite");
    EXPECT_EQ(mud::GameStateVar("invention_mission_launcher").get(), 0.0f);
}

TEST_F(MenuPickupTest, PauseOpensThePauseMenuOverThePopup) {
    game::Inventory::getGlobalInventory()->collectComponent("kite_tail", 1);
    game::MenuPickup* popup = pickup();
    ASSERT_NE(popup, nullptr);
    waitForInput();
    tap(game::BUTTON_PAUSE);
    ASSERT_NE(top(), nullptr);
    EXPECT_STREQ(top()->getName(), "pause");
    const float clock = popup->getInputClock(0);
    tick(10);
    EXPECT_EQ(popup->getInputClock(0), clock) << "the popup stands still under it";
    EXPECT_STREQ(level()->getPendingMinigame(), "");
}

TEST_F(MenuPickupTest, AComponentOfNoItemOnlyTicksItsChecklist) {
    auto* popup = new game::MenuPickup(kPopup, "no_such_component");
    level()->pushNewMenu(popup);
    waitForInput();
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(tickUntil([] { return pickup() == nullptr; }));
    EXPECT_STREQ(level()->getPendingMinigame(), "");
}

TEST_F(MenuPickupTest, APopupGoneWithItsLevelStartsNoMinigame) {
    game::Inventory::getGlobalInventory()->collectComponent("kite_tail", 1);
    ASSERT_NE(pickup(), nullptr);
    mud::GameStateVar::set("invention_mission_launcher", 1.0f);
    // Deleted undone, as a level switch deletes it.
    game::MenuTask* popup = pickup();
    EXPECT_FALSE(static_cast<game::MenuPickup*>(popup)->isCompleted());
    game::postLevelSwitch("loc/levels/rooms", nullptr);
    tick();
    EXPECT_EQ(mud::GameStateVar("invention_mission_launcher").get(), 1.0f);
    ASSERT_NE(level(), nullptr);
    EXPECT_STREQ(level()->getPendingMinigame(), "");
    mud::GameStateVar::set("invention_mission_launcher", 0.0f);
}

TEST_F(MenuPickupTest, ThePopupPausesTheMissionClock) {
    game::InGame_HUD* hud = game::InGame_HUD::getGlobalInGameHUD();
    ASSERT_NE(hud, nullptr);
    hud->startTimerMission(30);
    tick(2);
    ASSERT_NE(hud->getTimer(), nullptr);
    ASSERT_TRUE(hud->getTimer()->isRunning());
    game::Inventory::getGlobalInventory()->collectComponent("kite_tail", 1);
    EXPECT_FALSE(hud->getTimer()->isRunning());
}

}  // namespace
