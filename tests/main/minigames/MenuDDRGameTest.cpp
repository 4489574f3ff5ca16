// The piano game on a menu scheduler of its own: its song levels played
// right and wrong through the piano buttons, failing and passing, quitting,
// and what it leaves behind (the score, the launcher, the heads-up display's
// toggle, the piano mission).

#include "main/minigames/MenuDDRGame.h"

#include <cmath>
#include <functional>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "main/critters/AIDispatch.h"
#include "main/minigames/DDRBGItem.h"
#include "main/minigames/MiniGameHud.h"
#include "main/minigames/MiniGameTestSupport.h"
#include "main/minigames/QuessaPlayingPianoMission.h"

namespace {

using game::MenuDDRGame;
using game::MidiPlayer;

// Notes one song unit apart, buttons round the four; tempos fast enough
// that a game of three levels takes a few hundred frames.
std::string songOf(int notes) {
    std::string s =
        "Song_Level = { tempo_level_0 = 0.5, tempo_level_1 = 0.4, tempo_level_2 = 0.3 }\n"
        "Song_test = { TotalNotes = " +
        std::to_string(notes);
    static const int kButtons[4] = {1, 2, 4, 8};
    for (int i = 0; i < notes; ++i)
        s += ", Note" + std::to_string(i) +
             " = { key = 60, button = " + std::to_string(kButtons[i % 4]) + ", delta_time = 1 }";
    return s + " }";
}

int bindingOf(int button) {
    switch (button) {
        case 1:
            return game::BUTTON_MENU_1;
        case 2:
            return game::BUTTON_MENU_2;
        case 4:
            return game::BUTTON_MENU_3;
        default:
            return game::BUTTON_MENU_4;
    }
}

class MenuDDRGameTest : public ::testing::Test {
protected:
    void TearDown() override { delete menu; }
    void make(int notes) {
        MiniGameWorld::lua(songOf(notes));
        menu = new MenuDDRGame();
    }
    MidiPlayer& player() { return menu->getPlayer(); }
    bool until(int state, int n = 2000) {
        for (int i = 0; i < n; ++i) {
            if (menu->getGameState() == state) return true;
            world.frame();
        }
        return menu->getGameState() == state;
    }
    // One frame; the button of the current note goes down for it when the
    // note is due within a tenth of a second, unjudged, and play says so.
    void playFrame(const std::function<bool(int)>& play) {
        const game::MusicNote* n = player().currentNote();
        int pressed = -1;
        if (n != nullptr && n->judged == 0 && play(player().currentNoteIndex) &&
            std::fabs(player().noteTime(player().currentNoteIndex) - player().songClock) < 0.1f) {
            pressed = bindingOf(n->button);
            MiniGameWorld::pad().buttons[pressed] = 1.0f;
            MiniGameWorld::pad().acknowledged[pressed] = 0;
        }
        world.frame();
        if (pressed >= 0) MiniGameWorld::pad().buttons[pressed] = 0.0f;
    }
    // Plays the song level now starting to its end (state 2 or 3).
    void playLevel(const std::function<bool(int)>& play) {
        ASSERT_TRUE(until(MenuDDRGame::DDR_PLAYING));
        for (int f = 0; f < 2000 && menu->getGameState() == MenuDDRGame::DDR_PLAYING; ++f)
            playFrame(play);
    }

    MiniGameWorld world;
    MenuDDRGame* menu = nullptr;
};

TEST_F(MenuDDRGameTest, ThreeSongLevelsPlayedRightWinTheGame) {
    make(6);
    EXPECT_FALSE(menu->pauseGame());
    std::vector<float> scores;
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        playLevel([](int) { return true; });
        EXPECT_EQ(player().missedCount, 0.0f);
        EXPECT_EQ(player().songLevel, level);
        for (int i = 0; i < player().noteCount(); ++i) EXPECT_EQ(player().getNote(i)->hit, 1);
        ASSERT_TRUE(until(level < 2 ? MenuDDRGame::DDR_PLAYING : MenuDDRGame::DDR_CLOSING));
        scores.push_back(MiniGameWorld::state("mini_mission_score"));
    }
    // Each later level at its own tempo.
    EXPECT_EQ(player().timeScale, 0.3f);
    EXPECT_EQ(scores, (std::vector<float>{1, 2, 2}));
    for (int f = 0; f < 10 && !menu->isDone(); ++f) world.frame();
    EXPECT_TRUE(menu->isDone());
    delete menu;
    menu = nullptr;
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), -1.0f);
}

TEST_F(MenuDDRGameTest, FiveMissesFailTheSongLevelAtOnceAndItIsPlayedAgain) {
    mud::GameStateVar::set("mini_mission_score", -3.0f);
    make(8);
    ASSERT_TRUE(until(MenuDDRGame::DDR_PLAYING));
    // Nothing pressed: the fifth miss fails the level mid-song.
    for (int f = 0; f < 2000 && menu->getGameState() == MenuDDRGame::DDR_PLAYING; ++f)
        world.frame();
    EXPECT_EQ(menu->getGameState(), MenuDDRGame::DDR_FAILED);
    EXPECT_EQ(player().missedCount, 5.0f);
    EXPECT_EQ(player().currentNoteIndex, 5);
    EXPECT_EQ(menu->getBackground()->getInput(7), 5.0f);
    ASSERT_TRUE(until(MenuDDRGame::DDR_PLAYING, 20));
    EXPECT_EQ(player().songLevel, 0);
    EXPECT_EQ(player().missedCount, 0.0f);
    EXPECT_EQ(player().currentNoteIndex, -1);
    // A failed level reports nothing.
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), -3.0f);
}

