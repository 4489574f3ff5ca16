#include "main/inventions/Inventory.h"

#include <cstdio>

extern "C" {
#include <lua.h>
}

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"

namespace game {

namespace {

constexpr int kMaxComponents = 19;
constexpr size_t kNameLength = 29;

std::string sharedName(const std::string& component) {
    std::string s = "component_" + component;
    if (s.size() > mud::SharedValue::kMaxNameLength) s.resize(mud::SharedValue::kMaxNameLength);
    return s;
}

}  // namespace

Inventory* Inventory::getGlobalInventory() {
    static Inventory globalInventory;
    return &globalInventory;
}

void Inventory::init() {
    lua_State* L = g_LuaState;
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
                for (int n = 1; n <= kMaxComponents; ++n) {
                    char key[32];
                    std::snprintf(key, sizeof key, "component%d", n);
                    mud::ConfigTable c(itemTable, nullptr);
                    if (!c.findSubTable(key)) continue;
                    InventoryComponent comp;
                    const char* name = c.getString("name", "");
                    comp.name = name != nullptr ? name : "";
                    if (comp.name.size() > kNameLength) comp.name.resize(kNameLength);
                    comp.required =
                        int(c.getFloat("quantity", 0.0f, mud::kScriptIntMin, mud::kScriptIntMax));
                    components.push_back(comp);
                    const int index = int(components.size()) - 1;
                    componentIndex[comp.name] = index;
                    item.componentIndices.push_back(index);
                }
                items.push_back(item);
                itemIndex[itemName] = int(items.size()) - 1;
            }
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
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
        components[size_t(i)].collected += count;
        setGameStates();
    }
    if (name == nullptr || name[0] == '\0') return;
    mud::SharedValue* v = mud::SharedValue::findOrCreate(sharedName(name).c_str());
    v->value += float(count);
    if (v->hasListeners()) v->callListeners();
}

void Inventory::acquireItem(const char* itemName) {
    const int i = findItem(itemName);
    if (i < 0) return;
    for (int c : items[size_t(i)].componentIndices)
        components[size_t(c)].collected = components[size_t(c)].required;
    setGameStates();
}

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

void Inventory::setGameStates() {
    for (const auto& entry : itemIndex)
        if (getItemQuantity(entry.first.c_str()) == 1)
            mud::GameStateVar var(entry.first.c_str(), 1.0f);
}

void Inventory::updateFromGameStates() {
    for (InventoryComponent& c : components) {
        c.collected = 0;
        if (c.name.empty()) continue;
        if (mud::SharedValue* v = mud::SharedValue::find(sharedName(c.name).c_str()))
            c.collected = int(v->value);
    }
    setGameStates();
}

void Inventory::reset() {
    for (InventoryComponent& c : components) c.collected = 0;
}

}  // namespace game
