#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/script/ConfigTable.h"
#include "main/content/TandrelPlatform.h"

namespace game {

// One kind of breakable, an entry of the scripts' `breakables` table. The
// strings are the table's own and stay valid while `table` holds it.
struct BreakableData {
    static constexpr int kIgnoredTypes = 4;

    const char* fxBreakName = nullptr;
    const char* spawn = nullptr;
    int32_t hitpoints = 1;
    int32_t ignoreDamageType[kIgnoredTypes] = {0, 0, 0, 0};
    mud::ConfigTable table;
};

// A level object that takes damage and breaks ("luabreakable", marked
// "look_at_me"): its node's "tandrelBreakable" names its kind. Breaking
// plays the kind's break effect and its sound (the effect's name with
// "_sfx"), leaves the kind's "spawn" item and removes the platform (or
// asks the effect graph that holds it to wind down). Every message reaches
// the platform's node.
//
// Settled here:
// - A breakable breaks once: later damage, in the same tick or (inside an
//   effect graph, which is not deleted) ever after, is ignored.
// - A negative amount heals it while it is whole.
// - Kinds are read from string keys of the table short enough for their
//   path "breakables.K"; others are skipped with a message. Numbers pass
//   the script reader (finite, within int range) and are cut toward zero.
// - Both factories make their platforms on the init's allocator, which
//   the platform node releases them through.
class Breakable : public TandrelPlatform {
public:
    static constexpr int kMaxKindName = 29;
    static constexpr int kMaxPath = 99;

    // Reads the `breakables` table (kinds read before are replaced).
    static void init();
    // Deletes every kind.
    static void uninit();
    // The kind of a name cut to kMaxKindName characters, or null; a null
    // name looks up "".
    static BreakableData* find(const char* name);

    // "luabreakable" and "healthbreakable". None when "tandrelBreakable" is
    // empty; a plain platform when it names no kind.
    static mud::Platform* makePlatformHack(const mud::PlatformInit& init);
    static mud::Platform* makeShootableHack(const mud::PlatformInit& init);

    Breakable(const mud::PlatformInit& init, BreakableData* data);
    ~Breakable() override = default;

    void onMessage(const mud::Message& message) override;
    virtual bent::Vec3f getCellPos() const;
    virtual void onBreak();

    int32_t hitpointsLeft;
    BreakableData* kind;
    int32_t broken = 0;

private:
    void breakApart();
};

}  // namespace game
