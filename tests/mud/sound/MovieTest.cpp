#include "elem/mud/sound/BinkWrapper.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MusicTestSupport.h"
#include "makemovie/MovieEncoder.h"
#include "mud/nodes/NodeTestSupport.h"
#include "platform/ax/AX.h"
#include "platform/gx/GXTexture.h"
#include "platform/gx/TextureUnit.h"

namespace {

// A short movie made here and played from the disc, listened to in the mix.
class MovieTest : public musictest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        mud::GameStateVar::set("* audio/bink volume adjust", -6.0f);
        mud::BinkWrapper::setVolume(0.0f);
    }

    void make(const std::string& name, const makemovie::MovieDesc& desc) {
        const std::string file = disc_->path() + "/" + name + ".bik";
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::string error;
        ASSERT_TRUE(makemovie::writeMovie(file, desc, &error)) << error;
    }

    static makemovie::MovieDesc shortMovie() {
        makemovie::MovieDesc s;
        s.width = 160;
        s.height = 120;
        s.frames = 20;
        s.toneHz = 500;
        return s;
    }
};

// The (r, g, b) of a texel, as the texture unit reads the tiled picture.
void texel(const std::vector<uint32_t>& decoded, int width, int x, int y, int rgb[3]) {
    const uint32_t v = decoded[static_cast<size_t>(y) * width + x];
    rgb[0] = v & 0xFF;
    rgb[1] = (v >> 8) & 0xFF;
    rgb[2] = (v >> 16) & 0xFF;
}

TEST_F(MovieTest, DecodedPicturesMatchWhatWasEncoded) {
    makemovie::MovieDesc desc = shortMovie();
    make("movies/pictures", desc);
    BINK* b = BinkOpen("movies/pictures.bik", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width, 160u);
    EXPECT_EQ(b->Height, 120u);
    EXPECT_EQ(b->Frames, 20u);
    std::vector<uint8_t> tiles(160 * 120 * 4), want;
    for (int f = 0; f < desc.frames; ++f) {
        ASSERT_EQ(BinkDoFrame(b), 0) << f;
        if (f % 6 != 0) {
            BinkNextFrame(b);
            continue;
        }
        ASSERT_EQ(BinkCopyToBuffer(b, tiles.data(), 160 * 4, 120, 0, 0, BINK_SURFACE_GX_RGBA8), 0);
        makemovie::moviePicture(desc, f, &want);
        std::vector<uint32_t> decoded(160 * 120);
        gx::decodeTexels(tiles.data(), 160, 120, GX_TF_RGBA8, nullptr, 0, decoded.data());
        // MPEG-4 at a fine quantiser with chroma at half resolution: close
        // on the whole, a little off at the bar's sharp edges.
        long total = 0, count = 0;
        for (int y = 2; y < 118; y += 7)
            for (int x = 2; x < 158; x += 5) {
                int rgb[3];
                texel(decoded, 160, x, y, rgb);
                const uint8_t* w = want.data() + (y * 160 + x) * 4;
                for (int c = 0; c < 3; ++c) total += std::abs(rgb[c] - w[c]);
                count += 3;
            }
        EXPECT_LT(static_cast<double>(total) / count, 6.0) << "frame " << f;
        // The bar's middle is where this frame put it.
        const int barX = static_cast<int>(f / 19.0 * (160 - 20)) + 10;
        int rgb[3];
        texel(decoded, 160, barX, 60, rgb);
        EXPECT_GT(rgb[0] + rgb[1] + rgb[2], 3 * 220) << "frame " << f;
        BinkNextFrame(b);
    }
    EXPECT_EQ(b->FrameNum, 20u);
    BinkClose(b);
}

TEST_F(MovieTest, AMoviePlaysToItsEndWithItsFramesAndSound) {
    make("movies/short", shortMovie());
    mud::BinkWrapper* w = mud::BinkWrapper::open("movies/short");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getFrameCount(), 20);
    EXPECT_EQ(mud::BinkWrapper::live(), w);
    // 20 frames at 25 a second: 0.8 s of game frames.
    std::vector<int> shown;
    axhost::openWavFile(wav_.c_str());
    int ticks = 0;
    for (; ticks < 200 && !w->atEnd(); ++ticks) {
        frames(1);
        const int before = w->getFrameNumber();
        w->update();
        if (w->getFrameNumber() != before || w->atEnd()) shown.push_back(before);
    }
    frames(10);
    axhost::closeWavFile();
    ASSERT_TRUE(w->atEnd());
    ASSERT_EQ(shown.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(shown[i], i + 1);
    EXPECT_NEAR(ticks, 0.8 * 60000.0 / 1001.0, 3.0);

    // Its 500 Hz tone, at the effects volume less the 6 dB adjustment, on
    // both sides while the pictures run.
    wavprobe::Wav wav = wavprobe::read(wav_);
    const double level = 0.5 * mud::BinkWrapper::volumeLevel() / 32768.0;
    EXPECT_NEAR(musictest::toneLevel(wav.left, 8000, 20000, 500), level, 0.03);
    EXPECT_NEAR(musictest::toneLevel(wav.right, 8000, 20000, 500), level, 0.03);
    // Without a gap: every 20 ms of it is there.
    size_t start = 0;
    while (start < wav.left.size() && wav.left[start] == 0.0f) ++start;
    for (size_t at = start + 640; at + 640 < start + 0.75 * 32000; at += 640)
        EXPECT_GT(musictest::toneLevel(wav.left, at, at + 640, 500), 0.8 * level) << at - start;
    delete w;
    EXPECT_EQ(mud::BinkWrapper::live(), nullptr);
}

