/*
 * Fills the global inventory from a Lua table and checks that its counts, the shared values and
 * the save slots agree. In every test Lua is opened first, the catalogue is defined, the shared
 * values are reset and init reads the catalogue; after that, pickups change counts and the
 * matching shared values, which a save stores and a load brings back. The inventory and the value
 * table are global and outlive a test, so each test ends by closing Lua, calling init again and
 * resetting the values.
 */
#include "main/inventions/Inventory.h"

#include <gtest/gtest.h>

#include <cmath>

#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/LuaState.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/SaveGame.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/hud/HUD_ItemCounter.h"

namespace {

// Answers -1 for a value that was never created, so a check for 0 fails on a missing state instead
// of passing by accident.
float state(const char* name) {
    mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? v->value : -1.0f;
}

// Counts collected before a save come back with the slot: through the game
// states, not through the inventory's own memory.
TEST(InventoryTest, ALoadedSlotBringsBackItsCounts) {
    mud::initLua();
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "inventory = {"
                                "  jumper = { component1 = { name = 'spring', quantity = 2 },"
                                "             component3 = { name = 'strap', quantity = 1 } },"
                                "  [7] = { component1 = { name = 'ignored', quantity = 1 } } }"),
              0);
    mud::SharedValue::resetTable();
    game::Inventory& inv = *game::Inventory::getGlobalInventory();
    inv.init();
    inv.collectComponent("spring", 2);
    // The jumper needs two springs and one strap, so the springs alone leave it at 0 and the strap
    // completes it.
    EXPECT_EQ(inv.getItemQuantity("jumper"), 0);
    inv.collectComponent("strap", 1);
    EXPECT_EQ(inv.getItemQuantity("jumper"), 1);
    EXPECT_EQ(state("jumper"), 1.0f);
    EXPECT_EQ(state("component_spring"), 2.0f);
    EXPECT_EQ(inv.getComponentQuantity("ignored"), 0);

    game::gameSaveFile.clear();
    game::SaveGameStruct& slot = game::getSaveStruct(1);
    ASSERT_TRUE(game::saveGame(slot));
    // slot is a reference to the stored slot, which the clearing below wipes, so the load needs
    // this copy.
    game::SaveGameStruct saved = slot;

    // A new game clears the slot and the counts.
    game::clearAllPersistentData();
    mud::SharedValue::resetTable();
    EXPECT_FALSE(slot.isUsed());
    EXPECT_EQ(slot.gameStates()[0], 0);
    EXPECT_EQ(inv.getComponentQuantity("spring"), 0);
    EXPECT_EQ(inv.getItemQuantity("jumper"), 0);

    game::loadSavedGame(saved);
    // Counts and shared values were both emptied before the load, so 2, 1 and 1 can come only from
    // the saved copy.
    EXPECT_EQ(inv.getComponentQuantity("spring"), 2);
    EXPECT_EQ(inv.getComponentQuantity("strap"), 1);
    EXPECT_EQ(inv.getItemQuantity("jumper"), 1);
    EXPECT_EQ(state("jumper"), 1.0f);

    // An item completed at once; unknown names change nothing.
    inv.reset();
    inv.acquireItem("jumper");
    EXPECT_EQ(inv.getItemQuantity("jumper"), 1);
    inv.acquireItem(nullptr);
    inv.collectComponent("", 3);
    EXPECT_EQ(inv.getItemQuantity("nothing"), 0);
    inv.init();  // reading again does not double the catalogue
    EXPECT_EQ(inv.getComponentQuantity("spring"), 0);
    mud::closeLua();
    inv.init();
    mud::SharedValue::resetTable();
}

// An item given by a script is saved like a collected one.
TEST(InventoryTest, AnAcquiredItemComesBackWithTheSlot) {
    mud::initLua();
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "inventory = { boots = {"
                                "  component1 = { name = 'sole', quantity = 2 },"
                                "  component2 = { name = 'lace', quantity = 1 } } }"),
              0);
    mud::SharedValue::resetTable();
    game::Inventory& inv = *game::Inventory::getGlobalInventory();
    inv.init();
    inv.collectComponent("sole", 1);
    inv.acquireItem("boots");
    // One sole was held and two are needed, so the item adds 2 - 1 = 1 and the state ends at 2,
    // not 3; no lace was held, so that one goes from 0 to 1.
    EXPECT_EQ(state("component_sole"), 2.0f) << "raised by the difference only";
    EXPECT_EQ(state("component_lace"), 1.0f);
    game::gameSaveFile.clear();
    game::SaveGameStruct& slot = game::getSaveStruct(1);
    ASSERT_TRUE(game::saveGame(slot));
    game::SaveGameStruct saved = slot;
    game::clearAllPersistentData();
    mud::SharedValue::resetTable();
    EXPECT_EQ(inv.getItemQuantity("boots"), 0);
    game::loadSavedGame(saved);
    EXPECT_EQ(inv.getItemQuantity("boots"), 1);
    EXPECT_EQ(inv.getComponentQuantity("sole"), 2);
    mud::closeLua();
    inv.init();
    mud::SharedValue::resetTable();
}

