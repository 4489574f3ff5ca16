/*
 * Runs splash, text and movie levels through the real game loop and checks which level each one
 * moves on to and after how many ticks. A test writes the Lua levels table, starts an entry (which
 * posts a switch and runs one tick), then ticks until the active level's name changes. Expected
 * times are in seconds and become ticks through ticksFor, which rounds up. The subtitle test needs
 * no level: it moves a scheduler clock of its own by hand.
 */
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "LevelTestSupport.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "main/levels/BinkTextManager.h"
#include "main/levels/MovieLevel.h"
#include "main/levels/SplashLevel.h"
#include "main/levels/TextLevel.h"
#include "main/ui/HelpText.h"
#include "main/ui/TextManager.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

// Ticks of the level per second of its game time.
int ticksFor(float seconds) { return static_cast<int>(std::ceil(seconds * 29.97f)); }

// Adds to whatever levels table is current, so it must run after the chunk that assigns levels,
// which would otherwise drop these entries. None has postOnStart, so a target stays active once
// reached and its name can be checked.
const char kTargets[] = R"(
    levels.next = { levelType = LevelType.ProbeLevel }
    levels.skip = { levelType = LevelType.ProbeLevel }
    levels.t1 = { levelType = LevelType.ProbeLevel }
    levels.t2 = { levelType = LevelType.ProbeLevel }
    levels.t3 = { levelType = LevelType.ProbeLevel }
)";

TEST_F(LevelTest, SplashScreensLeaveOnConfirmSkipOrTimeOut) {
    struct Case {
        const char* entry;
        int pressAt;  // tick of the press (-1 none)
        int button;
        const char* expect;               // where it goes; "t" any time-out level
        float leavesAfter, leavesBefore;  // seconds
    } cases[] = {
        // A confirm before the minimum is lost; after it, it leaves.
        {"minTime = 1, nextLevel = 'next'", 10, bent::BUTTON_A, "", 0.0f, 3.0f},
        {"minTime = 1, nextLevel = 'next'", 45, bent::BUTTON_A, "next", 1.5f, 2.2f},
        {"minTime = 1, nextLevel = 'next', skipLevel = 'skip'", 45, bent::BUTTON_START, "skip",
         1.5f, 2.2f},
        // A time-out shorter than the minimum still ends it; it goes to one
        // of the time-out levels.
        {"minTime = 5, timeOut = 1, nextLevel = 'next', timeOutLevel1 = 't1',"
         "timeOutLevel2 = 't2', timeOutLevel3 = 't3'",
         -1, 0, "t", 1.4f, 2.0f},
        // Without the drawn key it goes to nextLevel.
        {"timeOut = 1, nextLevel = 'next'", -1, 0, "next", 1.4f, 2.0f},
        // Button reset: A keeps it up, the time-out starts again.
        {"timeOut = 1, buttonReset = true, nextLevel = 'next'", 20, bent::BUTTON_A, "next", 1.6f,
         2.5f},
        // No time-out: it waits.
        {"timeOut = -1, nextLevel = 'next'", -1, 0, "", 0.0f, 4.0f},
    };
    // The bounds are exclusive: 1.5 to 2.2 seconds become 45 and 66 ticks, so leaving at ticks 46
    // to 65 passes.
    for (const Case& c : cases) {
        game::discardActiveLevel();
        lua(std::string("levels = { s = { levelType = LevelType.SplashLevel, ") + c.entry + " } }");
        lua(kTargets);
        start("s");
        int leftAt = -1;
        // Runs 40 ticks past the upper bound, so a level that leaves slightly late is still
        // recorded and fails on its time, not as one that never left.
        for (int i = 1; i <= ticksFor(c.leavesBefore) + 40 && leftAt < 0; ++i) {
            if (i == c.pressAt) press(0, c.button);
            // The button is down for two ticks. With pressAt at -1 no press matches, and the
            // release matches at tick 1, where it only sets button 0 to zero.
            if (i == c.pressAt + 2) release(0, c.button);
            tick();
            if (active() != "s") leftAt = i;
        }
        const std::string to = active();
        // An empty name means the level must still be up after the whole run, so there is no
        // leaving time to check.
        if (c.expect[0] == '\0') {
            EXPECT_EQ(to, "s") << c.entry << " pressed at " << c.pressAt;
            continue;
        }
        ASSERT_GT(leftAt, 0) << c.entry;
        EXPECT_LT(leftAt, ticksFor(c.leavesBefore)) << c.entry;
        EXPECT_GT(leftAt, ticksFor(c.leavesAfter)) << c.entry;
        // Only the bare "t" is the wildcard; testing the second character keeps a full name such
        // as "t1" an exact match.
        if (c.expect[0] == 't' && c.expect[1] == '\0')
            EXPECT_TRUE(to == "t1" || to == "t2" || to == "t3") << to;
        else
            EXPECT_EQ(to, c.expect) << c.entry;
    }
}

