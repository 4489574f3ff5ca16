/*
 * Checks which line an EmotePicker chooses and which sound name it builds for it. A test hands a
 * piece of Lua to species(), which runs it, has the species read from it and returns the one
 * called "kid"; the picker then plays against that species, and its lastIndex shows the choice.
 * The name tests skip play() and ask the picker for a sound name directly, from a list in the
 * species' config. Lua is open before a species is read, and the species are destroyed before it
 * closes.
 */
#include "main/critters/EmotePicker.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"

namespace {

// No sound is loaded here: every pick ends with the handle given in, but
// the choice of line (lastIndex) and its sound name are made all the same.
class EmotePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::critteranim::setupDefaultInfo();
        game::customFeaturesInit();
        mud::initLua();
    }
    void TearDown() override {
        game::Species::destroyAll();
        mud::closeLua();
    }
    // The entry is pasted between the braces of kid, so it may hold several fields with commas, or
    // nothing at all. A call replaces the whole global species table.
    const game::Species* species(const char* entry) {
        std::string script = std::string("species = { kid = {") + entry + "} }";
        EXPECT_EQ(mud::lua_dostring(g_LuaState, script.c_str()), 0) << script;
        game::Species::init();
        return game::Species::byName("kid");
    }
    // The picker is passed by const reference, yet play() moves its lastIndex on; the picks
    // therefore continue from wherever the caller left it.
    std::vector<int> picks(const game::EmotePicker& p, const game::Species* s, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(p.play(s, nullptr), nullptr);
            out.push_back(p.lastIndex);
        }
        return out;
    }
};

TEST_F(EmotePickerTest, InOrderCyclesAndRestartsAfterAShortenedList) {
    const game::Species* s =
        species("slideEmoteOrder = 'inorder', slideJumpEmotes = { n = 3, 'a', 'b', 'c' }");
    game::EmotePicker p{"slide", "Jump", -1, false};
    // Indices count from 1 and -1 means nothing was picked yet, so five plays of three lines give
    // 1, 2, 3 and then wrap to 1, 2.
    EXPECT_EQ(picks(p, s, 5), (std::vector<int>{1, 2, 3, 1, 2}));
    // An index of 7 is past the three lines, as if left over from a longer list. The next pick has
    // to be 1, not 8.
    p.lastIndex = 7;
    EXPECT_EQ(picks(p, s, 1), (std::vector<int>{1}));
}

TEST_F(EmotePickerTest, RandomOrderNeverRepeatsAndAOneLineListKeepsSpeaking) {
    const game::Species* s =
        species("slideJumpEmotes = { n = 3, 'a', 'b', 'c' }, slideLandEmotes = { n = 1, 'a' }");
    game::EmotePicker p{"slide", "Jump", 2, false};
    std::set<int> seen;
    // Setting lastIndex back to 2 gives every draw the same line to avoid, so 40 draws may yield 1
    // and 3 but not 2.
    for (int i = 0; i < 40; ++i) {
        p.lastIndex = 2;
        p.play(s, nullptr);
        seen.insert(p.lastIndex);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 3}));
    game::EmotePicker one{"slide", "Land", -1, false};
    // With a single line, avoiding the last one would leave nothing to say, so the repeat is
    // allowed here.
    EXPECT_EQ(picks(one, s, 3), (std::vector<int>{1, 1, 1}));
}

TEST_F(EmotePickerTest, MissingOrBadDataSaysNothing) {
    struct Case {
        const char* entry;
        const char* why;
    } cases[] = {
        {"", "no list"},
        {"slideJumpEmotes = { n = 0, 'a' }", "empty list"},
        {"slideJumpEmotes = { n = -2, 'a' }", "negative count"},
        {"slideJumpEmotes = { n = 0/0, 'a' }", "count not a number"},
        {"slideJumpEmotes = { n = 1e12, 'a' }", "huge count"},
        {"slideJumpEmotePercentPlay = 0, slideJumpEmotes = { n = 1, 'a' }", "chance 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const game::Species* s = species(c.entry);
        game::EmotePicker p{"slide", "Jump", -1, false};
        EXPECT_EQ(p.play(s, nullptr), nullptr);
        // play() returns null for a picked line without sound too, so the untouched -1 is what
        // proves that no line was chosen.
        EXPECT_EQ(p.lastIndex, -1);
        // The species goes at the end of each pass, so that the next case builds "kid" from its
        // own script.
        game::Species::destroyAll();
    }
}

TEST_F(EmotePickerTest, SoundNamesComeFromTheDirectoryAndTheEntry) {
    const game::Species* s = species(
        "slideEmoteName = 'jump', slideJumpEmotes = { n = 2, 4, 'x' },"
        " poseEmoteDir = 'loc/dialog/villain', poseIdleEmotes = { n = 2, 'laugh', 3 }");
    mud::ConfigTable slideList(s->config, "slideJumpEmotes");
    game::EmotePicker slide{"slide", "Jump", -1, true};
    // Entry 1 is the number 4, joined to the base name "jump" as "jump4". There is no
    // slideEmoteDir, so the directory is the default one.
    EXPECT_EQ(slide.pickSoundByNumber(s->config, slideList, 1), "loc/dialog/english/jump4");
    EXPECT_EQ(slide.pickSoundByNumber(s->config, slideList, 2), "") << "wrong type";
    mud::ConfigTable poseList(s->config, "poseIdleEmotes");
    game::EmotePicker pose{"pose", "Idle", -1, false};
    EXPECT_EQ(pose.pickSoundByName(s->config, poseList, 1), "loc/dialog/villain/laugh");
    EXPECT_EQ(pose.pickSoundByName(s->config, poseList, 2), "") << "wrong type";
    // Numbered lines without a base name have no sound.
    game::EmotePicker unnamed{"pose", "Idle", -1, true};
    // Entry 2 is the number 3, the right type for this call, so the empty name is due to the
    // absent poseEmoteName.
    EXPECT_EQ(unnamed.pickSoundByNumber(s->config, poseList, 2), "");
}

}  // namespace
