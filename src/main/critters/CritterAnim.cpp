/*
 * Keeps one program-wide table of animation names, where an animation's id is its position in a
 * vector and a hash map leads from name to id. setupDefaultInfo must run first: it loads the
 * built-in rows in order, so that row 0 becomes id 0 and the fixed ids hold. Later names go
 * through findOrAdd, which looks a name up and appends it only when absent. Both paths end in
 * append, which keeps vector and map in step. Lookups by id are plain bounds-checked indexing.
 */
#include "main/critters/CritterAnim.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"

namespace game {

namespace {

// One row of the built-in table. A row carries no id of its own: its position is the id, so a row
// put in or taken out anywhere but at the end shifts every id after it, including those written in
// the group column.
struct BuiltInAnim {
    const char* name;
    // Row number of the group's first animation, written by hand. "walk" is row 38 and carries 38,
    // and so do "run" and "jumpland" further down; "jumpland_standing" is row 47 and begins a
    // group of its own.
    int group;
    // CritterAnimGroup bits or-ed together. For "jump_down_holding", 0x2084 is DROPPING 0x2000,
    // JUMP 0x80 and HOLDING 0x4.
    uint32_t flags;
};

// clang-format off
const BuiltInAnim kBuiltIn[] = {
    {"initial", -1, 0x0},
    {"idle_pimmet", -1, 0x2},
    {"idle", -1, 0x42},
    {"idle_1", -1, 0x2},
    {"idle_2", -1, 0x2},
    {"idle_3", -1, 0x2},
    {"idle_4", -1, 0x2},
    {"idle_5", -1, 0x2},
    {"idle_6", -1, 0x2},
    {"idle_active_1", -1, 0x42},
    {"idle_holding_1", -1, 0x46},
    {"idle_holding_2", -1, 0x46},
    {"fidget", -1, 0x8000},
    {"fidget_1", -1, 0x8000},
    {"fidget_2", -1, 0x8000},
    {"fidget_3", -1, 0x8000},
    {"fidget_4", -1, 0x8000},
    {"fidget_5", -1, 0x8000},
    {"fidget_6", -1, 0x8000},
    {"fidget_7", -1, 0x8000},
    {"fidget_8", -1, 0x8000},
    {"fidget_9", -1, 0x8000},
    {"fidget_10", -1, 0x8000},
    {"fidget_11", -1, 0x8000},
    {"fidget_12", -1, 0x8000},
    {"fidget_13", -1, 0x8000},
    {"fidget_14", -1, 0x8000},
    {"fidget_15", -1, 0x8000},
    {"idle_reset", -1, 0x802},
    {"idle_reset_1", -1, 0x802},
    {"idle_reset_2", -1, 0x802},
    {"idle_reset_3", -1, 0x802},
    {"idle_reset_holding", -1, 0x806},
    {"idle_reset_holding_1", -1, 0x806},
    {"idle_reset_holding_2", -1, 0x806},
    {"idle_reset_holding_3", -1, 0x806},
    {"stuck_idle", -1, 0x2},
    {"stuck_jump", -1, 0x2000},
    {"walk", 38, 0x20},
    {"walk_holding", 38, 0x24},
    {"run", 38, 0x10},
    {"run_holding", 38, 0x14},
    {"jog", 38, 0x1000000},
    {"jog_holding", 38, 0x1000004},
    {"stalk", 38, 0x10},
    {"run_pivot", 38, 0x80000010},
    {"jumpland", 38, 0x100},
    {"jumpland_standing", 47, 0x100},
    {"jumpland_holding", 38, 0x104},
    {"jumpland_standing_holding", 47, 0x104},
    {"slide", -1, 0x0},
    {"slide_jump", -1, 0x0},
    {"slide_jump_down", -1, 0x0},
    {"slide_jumpland", -1, 0x0},
    {"walk_backwards", 54, 0x20},
    {"run_backwards", 54, 0x20},
    {"fly_1", 38, 0x20},
    {"activate_push", 57, 0x20},
    {"push_start", 57, 0x20},
    {"push", 57, 0x20},
    {"push_finish", 57, 0x20},
    {"push_idle", 57, 0x20},
    {"push_anim_reset", 57, 0x20},
    {"idle_quessa", -1, 0x0},
    {"skid", -1, 0x400000},
    {"skid_holding", -1, 0x400004},
    {"turn", -1, 0x20},
    {"wakeup", -1, 0x0},
    {"gloating", -1, 0x0},
    {"activate", -1, 0x0},
    {"deactivate", -1, 0x0},
    {"jump", 71, 0x80},
    {"jump_standing", 71, 0x80000080},
    {"jump_holding", 71, 0x84},
    {"jump_standing_holding", 71, 0x80000084},
    {"jump_2", 71, 0x80},
    {"jump_down", 71, 0x2080},
    {"jump_down_holding", 71, 0x2084},
    {"fall", -1, 0x400},
    {"fall_ouch", -1, 0x600},
    {"fall_attack", -1, 0x401},
    {"fall_big", -1, 0x400},
    {"hover", -1, 0x400},
    {"die", -1, 0x0},
    {"die_1", -1, 0x0},
    {"die_2", -1, 0x0},
    {"die_3", -1, 0x0},
    {"run_begin", -1, 0x0},
    {"run_end", -1, 0x0},
    {"sidestep_left", -1, 0x20},
    {"sidestep_right", -1, 0x20},
    {"ball", -1, 0x0},
    {"ouch", -1, 0x200},
    {"ouch_holding", -1, 0x204},
    {"stilt_ouch", -1, 0x208},
    {"ouch_2", -1, 0x4200},
    {"ouch_2_holding", -1, 0x4204},
    {"caught", -1, 0x800000},
    {"caught_holding", -1, 0x800004},
    {"shoot", -1, 0x1},
    {"attack", -1, 0x1},
    {"attack_1", -1, 0x1},
    {"attack_2", -1, 0x1},
    {"attack_3", -1, 0x1},
    {"attack_4", -1, 0x1},
    {"attack_5", -1, 0x1},
    {"attack_left", -1, 0x1},
    {"attack_middle", -1, 0x1},
    {"attack_right", -1, 0x1},
    {"attack_1_stilts", -1, 0x9},
    {"attack_2_stilts", -1, 0x9},
    {"use", 111, 0x0},
    {"strafe_left", 112, 0x280000},
    {"strafe_right", 113, 0x300000},
    {"strafe_forward", 114, 0x220000},
    {"strafe_back", 115, 0x240000},
    {"strafe_idle", 116, 0x200002},
    {"strafe_idle_down", 117, 0x201002},
    {"strafe_left_down", 118, 0x281000},
    {"strafe_right_down", 119, 0x301000},
    {"ascend", -1, 0x0},
    {"descend", -1, 0x0},
    {"detect", -1, 0x0},
    {"attack_windup", -1, 0x0},
    {"defeat", -1, 0x0},
    {"hit_flight", -1, 0x4000},
    {"hit_flight_idle", -1, 0x4000},
    {"hit_wall", -1, 0x4000},
    {"hit_slump", -1, 0x4000},
    {"hit_slump_idle", -1, 0x4000},
    {"hit_getup", -1, 0x4000},
    {"up_stilts", -1, 0x8},
    {"up_stilts_holding", -1, 0xc},
    {"down_stilts", -1, 0x8},
    {"down_stilts_holding", -1, 0xc},
    {"walk_stilts", 135, 0x28},
    {"walk_stilts_holding", 135, 0x2c},
    {"idle_stilts", 137, 0xa},
    {"idle_holding_stilts", 137, 0xe},
    {"stilt_idle", -1, 0x8},
    {"stilt_idle_reset_left", -1, 0x8},
    {"stilt_idle_reset_right", -1, 0x8},
    {"stilt_step_left", -1, 0x8},
    {"stilt_step_right", -1, 0x8},
    {"stilt_step_back_left", -1, 0x8},
    {"stilt_step_back_right", -1, 0x8},
    {"stilt_activate", -1, 0x8},
    {"stilt_deactivate", -1, 0x8},
    {"stilt_ouch", -1, 0x8},
    {"turn_left", -1, 0x0},
    {"turn_right", -1, 0x0},
    {"turn_180", -1, 0x0},
    {"open_low", -1, 0x0},
    {"open_mid", -1, 0x0},
    {"open_high", -1, 0x0},
    {"pickup_low", -1, 0x0},
    {"pickup_mid", -1, 0x0},
    {"pickup_high", -1, 0x0},
    {"release_pimmet_low", -1, 0x0},
    {"release_pimmet_mid", -1, 0x0},
    {"release_pimmet_high", -1, 0x0},
    {"teleport_in", -1, 0x0},
    {"teleport_out", -1, 0x0},
    {"idle_hidden_begin", -1, 0x0},
    {"idle_hidden", -1, 0x0},
    {"fidget_hidden", -1, 0x0},
    {"fidget_hidden_1", -1, 0x0},
    {"fidget_hidden_2", -1, 0x0},
    {"fidget_hidden_3", -1, 0x0},
    {"grab", -1, 0x0},
    {"conduct_begin", -1, 0x0},
    {"conduct", -1, 0x0},
    {"idle_hidden_end", -1, 0x0},
    {"jump_ant", -1, 0x80000080},
    {"jump_ant_holding", -1, 0x80000084},
    {"jump_begin", -1, 0x80},
    {"jump_begin_holding", -1, 0x84},
    {"jump_fall", -1, 0x2080},
    {"jump_fall_holding", -1, 0x2084},
    {"jump_fall_idle", -1, 0x2082},
    {"jump_fall_idle_holding", -1, 0x2086},
    {"jump_land", -1, 0x100},
    {"jump_land_holding", -1, 0x104},
    {"jump_land_running", -1, 0x120},
    {"jump_land_running_holding", -1, 0x124},
    {"prop_shoes_begin", -1, 0x0},
    {"prop_shoes_idle", -1, 0x0},
    {"prop_shoes_end", -1, 0x0},
    {"walk_holding_down", 38, 0x1024},
    {"run_holding_down", 38, 0x1014},
    {"idle_holding_1_down", -1, 0x1046},
    {"idle_reset_holding_down", -1, 0x1806},
    {"sidle_ouch", -1, 0x0},
    {"sidle_idle", -1, 0x0},
    {"sidle_fidget", -1, 0x0},
    {"sidle_left", -1, 0x0},
    {"sidle_corner_left", -1, 0x0},
    {"sidle_ledge_left", -1, 0x0},
    {"sidle_right", -1, 0x0},
    {"sidle_corner_right", -1, 0x0},
    {"sidle_ledge_right", -1, 0x0},
    {"attack_overlay", -1, 0x0},
    {"recoil", -1, 0x0},
    {"retract", -1, 0x0},
    {"umbrella_begin", -1, 0x0},
    {"umbrella_idle", -1, 0x0},
};
// clang-format on
static_assert(sizeof kBuiltIn / sizeof kBuiltIn[0] == critteranim::kBuiltInAnims,
              "the built-in table holds every fixed id");

// Outside every level heap: the registry lives as long as the program.
using AnimVector = std::vector<CritterAnimInfo, bent::heap_allocator<CritterAnimInfo, -2>>;
using AnimMap = std::unordered_map<std::string, int>;

// A static inside a function is built on first use, so the registry does not depend on the order
// in which globals of different source files are constructed.
AnimVector& animInfo() {
    static AnimVector v;
    return v;
}

// Unlike the vector, this map names no heap in its type, so the functions that add to it make heap
// -2 current first.
AnimMap& animMap() {
    static AnimMap m;
    return m;
}

// Adds without looking for the name first. A repeated name gets a second vector entry and its map
// entry is overwritten, so callers that want names unique must call find beforehand.
void append(const char* name, int group, uint32_t flags) {
    // Zeroed first, so the bytes behind a short name are zero as well.
    CritterAnimInfo e{};
    size_t i = 0;
    // Stops at 31 characters, which leaves room in the 32-byte array for the terminator written
    // next.
    for (; name[i] != '\0' && i + 1 < sizeof e.name; ++i) e.name[i] = name[i];
    e.name[i] = '\0';
    e.cycleGroup = group;
    e.groupFlags = flags;
    // Taken before the push, when the size is still the index the new entry will get.
    int id = int(animInfo().size());
    animInfo().push_back(e);
    // Keyed by the full name, not the cut copy. Two long names that differ only after character 31
    // therefore stay separate entries, though their stored text is the same.
    animMap()[name] = id;
}

}  // namespace

// Starting over drops every name added at run time, so ids from 206 up that were handed out
// earlier no longer hold.
void critteranim::setupDefaultInfo() {
    bent::ScopedCurrentHeap system(-2);
    animInfo().clear();
    animMap().clear();
    // Room for 412 entries: the 206 built-in ones and as many again before the vector has to move
    // its storage.
    animInfo().reserve(2 * kBuiltInAnims);
    // A name twice in the table ("stilt_ouch") maps to its later id.
    for (const BuiltInAnim& b : kBuiltIn) append(b.name, b.group, b.flags);
}

int critteranim::find(const char* name) {
    // Building the std::string key from a null pointer would be undefined behaviour.
    if (name == nullptr) return -1;
    auto it = animMap().find(name);
    return it != animMap().end() ? it->second : -1;
}

int critteranim::findOrAdd(const char* name, int cycleGroup, unsigned int groupFlags) {
    if (name == nullptr || name[0] == '\0') return -1;
    // Looked up before the limit is tested, so names already held are still found when the
    // registry is full.
    int id = find(name);
    if (id >= 0) return id;
    // With 4096 entries the highest id is 4095, and the next new name ends the program here.
    if (total() >= kMaxAnims)
        bent::die("Too many animation names (%d) -- cannot add \"%.40s\".", kMaxAnims, name);
    bent::ScopedCurrentHeap system(-2);
    append(name, cycleGroup, groupFlags);
    // The entry just appended is the last one, so its id is the size less one.
    return total() - 1;
}

int critteranim::total() { return int(animInfo().size()); }

CritterAnimInfo* critteranim::info(int id) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (id < 0 || id >= total()) return nullptr;
    return &animInfo()[size_t(id)];
}

// Gives the stored, cut text, so passing it back to find need not return the same id. Id 94 is
// named "stilt_ouch", but find gives 148 for that name.
const char* critteranim::name(int id) {
    CritterAnimInfo* e = info(id);
    return e != nullptr ? e->name : nullptr;
}

}  // namespace game
