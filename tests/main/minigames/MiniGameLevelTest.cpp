// The minigame level on the sample disc: the launcher's falling edge
// pushing the piano or the sequence game, the pause each asks for, and the
// music room played through as a player would, the piano heard in the mix.

#include "main/levels/MiniGameLevel.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elem/mud/nodes/GameStateVar.h"
#include "main/levels/LevelTestSupport.h"
#include "main/menu/MenuTask.h"
#include "main/minigames/MenuDDRGame.h"
#include "main/minigames/SimonSaysGame.h"
#include "platform/ax/AXOutput.h"
#include "platform/ax/WavProbe.h"
#include "platform/os/OS.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

constexpr float kTick = 2.0f / 59.94f;

class MiniGameLevelTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The rooms' file as a minigame level of its own: no music room
        // script starts a game in it.
        lua("levels['test/minigame'] = { levelType = LevelType.MiniGameLevel, levelFile = 'rooms',"
            " defaultPlayerLocator = 'startspot' }");
        mud::GameStateVar::set(game::MiniGameLevel::kLauncher, 0.0f);
    }
    void TearDown() override {
        for (int p = 0; p < bent::kControllerPorts; ++p)
            bent::sControllers[p].initControllerState();
        LevelTest::TearDown();
    }
    static game::MiniGameLevel* level() {
        game::GameLevel* g = LevelTest::level();
        return g != nullptr ? g->isMiniGameLevel() : nullptr;
    }
    static std::string topMenu() {
        const game::MenuTask* m = level() != nullptr ? level()->getActiveMenu() : nullptr;
        return m != nullptr ? m->getName() : "";
    }
    static float state(const char* name) { return mud::GameStateVar(name).get(); }
    // A tick with the console's time going by (two retraces): the song's
    // start waits on it and the audio is mixed by it.
    // The controllers are read in the wait, so a button held for the tick
    // goes down after it.
    static void timedTick(int button = -1, bent::Vec2f stick = bent::Vec2f()) {
        bent::waitForNextFrame();
        bent::waitForNextFrame();
        if (button >= 0) press(0, button);
        bent::sControllers[0].mainStick = stick;
        tick();
        if (button >= 0) release(0, button);
        bent::sControllers[0].mainStick = bent::Vec2f();
    }
    static void launcher(float v) {
        mud::GameStateVar::set(game::MiniGameLevel::kLauncher, v);
        tick();
    }
};

