// The piano song player on its own: songs from one Lua chunk, the song
// clock on a scheduler of the test's own, the note windows, the judging
// and the bad values a script may give.

#include "main/minigames/MidiPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/script/LuaState.h"
#include "main/levels/LevelSwitch.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"

namespace {

// Two retraces at 59.94 Hz make one tick, about 0.0334 s. The 29.97 ticks per second given in
// SetUp is its inverse, so the two must change together.
constexpr float kTick = 2.0f / 59.94f;

// Each test feeds a song through Lua into the player, then calls frame() to move it one tick at a
// time and reads its public state. start() leaves the song clock at zero, so after f more frames
// it stands at f * kTick; the expected frame counts below rest on that.
class MidiPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mud::initLua();
        scheduler.secondsPerTick = kTick;
        scheduler.ticksPerSecond = 29.97f;
        mud::GameStateVar::set(game::MidiPlayer::kToleranceName, 0.3f);
    }
    void TearDown() override {
        // The player leaves the scheduler while both still exist, whatever state the test stopped
        // in.
        player.unschedule();
        // This is a global, so a test that stops early with it set would freeze the song clock of
        // the next one.
        game::controllerPulled = 0;
        mud::closeLua();
    }
    // A failed ASSERT returns from this helper and not from the test, so the caller runs on after
    // the failure is recorded.
    void lua(const std::string& chunk) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, chunk.c_str()), 0) << chunk;
    }
    // A song "t" of notes {key, button, delta}, at a tempo.
    void song(const std::vector<std::vector<float>>& notes, const char* tempo = "1",
              const char* extra = "") {
        // The tempo is pasted in as Lua source rather than as a number, which lets a test pass
        // "0/0" and have the script itself produce the NaN.
        std::string s = "Song_Level = { tempo_level_0 = " + std::string(tempo) +
                        " }\nSong_t = { TotalNotes = " + std::to_string(notes.size());
        // The extra text becomes one more field of the song table, so it must be a whole
        // assignment such as "timeframe = 4".
        if (extra[0] != '\0') s += std::string(", ") + extra;
        for (size_t i = 0; i < notes.size(); ++i)
            s += ", Note" + std::to_string(i) + " = { key = " + std::to_string(notes[i][0]) +
                 ", button = " + std::to_string(notes[i][1]) +
                 ", delta_time = " + std::to_string(notes[i][2]) + " }";
        lua(s + " }");
        player.readLua("t");
        // The count must be that of this song alone; a test that reads several songs calls clean()
        // before each.
        ASSERT_EQ(player.noteCount(), static_cast<int>(notes.size()));
    }
    // Starts the song on the test's scheduler and lets its second of
    // wall-clock start go by.
    void start() {
        player.beginPlaySong();
        player.setScheduler(&scheduler);
        player.scheduleSoon();
        frame();
        // The wait before the song is measured on the console clock, which frame() does not set,
        // so it is pushed on by hand. The 0.05 keeps the step clear of the exact second.
        host::setVirtualTime(OSGetTime() + OSSecondsToTicks(1.05));
        frame();
        ASSERT_EQ(player.playState, game::MidiPlayer::PLAY_ABOUT_TO_START);
    }
    void frame() { scheduler.runTo(scheduler.currentFrame + 1, 1.0f); }

    // Declared before the player so that it is destroyed after it.
    bent::Scheduler scheduler;
    game::MidiPlayer player;
};

TEST_F(MidiPlayerTest, NoteWindowsOpenAndCloseHalfwayBetweenTheNotesAtTheSongsTempo) {
    // Times at tempo 2: 2, 3, 7.
    song({{60, 1, 1}, {62, 2, 0.5f}, {64, 4, 2}}, "2");
    EXPECT_FLOAT_EQ(player.noteTime(0), 2.0f);
    EXPECT_FLOAT_EQ(player.noteTime(1), 3.0f);
    EXPECT_FLOAT_EQ(player.noteTime(2), 7.0f);
    start();
    // Bounds written out: the first window opens at half the first time,
    // each later one between two notes, the last closes half its gap after.
    const float bounds[] = {1.0f, 2.5f, 5.0f, 9.0f};
    // A second clock summed by the test, so the windows are checked against time that does not
    // come from the player.
    float clock = 0.0f;
    bool ended = false;
    for (int f = 0; f < 400 && !ended; ++f) {
        frame();
        clock += kTick;
        ASSERT_NEAR(player.songClock, clock, 1e-3f);
        // Counts the bounds passed, starting from -1: at clock 3.0 the bounds 1.0 and 2.5 are
        // behind, giving note 1. A value of 3 means the last window has closed and the song is
        // over.
        int expected = -1;
        for (float b : bounds)
            if (clock > b) ++expected;
        if (expected == 3) {
            EXPECT_EQ(player.playState, game::MidiPlayer::PLAY_IDLE) << "clock " << clock;
            EXPECT_FALSE(player.isScheduled());
            ended = true;
        } else {
            ASSERT_EQ(player.currentNoteIndex, expected) << "clock " << clock;
        }
    }
    // Without this, a song that never ended would pass once the 400 frames (about 13 s) ran out.
    EXPECT_TRUE(ended);
    // Nothing was pressed: every note closed unjudged.
    EXPECT_EQ(player.missedCount, 3.0f);
}

