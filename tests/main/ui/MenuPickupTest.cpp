// The pick-up popup over the sample level: the component's effect over a
// fade, closed by accept only, the pause menu over it, and the checklist and
// invention work once it closes.

#include <cstring>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "main/inventions/Inventory.h"
#include "main/menu/MenuItem.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/MenuLevelTestSupport.h"
#include "main/ui/MenuPickup.h"
#include "main/ui/hud/HUD_Timer.h"

namespace {

// Runs the pick-up popup inside a ticking sample level, with a small inventory table written for
// these tests. Collecting a component puts the popup on top of the level's menus, and button taps
// then drive it. What its close did is read from two places: the level's pending minigame and the
// invention_mission_launcher game state. Menus take input and close over several ticks, so the
// tests tick until a condition holds before they tap or check.
const char kPopup[] = "menus/common/fx_menu_item";

class MenuPickupTest : public MenuLevelTest {
protected:
    // Keeps the level's own inventory table under another Lua global and puts two items in its
    // place: kite, which has a pathname, and stray, which has none. init() must come after the Lua
    // assignment, since it is what makes the global inventory take up the new table.
    void SetUp() override {
        MenuLevelTest::SetUp();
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
    // Undoes SetUp in reverse: the table goes back and is taken up again before the base fixture
    // tears the level down.
    void TearDown() override {
        lua("inventory = discInventory");
        game::Inventory::getGlobalInventory()->init();
        MenuLevelTest::TearDown();
    }
    static game::MenuTask* top() { return level()->getActiveMenu(); }
    static game::MenuPickup* pickup() { return topMenu<game::MenuPickup>("pickup"); }
    // A menu's input clock stands at zero until it takes input, so a tap sent earlier could be
    // lost.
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
    // Neither button may close the popup; the streamed number tells which one did.
    for (int b : {game::BUTTON_CANCEL, game::BUTTON_MENU}) {
        tap(b);
        EXPECT_NE(pickup(), nullptr) << b;
    }
    // Raised to 1 first, so that the 0 read at the end must have been written by the close.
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
    // Exact equality is right here: a clock that stands still keeps the very same float.
    const float clock = popup->getInputClock(0);
    tick(10);
    EXPECT_EQ(popup->getInputClock(0), clock) << "the popup stands still under it";
    EXPECT_STREQ(level()->getPendingMinigame(), "");
    // Closed, the pause menu gives the popup back its input.
    game::MenuTask* pause = top();
    // The pause menu has to be ready before it can take the button that closes it, hence the wait
    // and one more tick.
    ASSERT_TRUE(tickUntil([&] { return pause->itemsReady(); }));
    tick();
    tap(game::BUTTON_PAUSE);
    ASSERT_TRUE(tickUntil([&] { return top() == popup; }));
    // The clock passing its frozen value shows that the popup runs again, so accept will reach it.
    ASSERT_TRUE(tickUntil([&] { return popup->getInputClock(0) > clock; }));
    tap(game::BUTTON_ACCEPT);
    ASSERT_TRUE(tickUntil([] { return pickup() == nullptr; }));
    EXPECT_STREQ(level()->getPendingMinigame(), "kite");
}

TEST_F(MenuPickupTest, AComponentOfNoItemOnlyTicksItsChecklist) {
    // This name is in neither item of the test's table, so the close finds no invention and the
    // pending minigame stays empty.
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
    // A normal close would set this to 0, so a 1 that outlives the level shows that the close's
    // work never ran.
    mud::GameStateVar::set("invention_mission_launcher", 1.0f);
    // Deleted undone, as a level switch deletes it.
    game::MenuTask* popup = pickup();
    EXPECT_FALSE(static_cast<game::MenuPickup*>(popup)->isCompleted());
    // The switch is only posted here and needs the tick below; the popup pointer must not be used
    // after it.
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
    // Checked without a tick in between, so the clock has to stop within the collectComponent call
    // itself.
    EXPECT_FALSE(hud->getTimer()->isRunning());
}

}  // namespace
