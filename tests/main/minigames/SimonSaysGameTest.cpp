// The sequence-repeat game on a menu scheduler of its own: its rounds
// from the "SimonSays" table, the player's arrows through the stick and
// the d-pad, a wrong arrow, quitting, and the bad levels a script may give.

#include "main/minigames/SimonSaysGame.h"

#include <cmath>
#include <vector>

#include "main/minigames/MiniGameTestSupport.h"

namespace {

using game::SimonSaysGame;

class SimonSaysGameTest : public ::testing::Test {
protected:
    void TearDown() override { delete game; }
    void make(const std::string& levels) {
        MiniGameWorld::lua("SimonSays = " + levels);
        game = new SimonSaysGame();
    }
    // Frames until the game reaches the state (at most n); false after.
    bool until(int state, int n = 600) {
        for (int i = 0; i < n; ++i) {
            if (game->getGameState() == state) return true;
            world.frame();
        }
        return game->getGameState() == state;
    }
    // One arrow through the stick: pushed for a frame, back to the middle.
    void arrow(int a, bool dpad = false) {
        static const bent::Vec2f kPush[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        (dpad ? MiniGameWorld::pad().dpad : MiniGameWorld::pad().mainStick) = kPush[a];
        world.frame();
        MiniGameWorld::pad().mainStick = bent::Vec2f();
        MiniGameWorld::pad().dpad = bent::Vec2f();
        world.frame();
    }
    // The sequence shown now, entered right.
    void repeat() {
        for (int i = 0; i <= game->getSequenceLength(); ++i) arrow(game->getPattern(i), i % 2 == 1);
    }

    MiniGameWorld world;
    SimonSaysGame* game = nullptr;
};

TEST_F(SimonSaysGameTest, SequencesGrowToThePatternLengthLevelByLevelAndTheGameIsWon) {
    make("{ numlevels = 2, SSlevel_0 = { num_pattern = 5 }, SSlevel_1 = { num_pattern = 3 } }");
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), -2.0f);
    std::vector<int> asked;
    std::vector<int> levels;
    for (int turn = 0; turn < 10 && game->getGameState() < SimonSaysGame::SS_ALL_DONE; ++turn) {
        ASSERT_TRUE(until(SimonSaysGame::SS_PLAYER_TURN)) << "turn " << turn;
        asked.push_back(game->getSequenceLength() + 1);
        levels.push_back(game->getLevel());
        repeat();
        for (int f = 0; f < 20 && game->getGameState() == SimonSaysGame::SS_PLAYER_TURN; ++f)
            world.frame();
    }
    // Level 0: 3, 4 and 5 arrows; level 1: 3.
    EXPECT_EQ(asked, (std::vector<int>{3, 4, 5, 3}));
    EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 1}));
    world.frame();
    EXPECT_EQ(game->getGameState(), SimonSaysGame::SS_CLOSING);
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), -1.0f);
    EXPECT_EQ(game->getState(), game::MENU_CLOSE);
    for (int f = 0; f < 10 && !game->isDone(); ++f) world.frame();
    EXPECT_TRUE(game->isDone());
}

TEST_F(SimonSaysGameTest, EachArrowIsLitForTheSpeedLessTheAccelerationPerArrowWithinItsBounds) {
    struct Case {
        const char* level;
        float seconds;
    } cases[] = {
        {"speed = 1.0, accel = 0.2", 0.6f}, {"speed = 0.1", 0.12f}, {"speed = 5", 2.0f},
        {"speed = 0/0, accel = 1/0", 1.0f}, {"accel = -1/0", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        delete game;
        make(std::string("{ SSlevel_0 = { num_pattern = 4, ") + c.level + " } }");
        ASSERT_TRUE(until(SimonSaysGame::SS_LIT));
        EXPECT_NEAR(game->getTimer(), c.seconds, 1e-6f);
        EXPECT_TRUE(game->getKey(game->getPattern(0))->isLit());
        // It stays lit for that long and no longer.
        const int frames = static_cast<int>(std::ceil(c.seconds / MiniGameWorld::kFrame));
        for (int f = 0; f < frames; ++f) world.frame();
        EXPECT_FALSE(game->getKey(game->getPattern(0))->isLit());
    }
}

TEST_F(SimonSaysGameTest, BadLevelCountsAndPatternLengthsAreHeldToWhatTheGameCanPlay) {
    struct Case {
        const char* table;
        int levels, pattern;
    } cases[] = {
        {"{}", 1, 3},
        {"{ numlevels = 0, SSlevel_0 = { num_pattern = 1 } }", 1, 3},
        {"{ numlevels = -5, SSlevel_0 = { num_pattern = 9 } }", 1, 8},
        {"{ numlevels = 0/0, SSlevel_0 = { num_pattern = 1e9 } }", 1, 8},
        {"{ numlevels = 1e9, SSlevel_0 = { num_pattern = 0/0 } }", SimonSaysGame::kMaxLevels, 3},
        {"{ numlevels = 2.9, SSlevel_0 = { num_pattern = 6.7 } }", 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        delete game;
        make(c.table);
        ASSERT_TRUE(until(SimonSaysGame::SS_SHOWING));
        EXPECT_EQ(game->getLevelCount(), c.levels);
        EXPECT_EQ(game->getPatternLength(), c.pattern);
        for (int i = 0; i < SimonSaysGame::kPatternSize; ++i) {
            EXPECT_GE(game->getPattern(i), 0);
            EXPECT_LT(game->getPattern(i), 4);
        }
    }
    // A count of none is not a game won before it starts: the first turn
    // is the player's.
    delete game;
    make("{ numlevels = 0 }");
    ASSERT_TRUE(until(SimonSaysGame::SS_PLAYER_TURN));
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), -2.0f);
}

