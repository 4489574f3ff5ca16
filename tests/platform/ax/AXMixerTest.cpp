#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ar/AR.h"
#include "platform/ar/ARInternal.h"
#include "platform/ax/AX.h"
#include "platform/ax/AXART.h"
#include "platform/ax/AXOutput.h"
#include "platform/ax/MIX.h"
#include "platform/ax/WavProbe.h"

namespace {

constexpr uint32_t kBase = 0x100000;  // a byte address in audio memory

class AXMixer : public ::testing::Test {
protected:
    void SetUp() override {
        AXInit();
        MIXInit();
        AXARTInit();
        path_ = ::testing::TempDir() + "ax_mixer" + std::to_string(getpid()) + ".wav";
    }
    void TearDown() override {
        axhost::closeWavFile();
        std::remove(path_.c_str());
        AXQuit();
    }

    // A PCM16 sine of n samples at the rate, big-endian in audio memory.
    static void putSine16(uint32_t at, int n, double hz, uint32_t rate, double amp) {
        uint8_t* mem = arMemory();
        for (int i = 0; i < n; ++i) {
            auto v =
                static_cast<int16_t>(std::lround(amp * 32767 * std::sin(2 * M_PI * hz * i / rate)));
            mem[at + 2 * i] = static_cast<uint8_t>(uint16_t(v) >> 8);
            mem[at + 2 * i + 1] = static_cast<uint8_t>(v);
        }
    }
    static void putSine8(uint32_t at, int n, double hz, uint32_t rate, double amp) {
        for (int i = 0; i < n; ++i)
            arMemory()[at + i] = static_cast<uint8_t>(
                static_cast<int8_t>(std::lround(amp * 127 * std::sin(2 * M_PI * hz * i / rate))));
    }

    static AXVPB* startVoice(uint16_t format, uint32_t start, uint32_t end, bool loop) {
        AXVPB* v = AXAcquireVoice(8, nullptr, nullptr);
        AXPBADDR a{static_cast<uint16_t>(loop), format, start, end, start};
        AXSetVoiceAddr(v, &a);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        return v;
    }

    wavprobe::Wav record(int frames) {
        EXPECT_TRUE(axhost::openWavFile(path_.c_str()));
        axhost::runFrames(frames);
        axhost::closeWavFile();
        return wavprobe::read(path_);
    }

