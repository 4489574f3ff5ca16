/*
 * Checks that music tracks are packed into a stream with the right record, alignment and channel
 * interleaving, and that the text form of a tune is synthesised or refused. Tracks are added to a
 * StreamFileWriter, which hands them to a ResourceFileWriter; the built file is then read through
 * the MusicResource record and by raw offsets into the aux section.
 */
#include "reswrite/StreamWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "elem/bent/data/BigEndian.h"
#include "elem/resdata/MusicResource.h"
#include "platform/ax/AXOutput.h"

namespace {

using reswrite::MusicEncoding;

TEST(StreamWriter, WavTracksInterleaveTheirChannelsUnitByUnit) {
    // A stereo WAV: left rises, right falls.
    const std::string wav = ::testing::TempDir() + "stream" + std::to_string(getpid()) + ".wav";
    {
        // The writer is destroyed at the end of this block, before the file is read back below.
        axhost::WavWriter out;
        ASSERT_TRUE(out.open(wav.c_str(), 32000));
        std::vector<int16_t> frames;
        for (int i = 0; i < 1000; ++i) {
            // The last sample is 999 * 30 = 29970, which still fits in 16 bits.
            frames.push_back(static_cast<int16_t>(i * 30));
            frames.push_back(static_cast<int16_t>(-i * 30));
        }
        out.write(frames.data(), 1000);
    }
    std::string error;
    reswrite::SoundSource src;
    ASSERT_TRUE(reswrite::readSoundFile(wav, &src, &error)) << error;
    EXPECT_TRUE(reswrite::buildStreamFile({wav}, MusicEncoding::Pcm16, wav + ".res", &error))
        << error;
    EXPECT_FALSE(
        reswrite::buildStreamFile({wav + ".none"}, MusicEncoding::Pcm16, wav + ".res", &error));
    std::remove(wav.c_str());
    std::remove((wav + ".res").c_str());

    const struct {
        MusicEncoding encoding;
        // 1000 frames of two channels: 4000 bytes at two bytes a sample, 2000 at one.
        uint32_t bytes;
    } cases[] = {{MusicEncoding::Pcm16, 4000}, {MusicEncoding::Pcm8, 2000}};
    for (const auto& c : cases) {
        reswrite::StreamFileWriter w;
        // A track in front gives the second one an offset to be checked, and a different rate,
        // channel count and encoding that must not leak into its record.
        w.addTrack("first", reswrite::makeSine(22050, 300, 0.1, 0.5, 1), MusicEncoding::Adpcm);
        const uint32_t at = w.addTrack("second", src, c.encoding);
        EXPECT_EQ(at % reswrite::StreamFileWriter::kTrackAlign, 0u);
        reswrite::ResourceFileWriter rw;
        w.write(rw);
        reswrite::Layout layout;
        std::vector<uint8_t> file = rw.build(&layout);
        const twig::MusicResource* m =
            twig::MusicResource::at(file.data() + layout.dataOffset + layout.locations[1]);
        EXPECT_EQ(m->getFormat(), static_cast<unsigned>(c.encoding));
        EXPECT_EQ(m->getChannelCount(), 2u);
        EXPECT_EQ(m->getSampleRate(), 32000u);
        EXPECT_EQ(m->getDataSize(), c.bytes);
        EXPECT_EQ(m->getDataOffset(), at);
        const uint8_t* data = file.data() + layout.auxOffset + at;
        // Steps of 111 reach from frame 0 to the last one, 999.
        for (int i = 0; i < 1000; i += 111) {
            if (c.encoding == MusicEncoding::Pcm16) {
                EXPECT_EQ(bent::loadBES16(data + 4 * i), i * 30);
                EXPECT_EQ(bent::loadBES16(data + 4 * i + 2), -i * 30);
            } else {
                // PCM8 keeps the high byte, and the shift rounds towards minus infinity: at i =
                // 111, 3330 gives 13 but -3330 gives -14.
                EXPECT_EQ(static_cast<int8_t>(data[2 * i]), (i * 30) >> 8);
                EXPECT_EQ(static_cast<int8_t>(data[2 * i + 1]), (-i * 30) >> 8);
            }
        }
    }
}

TEST(StreamWriter, SynthesisedTracksLoopAndRefuseWhatTheyDoNotKnow) {
    reswrite::SoundSource s;
    MusicEncoding e;
    std::string error;
    ASSERT_TRUE(reswrite::synthesiseMusic(
        "# two notes\nseconds 1\nchannels 2\nencoding pcm16\nnote 100.4 0.5 -1\nnote 300 0.2\n", &s,
        &e, &error))
        << error;
    EXPECT_EQ(e, MusicEncoding::Pcm16);
    ASSERT_EQ(s.channels.size(), 2u);
    ASSERT_EQ(s.channels[0].size(), 32000u);
    // Whole cycles: the end runs on into the start without a step.
    EXPECT_EQ(s.channels[0][0], 0);
    // Over one second 100.4 Hz would stop 0.4 of a cycle in, thousands of steps from zero, so the
    // pitch has to be fitted to the loop to pass.
    EXPECT_LT(std::abs(s.channels[0].back() - s.channels[0][0]), 1000);
    // The note panned hard left is missing on the right.
    double left = 0, right = 0;
    for (size_t i = 0; i < 32000; ++i) {
        left += std::abs(s.channels[0][i]);
        right += std::abs(s.channels[1][i]);
    }
    // The second note has no pan and sounds on both sides, so the right channel is quieter but not
    // silent.
    EXPECT_GT(left, 2 * right);
    // In turn: no tune at all, a note lacking its level, a level of 2, three channels, an unknown
    // encoding and an unknown word.
    for (const char* bad : {"", "note 100", "note 100 2", "channels 3\nnote 100 0.1",
                            "encoding mp3\nnote 100 0.1", "tempo 4\nnote 100 0.1"})
        EXPECT_FALSE(reswrite::synthesiseMusic(bad, &s, &e, &error)) << bad;
}

}  // namespace