TEST_F(MenuDDRGameTest, FourMissesPassTheSongLevel) {
    make(6);
    playLevel([](int note) { return note < 2; });
    EXPECT_EQ(player().missedCount, 4.0f);
    ASSERT_TRUE(until(MenuDDRGame::DDR_PLAYING, 20));
    EXPECT_EQ(player().songLevel, 1);
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), 1.0f);
}

TEST_F(MenuDDRGameTest, AWrongButtonIsAMissAndASecondButtonInTheFrameChangesNothing) {
    make(6);
    ASSERT_TRUE(until(MenuDDRGame::DDR_PLAYING));
    while (player().currentNoteIndex < 0) world.frame();
    // Note 0 wants triangle (menu_1): circle is wrong.
    world.press(game::BUTTON_MENU_2);
    EXPECT_EQ(player().missedCount, 1.0f);
    EXPECT_EQ(player().getNote(0)->judged, 1);
    EXPECT_EQ(player().getNote(0)->hit, 0);
    // Note 1 (circle) hit, with square in the same frame.
    while (player().currentNoteIndex < 1 ||
           std::fabs(player().noteTime(1) - player().songClock) > 0.1f)
        world.frame();
    MiniGameWorld::pad().buttons[game::BUTTON_MENU_2] = 1.0f;
    MiniGameWorld::pad().buttons[game::BUTTON_MENU_4] = 1.0f;
    world.frame();
    EXPECT_EQ(player().getNote(1)->hit, 1);
    EXPECT_EQ(player().missedCount, 1.0f);
    // The pause button, and no controller, do nothing.
    MiniGameWorld::pad().buttons[game::BUTTON_MENU_2] = 0.0f;
    MiniGameWorld::pad().buttons[game::BUTTON_MENU_4] = 0.0f;
    world.press(game::BUTTON_PAUSE);
    EXPECT_EQ(menu->getState(), game::MENU_KEEP_OPEN);
    while (player().currentNoteIndex < 2) world.frame();
    MiniGameWorld::pad().connected = 0;
    world.press(game::BUTTON_MENU_3);
    EXPECT_EQ(player().getNote(2)->judged, 0);
    // A binding past the controller's buttons is never pressed.
    MiniGameWorld::pad().connected = 1;
    game::BUTTON_MENU_3 = 13;
    world.press(bent::BUTTON_A);
    EXPECT_EQ(player().getNote(2)->judged, 0);
}

TEST_F(MenuDDRGameTest, TheMenuButtonQuitsSetsTheLauncherDownAndClosesOnceSettled) {
    mud::GameStateVar::set("minigame_mission_launcher", 1.0f);
    make(6);
    ASSERT_TRUE(until(MenuDDRGame::DDR_PLAYING));
    world.press(game::BUTTON_MENU);
    EXPECT_EQ(menu->getState(), game::MENU_CLOSE);
    EXPECT_EQ(player().noteCount(), 0);
    EXPECT_EQ(MiniGameWorld::state("minigame_mission_launcher"), 0.0f);
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), -2.0f);
    int frames = 0;
    while (!menu->isDone() && frames < 20) {
        world.frame();
        ++frames;
    }
    EXPECT_TRUE(menu->isDone());
    EXPECT_GE(frames, 2);
    delete menu;
    menu = nullptr;
    EXPECT_EQ(MiniGameWorld::state("mini_mission_score"), -2.0f);
}

TEST_F(MenuDDRGameTest, TheHudToggleAndClockGetBackWhatTheyHad) {
    static int paused = 0, resumed = 0;
    game::MiniGameHudHooks hooks;
    hooks.pauseTimerMission = [] { ++paused; };
    hooks.resumeTimerMission = [] { ++resumed; };
    game::setMiniGameHudHooks(hooks);
    // Turned off before the game: it stays off after.
    bent::DebugOption toggle(MenuDDRGame::kHudToggle, 1, 0, 2);
    for (int before : {0, 1}) {
        SCOPED_TRACE(before);
        toggle.getSharedOption()->set(before);
        make(2);
        EXPECT_EQ(toggle.get(), 0);
        delete menu;
        menu = nullptr;
        EXPECT_EQ(toggle.get(), before);
    }
    EXPECT_EQ(paused, 2);
    EXPECT_EQ(resumed, 2);
    toggle.getSharedOption()->set(1);
    game::setMiniGameHudHooks(game::MiniGameHudHooks());
}

TEST_F(MenuDDRGameTest, ThePianoMissionAndTheMenuOutliveEachOtherSafely) {
    // The mission goes first (its dispatch dies): the menu forgets it.
    make(2);
    auto* dispatch = new game::AIDispatch();
    {
        bent::Dispatcher::ScopedSpawn spawn(dispatch);
        game::quessaPlayingPianoMission(dispatch, menu);
    }
    ASSERT_NE(menu->getPianoMission(), nullptr);
    delete dispatch;
    EXPECT_EQ(menu->getPianoMission(), nullptr);
    ASSERT_TRUE(until(MenuDDRGame::DDR_PLAYING));
    world.press(game::BUTTON_MENU_1);
    delete menu;
    menu = nullptr;

    // The menu goes first: the mission finishes on its next update.
    make(2);
    game::AIDispatch other;
    {
        bent::Dispatcher::ScopedSpawn spawn(&other);
        game::quessaPlayingPianoMission(&other, menu);
    }
    game::QuessaPlayingPianoMission* mission = menu->getPianoMission();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(until(MenuDDRGame::DDR_PLAYING));
    world.press(game::BUTTON_MENU_3);
    EXPECT_EQ(mission->pose, game::QuessaPlayingPianoMission::POSE_HIT_C);
    delete menu;
    menu = nullptr;
    EXPECT_EQ(mission->pose, game::QuessaPlayingPianoMission::POSE_FINISH);
    EXPECT_EQ(mission->update(), 1);
}

}  // namespace
