#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "MusicTestSupport.h"
#include "elem/mud/gamecube/AudioMemory.h"
#include "elem/mud/sound/StreamLowLevel.h"
#include "elem/mud/sound/Streaming.h"

namespace {

using musictest::MusicTest;
using reswrite::MusicEncoding;

// Noise-like samples that never repeat within a track, so any slip, gap,
// repeat or swapped channel shows.
reswrite::SoundSource pattern(double seconds, int channels, uint32_t seed) {
    reswrite::SoundSource s;
    s.rate = 32000;
    const size_t n = static_cast<size_t>(seconds * s.rate);
    s.channels.assign(static_cast<size_t>(channels), std::vector<int16_t>(n));
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i)
        for (auto& ch : s.channels) {
            x = x * 1664525u + 1013904223u;
            ch[i] = static_cast<int16_t>(static_cast<int32_t>(x >> 16) % 24000 - 12000);
        }
    return s;
}

// A channel as the voices play it back: PCM 8 keeps the top byte, ADPCM
// decodes as the encoder's own decoder does (the stream voice keeps its
// history across the ring's wrap-arounds).
std::vector<int16_t> stored(const std::vector<int16_t>& ch, MusicEncoding e) {
    if (e == MusicEncoding::Adpcm)
        return reswrite::decodeAdpcm(reswrite::encodeAdpcm(ch, 0), ch.size());
    std::vector<int16_t> out(ch);
    if (e == MusicEncoding::Pcm8)
        for (int16_t& v : out) v = static_cast<int16_t>(static_cast<int8_t>(v >> 8) * 256);
    return out;
}

// The stream starts silent and fades in within a few audio frames; past
// that every sample is the track's.
constexpr size_t kRampSamples = 2400;

// Where expected[0] lies in the output: a stretch of the expected samples
// past the voice's start-up ramp is searched for.
long findStart(const std::vector<float>& out, const std::vector<int16_t>& expected) {
    const size_t skip = kRampSamples, run = 64;
    for (size_t j = 0; j + run < out.size() && j < 64000; ++j) {
        size_t m = 0;
        while (m < run && musictest::toSample(out[j + m]) == expected[skip + m]) ++m;
        if (m == run) return static_cast<long>(j) - static_cast<long>(skip);
    }
    return -1;
}

TEST_F(MusicTest, TracksPlaySampleExactAcrossRingWrapsAndBackToBack) {
    struct Case {
        MusicEncoding encoding;
        int channels;
        double first, second;  // seconds; 0: no second track
    };
    // 9 s of data through rings of 4 s: two wrap-arounds. PCM tracks of one
    // format follow each other in the same ring; ADPCM tracks carry their
    // own decoder parameters, so one long track stands for both there.
    for (const Case& c :
         {Case{MusicEncoding::Pcm16, 2, 5.0, 4.0}, Case{MusicEncoding::Pcm8, 1, 5.0, 4.0},
          Case{MusicEncoding::Adpcm, 2, 9.0, 0.0}}) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        reswrite::SoundSource a = pattern(c.first, c.channels, 1);
        reswrite::SoundSource b = pattern(c.second, c.channels, 2);
        reswrite::StreamFileWriter w;
        w.addTrack("a", a, c.encoding);
        if (c.second > 0) w.addTrack("b", b, c.encoding);
        useStreams(w);
        ASSERT_TRUE(mud::streaming::queue("a"));
        if (c.second > 0) {
            ASSERT_TRUE(mud::streaming::queue("b"));
        }
        mud::streaming::play(0.0f);
        wavprobe::Wav wav = listen(framesFor(9.8));

        for (int side = 0; side < 2; ++side) {
            const int ch = c.channels == 2 ? side : 0;
            std::vector<int16_t> expected = stored(a.channels[ch], c.encoding);
            if (c.second > 0) {
                std::vector<int16_t> tail = stored(b.channels[ch], c.encoding);
                expected.insert(expected.end(), tail.begin(), tail.end());
            }
            const std::vector<float>& out = side == 0 ? wav.left : wav.right;
            const long start = findStart(out, expected);
            ASSERT_GE(start, 0) << "side " << side;
            ASSERT_GE(out.size(), static_cast<size_t>(start) + expected.size() + 3200);
            size_t wrong = 0, firstWrong = 0;
            for (size_t n = kRampSamples; n < expected.size(); ++n)
                if (musictest::toSample(out[start + n]) != expected[n] && wrong++ == 0)
                    firstWrong = n;
            EXPECT_EQ(wrong, 0u) << "side " << side << ", first at sample " << firstWrong;
            // After the last track: silence (ADPCM's decays from the last
            // samples' history), never old data from the ring.
            double after =
                wavprobe::rms(out, start + expected.size() + 320, start + expected.size() + 3200);
            EXPECT_LT(after, 1e-3) << "side " << side;
        }
        frames(10);
        EXPECT_EQ(mud::streaming::queueLength(), 0);
    }
}

// The disc builder adds tracks one by one, each with its own block.
TEST_F(MusicTest, TracksBuiltOneByOnePlay) {
    reswrite::ResourceFileWriter w;
    reswrite::addMusicTrack(w, "low", reswrite::makeSine(32000, 300, 1.0, 0.5, 1),
                            MusicEncoding::Pcm16);
    reswrite::addMusicTrack(w, "high", reswrite::makeSine(32000, 900, 1.0, 0.5, 2),
                            MusicEncoding::Adpcm);
    useStreams(w.build());
    ASSERT_TRUE(mud::streaming::queue("high"));
    EXPECT_FALSE(mud::streaming::queue("high#data"));
    mud::streaming::play(0.0f);
    wavprobe::Wav wav = listen(framesFor(0.8));
    EXPECT_NEAR(musictest::toneLevel(wav.left, 8000, 24000, 900), 0.5, 0.03);
    EXPECT_LT(musictest::toneLevel(wav.left, 8000, 24000, 300), 0.01);
}

