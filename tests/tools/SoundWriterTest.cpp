/*
 * Encodes sounds and checks that they come back: through the codec's own decoder, through the
 * audio mixer, and from a WAV file. The mixer test follows the whole path, from a resource file to
 * a relocated record, to samples in audio memory, to a voice set up from that record. Sources are
 * synthesised, so the expected samples are known without data files.
 */
#include "reswrite/SoundWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "elem/resdata/SoundDataResource.h"
#include "platform/ar/ARInternal.h"
#include "platform/ax/AX.h"
#include "platform/ax/AXOutput.h"

namespace {

using reswrite::SoundEncoding;

// The ratio of signal to error energy in decibels. The floor under the error keeps an exact match
// from dividing by zero. A silent reference would give minus infinity, so silence is compared
// sample by sample instead. got must be at least as long as ref.
double snrDb(const std::vector<int16_t>& ref, const std::vector<int16_t>& got) {
    double sig = 0, err = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        sig += double(ref[i]) * ref[i];
        double e = double(got[i]) - ref[i];
        err += e * e;
    }
    return 10 * std::log10(sig / std::max(err, 1e-9));
}

// The codec keeps a 4-bit ADPCM's error: a tone well above 30 dB down and
// a chirp with noise still clear, and silence stays silent.
TEST(SoundWriter, AdpcmDecodesToItsSourceWithinTheCodecError) {
    struct Case {
        const char* what;
        std::vector<int16_t> pcm;
        double minSnr;
    };
    std::vector<Case> cases;
    cases.push_back({"sine", reswrite::makeSine(32000, 440, 0.5, 0.8).channels[0], 45});
    std::vector<int16_t> chirp(16000);
    uint32_t seed = 1;
    for (size_t i = 0; i < chirp.size(); ++i) {
        // A linear congruential generator with a fixed seed, so the noise is the same in each run.
        seed = seed * 1103515245 + 12345;
        double t = double(i) / 32000;
        // The phase (200 + 4000t)t gives a pitch of 200 + 8000t Hz, rising to about 4200 Hz at the
        // end of the half second. The noise spans -512 to 511, so the sum stays within 16 bits.
        chirp[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * (200 + 4000 * t) * t) +
                                        int(seed >> 20 & 1023) - 512);
    }
    cases.push_back({"chirp", chirp, 25});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reswrite::AdpcmChannel a = reswrite::encodeAdpcm(c.pcm, 0);
        // A frame is 8 bytes for 14 samples and a part frame counts as a whole one: 16000 samples
        // take 1143 frames, 9144 bytes.
        EXPECT_EQ(a.bytes.size(), (c.pcm.size() + 13) / 14 * 8);
        std::vector<int16_t> back = reswrite::decodeAdpcm(a, c.pcm.size());
        ASSERT_EQ(back.size(), c.pcm.size());
        EXPECT_GT(snrDb(c.pcm, back), c.minSnr);
    }
    std::vector<int16_t> silence(100, 0);
    for (int16_t s : reswrite::decodeAdpcm(reswrite::encodeAdpcm(silence, 0), 100)) EXPECT_EQ(s, 0);
}

