#include "elem/mud/sound/DynamicMusic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include "MusicTestSupport.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/sound/SoundScript.h"

namespace {

using reswrite::MusicEncoding;

// Each segment a tone of its own, so the mix tells which one sounds.
constexpr double kCalmHz = 400, kFightHz = 1000, kCaveHz = 250, kBridgeHz = 650, kStingHz = 1500;

const char kThemes[] = R"(
music = {
  theme1 = { id = "calm", fade_transition = 1, fade_out = 1.0, fade_in = 1.0,
    segment1 = { id = "c1", resource = "calm", transition_to1 = "c1" } },
  theme2 = { id = "fight", fade_transition = 1, fade_out = 1.0, fade_in = 1.0,
    segment1 = { id = "f1", resource = "fight", transition_to1 = "f1" },
    segment2 = { id = "f_in", resource = "bridge", transition_to1 = "f1" } },
  theme3 = { id = "cave",
    segment1 = { id = "v1", resource = "cave", transition_to1 = "v1",
      on_change_theme1 = { to_theme = "fight", transition_to1 = "f_in" } } },
  theme4 = { id = "sting",
    segment1 = { id = "s1", resource = "sting", transition_to1 = "[previous_theme]" } },
}
)";

class DynamicMusicTest : public musictest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        reswrite::StreamFileWriter w;
        const struct {
            const char* name;
            double hz, seconds;
        } tones[] = {{"calm", kCalmHz, 1.0},
                     {"fight", kFightHz, 1.0},
                     {"cave", kCaveHz, 1.0},
                     {"bridge", kBridgeHz, 0.5},
                     {"sting", kStingHz, 1.0}};
        for (const auto& t : tones)
            w.addTrack(t.name, reswrite::makeSine(32000, t.hz, t.seconds, 0.5, 1),
                       MusicEncoding::Pcm16);
        useStreams(w);
        g_LuaState = luaL_newstate();
        luaL_openlibs(g_LuaState);
        mud::luaopen_music(g_LuaState);
        ASSERT_EQ(luaL_dostring(g_LuaState, kThemes), 0);
        mud::DynamicMusic::init();
    }
    void TearDown() override {
        MusicTest::TearDown();
        lua_close(g_LuaState);
        g_LuaState = nullptr;
    }

    // Runs a chunk; its error text, or "" when it ran.
    static std::string run(const char* chunk) {
        if (luaL_dostring(g_LuaState, chunk) == 0) return "";
        std::string e = lua_tostring(g_LuaState, -1);
        lua_pop(g_LuaState, 1);
        return e;
    }

    static std::string theme() {
        mud::DynamicTheme* t = mud::DynamicMusic::currentTheme();
        return t != nullptr ? t->name.c_str() : "";
    }
    static std::string segment() {
        mud::DynamicTheme* t = mud::DynamicMusic::currentTheme();
        return t != nullptr && t->current != nullptr ? t->current->name.c_str() : "";
    }

    // The tone's level in 50 ms windows of a span of the mix.
    static std::vector<double> levels(const wavprobe::Wav& w, double hz) {
        std::vector<double> out;
        for (size_t at = 0; at + 1600 <= w.left.size(); at += 1600)
            out.push_back(musictest::toneLevel(w.left, at, at + 1600, hz));
        return out;
    }
};

// A centred mono stream at full level: a 0.5 sine reaches both sides whole.
constexpr double kFull = 0.5;

TEST_F(DynamicMusicTest, FadeThemesCrossFadeOverTheirTimes) {
    ASSERT_EQ(run("load_music_themes('music') play_music_theme('calm')"), "");
    frames(musictest::MusicTest::framesFor(2.0));
    EXPECT_EQ(theme(), "calm");
    // The same theme again changes nothing.
    ASSERT_EQ(run("play_music_theme('calm')"), "");
    EXPECT_EQ(mud::DynamicMusic::get()->state, mud::DynamicMusicImpl::PLAYING);

    ASSERT_EQ(run("play_music_theme('fight')"), "");
    wavprobe::Wav w = listen(framesFor(3.5));
    std::vector<double> calm = levels(w, kCalmHz), fight = levels(w, kFightHz);
    ASSERT_GE(calm.size(), 60u);
    // The old theme falls over its 1 s fade-out: about half way after 0.5 s.
    EXPECT_NEAR(calm[0], kFull, 0.06);
    EXPECT_NEAR(calm[10], kFull / 2, 0.08);
    for (size_t i = 2; i < 18; ++i) EXPECT_LT(calm[i], calm[i - 2]) << i;
    EXPECT_LT(fight[10], 0.01);
    // Then the new one rises from silence over its 1 s fade-in.
    size_t start = 0;
    while (start < fight.size() && fight[start] < 0.01) ++start;
    ASSERT_LT(start, 40u);
    EXPECT_GE(start, 18u);
    for (size_t i = start; i < start + 20 && i < calm.size(); ++i) EXPECT_LT(calm[i], 0.01);
    EXPECT_NEAR(fight[start + 10], kFull / 2, 0.1);
    EXPECT_NEAR(fight.back(), kFull, 0.06);
    EXPECT_EQ(theme(), "fight");
}

