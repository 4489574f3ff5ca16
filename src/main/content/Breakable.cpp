/*
 * Reads the breakable kinds from the Lua scripts, builds level platforms for them and breaks those
 * platforms when damage uses up their hitpoints. init() fills one map by name, and the factories
 * look a node's kind up there and hand the platform a bare pointer to it. From then on onMessage()
 * subtracts damage, and breakApart() runs the effects, the onBreak() hook and the removal. Since
 * platforms keep that pointer, the kinds must outlive them: init() replaces and uninit() deletes
 * the entries.
 */
#include "main/content/Breakable.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/script/LuaState.h"
#include "elem/resdata/CellSet.h"
#include "main/content/ShootableHealth.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Item.h"
#include "main/shell/ShellUtilities.h"
#include "platform/os/OS.h"

#include <lua.h>

namespace game {

namespace {

using KindMap = std::unordered_map<std::string, BreakableData*>;

KindMap& kinds() {
    // Never destroyed: kinds may be asked for during static destruction.
    static KindMap* map = [] {
        bent::ScopedCurrentHeap system(-2);
        return new KindMap();
    }();
    return *map;
}

// Storing and finding both cut the name here, so a long name still matches itself; two names alike
// in their first 29 characters share one slot, and the one read later wins.
std::string cutKind(const char* name) {
    std::string s(name != nullptr ? name : "");
    if (s.size() > static_cast<size_t>(Breakable::kMaxKindName)) s.resize(Breakable::kMaxKindName);
    return s;
}

int32_t wholeNumber(const mud::ConfigTable& t, const char* key, int32_t def) {
    // The bounds of 1e9 lie inside int32_t's range of about 2.1e9, so the cast can't overflow.
    return static_cast<int32_t>(t.getFloat(key, static_cast<float>(def), -1e9f, 1e9f));
}

BreakableData* readKind(const char* path) {
    BreakableData* d;
    {
        bent::ScopedCurrentHeap system(-2);
        d = new BreakableData();
    }
    // Outside the heap scope above, which covers just the new object.
    d->table.findTable(path);
    d->fxBreakName = d->table.getString("fxBreakName", nullptr);
    d->spawn = d->table.getString("spawn", nullptr);
    d->hitpoints = wholeNumber(d->table, "hitpoints", 1);
    for (int i = 0; i < BreakableData::kIgnoredTypes; ++i) {
        char key[24];
        std::snprintf(key, sizeof key, "ignoreDamageType%d", i + 1);
        d->ignoreDamageType[i] = wholeNumber(d->table, key, 0);
    }
    return d;
}

// On the init's allocator, which the platform node releases it through.
template <class T>
mud::Platform* makeOn(const mud::PlatformInit& init, BreakableData* kind) {
    // Raw memory and placement new keep the object on that allocator; a failed allocation yields
    // null and no constructor runs.
    void* p = init.allocator->allocate(sizeof(T));
    return p != nullptr ? new (p) T(init, kind) : nullptr;
}

// The node a platform is made for (platform nodes hand themselves in).
mud::Node* ownerOf(const mud::PlatformInit& init) {
    return init.handler != nullptr ? static_cast<mud::PlatformNode*>(init.handler) : nullptr;
}

// Steps shared by the two kinds: the node's kind, or why there is none.
// Null with *make false: no platform at all.
BreakableData* kindFor(const mud::PlatformInit& init, bool* make) {
    mud::Node* node = ownerOf(init);
    const char* name = node != nullptr ? node->getCustomStringAttr("tandrelBreakable") : nullptr;
    *make = true;
    if (name != nullptr && name[0] == '\0') {
        OSReport("%s \"%s\": an empty \"tandrelBreakable\"; no platform\n",
                 init.typeName != nullptr ? init.typeName : "", node->name());
        *make = false;
        return nullptr;
    }
    BreakableData* kind = Breakable::find(name);
    if (kind == nullptr)
        OSReport("%s \"%s\": no breakables entry \"%s\"; it does not break\n",
                 init.typeName != nullptr ? init.typeName : "", node != nullptr ? node->name() : "",
                 name != nullptr ? name : "");
    // Null here still leaves *make true, which tells the factories to build a plain platform
    // instead of none.
    return kind;
}

}  // namespace

void Breakable::init() {
    lua_State* L = g_LuaState;
    if (L == nullptr) return;
    const int top = lua_gettop(L);
    lua_getglobal(L, "breakables");
    if (lua_type(L, -1) == LUA_TTABLE) {
        // nil starts the walk; each lua_next replaces the key with the next pair, so the value
        // alone is popped at the end of a round.
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // A number key read as a string would change under the walk.
            const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
            char path[kMaxPath + 1];
            // snprintf returns the length it wanted, so n above 99 means a cut path; the prefix
            // takes 11 characters, which leaves 88 for the key.
            const int n =
                key != nullptr ? std::snprintf(path, sizeof path, "breakables.%s", key) : -1;
            if (n < 0 || n > kMaxPath) {
                OSReport("breakables: an entry whose key is %s is skipped\n",
                         key != nullptr ? "too long" : "not a name");
            } else {
                BreakableData*& slot = kinds()[cutKind(key)];
                delete slot;
                slot = readKind(path);
            }
            lua_pop(L, 1);
        }
    }
    // Drops the table, or whatever else the global held, and leaves the stack as it was found.
    lua_settop(L, top);
}

