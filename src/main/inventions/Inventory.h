#pragma once

#include <map>
#include <string>
#include <vector>

namespace game {

// What the children have collected: components, which make up items; an
// item is owned once each of its components is collected in its quantity.
// The catalogue comes from the script table "inventory"; the counts live in
// the shared values "component_" + name, which the save game stores, and
// owned items are published as game-state values named after them.
//
// Collecting a counted component shows its count on the heads-up display;
// any other with a popup effect opens the pick-up popup on a game level,
// and asks for a save where the data say so.
class Inventory {
public:
    static Inventory* getGlobalInventory();

    // Reads the script table "inventory" (a missing table: empty), in
    // place of what was read before.
    void init();
    // Counts never go below 0.
    void collectComponent(const char* name, int count);
    void dropComponent(const char* name, int count);
    // Completes an item at once. Its shared values rise with the counts, so
    // an item given by a script comes back with a saved game.
    void acquireItem(const char* itemName);
    // 1 when owned, else 0 (and 0 for an unknown item).
    int getItemQuantity(const char* itemName) const;
    int getComponentQuantity(const char* name) const;
    // Lookups answer null or 0 for an unknown, null or empty name; the
    // strings live as long as the inventory.
    const char* getParentItemName(const char* componentName) const;
    const char* getItemModelPath(const char* itemName) const;
    const char* getComponentName(const char* itemName, unsigned int i) const;
    int getNumComponentRequired(const char* itemName) const;
    int getHudCode(const char* componentName) const;
    const char* getComponentNameByIndex(int index) const;
    const char* getItemNameByIndex(int index) const;
    // Adds delta to the component's shared value only.
    void updateComponentGamestate(const char* name, int delta) const;
    // Sets the game state of every owned item to 1.
    void setGameStates();
    // The counts from the shared values, after a save was loaded; a value
    // that is no count (NaN, negative) reads as 0.
    void updateFromGameStates();
    // Every count to 0.
    void reset();

private:
    struct InventoryComponent {
        std::string name;
        std::string pathname;  // the pick-up popup's effect
        int required = 0;
        int collected = 0;
        int hudCode = 0;  // 1 item counter, 2 ingredients, 3 inventions
        int saveAfterPickup = 0;
    };
    struct InventoryItem {
        std::string name;
        std::string pathname;  // the item's model
        std::vector<int> componentIndices;
    };
    static int addCount(int count, int delta);
    int findComponent(const char* name) const;
    int findItem(const char* name) const;

    std::vector<InventoryComponent> components;
    std::map<std::string, int> componentIndex;
    std::vector<InventoryItem> items;
    std::map<std::string, int> itemIndex;
};

// Acquires every invention at once.
void DebugToggleAllInventions(int value);

// Registers what this module adds to the game (its debug option).
void initInventionsModule();

}  // namespace game
