/*
 * Pins down the static registry that maps animation names to ids, cycle groups and flags. Setup
 * fills it with 206 built-in entries before every test, and the tests then look names up, add new
 * ones and push the table to its limit. Ids are positions in that table and code refers to them by
 * constant, so the order of the built-in entries is part of the contract.
 */
#include "main/critters/CritterAnim.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "main/critters/CritterAnimIds.h"
#include "support/DieTrap.h"

using game::critteranim;

namespace {

class CritterAnimTest : public ::testing::Test {
protected:
    // The registry is shared static state. Filling it anew also discards names added by an earlier
    // test; otherwise the totals and next ids expected below would depend on test order.
    void SetUp() override { critteranim::setupDefaultInfo(); }
};

// The group is itself an animation id: run (40) belongs to group 38, which is walk, while jump
// (71) leads its own. -1 means no group. The last id listed, 205, agrees with the total of 206.
TEST_F(CritterAnimTest, BuiltInNamesHaveTheirFixedIds) {
    struct Case {
        const char* name;
        int id;
        int group;
        uint32_t flags;
    } cases[] = {
        {"initial", 0, -1, 0x0},
        {"idle", 2, -1, 0x42},
        {"idle_1", 3, -1, 0x2},
        {"walk", 38, 38, 0x20},
        {"run", 40, 38, 0x10},
        {"jumpland_standing", 47, 47, 0x100},
        {"wakeup", 67, -1, 0x0},
        {"jump", 71, 71, 0x80},
        {"ouch", 92, -1, 0x200},
        {"attack_1", 101, -1, 0x1},
        {"run_pivot", 45, 38, 0x80000010u},
        {"stilt_ouch", 148, -1, 0x8},
        {"umbrella_idle", 205, -1, 0x0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(critteranim::find(c.name), c.id);
        ASSERT_NE(critteranim::info(c.id), nullptr);
        EXPECT_STREQ(critteranim::info(c.id)->name, c.name);
        EXPECT_EQ(critteranim::info(c.id)->cycleGroup, c.group);
        EXPECT_EQ(critteranim::info(c.id)->groupFlags, c.flags);
    }
    EXPECT_EQ(critteranim::total(), 206);
}

// A named id that drifts from its registry entry would play the wrong clip.
TEST_F(CritterAnimTest, EveryNamedIdIsItsRegistryNameInCapitals) {
// Takes the constant and its spelling from one token, so a row can't pair an id with the wrong
// text.
#define ID(n) \
    { game::anims::n, #n }
    const struct {
        int id;
        const char* name;
    } cases[] = {
        ID(INITIAL),
        ID(IDLE),
        ID(IDLE_1),
        ID(IDLE_2),
        ID(IDLE_4),
        ID(IDLE_HOLDING_1),
        ID(FIDGET),
        ID(IDLE_RESET),
        ID(IDLE_RESET_1),
        ID(WALK),
        ID(WALK_HOLDING),
        ID(RUN),
        ID(RUN_HOLDING),
        ID(JUMPLAND),
        ID(JUMPLAND_STANDING),
        ID(JUMPLAND_HOLDING),
        ID(SLIDE),
        ID(PUSH_START),
        ID(PUSH),
        ID(PUSH_FINISH),
        ID(PUSH_IDLE),
        ID(PUSH_ANIM_RESET),
        ID(SKID),
        ID(SKID_HOLDING),
        ID(TURN),
        ID(GLOATING),
        ID(DEACTIVATE),
        ID(JUMP),
        ID(JUMP_STANDING),
        ID(JUMP_HOLDING),
        ID(JUMP_2),
        ID(JUMP_DOWN),
        ID(FALL),
        ID(FALL_OUCH),
        ID(OUCH),
        ID(OUCH_2),
        ID(CAUGHT),
        ID(SHOOT),
        ID(ATTACK),
        ID(ATTACK_1),
        ID(ATTACK_2),
        ID(ATTACK_3),
        ID(ATTACK_4),
        ID(ATTACK_1_STILTS),
        ID(ATTACK_2_STILTS),
        ID(STRAFE_LEFT),
        ID(STRAFE_RIGHT),
        ID(STRAFE_FORWARD),
        ID(STRAFE_BACK),
        ID(STRAFE_IDLE),
        ID(STRAFE_IDLE_DOWN),
        ID(STRAFE_LEFT_DOWN),
        ID(STRAFE_RIGHT_DOWN),
        ID(ASCEND),
        ID(DESCEND),
        ID(DETECT),
        ID(ATTACK_WINDUP),
        ID(DEFEAT),
        ID(HIT_FLIGHT),
        ID(HIT_FLIGHT_IDLE),
        ID(HIT_WALL),
        ID(HIT_SLUMP),
        ID(HIT_SLUMP_IDLE),
        ID(HIT_GETUP),
        ID(UP_STILTS),
        ID(UP_STILTS_HOLDING),
        ID(DOWN_STILTS),
        ID(DOWN_STILTS_HOLDING),
        ID(WALK_STILTS),
        ID(WALK_STILTS_HOLDING),
        ID(IDLE_STILTS),
        ID(IDLE_HOLDING_STILTS),
        ID(STILT_IDLE),
        ID(STILT_IDLE_RESET_LEFT),
        ID(STILT_IDLE_RESET_RIGHT),
        ID(STILT_STEP_LEFT),
        ID(STILT_STEP_RIGHT),
        ID(STILT_STEP_BACK_LEFT),
        ID(STILT_STEP_BACK_RIGHT),
        ID(STILT_ACTIVATE),
        ID(STILT_DEACTIVATE),
        ID(STILT_OUCH),
        ID(JUMP_ANT),
        ID(JUMP_BEGIN),
        ID(JUMP_FALL),
        ID(JUMP_FALL_IDLE),
        ID(JUMP_LAND),
        ID(PROP_SHOES_BEGIN),
        ID(PROP_SHOES_IDLE),
        ID(SIDLE_OUCH),
        ID(SIDLE_IDLE),
        ID(SIDLE_LEFT),
        ID(SIDLE_CORNER_LEFT),
        ID(SIDLE_LEDGE_LEFT),
        ID(SIDLE_RIGHT),
        ID(SIDLE_CORNER_RIGHT),
        ID(SIDLE_LEDGE_RIGHT),
        ID(ATTACK_OVERLAY),
        ID(RECOIL),
        ID(UMBRELLA_BEGIN),
        ID(UMBRELLA_IDLE),
    };
#undef ID
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* registered = critteranim::name(c.id);
        ASSERT_NE(registered, nullptr);
        std::string upper(registered);
        // toupper is undefined for negative values, which a plain char may hold, hence the cast to
        // unsigned char.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(upper, c.name);
    }
}

// The name "stilt_ouch" occurs at 94 and at 148, and a lookup by name gives 148. Entry 94 keeps
// its own flags, 0x200 and 0x8 together, and can only be reached by number.
TEST_F(CritterAnimTest, TheEarlierOfATwiceNamedEntryStaysReachableByItsId) {
    EXPECT_STREQ(critteranim::info(94)->name, "stilt_ouch");
    EXPECT_EQ(critteranim::info(94)->groupFlags, 0x208u);
}

// Lookup is case-sensitive. Null and empty names are refused, not added, so the total stays the
// same. 206 is the first id past the end, next to the last valid one, 205.
TEST_F(CritterAnimTest, UnknownNamesAndIdsMeanNoAnimation) {
    EXPECT_EQ(critteranim::find("Walk"), -1);
    EXPECT_EQ(critteranim::find(nullptr), -1);
    EXPECT_EQ(critteranim::findOrAdd(nullptr, -1, 0), -1);
    EXPECT_EQ(critteranim::findOrAdd("", -1, 0), -1);
    EXPECT_EQ(critteranim::total(), 206);
    for (int id : {-1, -1000, 206, 5000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(critteranim::info(id), nullptr);
        EXPECT_EQ(critteranim::name(id), nullptr);
    }
}

// For a name already present, the group and flags passed in are ignored: the second "dance"
// returns 206 and its group remains -1, not 5. Only two of the four calls add an entry, so the
// total is 208.
TEST_F(CritterAnimTest, NewNamesTakeTheNextIdsOnce) {
    EXPECT_EQ(critteranim::findOrAdd("dance", -1, 0), 206);
    EXPECT_EQ(critteranim::findOrAdd("bow", 3, 0x2), 207);
    EXPECT_EQ(critteranim::findOrAdd("dance", 5, 0x40), 206);
    EXPECT_EQ(critteranim::info(206)->cycleGroup, -1);
    EXPECT_EQ(critteranim::info(207)->groupFlags, 0x2u);
    EXPECT_EQ(critteranim::findOrAdd("walk", -1, 0), 38);
    EXPECT_EQ(critteranim::total(), 208);
}

// Just 31 characters are kept for display, yet the full 40 still find the entry and the shortened
// form doesn't. Lookup therefore can't rely on the stored text, and info()->name can't be used to
// find a long name again.
TEST_F(CritterAnimTest, ALongNameIsStoredCutButFoundWhole) {
    const std::string longName(40, 'x');
    int id = critteranim::findOrAdd(longName.c_str(), -1, 0);
    EXPECT_EQ(std::string(critteranim::info(id)->name), std::string(31, 'x'));
    EXPECT_EQ(critteranim::find(longName.c_str()), id);
    EXPECT_EQ(critteranim::find(std::string(31, 'x').c_str()), -1);
}

// The loop starts at the current total and uses a new name each time, so it ends exactly at
// kMaxAnims. A known name is still found in the full table; only a new one dies, and catchDie
// returns the message so the test can go on.
TEST_F(CritterAnimTest, TheRegistryStopsGrowingAtItsBound) {
    for (int i = critteranim::total(); i < critteranim::kMaxAnims; ++i)
        critteranim::findOrAdd(("n" + std::to_string(i)).c_str(), -1, 0);
    EXPECT_EQ(critteranim::findOrAdd("walk", -1, 0), 38);
    auto message = catchDie([] { critteranim::findOrAdd("one_too_many", -1, 0); });
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("Too many animation names"), std::string::npos);
}

}  // namespace
