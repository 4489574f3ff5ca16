// The HUD laid out by the script table `ui`: named quads, their picture
// records and the action button that follows the targeter.

#include <gtest/gtest.h>

#include <string>

#include "elem/mud/script/LuaState.h"
#include "main/inventions/Targeter.h"
#include "main/ui/IndexedUIQuad.h"
#include "main/ui/LUI.h"
#include "main/ui/TandrelQuadData.h"
#include "main/ui/UIQuad.h"

namespace {

using game::IndexedUIQuad;
using game::LUI;
using game::TandrelQuadData;

// Each test sets the Lua table `ui`, lets LUI::init() build quads and records from it, then looks
// them up by name. The quads belong to the LUI, the records stay in a table of their own, and the
// targeter is a global shared with other tests.
class ScriptHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        mud::initLua();
        // The global targeter outlives the test, so its code is kept here and put back in
        // TearDown.
        m_code = targeter().actionCode;
    }
    void TearDown() override {
        targeter().actionCode = m_code;
        IndexedUIQuad::deleteAll();
        mud::closeLua();
    }
    static game::Targeter& targeter() { return *game::Targeter::getGlobalTargeter(); }
    // lua_dostring returns 0 on success. A failed ASSERT ends this helper and not the test, which
    // goes on with whatever table it had.
    static void lua(const char* text) { ASSERT_EQ(mud::lua_dostring(g_LuaState, text), 0) << text; }
    static IndexedUIQuad* quad(const char* name) {
        return IndexedUIQuad::find(IndexedUIQuad::Name(name));
    }
    // Compares addresses and never reads through q, walking the list of quads from its head.
    static bool listed(const game::UIQuad* q) {
        for (const game::UIQuad* p = game::UIQuad::first(); p != nullptr; p = p->next())
            if (p == q) return true;
        return false;
    }
    int m_code = 0;
};

TEST_F(ScriptHudTest, EachRecordBecomesAHiddenQuadWhereTheScriptPutsIt) {
    lua("ui = { sign = { position_x = 12, position_y = -30, size_x = 64, size_y = 32,"
        " origin = 2, defaultTexture = 'interface/hud/sign.tif' },"
        " plain = { origin = 7 } }");
    LUI lui;
    lui.init();
    EXPECT_EQ(lui.getQuads().size(), 2u);
    IndexedUIQuad* sign = quad("sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->m_x, 12.0f);
    EXPECT_EQ(sign->m_y, -30.0f);
    EXPECT_EQ(sign->m_w, 64.0f);
    EXPECT_EQ(sign->m_h, 32.0f);
    EXPECT_STREQ(sign->getTexture(), "interface/hud/sign.tif");
    EXPECT_FALSE(sign->isVisible());
    // A hidden quad is not on the UIQuad list at all; being found by name does not put it there.
    EXPECT_FALSE(listed(sign));
    EXPECT_EQ(quad("nothing"), nullptr) << "never made";
    // An element without a texture is made, and draws nothing.
    ASSERT_NE(quad("plain"), nullptr);
    // A missing texture reads as an empty string from the quad but as null from the record.
    EXPECT_STREQ(quad("plain")->getTexture(), "");
    EXPECT_EQ(TandrelQuadData::find("plain")->getDefaultTexture(), nullptr);
}

TEST_F(ScriptHudTest, TheOriginGivesTheAnchorFlags) {
    struct Case {
        int origin, flags;
    };
    // Origins 1 to 4 are translated, for example 2 to 0x21. The other values tried, 0, 7 and 0x44,
    // come back unchanged.
    const Case cases[] = {{0, 0}, {1, 0x22}, {2, 0x21}, {3, 0x12}, {4, 0x03}, {7, 7}, {0x44, 0x44}};
    for (const Case& c : cases) EXPECT_EQ(LUI::anchorFlags(c.origin), c.flags) << c.origin;
}

TEST_F(ScriptHudTest, KeysThatAreNotNamesAndValuesThatAreNotTablesAreSkipped) {
    // 'loose' and the table after it get the number keys 1 and 2, so even the real table is
    // skipped. count and label have names but hold no table. That leaves `real`, where 0/0 gives a
    // value that is not a number.
    lua("ui = { 'loose', { position_x = 1 }, count = 3, label = 'text',"
        " real = { defaultTexture = 'interface/hud/real.tif', position_x = 0/0,"
        "          size_x = 1e30 } }");
    LUI lui;
    lui.init();
    ASSERT_EQ(lui.getQuads().size(), 1u);
    IndexedUIQuad* real = quad("real");
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->m_x, 0.0f) << "not a number: the default";
    EXPECT_EQ(real->m_w, 0.0f) << "out of range: the default";
    EXPECT_EQ(quad("count"), nullptr);
    EXPECT_EQ(quad("label"), nullptr);
}

