/*
 * Counts the components the player has picked up and works out which items they complete. init
 * reads both from the script's "inventory" table into vectors, and two maps turn names into
 * indices. Each pickup or drop changes the count here and then a shared value named after the
 * component; when a game is loaded, the hook set in init rebuilds the counts from those shared
 * values. Complete items are announced through a game-state variable with the item's name and the
 * value 1.
 */
#include "main/inventions/Inventory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

extern "C" {
#include <lua.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"
#include "main/critters/LevelHooks.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/SaveGame.h"
#include "main/shell/HudNotices.h"

namespace game {

namespace {

constexpr int kMaxComponents = 19;
// Names are cut to this length when loaded and again when looked up, so a longer name still finds
// its entry. Two names that share their first 29 characters would be taken as one.
constexpr size_t kNameLength = 29;

std::string sharedName(const std::string& component) {
    std::string s = "component_" + component;
    // The "component_" prefix uses up ten characters of the limit. Reading and writing both go
    // through this function, so a cut name stays the same on both sides.
    if (s.size() > mud::SharedValue::kMaxNameLength) s.resize(mud::SharedValue::kMaxNameLength);
    return s;
}

}  // namespace

Inventory* Inventory::getGlobalInventory() {
    static Inventory globalInventory;
    return &globalInventory;
}

void Inventory::init() {
    // Set before the early return below, so the hook is in place even without a script state.
    game::setGameLoadedHook([] { Inventory::getGlobalInventory()->updateFromGameStates(); });
    lua_State* L = g_LuaState;
    // Emptied first, so a second init does not add to the old lists, and one without a script
    // state leaves the inventory empty.
    components.clear();
    componentIndex.clear();
    items.clear();
    itemIndex.clear();
    if (L == nullptr) return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "inventory");
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // Only string keys name items; lua_tostring on a number key
            // would change the key under lua_next.
            if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) {
                std::string itemName = lua_tostring(L, -2);
                if (itemName.size() > kNameLength) itemName.resize(kNameLength);
                InventoryItem item;
                item.name = itemName;
                lua_pushvalue(L, -1);
                mud::ConfigTable itemTable(L, 1);
                item.pathname = itemTable.getString("pathname", "");
                for (int n = 1; n <= kMaxComponents; ++n) {
                    char key[32];
                    std::snprintf(key, sizeof key, "component%d", n);
                    mud::ConfigTable c(itemTable, nullptr);
                    // A gap in the numbering is skipped and does not end the list: component1 and
                    // component3 load as two components.
                    if (!c.findSubTable(key)) continue;
                    InventoryComponent comp;
                    const char* name = c.getString("name", "");
                    comp.name = name != nullptr ? name : "";
                    if (comp.name.size() > kNameLength) comp.name.resize(kNameLength);
                    // quantity: a count, 0 .. INT_MAX (a negative one would own
                    // the item from the start)
                    comp.required = int(c.getFloat("quantity", 0.0f, 0.0f, mud::kScriptIntMax));
                    comp.pathname = c.getString("pathname", "");
                    comp.hudCode =
                        int(c.getFloat("hud_code", 0.0f, mud::kScriptIntMin, mud::kScriptIntMax));
                    comp.saveAfterPickup = c.getFloat("save_after_pickup", 0.0f) > 0.0f ? 1 : 0;
                    components.push_back(comp);
                    const int index = int(components.size()) - 1;
                    componentIndex[comp.name] = index;
                    item.componentIndices.push_back(index);
                }
                items.push_back(item);
                itemIndex[itemName] = int(items.size()) - 1;
            }
            // Removes the value but leaves the key, which lua_next needs to find the next entry.
            lua_pop(L, 1);
        }
    }
    // Drops whatever the walk left on the stack, whether or not the table was found.
    lua_settop(L, top);
}