TEST_F(MiniGameLevelTest, TheLaunchersFallPushesTheGameOfTheLastValueBeforeIt) {
    struct Case {
        std::vector<float> values;
        const char* menu;
        int latched;
    } cases[] = {
        {{1, 0}, "ddrgame", 0},    {{1, 2, 0}, "simonsays", 0}, {{3, 0}, "", 3},
        {{1.9f, 0}, "ddrgame", 0}, {{-1, 0}, "", -1},           {{1, 1, 1}, "", 1},
        {{NAN, 0}, "", 0},         {{2, NAN}, "simonsays", 0},  {{INFINITY, 0}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        mud::GameStateVar::set("mini_mission_score", 5.0f);
        mud::GameStateVar::set(game::MiniGameLevel::kLauncher, 0.0f);
        start("test/minigame");
        ASSERT_NE(level(), nullptr);
        EXPECT_EQ(state("mini_mission_score"), game::MiniGameLevel::kNoScore);
        tick(3);
        EXPECT_EQ(topMenu(), "");
        for (float v : c.values) launcher(v);
        EXPECT_EQ(topMenu(), c.menu);
        EXPECT_EQ(level()->getLatchedLauncher(), c.latched);
        EXPECT_EQ(level()->menuCount(), c.menu[0] != '\0' ? 1u : 0u);
    }
}

TEST_F(MiniGameLevelTest, ThePianoLeavesTheWorldRunningAndASecondFallPushesNoSecondGame) {
    start("test/minigame");
    tick(3);
    bent::Scheduler* game = mud::g_sim->gameScheduler;
    launcher(1);
    launcher(0);
    ASSERT_EQ(topMenu(), "ddrgame");
    EXPECT_FALSE(level()->wantGamePaused());
    const unsigned frame = game->currentFrame;
    tick(5);
    EXPECT_GT(game->currentFrame, frame);
    launcher(1);
    launcher(0);
    EXPECT_EQ(level()->menuCount(), 1u);
    EXPECT_EQ(level()->getLatchedLauncher(), 0);
    // The sequence game pauses the world.
    start("test/minigame");
    tick(3);
    launcher(2);
    launcher(0);
    ASSERT_EQ(topMenu(), "simonsays");
    EXPECT_TRUE(level()->wantGamePaused());
    const unsigned paused = game->currentFrame;
    tick(5);
    EXPECT_EQ(mud::g_sim->gameScheduler->currentFrame, paused);
}

// The music room as the disc has it: its script starts the piano; the song
// is played right, then with two wrong buttons, then right, and each press
// is heard (the note's key, or the wrong button's low tone); the won piano
// opens the music box's lock, the sequence game, played to its end with one
// wrong arrow; then the door takes the squad back to the rooms.
TEST_F(MiniGameLevelTest, TheMusicRoomIsPlayedThroughRightAndWrongAndLeadsBackToTheRooms) {
    char dir[] = "/tmp/minigamelevelXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string wav = std::string(dir) + "/mix.wav";
    start("loc/levels/musicroom");
    ASSERT_NE(level(), nullptr);
    ASSERT_TRUE(axhost::openWavFile(wav.c_str()));
    const OSTime t0 = OSGetTime();
    for (int i = 0; i < 200 && topMenu() != "ddrgame"; ++i) timedTick();
    ASSERT_EQ(topMenu(), "ddrgame");
    auto* menu = static_cast<game::MenuDDRGame*>(level()->getActiveMenu());
    game::MidiPlayer& player = menu->getPlayer();

    // Piano buttons by note button, and the wrong one pressed instead.
    const auto binding = [](int button) {
        return button == 1   ? game::BUTTON_MENU_1
               : button == 2 ? game::BUTTON_MENU_2
               : button == 4 ? game::BUTTON_MENU_3
                             : game::BUTTON_MENU_4;
    };
    struct Heard {
        double seconds;
        float hz;
    };
    std::vector<Heard> heard;
    // The disc's piano tones by key.
    const auto keyHz = [](int key) {
        return key == 60   ? 261.63f
               : key == 62 ? 293.66f
               : key == 64 ? 329.63f
               : key == 67 ? 392.0f
               : key == 72 ? 523.25f
                           : 0.0f;
    };
    const float kWrongHz[4] = {92.5f, 98.0f, 103.83f, 110.0f};
    std::vector<float> missesByLevel;
    for (int songLevel = 0; songLevel < 3; ++songLevel) {
        SCOPED_TRACE(songLevel);
        for (int i = 0; i < 400 && !(player.songLevel == songLevel &&
                                     player.playState == game::MidiPlayer::PLAY_PLAYING);
             ++i)
            timedTick();
        ASSERT_EQ(player.songLevel, songLevel);
        int pressed = 0;
        for (int i = 0; i < 1200 && player.playState != game::MidiPlayer::PLAY_IDLE; ++i) {
            const game::MusicNote* n = player.currentNote();
            int button = -1;
            if (n != nullptr && n->judged == 0 &&
                std::fabs(player.noteTime(player.currentNoteIndex) - player.songClock) <=
                    0.6f * kTick) {
                // The first and fourth notes of the middle level are played wrong.
                const bool wrong = songLevel == 1 && (pressed == 0 || pressed == 3);
                const int want = n->button == 8 ? 1 : n->button * 2;
                button = binding(wrong ? want : n->button);
                const double at = double(OSGetTime() - t0) / OS_TIMER_CLOCK;
                const int code = 8 + (button == game::BUTTON_MENU_1   ? 0
                                      : button == game::BUTTON_MENU_2 ? 1
                                      : button == game::BUTTON_MENU_3 ? 2
                                                                      : 3);
                heard.push_back({at, wrong ? kWrongHz[code - 8] : keyHz(n->key)});
                ++pressed;
            }
            timedTick(button);
        }
        EXPECT_EQ(pressed, player.noteCount());
        missesByLevel.push_back(player.missedCount);
    }
    EXPECT_EQ(missesByLevel, (std::vector<float>{0, 2, 0}));
    for (int i = 0; i < 200 && topMenu() != "simonsays"; ++i) timedTick();
    EXPECT_EQ(state("musicroom_result"), -1.0f);
    axhost::closeWavFile();

    // The won piano opens the music box's lock: each sequence repeated
    // through the stick, the first one wrong once.
    ASSERT_EQ(topMenu(), "simonsays");
    auto* lock = static_cast<game::SimonSaysGame*>(level()->getActiveMenu());
    static const bent::Vec2f kPush[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    std::vector<int> asked;
    for (int turn = 0; turn < 20 && topMenu() == "simonsays"; ++turn) {
        for (int i = 0; i < 400 && topMenu() == "simonsays" &&
                        lock->getGameState() != game::SimonSaysGame::SS_PLAYER_TURN;
             ++i)
            timedTick();
        if (topMenu() != "simonsays" || lock->getGameState() >= game::SimonSaysGame::SS_ALL_DONE)
            break;
        asked.push_back(lock->getSequenceLength() + 1);
        const bool wrong = turn == 0;
        for (int i = 0; i <= lock->getSequenceLength(); ++i) {
            const int arrow = wrong && i == 1 ? (lock->getPattern(1) + 2) % 4 : lock->getPattern(i);
            timedTick(-1, kPush[arrow]);
            timedTick();
        }
        for (int i = 0; i < 60 && lock->getGameState() == game::SimonSaysGame::SS_PLAYER_TURN; ++i)
            timedTick();
    }
    // The disc's levels: four arrows, then five; the wrong turn asked again.
    EXPECT_EQ(asked, (std::vector<int>{3, 3, 4, 3, 4, 5}));
    // Won, and back through the door.
    for (int i = 0; i < 600 && active() == "loc/levels/musicroom"; ++i) timedTick();
    EXPECT_EQ(active(), "loc/levels/rooms");
    EXPECT_EQ(state("mini_mission_score"), -1.0f);
    EXPECT_EQ(state("musicroom_lock"), -1.0f);

    wavprobe::Wav w = wavprobe::read(wav);
    ASSERT_EQ(heard.size(), 24u);
    for (const Heard& h : heard) {
        SCOPED_TRACE(h.seconds);
        const size_t from = static_cast<size_t>((h.seconds + 0.05) * w.rate);
        const size_t to = static_cast<size_t>((h.seconds + 0.25) * w.rate);
        EXPECT_GT(wavprobe::rms(w.left, from, to), 0.02);
        EXPECT_NEAR(wavprobe::frequency(w.left, from, to, w.rate), h.hz, 0.03 * h.hz);
    }
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace

#endif