TEST_F(MusicTest, QueueRefusesBadTracksAndChangesNothing) {
    reswrite::StreamFileWriter w;
    const uint32_t good = w.addTrack("good", pattern(0.5, 1, 3), MusicEncoding::Pcm16);
    struct Bad {
        const char* name;
        uint16_t format, channels;
        uint32_t rate, size, offset;
    };
    const Bad bad[] = {
        {"format3", 3, 1, 32000, 1024, good},       {"mono0", 1, 0, 32000, 1024, good},
        {"three", 1, 3, 32000, 1024, good},         {"rate0", 1, 1, 0, 1024, good},
        {"past", 1, 1, 32000, 64000, good + 32000}, {"empty", 1, 1, 32000, 0, good},
    };
    for (const Bad& b : bad) w.addRawTrack(b.name, b.format, b.channels, b.rate, b.size, b.offset);
    // A record whose fields read well as far as it goes, but which stops
    // before the channels' decoder parameters.
    reswrite::ResourceFileWriter file;
    w.write(file);
    reswrite::Blob cut;
    for (uint32_t v : {0x00010001u, 32000u, 1024u, good}) cut.put32(v);
    file.addResource("cut", reswrite::tag("musc"), cut);
    useStreams(file.build());
    for (const Bad& b : bad) EXPECT_FALSE(mud::streaming::queue(b.name)) << b.name;
    EXPECT_FALSE(mud::streaming::queue("cut"));
    EXPECT_FALSE(mud::streaming::queue("missing"));
    EXPECT_EQ(mud::streaming::queueLength(), 0);
    for (int i = 0; i < mud::streaming::kMaxTracks; ++i) ASSERT_TRUE(mud::streaming::queue("good"));
    EXPECT_FALSE(mud::streaming::queue("good"));
    EXPECT_EQ(mud::streaming::queueLength(), mud::streaming::kMaxTracks);
    EXPECT_NEAR(mud::streaming::queueLengthSeconds(), 0.5f * mud::streaming::kMaxTracks, 1e-3);
}

TEST_F(MusicTest, StopFadesOutAndFreesTheTracks) {
    reswrite::StreamFileWriter w;
    w.addTrack("long", reswrite::makeSine(32000, 440, 6.0, 0.5, 2), MusicEncoding::Adpcm);
    useStreams(w);
    ASSERT_TRUE(mud::streaming::queue("long"));
    EXPECT_NEAR(mud::streaming::queueLengthSeconds(), 6.0f, 0.01f);
    mud::streaming::play(0.0f);
    frames(framesFor(1.0));
    const float left = mud::streaming::queueLengthSeconds();
    EXPECT_LT(left, 5.5f);
    EXPECT_GT(left, 4.0f);
    mud::streaming::stop(2.0f);
    wavprobe::Wav wav = listen(framesFor(3.0));
    const size_t second = 32000;
    const double first = musictest::toneLevel(wav.left, 0, second / 4, 440);
    const double middle = musictest::toneLevel(wav.left, second, second + second / 4, 440);
    EXPECT_GT(first, 0.3);
    EXPECT_LT(middle, first * 0.7);
    EXPECT_GT(middle, first * 0.2);
    EXPECT_LT(musictest::toneLevel(wav.left, 2 * second + 8000, 3 * second - 2000, 440), 1e-3);
    EXPECT_EQ(mud::streaming::queueLength(), 0);
}

TEST_F(MusicTest, RingsAreSizedByFormatAndReused) {
    useStreams(reswrite::StreamFileWriter());
    namespace ll = mud::streaming_lowlevel;
    twig::ADPCMInfo adpcm[2] = {};
    ASSERT_TRUE(ll::setup(twig::MusicResource::PCM16, 1, 32000, adpcm));
    EXPECT_EQ(ll::getBufferSize(), 256000);
    ll::close();
    ASSERT_TRUE(ll::setup(twig::MusicResource::ADPCM, 2, 44100, adpcm));
    EXPECT_EQ(ll::getBufferSize(), 2 * 100800);
    const uint32_t ring0 = ll::getRing(0)->address;
    ll::close();
    ASSERT_TRUE(ll::setup(twig::MusicResource::ADPCM, 2, 44100, adpcm));
    EXPECT_EQ(ll::getRing(0)->address, ring0);
    EXPECT_EQ(ll::getStatus(), 1);
    ll::close();
}

TEST(StreamLowLevel, VolumeRampTargets) {
    struct Case {
        float dB;
        int expected;
    };
    for (const Case& c : {Case{0.0f, 32767}, Case{-100.0f, 0}, Case{3.0f, 32767},
                          Case{-6.0206f, 16384}, Case{NAN, 0}})
        EXPECT_EQ(mud::streaming_lowlevel::volumeFromDb(c.dB), c.expected) << c.dB;
    // A new target in three steps, a reset rises from 0 in one.
    mud::streaming_lowlevel::Depopper d;
    d.set(0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        d.update();
        seen.push_back(d.current);
    }
    EXPECT_EQ(seen, (std::vector<int>{21846, 10923, 0, 0}));
}

}  // namespace
