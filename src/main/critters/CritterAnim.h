#pragma once

#include <cstdint>

namespace game {

// One animation name of the registry. Ids are indices into the registry
// and the same for every species; entries may move when names are added,
// so a pointer to one is used at once and never kept.
struct CritterAnimInfo {
    char name[32];
    // Id of the first animation of the cycle group, -1 for none.
    int32_t cycleGroup;
    uint32_t groupFlags;
};

// Group flag bits of CritterAnimInfo::groupFlags.
enum CritterAnimGroup : uint32_t {
    ANIMGROUP_ATTACK = 0x1,
    ANIMGROUP_IDLE = 0x2,
    ANIMGROUP_HOLDING = 0x4,
    ANIMGROUP_STILTS = 0x8,
    ANIMGROUP_RUN = 0x10,
    ANIMGROUP_WALK = 0x20,
    ANIMGROUP_MAIN_IDLE = 0x40,
    ANIMGROUP_JUMP = 0x80,
    ANIMGROUP_LAND = 0x100,
    ANIMGROUP_OUCH = 0x200,
    ANIMGROUP_FALL = 0x400,
    ANIMGROUP_IDLE_RESET = 0x800,
    ANIMGROUP_AIM_DOWN = 0x1000,
    ANIMGROUP_DROPPING = 0x2000,
    ANIMGROUP_HIT = 0x4000,
    ANIMGROUP_FIDGET = 0x8000,
    ANIMGROUP_STRAFE_FORWARD = 0x20000,
    ANIMGROUP_STRAFE_BACK = 0x40000,
    ANIMGROUP_STRAFE_LEFT = 0x80000,
    ANIMGROUP_STRAFE_RIGHT = 0x100000,
    ANIMGROUP_STRAFE = 0x200000,
    ANIMGROUP_SKID = 0x400000,
    ANIMGROUP_CAUGHT = 0x800000,
    ANIMGROUP_JOG = 0x1000000,
    ANIMGROUP_STANDING_START = 0x80000000u,
};

// The animation registry: names to small ids shared by every species. Ids
// 0 to 205 are built in (code names many of them by number); later names
// get the next ids and are never removed. Ids are not meant to size fixed
// arrays: the registry grows with every new name a script or species asks
// for, up to kMaxAnims, past which the game stops with a fatal error.
class critteranim {
public:
    static constexpr int kBuiltInAnims = 206;
    static constexpr int kMaxAnims = 4096;

    // Fills the registry from the built-in table; again: starts over.
    static void setupDefaultInfo();
    // Exact, case-sensitive; -1 when absent or for a null name.
    static int find(const char* name);
    // A new name is stored cut to 31 characters but found by its full
    // name; a null or empty name gives -1 and adds nothing. The group and
    // flags of a name already held are left as they are.
    static int findOrAdd(const char* name, int cycleGroup, unsigned int groupFlags);
    static int total();
    // Null outside 0 .. total() - 1: -1 and other ids from data mean "no
    // animation" to every caller.
    static CritterAnimInfo* info(int id);
    // The registry name of an id, null outside the registry.
    static const char* name(int id);
};

}  // namespace game
