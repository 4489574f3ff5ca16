#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "makemovie/MovieEncoder.h"
#include "platform/ax/WavProbe.h"
#include "reswrite/SurfaceWriter.h"

// Runs the built game as a player would, headless on the sample disc.
#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC)

namespace {

struct GameRun {
    int status = -1;
    std::string log;
    std::string out;
};

class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/gameruntestXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
    }
    void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }

    // Runs the game with the arguments and the input script; the log and
    // standard output come back. The guard against a hang is generous: a
    // drawn run shares the machine with the other tests.
    GameRun run(const std::vector<std::string>& args, const std::string& input = "",
                const char* disc = TANDREL_SAMPLE_DISC, const std::string& env = "") {
        std::string inputPath = folder + "/input.txt", logPath = folder + "/log.txt";
        std::ofstream(inputPath) << input;
        std::string cmd = "cd '" + folder + "' && env -u TANDREL_REALTIME TANDREL_DISC='" + disc +
                          "' TANDREL_LOG='" + logPath + "' TANDREL_INPUT='" + inputPath + "' " +
                          env + " timeout 600 '" TANDREL_EXE "'";
        for (const std::string& a : args) cmd += " '" + a + "'";
        cmd += " > out.txt 2>&1";
        GameRun r;
        int s = std::system(cmd.c_str());
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        std::stringstream log, out;
        log << std::ifstream(logPath).rdbuf();
        out << std::ifstream(folder + "/out.txt").rdbuf();
        r.log = log.str();
        r.out = out.str();
        return r;
    }

    std::string folder;
};

TEST_F(GameRunTest, StartsInOrderRunsAndEndsWithItsScriptedReset) {
    GameRun r = run({}, "300 reset down\n304 reset up\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // Start-up loads in its order, then the reset restarts the console.
    const char* steps[] = {"host: disc open startup.res", "host: disc open lua_reloaded.res",
                           "host: disc open lua_english.res", "host: disc open chatter/english.res",
                           "host: restart"};
    size_t at = 0;
    for (const char* step : steps) {
        size_t found = r.log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << " in\n" << r.log;
        at = found;
    }
}

TEST_F(GameRunTest, SwitchesThatEndStartUp) {
    GameRun unknown = run({"-xyz"}, "", "/nonexistent");
    EXPECT_EQ(unknown.status, 1);
    GameRun versions = run({"-dumpversions"}, "", "/nonexistent");
    EXPECT_EQ(versions.status, 0);
    EXPECT_NE(versions.out.find("node version 189 alignment 32"), std::string::npos)
        << versions.out;
    // Neither read the disc.
    EXPECT_EQ(unknown.log.find("disc open"), std::string::npos);
    EXPECT_EQ(versions.log.find("disc open"), std::string::npos);
}

// What a user who starts the program wrongly reads on standard error: each
// run ends at once with its status and a message that says what is wrong.
TEST_F(GameRunTest, MistakesAtStartAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string env;
        int status;
        const char* says;
        const char* also = "";
    } cases[] = {
        {{"-xyz"}, "", 1, "unknown switch \"-xyz\"", "-particlerunup N"},
        {{"-h"}, "", 0, "-particlerunup N"},
        {{"--help"}, "", 0, "-dumpversions"},
        {{"-particlerunup"}, "", 1, "tandrel: -particlerunup needs a particle count"},
        {{"-particlerunup", "many"},
         "",
         1,
         "tandrel: -particlerunup takes a particle count, a whole number 0 or more, not "
         "\"many\""},
        {{"loc/levels/rooms", "-loc"}, "", 1, "tandrel: -loc needs a start locator"},
        {{"-loc", "startspot"},
         "",
         1,
         "tandrel: -loc startspot names a start locator but no level"},
        // Levels the program cannot make end at once, not in a black screen.
        {{"nothing"},
         "",
         3,
         "Level \"nothing\" does not exist: the levels table has no entry for it and the disc "
         "has no file \"nothing_english.res\". The levels are: ",
         "loc/levels/rooms"},
        // Too little main memory for the disc: the fatal message, then the
        // setting to change.
        {{},
         "TANDREL_ARENA_MB=8",
         3,
         "Out of memory -- allocation of",
         "host: main memory (TANDREL_ARENA_MB=8) is too small for this disc; set "
         "TANDREL_ARENA_MB higher (16 is enough for the sample level"},
        // A window asked for where there is no display: said before the
        // sound device is opened.
        {{},
         "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= TANDREL_REALTIME=1",
         3,
         "TANDREL_REALTIME=1 shows the game in a window, but there is no display (DISPLAY is "
         "not set): unset TANDREL_REALTIME to run headless, or set DISPLAY"},
        // What a run can go on without is said at start.
        {{"loc/levels/rooms"},
         "TANDREL_AUDIO_OUT=/nonexistent/sound.wav",
         0,
         "host: TANDREL_AUDIO_OUT: cannot write \"/nonexistent/sound.wav\" (No such file or "
         "directory)"},
        {{"loc/levels/rooms", "nosuchspot"},
         "TANDREL_RESET_AFTER=200",
         0,
         "tandrel: level \"loc/levels/rooms\" has no locator \"nosuchspot\"; its locators "
         "are: ",
         "startspot"},
        {{},
         "TANDREL_ARENA_MB=abc",
         3,
         "TANDREL_ARENA_MB: \"abc\" is not a whole number from 1 to 1760"},
        {{}, "TANDREL_ARENA_MB=1", 3, "Main memory is too small to start"},
        {{},
         "TANDREL_RASTER_THREADS=0",
         3,
         "TANDREL_RASTER_THREADS: \"0\" is not a whole number from 1 to 16"},
        {{}, "TANDREL_CARD_BLOCKS=60", 3, "TANDREL_CARD_BLOCKS: \"60\" is not 59 or 251"},
        {{}, "TANDREL_LANGUAGE=9", 3, "TANDREL_LANGUAGE: \"9\" is not a whole number from 0 to 5"},
        {{}, "TANDREL_RESET_AFTER=soon", 3, "TANDREL_RESET_AFTER: \"soon\" is not a whole number"},
        {{},
         "TANDREL_REALTIME=yes",
         3,
         "TANDREL_REALTIME: \"yes\" is not a whole number from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env + (c.args.empty() ? "" : " " + c.args[0]));
        GameRun r = run(c.args, "", TANDREL_SAMPLE_DISC, "TANDREL_RESET_AFTER=60 " + c.env);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.also), std::string::npos) << r.out;
        // Nothing but the game's own words: no sound library's.
        EXPECT_EQ(r.out.find("ALSA"), std::string::npos) << r.out;
        // A plain message, never a developer's panic with a source path.
        EXPECT_EQ(r.out.find("PANIC"), std::string::npos) << r.out;
    }
}