TEST_F(MidiPlayerTest, ASongOfOneNoteOpensAtHalfItsDeltaAndClosesAtOneAndAHalf) {
    song({{60, 1, 2}});
    start();
    int opened = -1, closed = -1;
    for (int f = 1; f < 200 && closed < 0; ++f) {
        frame();
        if (opened < 0 && player.currentNoteIndex == 0) opened = f;
        if (player.playState == game::MidiPlayer::PLAY_IDLE) closed = f;
    }
    // The note is at 2 s, so its window runs from 1 s to 3 s. 1 / kTick is 29.97, so frame 30 is
    // the first one past the opening; 3 / kTick is 89.91, so frame 90 is the first past the close.
    EXPECT_EQ(opened, static_cast<int>(std::floor(1.0f / kTick)) + 1);
    EXPECT_EQ(closed, static_cast<int>(std::floor(3.0f / kTick)) + 1);
    EXPECT_EQ(player.missedCount, 1.0f);
}

TEST_F(MidiPlayerTest, APressIsJudgedOnceAgainstTheToleranceWhichItselfIsAMiss) {
    song({{60, 1, 1}, {62, 8, 1}});
    struct Case {
        float difference, score, misses;
    } cases[] = {{0.29f, 1, 0}, {-0.29f, 1, 0}, {0.3f, -1, 1}, {-0.3f, -1, 1}, {-99, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difference);
        player.missedCount = 0;
        // The song is not running here, so the note is made current by hand. Its flag must be
        // cleared for each case, or the judgement of the case before would make the score 0.
        player.clearNoteHasBeenPlayedFlag();
        player.currentNoteIndex = 0;
        EXPECT_EQ(player.calculateScore(c.difference), c.score);
        // A perfect press on a note already judged scores 0 and leaves the miss count alone.
        EXPECT_EQ(player.calculateScore(0.0f), 0.0f);
        EXPECT_EQ(player.missedCount, c.misses);
    }
    // A bad tolerance in the game state reads as the default.
    mud::GameStateVar::set(game::MidiPlayer::kToleranceName, NAN);
    EXPECT_EQ(game::MidiPlayer::tolerance(), 0.3f);
    mud::GameStateVar::set(game::MidiPlayer::kToleranceName, -1.0f);
    EXPECT_EQ(game::MidiPlayer::tolerance(), 0.3f);
}

TEST_F(MidiPlayerTest, PressesMatchTheirButtonsOnlyWhileANoteIsCurrent) {
    song({{60, 2, 1}});
    start();
    // Before the first window: nothing to match or judge.
    EXPECT_EQ(player.currentNoteIndex, -1);
    // Press codes 8 to 11 stand for note buttons 1, 2, 4 and 8, so the button 2 of this song
    // answers to press 9 below.
    for (int press = 8; press <= 11; ++press) EXPECT_FALSE(player.getButton(press));
    EXPECT_EQ(player.calculateScore(0.0f), 0.0f);
    EXPECT_EQ(player.playSong_Wav(-1), game::MidiPlayer::kNoNote);
    EXPECT_EQ(player.playSong_Wav(8), game::MidiPlayer::kWrongPress);
    for (int f = 0; f < 100 && player.currentNoteIndex < 0; ++f) frame();
    ASSERT_EQ(player.currentNoteIndex, 0);
    EXPECT_FALSE(player.getButton(8));
    EXPECT_TRUE(player.getButton(9));
    EXPECT_FALSE(player.getButton(10));
    EXPECT_FALSE(player.getButton(12));
    // Early is positive.
    EXPECT_NEAR(player.playSong_Wav(-1), 1.0f - player.songClock, 1e-6f);
}

TEST_F(MidiPlayerTest, WhileTheControllerIsPulledTheSongClockStandsStill) {
    song({{60, 1, 1}});
    start();
    frame();
    const float clock = player.songClock;
    game::controllerPulled = 1;
    // Sixty frames are about 2 s, longer than this song, whose window would open at 0.5 s and
    // close at 1.5 s if the clock ran.
    for (int f = 0; f < 60; ++f) frame();
    EXPECT_EQ(player.songClock, clock);
    EXPECT_EQ(player.currentNoteIndex, -1);
    game::controllerPulled = 0;
    frame();
    EXPECT_GT(player.songClock, clock);
}

TEST_F(MidiPlayerTest, WithoutNotesNothingStarts) {
    lua("Song_t = { timeframe = 3 }");
    player.readLua("t");
    // A null name must leave what was read before untouched: the timeframe of 3 is still there at
    // the end.
    player.readLua(nullptr);
    player.beginPlaySong();
    EXPECT_EQ(player.playState, game::MidiPlayer::PLAY_IDLE);
    EXPECT_FALSE(player.isScheduled());
    EXPECT_EQ(player.playSong_Wav(-1), game::MidiPlayer::kNoNote);
    EXPECT_EQ(player.timeframe, 3.0f);
}

