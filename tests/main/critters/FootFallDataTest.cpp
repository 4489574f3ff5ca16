/*
 * Checks how the Lua table "footfalls" becomes records of effect and sound names that are looked
 * up by entry name. Each test runs a script through read(), which then calls init(), and inspects
 * what find() returns. The records are released in TearDown while Lua is still open.
 */
#include "main/critters/FootFallData.h"

#include <gtest/gtest.h>

#include <string>

#include "elem/mud/script/LuaState.h"

namespace {

class FootFallDataTest : public ::testing::Test {
protected:
    void SetUp() override { mud::initLua(); }
    void TearDown() override {
        game::FootFallData::uninit();
        mud::closeLua();
    }
    // Returns void because ASSERT_EQ requires it. A failing script leaves this helper before
    // init(), but does not end the calling test.
    void read(const char* script) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, script), 0) << script;
        game::FootFallData::init();
    }
};

TEST_F(FootFallDataTest, SlotsAreFilledByKeyNumberAndCounted) {
    read(
        "footfalls = { grass_kid = { fx1 = 'fx/a', fx2 = 'fx/b', sfx1 = 's/a' },"
        " stone_kid = { sfx3 = 's/c' }, empty_kid = {}, [7] = { sfx1 = 'x' } }");
    struct Case {
        const char* name;
        int fxCount, sfxCount;
        const char* fx0;
        const char* sfx0;
        const char* sfx2;
    } cases[] = {
        {"grass_kid", 2, 1, "fx/a", "s/a", nullptr},
        {"stone_kid", 0, 1, nullptr, nullptr, "s/c"},
        {"empty_kid", 0, 0, nullptr, nullptr, nullptr},
    };
    // The digit in a key picks the slot: sfx3 lands at index 2 even with sfx1 and sfx2 absent. The
    // counts are of filled slots, so stone_kid has an sfxCount of 1, not 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const game::FootFallData* d = game::FootFallData::find(c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->fxCount, c.fxCount);
        EXPECT_EQ(d->sfxCount, c.sfxCount);
        // EXPECT_STREQ takes two null pointers as equal, so a nullptr in the table demands an
        // empty slot.
        EXPECT_STREQ(d->fx[0], c.fx0);
        EXPECT_STREQ(d->sfx[0], c.sfx0);
        EXPECT_STREQ(d->sfx[2], c.sfx2);
    }
    EXPECT_EQ(game::FootFallData::find("7"), nullptr) << "a number key is no entry";
    EXPECT_EQ(game::FootFallData::find("mud_kid"), nullptr);
    EXPECT_EQ(game::FootFallData::find(nullptr), nullptr);
}

TEST_F(FootFallDataTest, NamesAreComparedCutTo29Characters) {
    read(
        "footfalls = { ['abcdefghijklmnopqrstuvwxyz123_one'] = { sfx1 = 'first' },"
        " ['abcdefghijklmnopqrstuvwxyz123_two'] = { sfx1 = 'second' } }");
    // The 26 letters and "123" make exactly 29 characters, so both keys are cut to this name. The
    // name asked for is cut as well, while one of 28 characters is a different name and finds
    // nothing.
    const game::FootFallData* d = game::FootFallData::find("abcdefghijklmnopqrstuvwxyz123");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, game::FootFallData::find("abcdefghijklmnopqrstuvwxyz123_anything"));
    EXPECT_EQ(game::FootFallData::find("abcdefghijklmnopqrstuvwxyz12"), nullptr);
    // Both share one slot: one of the two wins, and the other record is gone
    // (a leak check under the sanitizer).
    const char* s = d->sfx[0];
    EXPECT_TRUE(std::string(s) == "first" || std::string(s) == "second") << s;
}

TEST_F(FootFallDataTest, WithoutTheTableThereAreNoRecords) {
    read("footfalls = 3");
    EXPECT_EQ(game::FootFallData::find("grass_kid"), nullptr);
    // Even when the global is not a table, init() has to leave the Lua stack as it found it.
    EXPECT_EQ(lua_gettop(g_LuaState), 0);
}

}  // namespace
