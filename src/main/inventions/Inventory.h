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
// The least the save game and the scripts rely on: the catalogue, the
// counts, owning, and reloading the counts after a load. The heads-up
// display's counters and pick-up popups on collection are not built.
class Inventory {
public:
    static Inventory* getGlobalInventory();

    // Reads the script table "inventory" (a missing table: empty), in
    // place of what was read before.
    void init();
    void collectComponent(const char* name, int count);
    // Completes an item at once (its counts; the shared values stay).
    void acquireItem(const char* itemName);
    // 1 when owned, else 0 (and 0 for an unknown item).
    int getItemQuantity(const char* itemName) const;
    int getComponentQuantity(const char* name) const;
    // Sets the game state of every owned item to 1.
    void setGameStates();
    // The counts from the shared values, after a save was loaded.
    void updateFromGameStates();
    // Every count to 0.
    void reset();

private:
    struct InventoryComponent {
        std::string name;
        int required = 0;
        int collected = 0;
    };
    struct InventoryItem {
        std::string name;
        std::vector<int> componentIndices;
    };
    int findComponent(const char* name) const;
    int findItem(const char* name) const;

    std::vector<InventoryComponent> components;
    std::map<std::string, int> componentIndex;
    std::vector<InventoryItem> items;
    std::map<std::string, int> itemIndex;
};

}  // namespace game