TEST_F(ScriptHudTest, ASecondLayoutKeepsOneRecordAndReplacesTheQuad) {
    lua("ui = { sign = { defaultTexture = 'interface/hud/a.tif' } }");
    LUI lui;
    lui.init();
    IndexedUIQuad* first = quad("sign");
    TandrelQuadData* data = TandrelQuadData::find("sign");
    const unsigned records = TandrelQuadData::count();
    // Showing the quad puts it on the list, so the second init() has to unlink it as well as
    // delete it.
    first->show();
    lua("ui.sign.defaultTexture = 'interface/hud/b.tif'");
    // The record is updated in place, so pointers to it stay good. The quad is made anew, and
    // `first` must not be used after this line.
    lui.init();
    IndexedUIQuad* second = quad("sign");
    EXPECT_EQ(TandrelQuadData::find("sign"), data);
    EXPECT_EQ(TandrelQuadData::count(), records);
    EXPECT_EQ(IndexedUIQuad::count(), 1u);
    EXPECT_EQ(lui.getQuads().size(), 1u);
    EXPECT_EQ(lui.getQuads()[0], second);
    EXPECT_STREQ(second->getTexture(), "interface/hud/b.tif");
    // The replaced quad was deleted: nothing it was is left on the list.
    int shown = 0;
    for (const game::UIQuad* p = game::UIQuad::first(); p != nullptr; p = p->next()) ++shown;
    EXPECT_EQ(shown, 0);
}

TEST_F(ScriptHudTest, NamesAreCopiesThatOutliveTheTable) {
    // The texture name is joined at run time, so the table holds the string and the collection
    // below can free it. A record that kept Lua's pointer would be left with freed memory.
    lua("ui = { sign = { defaultTexture = 'interface/hud/' .. 'sign' .. '.tif',"
        " actionDoorTexture = 'interface/hud/door.tif' } }");
    LUI lui;
    lui.init();
    lua("ui = nil; collectgarbage('collect')");
    const TandrelQuadData* data = TandrelQuadData::find("sign");
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->getName(), "sign");
    EXPECT_STREQ(data->getDefaultTexture(), "interface/hud/sign.tif");
    EXPECT_STREQ(data->getActionTexture(game::ACTION_DOOR), "interface/hud/door.tif");
    // An action the script gave no texture and a code outside the range both give null, so a
    // caller has to bring its own fallback.
    EXPECT_EQ(data->getActionTexture(game::ACTION_TALK), nullptr);
    EXPECT_EQ(data->getActionTexture(-1), nullptr);
    EXPECT_EQ(data->getActionTexture(14), nullptr);
}

TEST_F(ScriptHudTest, TheActionButtonShowsTheTextureOfTheTargetersCode) {
    lua("ui = { actionButton = { defaultTexture = 'd.tif', actionDoorTexture = 'door.tif',"
        " actionPickupTexture = 'pick.tif', actionOtherTexture = 'other.tif' } }");
    LUI lui;
    lui.init();
    IndexedUIQuad* button = quad(LUI::sc_actionButton);
    ASSERT_NE(button, nullptr);
    struct Case {
        int code;
        const char* texture;
    };
    // In order: each step starts from the texture the one before left.
    const Case cases[] = {
        {game::ACTION_DOOR, "door.tif"},
        {game::ACTION_TALK, "d.tif"},
        {game::ACTION_PICKUP, "pick.tif"},
        {game::ACTION_ATTACK, "pick.tif"},
        {game::ACTION_NONE, "d.tif"},
        {game::ACTION_PLATFORM, "other.tif"},
        {99, "d.tif"},
        {-4, "d.tif"},
    };
    // TALK has no texture here and falls back to d.tif. ATTACK leaves the picture alone, so it
    // still shows pick.tif from the PICKUP step; moving the cases around would change what is
    // expected.
    for (const Case& c : cases) {
        targeter().actionCode = c.code;
        lui.update();
        EXPECT_STREQ(button->getTexture(), c.texture) << c.code;
    }
    // The last case was -4, so the stored code is the corrected one and not what the targeter
    // held.
    EXPECT_EQ(lui.getLastActionCode(), 0) << "out of range counts as 0";
}

TEST_F(ScriptHudTest, WithoutAnActionButtonTheUpdateChangesNothing) {
    lua("ui = { sign = { defaultTexture = 's.tif' } }");
    LUI lui;
    lui.init();
    targeter().actionCode = game::ACTION_DOOR;
    lui.update();
    // The code is recorded even with no button to show it on, while the other quad keeps its
    // texture.
    EXPECT_EQ(lui.getLastActionCode(), game::ACTION_DOOR);
    EXPECT_STREQ(quad("sign")->getTexture(), "s.tif");
}

TEST_F(ScriptHudTest, TheQuadsGoWithTheLayout) {
    lua("ui = { a = {}, b = {} }");
    {
        // The inner scope ends the layout's life before the checks, so its destructor is what
        // removes the quads. Empty tables are enough to make them.
        LUI lui;
        lui.init();
        EXPECT_EQ(IndexedUIQuad::count(), 2u);
    }
    EXPECT_EQ(IndexedUIQuad::count(), 0u);
    EXPECT_EQ(quad("a"), nullptr);
}

}  // namespace