TEST_F(MovieTest, StoppingEndsTheMovieAndItsSound) {
    make("movies/a", shortMovie());
    make("movies/b", shortMovie());
    mud::BinkWrapper* a = mud::BinkWrapper::open("movies/a");
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 10; ++i) {
        frames(1);
        a->update();
    }
    // The skip: the movie level stops it.
    a->stop();
    EXPECT_TRUE(a->atEnd());
    const int at = a->getFrameNumber();
    a->update();
    EXPECT_EQ(a->getFrameNumber(), at);
    // Silent once its sound has faded over the mixer's one-frame ramp.
    wavprobe::Wav quiet = listen(10);
    EXPECT_EQ(wavprobe::rms(quiet.left, AX_FRAME_SAMPLES, quiet.left.size()), 0.0);

    // A second movie stops the first; the first one's end leaves the second
    // as the one reset and disc errors stop.
    mud::BinkWrapper* first = mud::BinkWrapper::open("movies/a");
    mud::BinkWrapper* second = mud::BinkWrapper::open("movies/b");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->atEnd());
    delete first;
    EXPECT_EQ(mud::BinkWrapper::live(), second);
    mud::BinkWrapper::stopAny();
    EXPECT_TRUE(second->atEnd());
    delete second;
    delete a;
    mud::BinkWrapper::stopAny();
    EXPECT_EQ(mud::BinkWrapper::open("movies/missing"), nullptr);
}

// A movie is the disc's entry of its name, found as every disc file is,
// and read as the one container the disc's movies use: a playlist naming
// a movie outside the disc opens nothing, and that file is never opened.
TEST_F(MovieTest, AMovieOpensOnlyItsOwnFile) {
    make("movies/short", shortMovie());
    const std::string outside =
        ::testing::TempDir() + "outside_movie" + std::to_string(getpid()) + ".avi";
    std::string error;
    ASSERT_TRUE(makemovie::writeMovie(outside, shortMovie(), &error)) << error;
    const std::string playlist =
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.8,\n" + outside + "\n#EXT-X-ENDLIST\n";
    disc_->write("movies/playlist.m3u8", std::vector<uint8_t>(playlist.begin(), playlist.end()));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, outside.c_str(), IN_OPEN | IN_ACCESS), 0);
    const struct {
        const char* path;
        bool opens;
    } cases[] = {
        {"movies/short.bik", true},    {"MOVIES\\Short.BIK", true},
        {"/movies//SHORT.bik", true},  {"movies/playlist.m3u8", false},
        {"movies/missing.bik", false}, {"movies", false},
    };
    for (const auto& c : cases) {
        BINK* b = BinkOpen(c.path, 0);
        EXPECT_EQ(b != nullptr, c.opens) << c.path;
        if (b != nullptr) {
            EXPECT_EQ(b->Frames, 20u) << c.path;
            EXPECT_EQ(BinkDoFrame(b), 0) << c.path;
            BinkClose(b);
        }
        alignas(inotify_event) char events[4096];
        EXPECT_LE(read(watch, events, sizeof events), 0) << c.path << " opened " << outside;
    }
    close(watch);
    std::remove(outside.c_str());
}

// A movie cut short ends where its file does, as a read error ends it,
// and says so in the debug output.
TEST_F(MovieTest, ACutMovieEndsWhereItsFileDoes) {
    make("movies/cut", shortMovie());
    const std::string file = disc_->path() + "/movies/cut.bik";
    const auto whole = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, whole / 2);
    nodetest::DebugCapture debug;
    mud::BinkWrapper* w = mud::BinkWrapper::open("movies/cut");
    ASSERT_NE(w, nullptr);
    int ticks = 0;
    for (; ticks < 200 && !w->atEnd(); ++ticks) {
        frames(1);
        w->update();
    }
    ASSERT_TRUE(w->atEnd());
    EXPECT_LT(w->getFrameNumber(), 16);
    EXPECT_LT(ticks, 2 * w->getFrameNumber() + 4);
    EXPECT_NE(debug.text().find("movie: the file ends after frame"), std::string::npos)
        << debug.text();
    delete w;
}

TEST_F(MovieTest, VolumeLevels) {
    struct Case {
        float volume, adjust;
        int32_t level;
    };
    const Case cases[] = {{0.0f, -6.0f, 16422}, {5.0f, -6.0f, 16422}, {0.0f, 20.0f, 32768},
                          {0.0f, NAN, 0},       {-200.0f, 0.0f, 0},   {-6.0206f, 0.0f, 16384}};
    for (const Case& c : cases) {
        mud::GameStateVar::set("* audio/bink volume adjust", c.adjust);
        mud::BinkWrapper::setVolume(c.volume);
        EXPECT_NEAR(mud::BinkWrapper::volumeLevel(), c.level, 1) << c.volume << " " << c.adjust;
    }
}

}  // namespace
