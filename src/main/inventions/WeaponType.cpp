/*
 * Loads the weapon kinds from the script and keeps them in one process-wide list that find and get
 * search. init empties that list and fills it again, so a WeaponType pointer handed out earlier
 * dies with the reload, as it does on clear. The factory map is separate and survives both; init
 * copies the factory pointer out of it, so a factory has to be registered before init runs.
 */
#include "main/inventions/WeaponType.h"

#include <strings.h>

#include <map>
#include <memory>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "elem/bent/memory/Heap.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"

namespace game {

namespace {

std::vector<std::unique_ptr<WeaponType>>& allWeapons() {
    static std::vector<std::unique_ptr<WeaponType>> list;
    return list;
}

// Built on the first call, so a registration made from another file's static initialiser finds a
// constructed map.
std::map<std::string, WeaponType::Factory>& weaponFactories() {
    static std::map<std::string, WeaponType::Factory> map;
    return map;
}

std::string text(const mud::ConfigTable& t, const char* key) {
    const char* v = t.getString(key, nullptr);
    return v != nullptr ? v : "";
}

}  // namespace

void WeaponType::init() {
    clear();
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    const std::vector<std::string> names = mud::scriptRecordNames(L, "weapon", "type");
    bent::ScopedCurrentHeap system(-2);
    for (const std::string& n : names) {
        lua_getglobal(L, "weapon");
        lua_getfield(L, -1, "type");
        lua_getfield(L, -1, n.c_str());
        // The stack holds weapon, type and the record; the two removes take out type, then weapon,
        // and leave the record on top.
        lua_remove(L, -2);
        lua_remove(L, -2);
        mud::ConfigTable t(L, 1);
        auto w = std::make_unique<WeaponType>();
        w->name = n;
        w->iconTexture = text(t, "iconTexture");
        w->body = text(t, "body");
        w->ammo = text(t, "ammo");
        w->wallHit = text(t, "wallhit");
        w->targetHit = text(t, "targethit");
        w->muzzle = text(t, "muzzle");
        // counts and ticks: 0 .. 1e6; speeds, ranges: 0 .. 1e5; seconds: 0 .. 600
        w->carouselIndex = int(t.getFloat("carouselIndex", 0.0f, 0.0f, 1.0e6f));
        w->speed = t.getFloat("speed", 20.0f, 0.0f, 1.0e5f);
        w->gravity = t.getBool("gravity", false);
        w->range = t.getFloat("range", 25.0f, 0.0f, 1.0e5f);
        w->refireDelay = int(t.getFloat("refireDelay", 30.0f, 0.0f, 1.0e6f));
        w->muzzleDelay = t.getFloat("muzzleDelay", 0.0f, 0.0f, 600.0f);
        w->blastRadius = t.getFloat("blastRadius", 0.0f, 0.0f, 1.0e5f);
        w->energyUse = int(t.getFloat("energyUse", 20.0f, 0.0f, 1.0e6f));
        const std::string behaviour = t.getString("behavior", "default");
        auto f = weaponFactories().find(behaviour);
        // A behaviour name that nobody registered leaves a null factory.
        w->behavior = f != weaponFactories().end() ? f->second : nullptr;
        // Speed and range must be read by now. The defaults of 20 and 25 give 25 / 20 * 10 = 12.5;
        // without gravity launch stays 0.
        if (w->gravity) w->launch = w->speed > 0.0f ? w->range / w->speed * 10.0f : 0.0f;
        allWeapons().push_back(std::move(w));
    }
}

WeaponType* WeaponType::find(const char* name) {
    if (name == nullptr) return nullptr;
    for (auto& w : allWeapons())
        if (strcasecmp(w->name.c_str(), name) == 0) return w.get();
    return nullptr;
}

int WeaponType::numTypes() { return int(allWeapons().size()); }

WeaponType* WeaponType::get(int index) {
    return index >= 0 && index < numTypes() ? allWeapons()[size_t(index)].get() : nullptr;
}

void WeaponType::registerWeaponFactory(const char* name, Factory make) {
    if (name == nullptr) return;
    bent::ScopedCurrentHeap system(-2);
    // A second registration under the same name replaces the first, but only for types loaded
    // afterwards.
    weaponFactories()[name] = make;
}

void WeaponType::clear() { allWeapons().clear(); }

}  // namespace game