// The start-up chime plays whole, and the title card, the splash and the
// title menu have the music their levels entries name (the menu the theme
// the splash's music was fading out with when the menu asked for it).
TEST_F(GameRunTest, TheChimePlaysWholeAndTheScreensHaveMusic) {
    const std::string wav = folder + "/mix.wav";
    GameRun r =
        run({"-norender"},
            "200 pad 0 A\n204 pad 0\n700 pad 0 A\n704 pad 0\n960 reset down\n964 reset up\n",
            TANDREL_SAMPLE_DISC, "TANDREL_AUDIO_OUT='" + wav + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    wavprobe::Wav w = wavprobe::read(wav);
    ASSERT_GT(w.left.size(), 32000u * 12);
    const size_t second = w.rate;
    size_t start = 0;
    while (start < w.left.size() && std::abs(w.left[start]) < 0.01f) ++start;
    ASSERT_LT(start, 2 * second);
    // The chime's 0.4 s of 660 Hz at an even level, not cut after a moment.
    const double level = wavprobe::rms(w.left, start + second / 50, start + second / 10);
    ASSERT_GT(level, 0.05);
    for (size_t at = start + second / 50; at + second / 20 < start + 7 * second / 20;
         at += second / 20)
        EXPECT_NEAR(wavprobe::rms(w.left, at, at + second / 20), level, 0.2 * level)
            << double(at) / second << " s";
    EXPECT_NEAR(wavprobe::frequency(w.left, start + second / 20, start + 3 * second / 10, w.rate),
                660.0, 10.0);
    // Music on the title card (before A at retrace 200), on the splash
    // (before A at 700) and on the menu once the splash's has faded out.
    auto at = [&](double retrace) { return static_cast<size_t>(retrace / 59.94 * second); };
    EXPECT_GT(wavprobe::rms(w.left, at(170), at(195)), 0.01);
    EXPECT_GT(wavprobe::rms(w.left, at(660), at(695)), 0.01);
    EXPECT_GT(wavprobe::rms(w.left, at(910), at(950)), 0.01);
}

// The title screen's options page: the music slider pushed down to silence
// silences the menu's music at once; accept keeps it.
TEST_F(GameRunTest, TheOptionsPageSilencesTheSoundEffects) {
    const std::string wav = folder + "/mix.wav";
    GameRun r = run({"-norender"},
                    "120 pad 0 A\n124 pad 0\n250 pad 0 A\n254 pad 0\n400 pad 0 A\n404 pad 0\n"
                    // Down twice to "Options", A, down to the effects slider.
                    "626 pad 0 DOWN\n630 pad 0\n636 pad 0 DOWN\n640 pad 0\n"
                    "646 pad 0 A\n650 pad 0\n766 pad 0 DOWN\n770 pad 0\n"
                    // The effects slider left four times, each push with its sound.
                    "1066 pad 0 LEFT\n1070 pad 0\n1126 pad 0 LEFT\n1130 pad 0\n"
                    "1186 pad 0 LEFT\n1190 pad 0\n1246 pad 0 LEFT\n1250 pad 0\n"
                    "1366 reset down\n1370 reset up\n",
                    TANDREL_SAMPLE_DISC, "TANDREL_AUDIO_OUT='" + wav + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    wavprobe::Wav w = wavprobe::read(wav);
    const size_t second = w.rate;
    auto at = [&](double retrace) { return static_cast<size_t>(retrace / 59.94 * second); };
    ASSERT_GT(w.left.size(), at(1356));
    // What a push adds to the menu's music, heard over the half second after it.
    auto rise = [&](double push) {
        return wavprobe::rms(w.left, at(push), at(push + 30)) -
               wavprobe::rms(w.left, at(push - 40), at(push));
    };
    EXPECT_GT(wavprobe::rms(w.left, at(966), at(1061)), 0.01) << "the menu's music";
    // The first push sets medium and its sound is heard; at silence (the
    // third push on) the pushes add nothing.
    EXPECT_GT(rise(1066), 0.004);
    EXPECT_LT(std::abs(rise(1246)), 0.001);
}

// The options page's music slider sets the theme's level: down to silence
// it silences the theme that plays, and pushed up again it is heard again.
TEST_F(GameRunTest, TheOptionsPagesMusicSliderSetsTheThemesLevel) {
    const std::string wav = folder + "/mix.wav";
    GameRun r = run({"-norender"},
                    "120 pad 0 A\n124 pad 0\n250 pad 0 A\n254 pad 0\n400 pad 0 A\n404 pad 0\n"
                    // Down twice to "Options", A: the music slider is focused.
                    "630 pad 0 DOWN\n634 pad 0\n640 pad 0 DOWN\n644 pad 0\n"
                    "650 pad 0 A\n654 pad 0\n"
                    // Left three times to silence, then right three times.
                    "1070 pad 0 LEFT\n1074 pad 0\n1080 pad 0 LEFT\n1084 pad 0\n"
                    "1090 pad 0 LEFT\n1094 pad 0\n"
                    "1420 pad 0 RIGHT\n1424 pad 0\n1450 pad 0 RIGHT\n1454 pad 0\n"
                    "1480 pad 0 RIGHT\n1484 pad 0\n"
                    "1670 reset down\n1674 reset up\n",
                    TANDREL_SAMPLE_DISC, "TANDREL_AUDIO_OUT='" + wav + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    wavprobe::Wav w = wavprobe::read(wav);
    const size_t second = w.rate;
    auto at = [&](double retrace) { return static_cast<size_t>(retrace / 59.94 * second); };
    ASSERT_GT(w.left.size(), at(1660));
    const double before = wavprobe::rms(w.left, at(970), at(1065));
    EXPECT_GT(before, 0.01) << "the menu's theme";
    // Silence: only the pushes' own sounds, which have ended by then.
    const double silent = wavprobe::rms(w.left, at(1170), at(1265));
    EXPECT_LT(silent, 0.1 * before);
    // Pushed back to the top, the theme is as loud as before.
    const double back = wavprobe::rms(w.left, at(1550), at(1645));
    EXPECT_GT(back, 0.8 * before);
    EXPECT_GT(back, 10.0 * silent);
}

// What a frame of the boot chain shows.
enum Screen { BLACK, LOADING, TEXT, MOVIE, PICTURE, OTHER, MENU };

struct Rgb {
    int r, g, b;
};

Rgb at(const reswrite::Picture& p, int x, int y) {
    uint32_t c = p.rgba[static_cast<size_t>(y) * static_cast<size_t>(p.width) + x];
    return {static_cast<int>(c & 0xff), static_cast<int>((c >> 8) & 0xff),
            static_cast<int>((c >> 16) & 0xff)};
}

bool near(Rgb a, Rgb b, int slack) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack &&
           std::abs(a.b - b.b) <= slack;
}

// The splash picture's colours (tools/pictures/make_splash.py) and the help
// text's.
const Rgb kGold{240, 196, 48}, kBlue{24, 40, 112}, kRed{128, 24, 32}, kInk{242, 229, 191};

// The intro movie as its description on the sample disc makes it, drawn
// over the whole screen.
makemovie::MovieDesc introMovie() {
    makemovie::MovieDesc desc;
    desc.width = 320;
    desc.height = 240;
    desc.frames = 100;
    return desc;
}

// The movie frame the screen shows, or -1: its background in two corners
// and its bright bar across the middle, where the generator put them.
int movieFrame(const reswrite::Picture& p) {
    static const makemovie::MovieDesc desc = introMovie();
    const int sx = p.width / desc.width, sy = p.height / desc.height;
    std::vector<uint8_t> rgba;
    int best = -1, bestError = 1 << 30;
    for (int f = 0; f < desc.frames; ++f) {
        makemovie::moviePicture(desc, f, &rgba);
        const Rgb bg{rgba[0], rgba[1], rgba[2]};
        const int e = std::abs(at(p, 2, 2).r - bg.r) + std::abs(at(p, 2, 2).g - bg.g) +
                      std::abs(at(p, 2, 2).b - bg.b);
        if (e < bestError) bestError = e, best = f;
    }
    if (best < 0) return -1;
    makemovie::moviePicture(desc, best, &rgba);
    auto moviePixel = [&](int x, int y) {
        const uint8_t* m = rgba.data() + (static_cast<size_t>(y) * desc.width + x) * 4;
        return Rgb{m[0], m[1], m[2]};
    };
    // The bar and the background beside it on a row below the subtitles,
    // and the background above the bar.
    const int row = 5 * desc.height / 8, above = 3 * desc.height / 16;
    int barX = 0;
    while (barX < desc.width && moviePixel(barX, row).r != 250) ++barX;
    const int inBar = barX + desc.width / 16;
    const int beside = barX >= desc.width / 2 ? barX - desc.width / 4 : barX + desc.width / 3;
    const bool match =
        near(at(p, 2, 2), moviePixel(1, 1), 12) &&
        near(at(p, p.width - 3, p.height - 3), moviePixel(desc.width - 2, desc.height - 2), 12) &&
        near(at(p, inBar * sx, row * sy), moviePixel(inBar, row), 12) &&
        near(at(p, beside * sx, row * sy), moviePixel(beside, row), 12) &&
        near(at(p, inBar * sx, above * sy), moviePixel(inBar, above), 12);
    return match ? best : -1;
}

Screen classify(const reswrite::Picture& p) {
    int lit = 0;
    for (int y = 0; y < p.height; y += 4)
        for (int x = 0; x < p.width; x += 4) {
            Rgb c = at(p, x, y);
            if (c.r + c.g + c.b > 24) ++lit;
        }
    if (lit == 0) return BLACK;
    // The loading word, a quarter of the screen above the middle, and (while
    // a level loads) the loading eye below the middle.
    bool onlyLoadingRow = true;
    for (int y = 0; y < p.height && onlyLoadingRow; y += 2)
        for (int x = 0; x < p.width; x += 2) {
            Rgb c = at(p, x, y);
            const bool eye = x >= 272 && x < 368 && y >= 240 && y < 304;
            if (c.r + c.g + c.b > 24 && (y < 90 || y > 130) && !eye) {
                onlyLoadingRow = false;
                break;
            }
        }
    if (onlyLoadingRow) return LOADING;
    if (movieFrame(p) >= 0) return MOVIE;
    const int w = p.width, h = p.height;
    // The picture fills the screen: its corners are blue.
    if (near(at(p, 2, 2), kBlue, 8) && near(at(p, w - 3, h - 3), kBlue, 8)) return PICTURE;
    // A page of the title menu: the select prompt's green disc at the lower
    // right.
    const Rgb prompt = at(p, 459, 398);
    if (prompt.g > prompt.r + 60 && prompt.g > prompt.b + 60) return MENU;
    // Text: the help text's ink at full light on black.
    if (at(p, 2, 2).r + at(p, 2, 2).g > 8) return OTHER;
    int ink = 0;
    for (int y = 200; y < 300; ++y)
        for (int x = 160; x < 480; ++x) ink += near(at(p, x, y), kInk, 12) ? 1 : 0;
    // Glyphs drawn once over black reach the full ink only in their cores.
    return ink > 40 ? TEXT : OTHER;
}

// A damaged script record is refused with the resource's name and what is
// wrong with it, not later as a script function that was never defined.
TEST_F(GameRunTest, ADamagedScriptRecordIsNamed) {
    const std::string disc = folder + "/disc";
    ASSERT_EQ(std::system(("cp -r '" TANDREL_SAMPLE_DISC "' '" + disc + "'").c_str()), 0);
    const std::string path = disc + "/lua_english.res";
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The first script's record: its length, then the offset 4 of its
    // packed data right behind.
    const std::string head("\0\0\0\4ZLIB", 8);
    auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
    ASSERT_NE(at, bytes.end());
    ASSERT_GE(at - bytes.begin(), 4);
    *(at - 2) = '\x7f';  // a length far past the record
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    GameRun r = run({}, "", disc.c_str(), "TANDREL_RESET_AFTER=60");
    EXPECT_EQ(r.status, 3) << r.out;
    // The first record is whichever script sorts first; the message names it.
    const size_t named = r.out.find("Script resource \"lua/");
    ASSERT_NE(named, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\" is corrupt: data length runs past the resource.", named),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("is not defined"), std::string::npos) << r.out;
}

// Without a disc the host says which folder it looked for, and the game
// shows the console's message until the reset.
TEST_F(GameRunTest, WithoutADiscTheFolderIsNamedAndTheScreenAsksForTheDisc) {
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "/empty' '" + folder + "/frames'").c_str()), 0);
    struct Case {
        std::string disc;
        const char* says;
    } cases[] = {{folder + "/none", "/none\" does not exist"},
                 {folder + "/empty", "/empty\" is empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disc);
        ASSERT_EQ(std::system(("rm -f '" + folder + "/frames'/*").c_str()), 0);
        GameRun r = run({}, "", c.disc.c_str(),
                        "TANDREL_RESET_AFTER=120 TANDREL_FRAMES='" + folder + "/frames'");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("TANDREL_DISC"), std::string::npos) << r.out;
        EXPECT_EQ(r.log.find("is not defined"), std::string::npos);
        // The message: white text on one line across the middle, nothing
        // elsewhere, on the frames before the reset blanks the screen.
        int most = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder + "/frames")) {
            reswrite::Picture p;
            std::string error;
            ASSERT_TRUE(reswrite::readPng(e.path().string(), &p, &error)) << error;
            int white = 0;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    Rgb px = at(p, x, y);
                    if (px.r + px.g + px.b < 600) continue;
                    EXPECT_TRUE(y > 200 && y < 250 && x > 20 && x < 620) << e.path();
                    ++white;
                }
            most = std::max(most, white);
        }
        EXPECT_GT(most, 600);
    }
}

