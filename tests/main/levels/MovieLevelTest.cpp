#include <string>

#include "LevelTestSupport.h"
#include "elem/mud/sound/BinkWrapper.h"
#include "main/levels/MovieLevel.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

// The sample disc's intro: 100 frames at 25 a second.
constexpr int kIntroFrames = 100;

class MovieLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        lua(R"(
            levels.intro = { levelType = LevelType.MovieLevel,
                             movie = "loc/movies/english/intro",
                             nextLevel = "next", skipLevel = "skip" }
            levels.next = { levelType = LevelType.ProbeLevel }
            levels.skip = { levelType = LevelType.ProbeLevel }
        )");
    }
    // One tick as the main loop runs it: two retraces of time pass.
    static void play(int n = 1) {
        for (int i = 0; i < n; ++i) {
            bent::waitForNextFrame();
            bent::waitForNextFrame();
            tick();
        }
    }
    static game::MovieLevel* movieLevel() {
        return static_cast<game::MovieLevel*>(game::BaseLevel::activeLevel);
    }
};

// The language's folder holds the movie the script names; it plays frame by
// frame as time passes, to its end, and the level then moves on.
TEST_F(MovieLevelTest, TheIntroPlaysToItsEndAndMovesOn) {
    start("intro");
    ASSERT_EQ(active(), "intro");
    mud::BinkWrapper* movie = movieLevel()->getMovie();
    ASSERT_NE(movie, nullptr) << movieLevel()->getMoviePath();
    EXPECT_EQ(movie->getFrameCount(), kIntroFrames);
    // A second of play shows about 25 frames.
    play(30);
    EXPECT_NEAR(movie->getFrameNumber(), 25, 3);
    EXPECT_FALSE(movie->atEnd());
    int ticks = 30;
    while (active() == "intro" && ticks < 400) {
        play();
        ++ticks;
    }
    EXPECT_EQ(active(), "next");
    // Four seconds of movie and half a second's fade.
    EXPECT_GE(ticks, 4 * 30);
    EXPECT_LE(ticks, 5 * 30);
}

// Pause or Menu skip to skipLevel, the other buttons end it towards
// nextLevel; either way the movie closes and fades out over half a second.
TEST_F(MovieLevelTest, ButtonsSkipOrEndTheMovie) {
    struct Case {
        int button;
        const char* expect;
    } cases[] = {{game::BUTTON_PAUSE, "skip"},
                 {game::BUTTON_MENU, "skip"},
                 {game::BUTTON_JUMP, "next"},
                 {game::BUTTON_ACTION, "next"}};
    for (const Case& c : cases) {
        game::discardActiveLevel();
        game::setGameController(0);
        start("intro");
        // Past the controller pause at the start.
        play(45);
        ASSERT_EQ(active(), "intro") << c.button;
        mud::BinkWrapper* movie = movieLevel()->getMovie();
        ASSERT_NE(movie, nullptr);
        ASSERT_FALSE(movie->atEnd());
        // Pressed for one tick (the next retrace reads the pads again).
        press(0, c.button);
        tick();
        release(0, c.button);
        EXPECT_TRUE(movie->atEnd()) << c.button;
        int ticks = 0;
        while (active() == "intro" && ticks < 60) {
            play();
            ++ticks;
        }
        EXPECT_EQ(active(), c.expect) << c.button;
        EXPECT_GE(ticks, 13) << c.button;
        EXPECT_LE(ticks, 18) << c.button;
    }
}

// The disc error path stops the live movie (as the game loop does while
// the disc is not usable): the level treats it as ended and moves on.
TEST_F(MovieLevelTest, AStoppedMovieEndsTheLevel) {
    start("intro");
    play(10);
    ASSERT_NE(movieLevel()->getMovie(), nullptr);
    mud::BinkWrapper::stopAny();
    EXPECT_EQ(movieLevel()->getMovie()->getFrameNumber(), 0);
    EXPECT_GT(tickUntilLeft("intro", 60), 0);
    EXPECT_EQ(active(), "next");
}

}  // namespace

#endif