int Inventory::addCount(int count, int delta) {
    // Added in a wider type so the sum cannot overflow before it is limited: INT_MAX plus 1 stays
    // INT_MAX, and 2 minus 5 gives 0.
    const long long sum = static_cast<long long>(count) + delta;
    return sum < 0 ? 0 : sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

int Inventory::findComponent(const char* name) const {
    if (name == nullptr || name[0] == '\0') return -1;
    auto it = componentIndex.find(std::string(name).substr(0, kNameLength));
    return it != componentIndex.end() ? it->second : -1;
}

int Inventory::findItem(const char* name) const {
    if (name == nullptr || name[0] == '\0') return -1;
    auto it = itemIndex.find(std::string(name).substr(0, kNameLength));
    return it != itemIndex.end() ? it->second : -1;
}

void Inventory::collectComponent(const char* name, int count) {
    const int i = findComponent(name);
    if (i >= 0) {
        InventoryComponent& c = components[size_t(i)];
        c.collected = addCount(c.collected, count);
        // Comes before the shared value changes, so listeners called from there already find the
        // new count and item states.
        setGameStates();
    }
    // Runs for a name the table does not list too, so such pickups are still counted in their
    // shared value.
    updateComponentGamestate(name, count);
    if (i < 0) return;
    const InventoryComponent& c = components[size_t(i)];
    // A component with this code updates the counter and stops here, with no pickup menu and no
    // save request.
    if (c.hudCode == 1) {
        if (HudNotices* hud = HudNotices::current()) hud->itemcounter_update(c.collected);
        return;
    }
    if (!c.pathname.empty()) runninglevel::activatePickupMenu(c.pathname.c_str(), c.name.c_str());
    if (c.saveAfterPickup != 0) gSaveInNextLevel = 1;
}

void Inventory::dropComponent(const char* name, int count) {
    const int i = findComponent(name);
    if (i >= 0) {
        InventoryComponent& c = components[size_t(i)];
        c.collected = addCount(c.collected, -count);
        setGameStates();
    }
    updateComponentGamestate(name, -count);
}

void Inventory::updateComponentGamestate(const char* name, int delta) const {
    if (name == nullptr || name[0] == '\0') return;
    mud::SharedValue* v = mud::SharedValue::findOrCreate(sharedName(name).c_str());
    // Held at 0 like the count itself, so dropping more than is held leaves no debt for the next
    // pickup.
    v->value = std::max(0.0f, v->value + float(delta));
    if (v->hasListeners()) v->callListeners();
}

void Inventory::acquireItem(const char* itemName) {
    const int i = findItem(itemName);
    if (i < 0) return;
    for (int index : items[size_t(i)].componentIndices) {
        InventoryComponent& c = components[size_t(index)];
        // With 3 required and 1 collected, 2 are missing, and the shared value goes up by those 2.
        // Unlike collectComponent, this opens no menu and asks for no save.
        const int missing = c.required - c.collected;
        c.collected = c.required;
        // The count lives on through the shared value only.
        if (missing > 0) updateComponentGamestate(c.name.c_str(), missing);
    }
    setGameStates();
}

// Answers owned or not, as 1 or 0, and not how many. One component short of its required count
// makes it 0; an item without components is owned from the start.
int Inventory::getItemQuantity(const char* itemName) const {
    const int i = findItem(itemName);
    if (i < 0) return 0;
    for (int c : items[size_t(i)].componentIndices)
        if (components[size_t(c)].collected < components[size_t(c)].required) return 0;
    return 1;
}

int Inventory::getComponentQuantity(const char* name) const {
    const int i = findComponent(name);
    return i >= 0 ? components[size_t(i)].collected : 0;
}

// Items still incomplete are passed over, not written as 0.
void Inventory::setGameStates() {
    for (const auto& entry : itemIndex)
        if (getItemQuantity(entry.first.c_str()) == 1)
            mud::GameStateVar var(entry.first.c_str(), 1.0f);
}

void Inventory::updateFromGameStates() {
    for (InventoryComponent& c : components) {
        // Zeroed first, so a component without a shared value does not keep its count from the
        // game played before. The lookup uses find, so loading creates no new values. A stored 2.7
        // counts as 2.
        c.collected = 0;
        if (c.name.empty()) continue;
        // From a save file: finite, 0 .. INT_MAX, else no count.
        if (mud::SharedValue* v = mud::SharedValue::find(sharedName(c.name).c_str()))
            c.collected =
                int(mud::checkedFloat(std::trunc(v->value), 0.0f, 0.0f, mud::kScriptIntMax));
    }
    setGameStates();
}

// Clears the counts alone; the shared values keep theirs, and updateFromGameStates would bring
// them back.
void Inventory::reset() {
    for (InventoryComponent& c : components) c.collected = 0;
}

// When several items use the component, the first one loaded is returned. The pointer belongs to
// the name map and holds until init runs again.
const char* Inventory::getParentItemName(const char* componentName) const {
    const int c = findComponent(componentName);
    if (c < 0) return nullptr;
    for (size_t i = 0; i < items.size(); ++i)
        for (int index : items[i].componentIndices)
            if (index == c) return getItemNameByIndex(int(i));
    return nullptr;
}

const char* Inventory::getItemModelPath(const char* itemName) const {
    const int i = findItem(itemName);
    return i >= 0 ? items[size_t(i)].pathname.c_str() : nullptr;
}

// n starts at 0, while the script's keys start at component1, and it counts loaded components, so
// gaps in the script's numbering do not show.
const char* Inventory::getComponentName(const char* itemName, unsigned int n) const {
    const int i = findItem(itemName);
    if (i < 0 || n >= items[size_t(i)].componentIndices.size()) return nullptr;
    return getComponentNameByIndex(items[size_t(i)].componentIndices[n]);
}

// Counts kinds and not pieces: an item that needs 3 of one component and 2 of another gives 2.
int Inventory::getNumComponentRequired(const char* itemName) const {
    const int i = findItem(itemName);
    return i >= 0 ? int(items[size_t(i)].componentIndices.size()) : 0;
}

int Inventory::getHudCode(const char* componentName) const {
    const int i = findComponent(componentName);
    return i >= 0 ? components[size_t(i)].hudCode : 0;
}

const char* Inventory::getComponentNameByIndex(int index) const {
    // Searches the map by value, so an index whose name a later entry has taken over gives null.
    for (const auto& entry : componentIndex)
        if (entry.second == index) return entry.first.c_str();
    return nullptr;
}

const char* Inventory::getItemNameByIndex(int index) const {
    for (const auto& entry : itemIndex)
        if (entry.second == index) return entry.first.c_str();
    return nullptr;
}

void DebugToggleAllInventions(int value) {
    // Any value above 0 grants everything, and 0 takes nothing back.
    if (value <= 0) return;
    Inventory* inv = Inventory::getGlobalInventory();
    for (const char* item : {"bopper", "jumper", "inhaler", "boots", "popper", "shoes", "umbrella"})
        inv->acquireItem(item);
    for (const char* state : {"bopper_equipped", "inhaler_equipped", "popper_equipped"})
        mud::GameStateVar var(state, 1.0f);
}

void initInventionsModule() {
    // The option's record lives in the registry; the declaration need not.
    bent::DebugOption("acquire/get all inventions", 0, 0, 2, DebugToggleAllInventions);
}

}  // namespace game