// The sample disc boots through its chain to the title menu, a press of A
// moving on from each screen, and each screen shows what it should.
TEST_F(GameRunTest, TheBootChainRunsItsScreensToTheTitleMenu) {
    const std::string frames = folder + "/frames";
    ASSERT_EQ(std::system(("mkdir -p '" + frames + "'").c_str()), 0);
    const char* input =
        "200 pad 0 A\n204 pad 0\n"  // the title card is dismissed
        "700 pad 0 A\n704 pad 0\n"  // the splash is confirmed, after the movie
        "840 reset down\n844 reset up\n";
    GameRun r = run({}, input, TANDREL_SAMPLE_DISC, "TANDREL_FRAMES='" + frames + "'");
    ASSERT_EQ(r.status, 0) << r.out;

    // The level files open in the chain's order: hardware check, title
    // card, (the movie has none) splash, then the title menu over the
    // first room, with the card's pictures.
    const char* steps[] = {"disc open levels/boot/hwcheck_english.res",
                           "disc open levels/boot/title_english.res",
                           "disc open levels/boot/splash_english.res",
                           "disc open rooms_english.res",
                           "disc open memcard.res",
                           "host: restart"};
    size_t from = 0;
    for (const char* step : steps) {
        size_t found = r.log.find(step, from);
        ASSERT_NE(found, std::string::npos) << step << " after " << from << " in\n" << r.log;
        from = found + 1;
    }

    // The frames in order, each screen's runs collapsed.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(frames))
        names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 100u);
    std::vector<Screen> runs;
    std::vector<int> movieFrames, movieRetraces;
    // The title card's light from the press of A that dismisses it.
    std::vector<std::pair<int, long>> titleFade;
    bool sawSplash = false;
    for (const std::string& name : names) {
        reswrite::Picture p;
        std::string error;
        ASSERT_TRUE(reswrite::readPng(name, &p, &error)) << name << ": " << error;
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 480);
        Screen s = classify(p);
        const int retrace = std::atoi(name.c_str() + name.rfind('-') + 1);
        if (retrace >= 200 && retrace < 260) {
            long light = 0;
            for (int y = 0; y < p.height; y += 2)
                for (int x = 0; x < p.width; x += 2) light += at(p, x, y).r;
            titleFade.push_back({retrace, light});
        }
        // Fading frames lie between the screens.
        if (s != OTHER && (runs.empty() || runs.back() != s)) runs.push_back(s);
        if (s == MOVIE) {
            movieFrames.push_back(movieFrame(p));
            const size_t dash = name.rfind('-');
            movieRetraces.push_back(std::atoi(name.c_str() + dash + 1));
        }
        // A splash frame at full light: gold disc in the middle, the red
        // band below it, blue around.
        if (s == PICTURE && near(at(p, 320, 240), kGold, 6)) {
            sawSplash = true;
            EXPECT_TRUE(near(at(p, 320, 360), kRed, 6)) << name;
            EXPECT_TRUE(near(at(p, 600, 60), kBlue, 6)) << name;
        }
    }
    EXPECT_TRUE(sawSplash);
    // The title fades to black over half a second, by equal steps.
    ASSERT_FALSE(titleFade.empty());
    const long full = titleFade.front().second;
    ASSERT_GT(full, 0);
    int lastFull = -1, firstBlack = -1;
    for (const auto& f : titleFade) {
        if (f.second == full) lastFull = f.first;
        if (f.second == 0 && firstBlack < 0) firstBlack = f.first;
    }
    ASSERT_GT(lastFull, 0);
    ASSERT_GT(firstBlack, lastFull);
    EXPECT_NEAR((firstBlack - lastFull) / 59.94, 0.5, 0.05);
    for (const auto& f : titleFade) {
        if (f.first <= lastFull || f.first >= firstBlack) continue;
        const double expected =
            full * (1.0 - double(f.first - lastFull) / double(firstBlack - lastFull));
        EXPECT_NEAR(f.second, expected, 0.1 * full) << "retrace " << f.first;
    }
    // The movie plays once to its last frame, in order (its first half
    // second under the fade-in), at its own 25 frames a second on the
    // screen's 59.94 retraces.
    ASSERT_GE(movieFrames.size(), 90u);
    EXPECT_LE(movieFrames.front(), 15);
    EXPECT_GE(movieFrames.back(), introMovie().frames - 3);
    EXPECT_TRUE(std::is_sorted(movieFrames.begin(), movieFrames.end()));
    const double rate = (movieFrames.back() - movieFrames.front()) * 59.94 /
                        (movieRetraces.back() - movieRetraces.front());
    EXPECT_NEAR(rate, 25.0, 2.0);
    // Start-up's loading text, the title, the movie, the loading screen
    // while the splash's file loads, the splash, the loading screen while
    // the menu's room loads, then the title menu's pages over the room.
    while (!runs.empty() && runs.front() == BLACK) runs.erase(runs.begin());
    while (!runs.empty() && runs.back() == BLACK) runs.pop_back();
    const std::vector<Screen> expected = {LOADING, BLACK, TEXT,    BLACK, MOVIE,   BLACK,
                                          LOADING, BLACK, PICTURE, BLACK, LOADING, MENU};
    EXPECT_EQ(runs, expected);
}

