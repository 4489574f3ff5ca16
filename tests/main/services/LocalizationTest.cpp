/*
 * Checks how the console's language setting picks the language index and the names that go with
 * it: the language word, the Lua resource file, the movie folder and the save comment. The setting
 * is read from an environment variable by getLanguageFromHardware, which runs before the getters
 * in each case.
 */
#include "main/services/Localization.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

TEST(LocalizationTest, StartsInEnglishWithEveryName) {
    game::Localization& l = game::Localization::getLocalization();
    EXPECT_EQ(&l, &game::Localization::sm_localization);
    EXPECT_EQ(l.getLanguageIndex(), 0);
    EXPECT_STREQ(l.getLanguageString(), "english");
    EXPECT_STREQ(l.getLuaLanguageString(), "english");
    EXPECT_STREQ(l.getLocalizedLuaResourceFile(), "lua_english.res");
    EXPECT_STREQ(l.getMoviePath(), "loc/movies/english");
    EXPECT_STREQ(l.getSaveGameComment1(), "Save Game");
}

TEST(LocalizationTest, ConsoleLanguageMapsToTheGamesIndex) {
    struct Case {
        const char* console;
        int index;
        const char* word;
        const char* comment;
    } cases[] = {
        {"0", 0, "english", "Save Game"}, {"1", 4, "german", "Gespeichertes Spiel"},
        {"2", 1, "french", "Save Game"},  {"3", 2, "spanish", "Save Game"},
        {"4", 3, "italian", "Save Game"}, {"5", 0, "english", "Save Game"},
    };
    game::Localization l;
    for (const Case& c : cases) {
        setenv("TANDREL_LANGUAGE", c.console, 1);
        // The return value is the console's own number, not the game's index: "1" returns 1 while
        // the index becomes 4, and "5" returns 5 with the index at 0, English.
        EXPECT_EQ(l.getLanguageFromHardware(), atoi(c.console));
        EXPECT_EQ(l.getLanguageIndex(), c.index) << c.console;
        EXPECT_STREQ(l.getLanguageString(), c.word);
        EXPECT_EQ(std::string(l.getLocalizedLuaResourceFile()),
                  std::string("lua_") + c.word + ".res");
        EXPECT_EQ(std::string(l.getMoviePath()), std::string("loc/movies/") + c.word);
        EXPECT_STREQ(l.getSaveGameComment1(), c.comment);
    }
    // The environment belongs to the whole process, so the variable is removed for later tests.
    unsetenv("TANDREL_LANGUAGE");
}

}  // namespace