TEST_F(SimonSaysGameTest, AWrongArrowBlinksEveryKeyDropsTheRestAndShowsTheSameSequenceAgain) {
    make("{ SSlevel_0 = { num_pattern = 4, speed = 0.3 } }");
    ASSERT_TRUE(until(SimonSaysGame::SS_PLAYER_TURN));
    const int wrong = (game->getPattern(0) + 1) % 4;
    // Quick arrows are buffered; the wrong one first.
    arrow(wrong);
    arrow(game->getPattern(1));
    arrow(game->getPattern(2));
    ASSERT_TRUE(until(SimonSaysGame::SS_WRONG, 20));
    EXPECT_EQ(game->bufferedArrows(), 0u);
    EXPECT_EQ(game->getPosition(), 0);
    EXPECT_FLOAT_EQ(game->getTimer(), 2.0f);
    int litFrames = 0, frames = 0;
    while (game->getGameState() == SimonSaysGame::SS_WRONG && frames < 100) {
        world.frame();
        ++frames;
        bool all = true;
        for (int a = 0; a < 4; ++a) all = all && game->getKey(a)->isLit();
        litFrames += all ? 1 : 0;
    }
    // Two seconds, lit half of the time.
    EXPECT_NEAR(frames, 2.0f / MiniGameWorld::kFrame, 2);
    EXPECT_NEAR(litFrames, frames / 2, 2);
    EXPECT_EQ(game->getGameState(), SimonSaysGame::SS_SHOWING);
    EXPECT_EQ(game->getSequenceLength(), 2);
    for (int a = 0; a < 4; ++a) EXPECT_FALSE(game->getKey(a)->isLit());
    // The same three arrows, repeated right this time, go on to four.
    ASSERT_TRUE(until(SimonSaysGame::SS_PLAYER_TURN));
    repeat();
    ASSERT_TRUE(until(SimonSaysGame::SS_REPEATED, 30));
    EXPECT_EQ(game->getSequenceLength(), 3);
}

TEST_F(SimonSaysGameTest, ArrowsAndTheMenuButtonCountOnlyInThePlayersTurn) {
    make("{ SSlevel_0 = { num_pattern = 4 } }");
    ASSERT_TRUE(until(SimonSaysGame::SS_LIT));
    arrow(0);
    world.press(game::BUTTON_MENU);
    EXPECT_EQ(game->bufferedArrows(), 0u);
    EXPECT_EQ(game->getState(), game::MENU_KEEP_OPEN);
    ASSERT_TRUE(until(SimonSaysGame::SS_PLAYER_TURN));
    // A held direction enters one arrow: the first of the sequence, once
    // (twice would be a wrong arrow or a second step).
    static const bent::Vec2f kPush[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    MiniGameWorld::pad().mainStick = kPush[game->getPattern(0)];
    world.frame(12);
    EXPECT_EQ(game->bufferedArrows(), 0u);
    EXPECT_EQ(game->getPosition(), 1);
    EXPECT_EQ(game->getGameState(), SimonSaysGame::SS_PLAYER_TURN);
    MiniGameWorld::pad().mainStick = bent::Vec2f();
    world.press(game::BUTTON_MENU);
    EXPECT_EQ(game->getState(), game::MENU_CLOSE);
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), -2.0f);
    for (int f = 0; f < 10 && !game->isDone(); ++f) world.frame();
    EXPECT_TRUE(game->isDone());
}

TEST_F(SimonSaysGameTest, APatternNeverHoldsOneArrowThreeTimesInARow) {
    make("{ SSlevel_0 = { num_pattern = 8 } }");
    for (int draw = 0; draw < 300; ++draw) {
        game->initLevel();
        for (int i = 2; i < SimonSaysGame::kPatternSize; ++i)
            ASSERT_FALSE(game->getPattern(i) == game->getPattern(i - 1) &&
                         game->getPattern(i) == game->getPattern(i - 2))
                << "draw " << draw << " at " << i;
    }
}

}  // namespace