TEST_F(LevelTest, SplashTimeOutsSpreadOverTheThreeKeys) {
    std::set<std::string> seen;
    // Stops as soon as three names are seen. If the three were equally likely, 30 rounds would
    // miss one about once in 60,000 runs.
    for (int round = 0; round < 30 && seen.size() < 3; ++round) {
        game::discardActiveLevel();
        lua("levels = { s = { levelType = LevelType.SplashLevel, timeOut = 0.1, nextLevel = 'next',"
            "timeOutLevel1 = 't1', timeOutLevel2 = 't2', timeOutLevel3 = 't3' } }");
        lua(kTargets);
        start("s");
        tickUntilLeft("s", 60);
        // A level that failed to leave would add "s", and one that ignored the keys "next"; either
        // breaks the exact set comparison below.
        seen.insert(active());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"t1", "t2", "t3"}));
}

TEST_F(LevelTest, ASplashWithoutItsOwnFileLoadsNone) {
    lua("levels = { s = { levelType = LevelType.SplashLevel, splash = 'x.tif' },"
        "           f = { levelType = LevelType.SplashLevel, splashLevelFile = 'levels/boot/title' "
        "} }");
    start("s");
    auto* splash = static_cast<game::SplashLevel*>(game::BaseLevel::activeLevel);
    EXPECT_STREQ(splash->getResourceFile(), "");
    start("f");
    // Fetched again because the switch put another level in place; the old pointer still refers to
    // "s".
    splash = static_cast<game::SplashLevel*>(game::BaseLevel::activeLevel);
    EXPECT_STREQ(splash->getResourceFile(), "levels/boot/title/english.res");
}

TEST_F(LevelTest, TextPagesHoldTheGameUntilDismissed) {
    lua(R"(
        helptext.level = { page = { text = "A page", blocking = true } }
        levels = {
            page = { levelType = LevelType.TextLevel, helpText = "page", nextLevel = "next",
                     saveAfterMovie = 1 },
            missing = { levelType = LevelType.TextLevel, helpText = "no_such_text", nextLevel = "next" },
            none = { levelType = LevelType.TextLevel, nextLevel = "next" },
        }
    )");
    lua(kTargets);
    for (const char* level : {"missing", "none"}) {
        game::discardActiveLevel();
        start(level);
        const int ticks = tickUntilLeft(level, 60);
        EXPECT_GT(ticks, 0) << level;  // nothing shown, nothing held: it moves on
        // The bound is 15 + 6 = 21 ticks: half a second and a small margin.
        EXPECT_LT(ticks, ticksFor(0.5f) + 6) << level;
        EXPECT_EQ(active(), "next");
    }
    game::discardActiveLevel();
    start("page");
    // Comes from the entry's saveAfterMovie; SetUp had set it to 0.
    EXPECT_EQ(game::gSaveInNextLevel, 1);
    // Two seconds is well beyond the 21 ticks allowed to the empty pages, so still being here
    // shows that the text holds the level.
    tick(60);
    EXPECT_EQ(active(), "page");
    ASSERT_TRUE(game::getMainTextManager()->isEnabled("page"));
    press(0, game::BUTTON_CANCEL_CUT_SCENE);
    tick();
    // Dismissed, it holds nothing but stays on screen while the screen fades.
    EXPECT_FALSE(game::helpTextWantsGamePaused());
    EXPECT_TRUE(game::getMainTextManager()->isEnabled("page"));
    EXPECT_GT(tickUntilLeft("page", 60), 0);
    EXPECT_EQ(active(), "next");
    EXPECT_FALSE(game::getMainTextManager()->isEnabled("page"));
}