// A theme that is not loaded changes nothing: the music plays on, and the
// debug output says why.
TEST_F(DynamicMusicTest, AThemeThatIsNotLoadedLeavesTheMusicPlaying) {
    const std::string log = ::testing::TempDir() + "dynamicmusic.log";
    std::remove(log.c_str());
    setenv("TANDREL_LOG", log.c_str(), 1);
    ASSERT_EQ(run("load_music_themes('music') play_music_theme('calm')"), "");
    frames(framesFor(1.0));
    ASSERT_EQ(run("play_music_theme('storm')"), "");
    wavprobe::Wav w = listen(framesFor(3.0));
    unsetenv("TANDREL_LOG");
    EXPECT_EQ(theme(), "calm");
    EXPECT_EQ(mud::DynamicMusic::get()->state, mud::DynamicMusicImpl::PLAYING);
    for (double level : levels(w, kCalmHz)) EXPECT_NEAR(level, kFull, 0.06);
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("dynamic music: no theme \"storm\" is loaded"), std::string::npos) << text;
}

TEST_F(DynamicMusicTest, ChangesFollowTheirCuesAndReturnToThePreviousTheme) {
    ASSERT_EQ(run("load_music_themes('music') play_music_theme('cave')"), "");
    frames(framesFor(1.5));
    EXPECT_EQ(segment(), "v1");
    // The cave's segment names the bridge for a change to the fight theme,
    // which follows the cave's segment without a gap.
    ASSERT_EQ(run("play_music_theme('fight')"), "");
    wavprobe::Wav w = listen(framesFor(3.0));
    EXPECT_EQ(theme(), "fight");
    std::vector<double> cave = levels(w, kCaveHz), bridge = levels(w, kBridgeHz),
                        fight = levels(w, kFightHz);
    size_t b = 0;
    while (b < bridge.size() && bridge[b] < 0.2) ++b;
    ASSERT_LT(b, bridge.size());
    EXPECT_GT(cave[b - 1] + bridge[b - 1], 0.2);
    EXPECT_GT(fight.back(), 0.4);

    // The sting's only way on is back to the theme before it.
    ASSERT_EQ(run("play_music_theme('sting')"), "");
    std::vector<std::string> seen{theme()};
    for (int i = 0; i < framesFor(4.0); ++i) {
        frames(1);
        if (theme() != seen.back()) seen.push_back(theme());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"fight", "sting", "fight"}));
}

TEST_F(DynamicMusicTest, ReturnWithoutAPreviousThemeKeepsTheCurrentOne) {
    ASSERT_EQ(run("load_music_themes('music') play_music_theme('sting')"), "");
    frames(framesFor(3.0));
    EXPECT_EQ(theme(), "sting");
    EXPECT_EQ(mud::DynamicMusic::get()->previousTheme, nullptr);
    EXPECT_EQ(mud::streaming::queueLength(), 0);
    ASSERT_EQ(run("play_music_theme('calm')"), "");
    frames(framesFor(1.0));
    EXPECT_EQ(theme(), "calm");
}