TEST_F(MidiPlayerTest, BadTemposAndTimeframesTakeTheirDefaults) {
    struct Case {
        const char* tempo;
        const char* timeframe;
        float scale, frame;
    } cases[] = {
        {"0/0", "0/0", 1.0f, 2.0f}, {"0", "0", 1.0f, 2.0f},   {"-1", "-2", 1.0f, 2.0f},
        {"1/0", "1/0", 1.0f, 2.0f}, {"0.5", "4", 0.5f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tempo) + " " + c.timeframe);
        player.clean();
        // The temporary string lives until the call to song() returns, so the pointer stays valid
        // for as long as it is used.
        song({{60, 1, 1}, {60, 1, 1}}, c.tempo,
             (std::string("timeframe = ") + c.timeframe).c_str());
        EXPECT_EQ(player.timeScale, c.scale);
        EXPECT_EQ(player.timeframe, c.frame);
    }
    // A song that never ends is not possible: at tempo 0/0 it plays out.
    player.clean();
    song({{60, 1, 1}}, "0/0");
    start();
    // At the default tempo of 1 the note closes at 1.5 s, on frame 45, well inside the 100
    // allowed.
    for (int f = 0; f < 100 && player.playState != game::MidiPlayer::PLAY_IDLE; ++f) frame();
    EXPECT_EQ(player.playState, game::MidiPlayer::PLAY_IDLE);
}

TEST_F(MidiPlayerTest, CountsKeysAndNamesFromTheScriptAreBounded) {
    lua("pianoWavFileMapName = { numofFiles = 1e9, wav0 = string.rep('n', 80), wav1 = 'b' }\n"
        "MidiKeyToWaveFileMap = { key0 = 60, key1 = 1/0 }\n"
        "PianoWrongNoteName = { wrong0 = 'w0', wrong3 = 'w3' }\n"
        "Song_t = { TotalNotes = 1e9, Note0 = { key = 300, button = 8, delta_time = 0/0 },\n"
        "  Note1 = { key = -1, delta_time = -4 }, Note2 = { key = 0/0 } }");
    player.readLua("t");
    EXPECT_EQ(player.soundCount(), game::MidiPlayer::kMaxSounds);
    // The name of 80 letters is cut to 59.
    EXPECT_EQ(std::string(player.soundName(0)), std::string(59, 'n'));
    EXPECT_EQ(std::string(player.soundName(1)), "b");
    EXPECT_EQ(std::string(player.soundName(2)), "");
    EXPECT_EQ(player.pianoSoundKeys[1], 48);
    // The gap at wrong1 and wrong2 does not stop wrong3 from being read.
    EXPECT_EQ(std::string(player.wrongSoundNames[3].c_str()), "w3");
    ASSERT_EQ(player.noteCount(), game::MidiPlayer::kMaxNotes);
    // Finite keys keep their low byte: 300 - 256 is 44, and -1 becomes 255. A NaN key reads as 70,
    // a missing button as 1, and a NaN or negative delta as 0.
    EXPECT_EQ(player.getNote(0)->key, 44);
    EXPECT_EQ(player.getNote(0)->button, 8);
    EXPECT_EQ(player.getNote(0)->delta, 0.0f);
    EXPECT_EQ(player.getNote(1)->key, 255);
    EXPECT_EQ(player.getNote(1)->button, 1);
    EXPECT_EQ(player.getNote(1)->delta, 0.0f);
    EXPECT_EQ(player.getNote(2)->key, 70);
    // A second read of the same song never passes the limit.
    player.readLua("t");
    EXPECT_EQ(player.noteCount(), game::MidiPlayer::kMaxNotes);
    // Nothing on this disc is loaded: every key stays silent.
    player.mapchord(0);
    EXPECT_EQ(player.pianoSound(60), nullptr);
    EXPECT_EQ(player.wrongSound(8), nullptr);
    player.cleanNotes();
    EXPECT_EQ(player.noteCount(), 0);
}

TEST_F(MidiPlayerTest, ResetLevelReplaysFromTheStartWithFlagsAndMissesCleared) {
    song({{60, 1, 1}, {62, 2, 1}});
    start();
    for (int f = 0; f < 100 && player.currentNoteIndex < 0; ++f) frame();
    ASSERT_EQ(player.currentNoteIndex, 0);
    // A difference of 5 s is far outside the tolerance, so the note is now judged and one miss
    // counted, which gives the reset something to clear.
    EXPECT_EQ(player.calculateScore(5.0f), -1.0f);
    EXPECT_EQ(player.missedCount, 1.0f);
    player.resetLevel();
    EXPECT_EQ(player.missedCount, 0.0f);
    EXPECT_EQ(player.currentNoteIndex, -1);
    // The replay goes back to the state before the one start() ends in, so the wait at the start
    // is gone through again.
    EXPECT_EQ(player.playState, game::MidiPlayer::PLAY_STARTING);
    EXPECT_EQ(player.getNote(0)->judged, 0);
    EXPECT_EQ(player.songClock, 0.0f);
}

}  // namespace