TEST_F(LevelTest, AMovieThatCannotPlayEndsAtOnce) {
    lua(R"(
        levels = {
            m = { levelType = LevelType.MovieLevel, movie = "loc/movies/english/missing",
                  nextLevel = "next", skipLevel = "skip" },
            cut = { levelType = LevelType.MovieLevel, movie = "x", nextLevel = "next",
                    fadeAtEnd = false },
            none = { levelType = LevelType.MovieLevel, nextLevel = "next" },
        }
    )");
    lua(kTargets);
    start("m");
    auto* movie = static_cast<game::MovieLevel*>(game::BaseLevel::activeLevel);
    // The language's movie folder replaces the English one.
    EXPECT_STREQ(movie->getMoviePath(), "loc/movies/english/missing");
    const int faded = tickUntilLeft("m");
    EXPECT_EQ(active(), "next");
    game::discardActiveLevel();
    start("cut");
    // If the level never left, this would be -1 and pass the comparison with faded; the check of
    // active() is what rules that out.
    const int cut = tickUntilLeft("cut");
    EXPECT_EQ(active(), "next");
    EXPECT_LT(cut, faded);  // no fade at its end
    game::discardActiveLevel();
    start("none");
    EXPECT_GT(tickUntilLeft("none"), 0);
    EXPECT_EQ(active(), "next");
}

TEST_F(LevelTest, AMovieHoldsTheControllerForItsScriptedPause) {
    lua("levels = { m = { levelType = LevelType.MovieLevel, movie = 'x', nextLevel = 'm' } }");
    struct Case {
        const char* value;
        int countdown;
    } cases[] = {{"nil", 29}, {"2", 59}, {"-3", 0}, {"0/0", 29}, {"1e30", 60 * 29 + 58}};
    for (const Case& c : cases) {
        game::discardActiveLevel();
        lua(std::string("MOVIE_LEVEL_CONTROLLER_PAUSE = ") + c.value);
        start("m");
        // Counted down once as the level ran its first tick.
        EXPECT_NEAR(game::BaseLevel::activeLevel->getControllerPauseCountdown(), c.countdown, 1)
            << c.value;
    }
    // TearDown puts back only the levels table, so this global is cleared here.
    lua("MOVIE_LEVEL_CONTROLLER_PAUSE = nil");
}

TEST_F(LevelTest, SubtitlesShowInTheirTimeSlots) {
    // Times in milliseconds alternate with line names, and a line shows from its time until the
    // next one. Without a closing time, as in "open", the last line stays up.
    lua(R"(
        helptext.level = { one = { text = "One" }, two = { text = "Two" } }
        cutscene_text = {
            closed = { 1000, "one", 3000, "two", 5000 },
            open = { 1000, "one", 3000, "two" },
            odd = { -500, "one", 0/0, "gap", 2000 },
        }
    )");
    bent::Scheduler s;
    struct Case {
        const char* movie;
        uint32_t at;
        // The table is looked up by the last part of the movie's path, so the full path and plain
        // "closed" find the same lines. In "odd" the NaN start is never reached, so "one" stays up
        // even past the 2000 behind it.
        const char* line;  // null: none
    } cases[] = {
        {"loc/movies/english/closed", 999, nullptr},
        {"loc/movies/english/closed", 1000, "one"},
        {"closed", 2999, "one"},
        {"closed", 3000, "two"},
        {"closed", 5000, nullptr},
        {"open", 100000, "two"},
        {"odd", 0, "one"},
        {"odd", 100000, "one"},
        {"nothing", 100000, nullptr},
    };
    for (const Case& c : cases) {
        // Set back before the manager is built, so a case doesn't begin at the previous case's
        // time.
        s.clockMs = 0;
        game::BinkTextManager subtitles(&s, c.movie);
        // The clock runs in steps, as frames do.
        for (uint32_t t = 0; t <= c.at; t += 100) {
            s.clockMs = t;
            subtitles.update();
        }
        // The steps of 100 can stop short of the wanted time: for 999 the last is 900, so the
        // clock is then set to it exactly.
        s.clockMs = c.at;
        subtitles.update();
        if (c.line == nullptr)
            EXPECT_EQ(subtitles.currentLine(), nullptr) << c.movie << " at " << c.at;
        else
            EXPECT_STREQ(subtitles.currentLine(), c.line) << c.movie << " at " << c.at;
    }
    // NaN waits forever (the gap never starts), negatives start at once.
    game::BinkTextManager odd(&s, "odd");
    // An assert, because the checks below index the first two lines.
    ASSERT_GE(odd.lineCount(), 2u);
    EXPECT_EQ(odd.lineTime(0), 0u);
    EXPECT_EQ(odd.lineTime(1), game::BinkTextManager::kNever);
}

}  // namespace

#endif