TEST_F(DynamicMusicTest, StopVolumeAndUnloadFromScripts) {
    mud::DynamicMusicImpl* m = mud::DynamicMusic::get();
    ASSERT_EQ(run("load_music_themes('music') play_music_theme('calm')"), "");
    frames(framesFor(1.0));
    ASSERT_EQ(run("assert(is_music_playing() == true)"), "");

    ASSERT_EQ(run("set_music_volume(-12, 3)"), "");
    frames(framesFor(1.5));
    EXPECT_NEAR(m->level.value, 1.0 - (1.0 - 0.2512) / 2, 0.03);
    ASSERT_EQ(run("set_music_volume()"), "");
    frames(1);
    EXPECT_FLOAT_EQ(m->level.value, 1.0f);
    ASSERT_EQ(run("set_music_volume(0/0, 0/0)"), "");
    frames(1);
    EXPECT_FLOAT_EQ(m->level.value, 1.0f);

    // The default fade is a quarter of a second.
    ASSERT_EQ(run("stop_music()"), "");
    frames(framesFor(0.1));
    EXPECT_GT(m->level.value, 0.3f);
    frames(framesFor(0.5));
    EXPECT_EQ(run("assert(is_music_playing() == nil)"), "");
    EXPECT_EQ(m->state, mud::DynamicMusicImpl::IDLE);

    // Unloading every theme while one plays leaves nothing pointing at them.
    ASSERT_EQ(run("play_music_theme('fight')"), "");
    frames(framesFor(1.0));
    ASSERT_EQ(run("unload_all_music_themes()"), "");
    frames(framesFor(1.0));
    EXPECT_EQ(mud::DynamicMusic::currentTheme(), nullptr);
    EXPECT_TRUE(m->themes.empty());
    ASSERT_EQ(run("play_music_theme('fight')"), "");
    frames(framesFor(0.5));
    EXPECT_EQ(theme(), "");
}

// A level switch stops the music and the next level names its theme before
// the fade is over, often the theme that is fading: it starts once the stop
// is done, and so does another theme asked for meanwhile; one asked for
// before the stop does not.
TEST_F(DynamicMusicTest, AThemeAskedForDuringAStopStartsOnceTheStopIsDone) {
    ASSERT_EQ(run("load_music_themes('music') play_music_theme('calm')"), "");
    frames(framesFor(2.0));
    const struct {
        const char* theme;
        double hz;
    } cases[] = {{"calm", kCalmHz}, {"fight", kFightHz}, {"cave", kCaveHz}};
    double before = kCalmHz;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        mud::DynamicMusic::stopMusic(1.0f);
        frames(framesFor(0.25));
        mud::DynamicMusic::playTheme(c.theme);
        wavprobe::Wav w = listen(framesFor(3.0));
        std::vector<double> old = levels(w, before), now = levels(w, c.hz);
        before = c.hz;
        ASSERT_GE(now.size(), 50u);
        // The stop fades on to silence...
        size_t quiet = 0;
        while (quiet < old.size() && old[quiet] > 0.01) ++quiet;
        EXPECT_GE(quiet, 10u);
        EXPECT_LE(quiet, 20u);
        // ...and the asked-for theme plays to the end at full level.
        EXPECT_EQ(theme(), c.theme);
        EXPECT_EQ(mud::DynamicMusic::get()->state, mud::DynamicMusicImpl::PLAYING);
        EXPECT_NEAR(now.back(), kFull, 0.06);
    }
    // A stop drops what was asked for before it.
    mud::DynamicMusic::playTheme("calm");
    mud::DynamicMusic::stopMusic(1.0f);
    wavprobe::Wav w = listen(framesFor(2.0));
    EXPECT_EQ(theme(), "");
    EXPECT_EQ(mud::DynamicMusic::get()->state, mud::DynamicMusicImpl::IDLE);
    EXPECT_LT(levels(w, kCalmHz).back(), 0.01);
    EXPECT_LT(levels(w, kCaveHz).back(), 0.01);
}

TEST_F(DynamicMusicTest, BadArgumentsRaiseScriptErrors) {
    const struct {
        const char* chunk;
        const char* error;
    } cases[] = {
        {"load_music_themes()", "load_music_themes: first arg must be a string"},
        {"load_music_themes('nothing')", "load_music_themes: no music table \"nothing\""},
        {"play_music_theme(7)", "play_music_theme: first arg must be a string"},
        {"unload_music_theme({})", "unload_music_theme: first arg must be a string"},
    };
    for (const auto& c : cases) {
        std::string e = run(c.chunk);
        EXPECT_NE(e.find(c.error), std::string::npos) << c.chunk << ": " << e;
    }
    // The interpreter carries on, under a protected call too.
    EXPECT_EQ(run("local ok = pcall(play_music_theme) assert(not ok)"), "");

    // With background music off the functions do nothing, errors included.
    bent::DebugOption option("background music");
    option.getSharedOption()->set(0);
    EXPECT_EQ(run("load_music_themes('music') play_music_theme('calm') play_music_theme()"), "");
    frames(framesFor(0.5));
    EXPECT_EQ(run("assert(is_music_playing() == nil)"), "");
    EXPECT_TRUE(mud::DynamicMusic::get()->themes.empty());
    option.getSharedOption()->set(1);
}

}  // namespace