void Breakable::uninit() {
    for (auto& entry : kinds()) delete entry.second;
    kinds().clear();
}

BreakableData* Breakable::find(const char* name) {
    auto it = kinds().find(cutKind(name));
    return it == kinds().end() ? nullptr : it->second;
}

mud::Platform* Breakable::makePlatformHack(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    bool make;
    BreakableData* kind = kindFor(init, &make);
    if (!make) return nullptr;
    mud::Platform* p = kind != nullptr ? makeOn<Breakable>(init, kind)
                                       : bent::newObj<TandrelPlatform>(*init.allocator, init);
    if (p != nullptr) p->setFeatures(p->getFeatures() | FEATURE_LOOK_AT_ME);
    return p;
}

mud::Platform* Breakable::makeShootableHack(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    bool make;
    BreakableData* kind = kindFor(init, &make);
    if (!make) return nullptr;
    if (kind != nullptr) return makeOn<ShootableHealth>(init, kind);
    return bent::newObj<TandrelPlatform>(*init.allocator, init);
}

Breakable::Breakable(const mud::PlatformInit& init, BreakableData* data)
    : TandrelPlatform(init), hitpointsLeft(data != nullptr ? data->hitpoints : 1), kind(data) {}

bent::Vec3f Breakable::getCellPos() const { return xform.getTranslation(); }

void Breakable::onMessage(const mud::Message& message) {
    if (message.type == TandrelDamageMessage::kType && broken == 0) {
        const TandrelDamageMessage& d = message.as<TandrelDamageMessage>();
        bool ignored = false;
        for (int i = 0; i < BreakableData::kIgnoredTypes && kind != nullptr; ++i) {
            const int t = kind->ignoreDamageType[i];
            // Zero never matches: it marks an unused slot, and damage of type 0 always counts.
            // With slots {3, 0, 0, 0}, type 3 is ignored and types 0 and 5 hurt.
            ignored = ignored || (d.damageType != 0 && t != 0 && t == d.damageType);
        }
        if (!ignored) hitpointsLeft -= d.amount;
        // Tested even after an ignored hit, so a kind whose hitpoints start at 0 or below breaks
        // at the first damage message of whatever type.
        if (hitpointsLeft <= 0) breakApart();
    }
    mud::Platform::onMessage(message);
}

void Breakable::breakApart() {
    // Set before anything else so that damage sent while the effect, the item or the removal runs
    // can't break it a second time.
    broken = 1;
    const char* fx = kind != nullptr ? kind->fxBreakName : nullptr;
    if (fx != nullptr && fx[0] != '\0') {
        twig::CellSet cells;
        if (getThingCell() != nullptr) cells.add(getCellId());
        mud::EffectHandle effect;
        effect.init(fx, cells, 0, nullptr, &xform, -1);
        bent::PathString sound;
        sound.printf("%s_sfx", fx);
        playSound(sound.c_str(), getCellPos(), true);
    }
    // Runs before the removal because it still needs this platform's cell, position and
    // orientation.
    onBreak();
    mud::Node* node = owner();
    mud::EffectGraph* graph =
        node != nullptr && node->graph != nullptr ? node->graph->isEffectGraph() : nullptr;
    if (graph != nullptr)
        graph->stop(false);
    else
        destroyThing();
}

void Breakable::onBreak() {
    if (kind == nullptr || kind->spawn == nullptr) return;
    createItem(getCellPos(), getThingCell(), getOrient(), kind->spawn, -1);
}

}  // namespace game