// The voice plays the samples it encoded: ADPCM through its frame headers (the same
// samples the codec's own decoder gives), and PCM as stored.
TEST(SoundWriter, VoicePlaysWhatTheRecordDescribes) {
    reswrite::SoundSource src = reswrite::makeSine(32000, 500, 0.1, 0.5, 2);
    for (SoundEncoding enc : {SoundEncoding::Adpcm, SoundEncoding::Pcm16, SoundEncoding::Pcm8}) {
        SCOPED_TRACE(static_cast<int>(enc));
        reswrite::ResourceFileWriter w;
        int res = reswrite::addSound(w, "tone", src, enc);
        reswrite::Layout layout;
        std::vector<uint8_t> file = w.build(&layout);
        // The record is copied out so that it can be patched, with bit 0 of its location masked
        // off because it is a mark and not part of the offset.
        std::vector<uint8_t> rec(file.begin() + layout.dataOffset + (layout.locations[res] & ~1u),
                                 file.begin() + layout.dataOffset + (layout.locations[res] & ~1u) +
                                     twig::SoundDataResource::kHeaderSize + 8);
        // Relocate as the loader does, to an audio-memory block.
        const uint32_t aux = 0x200000;
        std::copy(file.begin() + layout.auxOffset, file.begin() + layout.auxOffset + layout.auxSize,
                  arMemory() + aux);
        // The words at 0x90 and 0x94 hold each channel's start within the aux section; adding the
        // block's address turns them into audio-memory addresses.
        for (int c = 0; c < 2; ++c) {
            uint32_t v = bent::loadBE32(&rec[0x90 + 4 * c]) + aux;
            bent::storeBE32(&rec[0x90 + 4 * c], v);
        }
        const twig::SoundDataResource* s = twig::SoundDataResource::at(rec.data());
        EXPECT_STREQ(s->getName(), "tone");
        EXPECT_EQ(s->getChannelCount(), 2u);

        AXInit();
        AXVPB* v = AXAcquireVoice(8, nullptr, nullptr);
        // The voice counts addresses in units of its format: nibbles for ADPCM, 16-bit words for
        // PCM16, bytes for PCM8. Byte 0x200000 is thus 0x400000 for ADPCM and 0x100000 for PCM16.
        // The start and end positions are added after the conversion, as they are already in those
        // units.
        uint32_t base = s->getSampleAddress(1);
        uint16_t fmt = AX_PB_FORMAT_PCM8;
        if (enc == SoundEncoding::Adpcm) base *= 2, fmt = AX_PB_FORMAT_ADPCM;
        if (enc == SoundEncoding::Pcm16) base /= 2, fmt = AX_PB_FORMAT_PCM16;
        AXPBADDR addr{0, fmt, base, base + s->getEndPosition(), base + s->getStartPosition()};
        AXSetVoiceAddr(v, &addr);
        AXPBADPCM ad{};
        // The sixteen coefficients form eight pairs: number 5 goes to a[2][1].
        for (int i = 0; i < 16; ++i) ad.a[i / 2][i % 2] = s->getCoefficient(1, i);
        ad.predScale = s->getPredScale(1);
        AXSetVoiceAdpcm(v, &ad);
        AXSetVoiceGains(v, 1, 1);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        int16_t frame[2 * AX_FRAME_SAMPLES];
        AXMixFrame(frame);  // the gain ramps up over the first frame
        AXMixFrame(frame);
        // The expected samples start at AX_FRAME_SAMPLES because the first mix has already used
        // that many.
        std::vector<int16_t> want = src.channels[1];
        if (enc == SoundEncoding::Adpcm)
            want = reswrite::decodeAdpcm(reswrite::encodeAdpcm(src.channels[1], 0), want.size());
        // PCM8 keeps steps of 256, so the nearest step is at most 128 away. The other two must
        // match exactly, ADPCM against its decoded samples rather than the source.
        int tolerance = enc == SoundEncoding::Pcm8 ? 128 : 0;
        for (int i = 0; i < AX_FRAME_SAMPLES; ++i)
            ASSERT_NEAR(frame[2 * i + 1], want[AX_FRAME_SAMPLES + i], tolerance) << i;
        AXQuit();
    }
}

// A stereo WAV file comes in with its rate and both channels.
TEST(SoundWriter, ReadsWavFiles) {
    // The process ID in the name keeps test processes that run side by side from sharing a file.
    std::string path = ::testing::TempDir() + "sound_writer" + std::to_string(getpid()) + ".wav";
    axhost::WavWriter out;
    ASSERT_TRUE(out.open(path.c_str(), 32000));
    std::vector<int16_t> inter;
    for (int i = 0; i < 320; ++i) {
        inter.push_back(static_cast<int16_t>(i * 10));
        inter.push_back(static_cast<int16_t>(-i));
    }
    // The count is in stereo frames: 320 of them are the 640 values in the vector.
    out.write(inter.data(), 320);
    out.close();
    reswrite::SoundSource s;
    std::string err;
    ASSERT_TRUE(reswrite::readSoundFile(path, &s, &err)) << err;
    EXPECT_EQ(s.rate, 32000u);
    ASSERT_EQ(s.channels.size(), 2u);
    ASSERT_EQ(s.channels[0].size(), 320u);
    // Different slopes in the two channels make a swap or a slip by one sample visible.
    EXPECT_EQ(s.channels[0][31], 310);
    EXPECT_EQ(s.channels[1][31], -31);
    EXPECT_FALSE(s.loop);
    EXPECT_FALSE(reswrite::readSoundFile(path + ".missing", &s, &err));
    EXPECT_FALSE(err.empty());
    std::remove(path.c_str());
}

}  // namespace