// A movie's sound keeps to its pictures as the game shows and plays them:
// the intro made of white flashes, each with a click, in silence and black
// between, every click heard within a movie frame (40 ms) of its flash.
TEST_F(GameRunTest, AMoviesSoundKeepsToItsPictures) {
    const std::string disc = folder + "/disc", frames = folder + "/frames";
    std::filesystem::copy(TANDREL_SAMPLE_DISC, disc, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(frames);
    makemovie::MovieDesc flashes = introMovie();
    flashes.flashEvery = 20;
    flashes.level = 0.9;
    std::string error;
    ASSERT_TRUE(makemovie::writeMovie(disc + "/loc/movies/english/intro.bik", flashes, &error))
        << error;
    const std::string wav = folder + "/out.wav";
    GameRun r = run({}, "200 pad 0 A\n204 pad 0\n470 reset down\n474 reset up\n", disc.c_str(),
                    "TANDREL_FRAMES='" + frames + "' TANDREL_AUDIO_OUT='" + wav + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    const char* mark = "host: audio output starts at ";
    const size_t markAt = r.log.find(mark);
    ASSERT_NE(markAt, std::string::npos) << r.log;
    const double audioStart = std::atof(r.log.c_str() + markAt + std::strlen(mark));

    // Flashes: the first frame of each run of white frames.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(frames))
        names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    std::vector<double> flashTimes;
    bool white = false;
    for (const std::string& name : names) {
        reswrite::Picture p;
        ASSERT_TRUE(reswrite::readPng(name, &p, &error)) << name << ": " << error;
        const bool now = near(at(p, 320, 240), Rgb{255, 255, 255}, 40) &&
                         near(at(p, 20, 20), Rgb{255, 255, 255}, 40);
        if (now && !white) {
            const int retrace = std::atoi(name.c_str() + name.rfind('-') + 1);
            flashTimes.push_back(retrace * 1001.0 / 60000.0);
        }
        white = now;
    }
    // The fade-in hides the first; the others show.
    ASSERT_GE(flashTimes.size(), 3u);

    // Clicks: where the sound steps up out of silence.
    wavprobe::Wav w = wavprobe::read(wav);
    ASSERT_GT(w.left.size(), 0u);
    std::vector<double> clickTimes;
    for (size_t i = 8; i < w.left.size(); ++i) {
        if (std::fabs(w.left[i]) - std::fabs(w.left[i - 8]) > 0.15f) {
            clickTimes.push_back(audioStart + static_cast<double>(i) / 32000.0);
            i += 3200;  // past this click
        }
    }
    for (double flash : flashTimes) {
        double nearest = 1e9;
        for (double click : clickTimes)
            if (std::fabs(click - flash) < std::fabs(nearest)) nearest = click - flash;
        EXPECT_LT(std::fabs(nearest), 0.040)
            << "flash at " << flash << " s, click " << nearest * 1000.0 << " ms from it";
    }
}

// The sample level from the command line: its file opens, the squad stands
// in the first room and the frame at full light is the committed one.
TEST_F(GameRunTest, TheSampleLevelStartsWithTheSquadAtItsStartSpot) {
    const std::string frames = folder + "/frames";
    ASSERT_EQ(std::system(("mkdir -p '" + frames + "'").c_str()), 0);
    GameRun r = run({"loc/levels/rooms"}, "300 reset down\n304 reset up\n", TANDREL_SAMPLE_DISC,
                    "TANDREL_FRAMES='" + frames + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.log.find("disc open rooms_english.res"), std::string::npos) << r.log;

    // The last frame before the reset, after the half-second fade-in.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(frames)) {
        const std::string name = e.path().string();
        if (std::atoi(name.c_str() + name.rfind('-') + 1) < 280) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    reswrite::Picture p;
    std::string error;
    ASSERT_TRUE(reswrite::readPng(names.back(), &p, &error)) << error;
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    // The eldest's purple trousers in the middle, the carried child's orange
    // head over the pack on her back, the boards below her in the lamp's
    // light, the plaster wall above in the shade; the figures' spots are
    // looked for within a few pixels, as their idle sways them.
    const Rgb purple{66, 50, 108}, orange{200, 105, 32}, floor{74, 48, 29}, wall{108, 99, 84};
    const struct {
        int x, y, reach;
        Rgb want;
    } spots[] = {
        {318, 330, 14, purple}, {320, 230, 14, orange}, {60, 440, 0, floor}, {320, 40, 0, wall}};
    for (const auto& s : spots) {
        bool found = false;
        for (int y = s.y - s.reach; y <= s.y + s.reach && !found; ++y)
            for (int x = s.x - s.reach; x <= s.x + s.reach && !found; ++x)
                found = near(at(p, x, y), s.want, 40);
        const Rgb got = at(p, s.x, s.y);
        EXPECT_TRUE(found) << s.x << "," << s.y << ": " << got.r << " " << got.g << " " << got.b;
    }

    const std::string golden = std::string(TANDREL_TESTS_DIR) + "/golden/rooms_first_frame.png";
    const char* rewrite = std::getenv("TANDREL_REWRITE_GOLDEN");
    if (rewrite != nullptr && rewrite[0] == '1')
        std::filesystem::copy_file(names.back(), golden,
                                   std::filesystem::copy_options::overwrite_existing);
    reswrite::Picture want;
    ASSERT_TRUE(reswrite::readPng(golden, &want, &error)) << error;
    ASSERT_EQ(want.rgba.size(), p.rgba.size());
    size_t differ = 0;
    for (size_t i = 0; i < p.rgba.size(); ++i) differ += p.rgba[i] != want.rgba[i];
    EXPECT_EQ(differ, 0u) << names.back();
}

// The footsteps heard in a mix: each onset of one of the step sounds, at
// the sample where the sound's level first passes the threshold.
struct Step {
    size_t at;
    double hz;
};

std::vector<Step> stepsHeard(const std::vector<float>& s, uint32_t rate,
                             const std::vector<double>& tones) {
    // A window as long as a step sound, so that the music's nearby notes
    // fall apart from the steps' pitches.
    const size_t window = rate * 8 / 100, hop = rate / 200;
    const double on = 0.1, off = 0.05;
    std::vector<Step> steps;
    bool sounding = false;
    for (size_t at = 0; at + window <= s.size(); at += hop) {
        double loudest = 0, hz = 0;
        for (double t : tones) {
            const double level = wavprobe::toneLevel(s, at, at + window, t, rate);
            if (level > loudest) loudest = level, hz = t;
        }
        if (!sounding && loudest > on) steps.push_back({at, hz});
        if (loudest > on) sounding = true;
        if (loudest < off) sounding = false;
    }
    return steps;
}

// The sample level sounds as it plays: its music while the squad stands,
// and the eldest's footsteps in step with her walk, left and right in turn:
// her own on the wing's floor, the boards' set on the boards, and none once
// she stands.
TEST_F(GameRunTest, TheSampleLevelsMusicPlaysAndItsFootstepsFollowTheWalk) {
    const char* input =
        // The camera swings round behind her, so she turns by short pushes
        // of the stick and walks on ahead.
        "260 pad 0 stick=0,127\n"  // from the wing's doorway to the strip by the pit
        "350 pad 0 stick=127,0\n"  // a turn to the east
        "420 pad 0 stick=0,127\n"  // along the strip into the pool
        "765 pad 0 stick=127,0\n"  // a turn to the north
        "815 pad 0 stick=0,127\n"  // over the boards
        "895 pad 0\n"
        "1020 reset down\n1024 reset up\n";
    const std::string wav = folder + "/mix.wav", state = folder + "/state.txt";
    GameRun r = run({"loc/levels/rooms", "wing"}, input, TANDREL_SAMPLE_DISC,
                    "TANDREL_AUDIO_OUT='" + wav + "' TANDREL_STATE='" + state + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    // The walk crossed the boards (a tenth of a unit above the floor).
    std::ifstream states(state);
    bool onBoards = false;
    for (std::string line; std::getline(states, line);) {
        float x, y, z;
        if (std::sscanf(line.c_str(), "tick %*u level %*s child %*d pos %f %f %f", &x, &y, &z) ==
                3 &&
            x > 33 && x < 35 && y > 20.75f && y < 24.75f && z > 1.0f)
            onBoards = true;
    }
    ASSERT_TRUE(onBoards) << "the walk missed the boards";

    wavprobe::Wav w = wavprobe::read(wav);
    ASSERT_GT(w.rate, 0u);
    // The mix begins when the audio output starts, on the virtual clock.
    const char* const kStarts = "audio output starts at ";
    const size_t told = r.log.find(kStarts);
    ASSERT_NE(told, std::string::npos) << r.log;
    const double start = std::atof(r.log.c_str() + told + std::strlen(kStarts));
    auto at = [&](double retrace) {
        return static_cast<size_t>(std::max(0.0, retrace / 59.94 - start) * w.rate);
    };
    ASSERT_GT(w.left.size(), at(1010));

    // The eldest's walk sounds (content/characters/quessa.res) and the
    // boards' wood steps (content/startup.res/sounds/footfalls).
    const double ownLeft = 140, ownRight = 163, woodOne = 323, woodTwo = 346;
    const std::vector<Step> steps =
        stepsHeard(w.left, w.rate, {ownLeft, ownRight, woodOne, woodTwo});
    auto during = [&](double from, double to) {
        std::vector<Step> out;
        for (const Step& s : steps)
            if (s.at >= at(from) && s.at < at(to)) out.push_back(s);
        return out;
    };

    // Standing before the walk and after it: the level's music, no steps.
    for (double from : {210.0, 920.0}) {
        SCOPED_TRACE(from);
        EXPECT_GT(wavprobe::rms(w.left, at(from), at(from + 45)), 0.01);
        EXPECT_GT(wavprobe::toneLevel(w.left, at(from), at(from + 45), 220, w.rate), 0.01);
        EXPECT_TRUE(during(from, from + 45).empty());
    }
    EXPECT_TRUE(during(910, 1020).empty());

    // Along the strip: her own steps at an even pace, left and right in turn.
    const std::vector<Step> floor = during(380, 740);
    ASSERT_GE(floor.size(), 12u);
    std::vector<size_t> gaps;
    for (size_t i = 1; i < floor.size(); ++i) gaps.push_back(floor[i].at - floor[i - 1].at);
    std::vector<size_t> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double pace = double(sorted[sorted.size() / 2]) / w.rate;
    EXPECT_GT(pace, 0.2);
    EXPECT_LT(pace, 0.5);
    for (size_t i = 0; i < floor.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(floor[i].hz == ownLeft || floor[i].hz == ownRight) << floor[i].hz;
        if (i > 0) {
            EXPECT_NE(floor[i].hz, floor[i - 1].hz);
            EXPECT_NEAR(double(gaps[i - 1]) / w.rate, pace, 0.05);
        }
    }

    // Over the boards: the wood steps, and none of her own among them.
    const std::vector<Step> north = during(760, 910);
    size_t first = north.size(), last = 0;
    for (size_t i = 0; i < north.size(); ++i) {
        if (north[i].hz != woodOne && north[i].hz != woodTwo) continue;
        first = std::min(first, i);
        last = i;
    }
    ASSERT_LT(first, north.size()) << "no step on the boards was heard";
    EXPECT_GE(last - first + 1, 2u);
    for (size_t i = first; i <= last; ++i)
        EXPECT_TRUE(north[i].hz == woodOne || north[i].hz == woodTwo) << north[i].hz;
}

// "-nosound" starts no sound system: no audio output, no stream file, no
// mix, though the level's music and steps are asked for as before.
TEST_F(GameRunTest, WithNoSoundTheSampleLevelStartsNoSoundSystem) {
    const std::string wav = folder + "/mix.wav";
    GameRun r = run({"loc/levels/rooms", "wing", "-nosound", "-norender"},
                    "200 pad 0 stick=0,127\n290 pad 0\n400 reset down\n404 reset up\n",
                    TANDREL_SAMPLE_DISC, "TANDREL_AUDIO_OUT='" + wav + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.log.find("disc open rooms_english.res"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("audio output starts"), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("disc open streams.res"), std::string::npos) << r.log;
    EXPECT_FALSE(std::filesystem::exists(wav));
}

// The frame shown last before a retrace, from a folder of frames.
std::string lastFrameBefore(const std::string& frames, int retrace) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(frames)) {
        const std::string name = e.path().string();
        if (std::atoi(name.c_str() + name.rfind('-') + 1) < retrace) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names.empty() ? std::string() : names.back();
}

// Counts the pixels of a frame that differ from the committed golden one
// (TANDREL_REWRITE_GOLDEN=1 makes the frame the golden one).
size_t differsFromGolden(const std::string& frame, const char* goldenName) {
    const std::string golden = std::string(TANDREL_TESTS_DIR) + "/golden/" + goldenName;
    const char* rewrite = std::getenv("TANDREL_REWRITE_GOLDEN");
    if (rewrite != nullptr && rewrite[0] == '1')
        std::filesystem::copy_file(frame, golden,
                                   std::filesystem::copy_options::overwrite_existing);
    reswrite::Picture got, want;
    std::string error;
    if (!reswrite::readPng(frame, &got, &error) || !reswrite::readPng(golden, &want, &error) ||
        got.rgba.size() != want.rgba.size()) {
        ADD_FAILURE() << frame << " / " << golden << ": " << error;
        return ~size_t(0);
    }
    size_t differ = 0;
    for (size_t i = 0; i < got.rgba.size(); ++i) differ += got.rgba[i] != want.rgba[i];
    return differ;
}

// The main road: the boot chain into the title menu, a new game (A on
// "New game", A on the first slot) into the sample level, and a walk
// with the stick from the start spot through the portal into the hall.
// The state report, the frame before the walk and the frame after it are
// the committed ones on every run.
TEST_F(GameRunTest, ANewGameFromTheTitleMenuWalksIntoTheNextRoomTheSameEveryRun) {
    const char* input =
        "120 pad 0 A\n124 pad 0\n"  // the title card
        "250 pad 0 A\n254 pad 0\n"  // the movie is skipped
        "400 pad 0 A\n404 pad 0\n"  // the splash
        "600 pad 0\n"               // the menu: "New game" is focused first
        "620 pad 0 A\n624 pad 0\n"  // new game: the card is checked for six seconds
        // The new card has no save file: down twice to "Make a save file",
        // A; the saving and saved pages stay six seconds each.
        "1040 pad 0 DOWN\n1044 pad 0\n1050 pad 0 DOWN\n1054 pad 0\n1070 pad 0 A\n1074 pad 0\n"
        "1940 pad 0 stick=0,127\n"  // the walk
        "2110 pad 0\n"
        "2140 reset down\n2144 reset up\n";
    const std::string frames = folder + "/frames";
    ASSERT_EQ(std::system(("mkdir -p '" + frames + "'").c_str()), 0);
    const std::string state = folder + "/state.txt";
    GameRun r = run({}, input, TANDREL_SAMPLE_DISC,
                    "TANDREL_STATE='" + state + "' TANDREL_FRAMES='" + frames + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    const size_t menu = r.log.find("disc open rooms_english.res");
    ASSERT_NE(menu, std::string::npos) << r.log;
    // The squad's files open for the new game.
    EXPECT_NE(r.log.find("disc open characters/", menu), std::string::npos) << r.log;
    std::string reports[2];
    std::stringstream text;
    text << std::ifstream(state).rdbuf();
    reports[0] = text.str();
    // Every run (and either build) reports the same as the committed run.
    const std::string golden = std::string(TANDREL_TESTS_DIR) + "/golden/newgame_walk_state.txt";
    const char* rewrite = std::getenv("TANDREL_REWRITE_GOLDEN");
    if (rewrite != nullptr && rewrite[0] == '1') std::ofstream(golden) << reports[0];
    std::stringstream committed;
    committed << std::ifstream(golden).rdbuf();
    reports[1] = committed.str();
    EXPECT_EQ(reports[0], reports[1]);

    // The eldest starts in the first room (cell 0) and ends in the hall
    // (cell 1), eight units and more along it.
    std::vector<std::string> lines;
    std::stringstream in(reports[0]);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u) << reports[0];
    float x0, y0, z0, x1, y1, z1;
    int child0, child1, cell0, cell1;
    char level0[64], level1[64];
    ASSERT_EQ(
        std::sscanf(lines.front().c_str(), "tick %*u level %63s child %d pos %f %f %f cell %d",
                    level0, &child0, &x0, &y0, &z0, &cell0),
        6)
        << lines.front();
    ASSERT_EQ(std::sscanf(lines.back().c_str(), "tick %*u level %63s child %d pos %f %f %f cell %d",
                          level1, &child1, &x1, &y1, &z1, &cell1),
              6)
        << lines.back();
    EXPECT_STREQ(level0, "loc/levels/rooms");
    EXPECT_EQ(child0, 2);
    EXPECT_EQ(child1, 2);
    EXPECT_EQ(cell0, 0);
    EXPECT_EQ(cell1, 1);
    EXPECT_GT(y1 - y0, 8.0f);
    EXPECT_NEAR(x1, x0, 0.01f);

    // The card check keeps the frames coming while it waits on the card:
    // from "New game" to the question after it, a frame at least every
    // fourth retrace.
    std::set<int> shown;
    for (const auto& e : std::filesystem::directory_iterator(frames)) {
        const std::string name = e.path().string();
        shown.insert(std::atoi(name.c_str() + name.rfind('-') + 1));
    }
    for (int retrace = 640; retrace < 1030; ++retrace) {
        int drawn = 0;
        for (int k = 0; k < 4; ++k) drawn += int(shown.count(retrace + k));
        EXPECT_GT(drawn, 0) << "no frame from retrace " << retrace;
    }
    const std::string first = lastFrameBefore(frames, 1940), last = lastFrameBefore(frames, 2140);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(differsFromGolden(first, "newgame_first_frame.png"), 0u) << first;
    EXPECT_EQ(differsFromGolden(last, "newgame_after_walk.png"), 0u) << last;
}

// The level a state report's lines name, and the first line's position.
struct StateStart {
    std::string level, pos;
    size_t lines = 0;
};
StateStart readStateStart(const std::string& path) {
    StateStart s;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line); ++s.lines) {
        if (s.lines != 0) continue;
        std::istringstream words(line);
        std::string w, x, y, z;
        while (words >> w) {
            if (w == "level") words >> s.level;
            if (w == "pos" && words >> x >> y >> z) s.pos = x + " " + y + " " + z;
        }
    }
    return s;
}

// New game, the console reset, load game, all on one card: the slot the new
// game took is offered by "Load game" and starts the game.
TEST_F(GameRunTest, ANewGameIsOnTheCardForLoadGameAfterAReset) {
    const std::string boot =
        "120 pad 0 A\n124 pad 0\n250 pad 0 A\n254 pad 0\n"
        "400 pad 0 A\n404 pad 0\n";
    const std::string newState = folder + "/new.txt", loadState = folder + "/load.txt";
    // "New game" (the first button), A; on the new card "Make a save file".
    GameRun made = run({"-nosound"},
                       boot +
                           "620 pad 0 A\n624 pad 0\n"
                           "1040 pad 0 DOWN\n1044 pad 0\n1050 pad 0 DOWN\n1054 pad 0\n"
                           "1070 pad 0 A\n1074 pad 0\n2240 reset down\n2244 reset up\n",
                       TANDREL_SAMPLE_DISC, "TANDREL_STATE='" + newState + "'");
    ASSERT_EQ(made.status, 0) << made.out;
    ASSERT_EQ(readStateStart(newState).level, "loc/levels/rooms");
    ASSERT_TRUE(std::filesystem::exists(folder + "/card/a.card"));
    // Down to "Load game", A, A on the first slot once the loading page has
    // had its six seconds; the loaded page stays six more.
    GameRun loaded =
        run({"-nosound"},
            boot +
                "600 pad 0 DOWN\n604 pad 0\n620 pad 0 A\n624 pad 0\n1040 pad 0 A\n1044 pad 0\n"
                "1940 reset down\n1944 reset up\n",
            TANDREL_SAMPLE_DISC, "TANDREL_STATE='" + loadState + "'");
    ASSERT_EQ(loaded.status, 0) << loaded.out;
    const StateStart resumed = readStateStart(loadState);
    EXPECT_EQ(resumed.level, "loc/levels/rooms") << loaded.log;
    EXPECT_GE(resumed.lines, 3u);
    EXPECT_EQ(resumed.pos, readStateStart(newState).pos);
}

// A locator the level does not have is named with the level's own, and the
// children start where the level starts.
TEST_F(GameRunTest, AnUnknownLocatorIsNamedAndTheLevelStartsAtItsStartSpot) {
    const std::string known = folder + "/known.txt", unknown = folder + "/unknown.txt";
    const std::string reset = "300 reset down\n304 reset up\n";
    GameRun plain =
        run({"loc/levels/rooms"}, reset, TANDREL_SAMPLE_DISC, "TANDREL_STATE='" + known + "'");
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_EQ(plain.out.find("locator"), std::string::npos) << plain.out;
    GameRun r = run({"loc/levels/rooms", "nosuchspot"}, reset, TANDREL_SAMPLE_DISC,
                    "TANDREL_STATE='" + unknown + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    const char* says =
        "level \"loc/levels/rooms\" has no locator \"nosuchspot\"; its locators are: startspot, "
        "hall, end, grumbler_post, wing, quessa_piano, musicreturn, cannon_target, garden, "
        "stage_start, plStagePosition01, plStagePosition02, plStagePosition03, "
        "plStagePosition04, plStagePosition05, plStagePosition06, plStagePosition07, "
        "stage_exit_l, stage_exit_r, trapdoor_1, trapdoor_2, trapdoor_3, prop_home_1, "
        "prop_home_2, prop_home_3, stage_wing_l, stage_wing_r, gset11, gset12, gset21, gset22, "
        "gset31, gset32, gset41, gset42, gset51, gset52, "
        "gallery_swordsman, gallery_butler, gallery_seamstress, gallery_webspider, "
        "gallery_wallspider, gallery_stagehand, gallery_flashstagehand, gallery, cellar, "
        "yard_target, yard, teleport0, teleport1, teleport2, teleport3, arenastart, "
        "playerLocation1, playerLocation2, playerLocation3, hookreturn, teleportreturn, "
        "kitchenreturn, leechreturn, bobbleheadreturn, shootreturn, henchreturn, spiderreturn. "
        "Starting at \"startspot\".";
    EXPECT_NE(r.out.find(std::string("tandrel: ") + says), std::string::npos) << r.out;
    EXPECT_NE(r.log.find(says), std::string::npos) << r.log;
    const StateStart a = readStateStart(known), b = readStateStart(unknown);
    ASSERT_FALSE(a.pos.empty());
    EXPECT_EQ(b.pos, a.pos);
}

// A disc without a child's file: the level plays, and the user is told the
// disc is incomplete.
TEST_F(GameRunTest, AMissingCharacterFileIsNamed) {
    const std::string disc = folder + "/disc";
    std::filesystem::copy(TANDREL_SAMPLE_DISC, disc, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::remove(disc + "/characters/tobrek.res"));
    GameRun r = run({"loc/levels/rooms"}, "200 reset down\n204 reset up\n", disc.c_str());
    EXPECT_EQ(r.status, 0) << r.out;
    const char* says =
        "the disc has no file \"characters/tobrek.res\", so tobrek is missing from the game: the "
        "disc is incomplete";
    EXPECT_NE(r.out.find(says), std::string::npos) << r.out;
    EXPECT_NE(r.log.find(says), std::string::npos) << r.log;
    // Once, however often the species is asked for.
    EXPECT_EQ(r.out.find(says), r.out.rfind(says)) << r.out;
}

// The levels the disc offers, as an unknown level lists them.
std::vector<std::string> discLevels(const std::string& out) {
    std::vector<std::string> levels;
    const std::string head = "The levels are: ";
    size_t at = out.find(head);
    if (at == std::string::npos) return levels;
    std::string list = out.substr(at + head.size());
    list = list.substr(0, list.find('.', list.rfind('/')));
    std::stringstream words(list);
    for (std::string w; std::getline(words, w, ',');) {
        while (!w.empty() && w.front() == ' ') w.erase(w.begin());
        if (!w.empty()) levels.push_back(w);
    }
    return levels;
}

// A careless player: a seeded random pad in every level for 10,000 ticks,
// without drawing so the sanitizer build can afford it.
TEST_F(GameRunTest, ARandomPlayerInEveryLevelMeetsNoFaultAndTheSameSeedRepeatsItself) {
    const std::vector<std::string> levels = discLevels(run({"nosuchlevel", "-norender"}).out);
    ASSERT_GE(levels.size(), 2u);
    ASSERT_NE(std::find(levels.begin(), levels.end(), "loc/levels/rooms"), levels.end());
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string seed = std::to_string(100 + i);
        const std::string state = folder + "/state" + seed;
        const std::string env = "TANDREL_RANDOM_INPUT=" + seed + " TANDREL_RESET_AFTER=20000 " +
                                "TANDREL_STATE='" + state;
        GameRun a = run({levels[i], "-norender"}, "", TANDREL_SAMPLE_DISC, env + "a'");
        EXPECT_EQ(a.status, 0) << levels[i] << " seed " << seed << "\n" << a.out;
        if (levels[i] != "loc/levels/rooms") continue;
        GameRun b = run({levels[i], "-norender"}, "", TANDREL_SAMPLE_DISC, env + "b'");
        EXPECT_EQ(b.status, 0) << b.out;
        std::stringstream sa, sb;
        sa << std::ifstream(state + "a").rdbuf();
        sb << std::ifstream(state + "b").rdbuf();
        const std::string la = sa.str(), lb = sb.str();
        // Every 30th tick of play in the level, the same both times; START
        // now and then holds the game in the pause menu for a while.
        EXPECT_GE(std::count(la.begin(), la.end(), '\n'), 250) << la;
        EXPECT_EQ(la, lb);
    }
}

// The same player with drawing on, so the renderer meets its cameras too.
TEST_F(GameRunTest, ARandomPlayerWithDrawingMeetsNoFault) {
    GameRun r = run({"loc/levels/rooms"}, "", TANDREL_SAMPLE_DISC,
                    "TANDREL_RANDOM_INPUT=5 TANDREL_RESET_AFTER=2400");
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace

#endif
