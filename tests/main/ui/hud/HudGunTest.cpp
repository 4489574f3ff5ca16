// The inhaler's ammunition panel without a level: its guards when there is
// no inhaler, no squad or no active child.

#include <gtest/gtest.h>

#include "elem/mud/script/LuaState.h"
#include "main/inventions/Inventory.h"
#include "main/ui/hud/HUD_Gun.h"
#include "main/ui/hud/Hud_CounterItem.h"

namespace {

using game::HUD_Gun;

// Each test gets its own Lua state, but the inventory is global and outlives it. It is set up
// again after Lua is closed, so a test's items do not stay for the next one.
class HudGunTest : public ::testing::Test {
protected:
    void SetUp() override { mud::initLua(); }
    void TearDown() override {
        mud::closeLua();
        game::Inventory::getGlobalInventory()->init();
    }
    // The table has to run before init, which fills the inventory from it. A failed ASSERT leaves
    // only this helper, and the test goes on.
    static void inventory(const char* table) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, table), 0);
        game::Inventory::getGlobalInventory()->init();
    }
};

TEST_F(HudGunTest, StartsOffWithItsItemAsTheMainItem) {
    HUD_Gun gun;
    gun.init();
    ASSERT_NE(gun.getAmmoItem(), nullptr);
    EXPECT_EQ(gun.getMainItem(), gun.getAmmoItem());
    EXPECT_EQ(gun.getDirection(), game::MENUITEM_FLY_MINUS);
    EXPECT_TRUE(gun.readyToTransition());
    EXPECT_TRUE(gun.updateFlyOnDone());
    gun.setAmmoCount(4);
    EXPECT_EQ(gun.getAmmoItem()->getCount(), 4);
    gun.setAmmoType(2);
    EXPECT_EQ(gun.getAmmoItem()->getInput(6), 1.0f);
    gun.unloadMenuItems();
    EXPECT_EQ(gun.getMainItem(), nullptr);
    EXPECT_FALSE(gun.readyToTransition());
    // With the items unloaded there is nothing to move or draw; both calls must simply return.
    gun.update();
    gun.render();
}

TEST_F(HudGunTest, AFlightInTheDirectionTakenIsRefused) {
    HUD_Gun gun;
    gun.init();
    // Cleared as a marker: a refused flight leaves it at 0, an accepted one sets it to 1.
    gun.getAmmoItem()->setInput(3, 0.0f);
    gun.flyOff(game::MENUITEM_FLY_MINUS);
    EXPECT_EQ(gun.getAmmoItem()->getInput(3), 0.0f) << "already off";
    gun.flyOff(game::MENUITEM_FLY_PLUS);
    EXPECT_EQ(gun.getDirection(), game::MENUITEM_FLY_PLUS);
    EXPECT_EQ(gun.getAmmoItem()->getInput(3), 1.0f);
}

TEST_F(HudGunTest, WithoutTheInhalerInTheInventoryItStandsStill) {
    inventory("inventory = { boots = { component1 = { name = 'boots', quantity = 1 } } }");
    HUD_Gun gun;
    gun.init();
    // The panel starts at minus, so it is sent to plus first; otherwise a fly-out by update would
    // not show.
    gun.flyOff(game::MENUITEM_FLY_PLUS);
    gun.update();
    EXPECT_EQ(gun.getDirection(), game::MENUITEM_FLY_PLUS) << "not moved by update";
}

TEST_F(HudGunTest, WithoutASquadItFliesOutAndRefusesPopIns) {
    inventory("inventory = { inhaler = {} }");
    // An entry without components still counts as one item.
    ASSERT_EQ(game::Inventory::getGlobalInventory()->getItemQuantity("inhaler"), 1);
    EXPECT_FALSE(HUD_Gun::activeChildCarries("inhaler"));
    EXPECT_FALSE(HUD_Gun::activeChildCarries(nullptr));
    HUD_Gun gun;
    gun.init();
    gun.flyOff(game::MENUITEM_FLY_PLUS);
    gun.update();
    EXPECT_EQ(gun.getDirection(), game::MENUITEM_FLY_MINUS) << "not the eldest: out";
    // The pop-in is refused, but the plain fly-off below is still taken.
    gun.setPopIn(3.0f);
    EXPECT_NE(gun.getState(), game::Hud_InOutControl::STATE_POP_IN);
    gun.setFlyOff();
    EXPECT_EQ(gun.getState(), game::Hud_InOutControl::STATE_FLY_OFF);
}

}  // namespace
