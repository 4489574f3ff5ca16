#include "main/inventions/Inventory.h"

#include <gtest/gtest.h>

#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/LuaState.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/SaveGame.h"

namespace {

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
    EXPECT_EQ(inv.getItemQuantity("jumper"), 0);
    inv.collectComponent("strap", 1);
    EXPECT_EQ(inv.getItemQuantity("jumper"), 1);
    EXPECT_EQ(state("jumper"), 1.0f);
    EXPECT_EQ(state("component_spring"), 2.0f);
    EXPECT_EQ(inv.getComponentQuantity("ignored"), 0);

    game::gameSaveFile.clear();
    game::SaveGameStruct& slot = game::getSaveStruct(1);
    ASSERT_TRUE(game::saveGame(slot));
    game::SaveGameStruct saved = slot;

    // A new game clears the slot and the counts.
    game::clearAllPersistentData();
    mud::SharedValue::resetTable();
    EXPECT_FALSE(slot.isUsed());
    EXPECT_EQ(slot.gameStates()[0], 0);
    EXPECT_EQ(inv.getComponentQuantity("spring"), 0);
    EXPECT_EQ(inv.getItemQuantity("jumper"), 0);

    game::loadSavedGame(saved);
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

}  // namespace