// Counts from data, a script or a save never go negative or overflow.
TEST(InventoryTest, BadCountsReadAsNoCount) {
    mud::initLua();
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "inventory = {"
                                "  hat = { pathname = 'models/hat', component1 = { name = 'felt',"
                                "    quantity = -3, hud_code = 2, save_after_pickup = 1 } },"
                                "  cog = { component2 = { name = 'tooth', quantity = 0/0,"
                                "    hud_code = 1, save_after_pickup = 1 } } }"),
              0);
    mud::SharedValue::resetTable();
    game::Inventory& inv = *game::Inventory::getGlobalInventory();
    inv.init();
    EXPECT_EQ(inv.getItemQuantity("hat"), 1) << "a quantity of 0 is owned at once";
    EXPECT_STREQ(inv.getItemModelPath("hat"), "models/hat");
    EXPECT_STREQ(inv.getParentItemName("tooth"), "cog");
    // The cog's table has no component1, but the index counts the entries found, so component2 is
    // index 0 and index 1 answers null.
    EXPECT_STREQ(inv.getComponentName("cog", 0), "tooth");
    EXPECT_EQ(inv.getComponentName("cog", 1), nullptr);
    EXPECT_EQ(inv.getNumComponentRequired("cog"), 1);
    EXPECT_EQ(inv.getHudCode("felt"), 2);
    EXPECT_EQ(inv.getHudCode("nothing"), 0);
    EXPECT_EQ(inv.getItemModelPath("nothing"), nullptr);

    game::gSaveInNextLevel = 0;
    game::InGame_HUD::make_Hud();
    // A counting mission of five: the counter shows how many are missing.
    game::InGame_HUD::getGlobalInGameHUD()->itemcounter_init(nullptr, "", 5);
    inv.collectComponent("tooth", 1);
    inv.collectComponent("tooth", 1);
    // Tooth and felt both carry save_after_pickup; tooth, with hud_code 1, goes to the counter (5
    // - 2 = 3 left) and the request stays 0, while felt, with hud_code 2, sets it to 1 further
    // down.
    EXPECT_EQ(game::gSaveInNextLevel, 0) << "counter components never ask for a save";
    ASSERT_NE(game::InGame_HUD::getGlobalInGameHUD()->getItemCounter(), nullptr);
    EXPECT_EQ(game::InGame_HUD::getGlobalInGameHUD()->getItemCounter()->getRemaining(), 3)
        << "the item counter shows it";
    game::InGame_HUD::delete_Hud();
    inv.collectComponent("felt", 1);
    EXPECT_EQ(game::gSaveInNextLevel, 1);
    game::gSaveInNextLevel = 0;

    // Dropping five with one held stops at 0 instead of reaching -4, and the shared value follows.
    inv.dropComponent("felt", 5);
    EXPECT_EQ(inv.getComponentQuantity("felt"), 0);
    EXPECT_EQ(state("component_felt"), 0.0f);
    inv.collectComponent("felt", -4);
    EXPECT_EQ(inv.getComponentQuantity("felt"), 0);

    // NaN, a negative number and a number too large for an int read as 0, and a fraction is cut
    // off, so 3.7 gives 3.
    const struct {
        float saved;
        int count;
    } cases[] = {{std::nanf(""), 0}, {-5.0f, 0}, {1e30f, 0}, {3.7f, 3}};
    for (const auto& c : cases) {
        // Written past collectComponent, so the count can change only through
        // updateFromGameStates.
        mud::SharedValue::findOrCreate("component_felt")->value = c.saved;
        inv.updateFromGameStates();
        EXPECT_EQ(inv.getComponentQuantity("felt"), c.count) << c.saved;
    }
    mud::closeLua();
    inv.init();
    mud::SharedValue::resetTable();
}

}  // namespace