    std::string path_;
};

// Articulation drives level and pitch: a 1 kHz sine stored at 16 kHz and
// pitched up an octave comes out at 2 kHz, at its level less the volume and
// the centre pan's 3 dB.
TEST_F(AXMixer, SineComesOutAtItsPitchAndLevel) {
    struct Case {
        uint16_t format;
        uint32_t rate;
        float octaves;
        float volumeDb;
    } cases[] = {
        {AX_PB_FORMAT_PCM16, 32000, 0.0f, 0.0f},
        {AX_PB_FORMAT_PCM16, 16000, 1.0f, -6.0f},
        {AX_PB_FORMAT_PCM8, 22050, -0.5f, -12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        AXInit();
        const int n = 2 * static_cast<int>(c.rate);
        uint32_t start, end;
        if (c.format == AX_PB_FORMAT_PCM16) {
            putSine16(kBase, n, 1000.0, c.rate, 0.5);
            start = kBase / 2;
        } else {
            putSine8(kBase, n, 1000.0, c.rate, 0.5);
            start = kBase;
        }
        end = start + n - 1;
        AXVPB* v = startVoice(c.format, start, end, false);
        AXART_SOUND sound;
        AXART_PANNING pan;
        AXART_VOLUME vol;
        AXART_PITCH pitch;
        AXARTInitSound(&sound, v, c.rate);
        AXARTInitArtPanning(&pan);
        AXARTInitArtVolume(&vol);
        AXARTInitArtPitch(&pitch);
        vol.attenuation = static_cast<int32_t>(c.volumeDb * 655360);
        pitch.cents = static_cast<int32_t>(c.octaves * 78643200);
        AXARTAddArticulator(&sound, &pan.art);
        AXARTAddArticulator(&sound, &vol.art);
        AXARTAddArticulator(&sound, &pitch.art);
        AXARTAddSound(&sound);
        AXRegisterCallback([] {
            AXARTServiceSounds();
            MIXUpdateSettings();
        });
        wavprobe::Wav w = record(200);
        ASSERT_EQ(w.rate, 32000u);
        ASSERT_EQ(w.left.size(), 200u * AX_FRAME_SAMPLES);
        const double want = 1000.0 * std::exp2(c.octaves);
        EXPECT_NEAR(wavprobe::frequency(w.left, 3200, 6400, w.rate), want, want * 0.005);
        const double level =
            wavprobe::dB(wavprobe::rms(w.left, 3200, 6400) / (0.5 / std::sqrt(2.0)));
        EXPECT_NEAR(level, c.volumeDb - 3.01, 0.3);
        EXPECT_NEAR(wavprobe::correlation(w, 3200, 6400), 1.0, 1e-3);
        AXARTRemoveSound(&sound);
    }
}

// A one-shot stops itself after its end address; a loop goes on from its
// loop address.
TEST_F(AXMixer, OneShotsStopAndLoopsWrap) {
    putSine16(kBase, 100, 1000.0, 32000, 0.5);
    AXVPB* once = startVoice(AX_PB_FORMAT_PCM16, kBase / 2, kBase / 2 + 99, false);
    AXVPB* loop = startVoice(AX_PB_FORMAT_PCM16, kBase / 2, kBase / 2 + 31, true);
    AXSetVoiceGains(once, 1, 1);
    AXSetVoiceGains(loop, 1, 1);
    int16_t frame[2 * AX_FRAME_SAMPLES];
    AXMixFrame(frame);
    EXPECT_EQ(once->state, static_cast<uint32_t>(AX_PB_STATE_STOP));
    EXPECT_EQ(loop->state, static_cast<uint32_t>(AX_PB_STATE_RUN));
    EXPECT_GE(AXGetVoiceCurrentAddr(loop), kBase / 2);
    EXPECT_LE(AXGetVoiceCurrentAddr(loop), kBase / 2 + 31);
}

// The sum saturates instead of wrapping round.
TEST_F(AXMixer, LoudSumsSaturate) {
    uint8_t* mem = arMemory();
    for (int i = 0; i < 400; ++i) {
        mem[kBase + 2 * i] = 0x60;  // +24576
        mem[kBase + 2 * i + 1] = 0;
    }
    for (int k = 0; k < 4; ++k)
        AXSetVoiceGains(startVoice(AX_PB_FORMAT_PCM16, kBase / 2, kBase / 2 + 399, false), 1, 1);
    int16_t frame[2 * AX_FRAME_SAMPLES];
    AXMixFrame(frame);  // ramps up from silence
    AXMixFrame(frame);
    EXPECT_EQ(frame[10], 32767);
    EXPECT_EQ(frame[11], 32767);
}

// A voice that stops while it plays, however it stops, fades out over the
// next frame as a gain change would, instead of ending on a step.
TEST_F(AXMixer, AVoiceStoppedMidWaveFadesOverOneFrame) {
    const struct {
        const char* what;
        void (*stop)(AXVPB*);
    } cases[] = {
        {"stopped", [](AXVPB* v) { AXSetVoiceState(v, AX_PB_STATE_STOP); }},
        {"freed", [](AXVPB* v) { AXFreeVoice(v); }},
        {"taken away",
         [](AXVPB* v) {
             AXSetVoicePriority(v, 2);
             while (AXAcquireVoice(8, nullptr, nullptr) != nullptr) {
             }
             EXPECT_EQ(AXAcquireVoice(16, nullptr, nullptr), v);
         }},
    };
    uint8_t* mem = arMemory();
    for (int i = 0; i < 400; ++i) {
        mem[kBase + 2 * i] = 0x40;  // +16384: half scale, held
        mem[kBase + 2 * i + 1] = 0;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AXQuit();
        AXInit();
        AXVPB* v = startVoice(AX_PB_FORMAT_PCM16, kBase / 2, kBase / 2 + 399, true);
        AXSetVoiceGains(v, 1, 1);
        ASSERT_TRUE(axhost::openWavFile(path_.c_str()));
        axhost::runFrames(2);
        c.stop(v);
        axhost::runFrames(2);
        axhost::closeWavFile();
        wavprobe::Wav w = wavprobe::read(path_);
        ASSERT_EQ(w.left.size(), 4u * AX_FRAME_SAMPLES);
        // Up from silence over the first frame, held, down over the third.
        const float step = 0.5f / AX_FRAME_SAMPLES;
        float largest = 0.0f;
        for (size_t i = 1; i < w.left.size(); ++i)
            largest = std::max(largest, std::fabs(w.left[i] - w.left[i - 1]));
        EXPECT_LT(largest, 1.1f * step);
        EXPECT_NEAR(w.left[2 * AX_FRAME_SAMPLES - 1], 0.5f, 1e-3);
        EXPECT_NEAR(w.right[2 * AX_FRAME_SAMPLES], 0.5f - step, 1e-3);
        EXPECT_EQ(wavprobe::rms(w.left, 3 * AX_FRAME_SAMPLES, w.left.size()), 0.0);
    }
}

int g_dropped = 0;
void* g_droppedOwner = nullptr;

// With every voice taken, a request takes the lowest-priority voice below
// its own, telling that voice's owner; equal priorities take nothing.
TEST_F(AXMixer, HigherPriorityRequestsDropTheLowest) {
    g_dropped = 0;
    int owners[AX_MAX_VOICES];
    for (int i = 0; i < AX_MAX_VOICES; ++i)
        ASSERT_NE(AXAcquireVoice(
                      i == 5 ? 4 : 8,
                      [](void* o) {
                          ++g_dropped;
                          g_droppedOwner = o;
                      },
                      &owners[i]),
                  nullptr);
    EXPECT_EQ(AXAcquireVoice(4, nullptr, nullptr), nullptr);
    EXPECT_EQ(g_dropped, 0);
    AXVPB* v = AXAcquireVoice(16, nullptr, nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->index, 5);
    EXPECT_EQ(g_dropped, 1);
    EXPECT_EQ(g_droppedOwner, &owners[5]);
    AXFreeVoice(v);
    EXPECT_EQ(AXAcquireVoice(1, nullptr, nullptr), v);
}

// The envelope articulator steps once per frame and holds at its target.
TEST_F(AXMixer, EnvelopeStepsPerFrameToItsTarget) {
    AXART_SOUND sound;
    AXART_AVE env;
    AXARTInitSound(&sound, nullptr, 32000);
    AXARTInitArtAVE(&env);
    env.attenuation = -50 * 655360;
    env.target = 0;
    env.delta = 50 * 655360 / 20;
    AXARTAddArticulator(&sound, &env.art);
    AXARTAddSound(&sound);
    for (int i = 0; i < 10; ++i) AXARTServiceSounds();
    EXPECT_NEAR(AXARTEvaluate(&sound).attenuationDb, -25.0f, 1e-3);
    for (int i = 0; i < 15; ++i) AXARTServiceSounds();
    EXPECT_EQ(env.attenuation, 0);
    AXARTRemoveSound(&sound);
}

// In mono output a panned voice is centred.
TEST_F(AXMixer, MonoModeCentresEveryVoice) {
    AXVPB* v = AXAcquireVoice(8, nullptr, nullptr);
    MIXSetInput(v, 1.0f, -1.0f);
    MIXUpdateSettings();
    EXPECT_FLOAT_EQ(v->targetLeft, 1.0f);
    EXPECT_NEAR(v->targetRight, 0.0f, 1e-6);
    MIXSetSoundMode(MIX_SOUND_MODE_MONO);
    MIXUpdateSettings();
    EXPECT_FLOAT_EQ(v->targetLeft, v->targetRight);
    EXPECT_NEAR(v->targetLeft, std::sqrt(0.5f), 1e-6);
}

}  // namespace

// Every format, pitch and ending the mixer knows, with gains that move
// every frame and voices stopped while they play, sums to the same samples
// as it always has (a checksum of the whole output): the decoding and the
// resampling stay sample exact however they are arranged.
TEST_F(AXMixer, EveryFormatAndPitchMixesToTheSameSamples) {
    uint8_t* mem = arMemory();
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    // Noise decodes to anything ADPCM can give, saturation included.
    for (uint32_t i = 0; i < 0x8000; ++i) mem[kBase + i] = next();
    struct Voice {
        uint16_t format;
        uint16_t type;
        uint32_t start, end, loop;  // sample addresses from kBase
        bool looping;
        float ratio;
    };
    const Voice voices[] = {
        {AX_PB_FORMAT_ADPCM, AX_PB_TYPE_NORMAL, 2, 700, 34, true, 1.0f},
        {AX_PB_FORMAT_ADPCM, AX_PB_TYPE_NORMAL, 18, 3000, 0, false, 1.37f},
        {AX_PB_FORMAT_ADPCM, AX_PB_TYPE_STREAM, 2, 333, 2, true, 0.5f},
        {AX_PB_FORMAT_ADPCM, AX_PB_TYPE_NORMAL, 5, 9000, 7, true, 16.0f},
        {AX_PB_FORMAT_ADPCM, AX_PB_TYPE_NORMAL, 40, 50, 41, true, 0.01f},
        {AX_PB_FORMAT_PCM16, AX_PB_TYPE_NORMAL, 0, 1200, 100, true, 3.9f},
        {AX_PB_FORMAT_PCM16, AX_PB_TYPE_NORMAL, 0, 500, 0, false, 1.0f},
        {AX_PB_FORMAT_PCM8, AX_PB_TYPE_NORMAL, 0, 4000, 1000, true, 0.77f},
        {AX_PB_FORMAT_PCM8, AX_PB_TYPE_NORMAL, 7, 200, 0, false, 2.25f},
    };
    std::vector<AXVPB*> playing;
    for (const Voice& d : voices) {
        const uint32_t base = d.format == AX_PB_FORMAT_ADPCM   ? kBase * 2
                              : d.format == AX_PB_FORMAT_PCM16 ? kBase / 2
                                                               : kBase;
        AXVPB* v = AXAcquireVoice(8, nullptr, nullptr);
        AXPBADDR a{static_cast<uint16_t>(d.looping), d.format, base + d.start, base + d.end,
                   base + d.loop};
        AXSetVoiceAddr(v, &a);
        AXSetVoiceType(v, d.type);
        AXPBADPCM ad{};
        for (int i = 0; i < 16; ++i)
            ad.a[i / 2][i % 2] = static_cast<int16_t>((next() << 8 | next()) % 6000 - 1000);
        AXSetVoiceAdpcm(v, &ad);
        AXPBADPCMLOOP lp{0x23, 100, -200};
        AXSetVoiceAdpcmLoop(v, &lp);
        AXSetVoiceSrcRatio(v, d.ratio);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
        playing.push_back(v);
    }
    // A ratio past what the articulation may set, straight into the voice.
    AXPBSRC fast{0x150000, 0x1234, {0, 0}};
    AXSetVoiceSrc(playing[5], &fast);
    uint64_t hash = 1469598103934665603ull;
    int16_t frame[2 * AX_FRAME_SAMPLES];
    for (int f = 0; f < 60; ++f) {
        for (size_t k = 0; k < playing.size(); ++k)
            AXSetVoiceGains(playing[k], 0.03f * static_cast<float>((f + k) % 7),
                            0.07f * static_cast<float>((f * 3 + k) % 5));
        if (f == 20) AXSetVoiceState(playing[0], AX_PB_STATE_STOP);
        if (f == 31) AXFreeVoice(playing[7]);
        AXMixFrame(frame);
        for (int16_t s : frame) hash = (hash ^ static_cast<uint16_t>(s)) * 1099511628211ull;
    }
    EXPECT_EQ(hash, 4218852900027617747ull);
}
