#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "OwnProcess.h"
#include "platform/ar/ARInternal.h"
#include "platform/ax/AX.h"
#include "platform/ax/AXART.h"
#include "platform/ax/MIX.h"
#include "reswrite/SoundWriter.h"

// One 5 ms audio frame of 64 looping ADPCM voices at 32 kHz through the
// whole host path (decoding, resampling at the articulated pitch, gains,
// pans and envelopes, the articulation service and the mixer settings),
// against a plain loop that sums the same voices, decoded beforehand, as
// PCM16 at one sample per output sample. Counters: the share of the
// frame's 5 ms of sound that mixing takes on one core.

namespace {

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kVoices = AX_MAX_VOICES;
constexpr int kSamples = 32000;  // one second per voice, looped
constexpr uint32_t kBase = 0x400000;

struct Voices {
    std::vector<std::vector<int16_t>> pcm;
    AXART_SOUND sound[kVoices];
    AXART_PANNING pan[kVoices];
    AXART_VOLUME vol[kVoices];
    AXART_AVE env[kVoices];
    AXART_PITCH pitch[kVoices];

    Voices() {
        AXInit();
        MIXInit();
        AXARTInit();
        for (int v = 0; v < kVoices; ++v) {
            reswrite::SoundSource s = reswrite::makeSine(32000, 200 + 37 * v, 1.0, 0.2);
            reswrite::AdpcmChannel a = reswrite::encodeAdpcm(s.channels[0], 0);
            const uint32_t at = kBase + static_cast<uint32_t>(v) * 0x10000;
            std::memcpy(arMemory() + at, a.bytes.data(), a.bytes.size());
            pcm.push_back(reswrite::decodeAdpcm(a, kSamples));
            AXVPB* voice = AXAcquireVoice(8, nullptr, nullptr);
            AXPBADDR addr{1, AX_PB_FORMAT_ADPCM, at * 2 + 2,
                          at * 2 + reswrite::adpcmNibble(kSamples - 1), at * 2 + 2};
            AXSetVoiceAddr(voice, &addr);
            AXPBADPCM ad{};
            for (int i = 0; i < 16; ++i) ad.a[i / 2][i % 2] = a.coefs[i];
            ad.predScale = a.predScale;
            AXSetVoiceAdpcm(voice, &ad);
            AXPBADPCMLOOP lp{a.loopPredScale, a.loopYn1, a.loopYn2};
            AXSetVoiceAdpcmLoop(voice, &lp);
            AXARTInitSound(&sound[v], voice, 32000);
            AXARTInitArtPanning(&pan[v]);
            pan[v].pan = static_cast<uint8_t>(2 * v);
            AXARTInitArtVolume(&vol[v]);
            vol[v].attenuation = -6 * 655360;
            AXARTInitArtAVE(&env[v]);
            env[v].attenuation = -50 * 655360;
            env[v].delta = 655360;  // a slow attack keeps the envelope moving
            AXARTInitArtPitch(&pitch[v]);
            pitch[v].cents = (v % 7 - 3) * 65536 * 10;  // a few cents either way
            AXARTAddArticulator(&sound[v], &pan[v].art);
            AXARTAddArticulator(&sound[v], &vol[v].art);
            AXARTAddArticulator(&sound[v], &env[v].art);
            AXARTAddArticulator(&sound[v], &pitch[v].art);
            AXARTAddSound(&sound[v]);
            AXSetVoiceState(voice, AX_PB_STATE_RUN);
        }
        AXRegisterCallback([] {
            AXARTServiceSounds();
            MIXUpdateSettings();
        });
    }
};

// The loop's seconds as the run's time, and per iteration one audio frame
// of 5 ms: processor time over sound time, in percent of one core.
template <class Loop>
void timeFrames(benchmark::State& state, benchfork::Report& report, Loop loop) {
    const double cpu0 = threadSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    loop();
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double soundSeconds = double(state.iterations()) / AX_FRAMES_PER_SECOND;
    state.counters["pct_of_core"] = 100.0 * (threadSeconds() - cpu0) / soundSeconds;
}

void mixFrames(benchmark::State& state, benchfork::Report& report) {
    Voices v;
    int16_t out[2 * AX_FRAME_SAMPLES];
    timeFrames(state, report, [&] {
        for (auto _ : state) {
            AXMixFrame(out);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
    });
}

void sumFrames(benchmark::State& state, benchfork::Report& report) {
    Voices v;
    int16_t out[2 * AX_FRAME_SAMPLES];
    size_t pos = 0;
    timeFrames(state, report, [&] {
        for (auto _ : state) {
            int32_t acc[2 * AX_FRAME_SAMPLES] = {};
            for (int k = 0; k < kVoices; ++k) {
                const int16_t* s = v.pcm[static_cast<size_t>(k)].data() + pos;
                const int32_t gl = 16384, gr = 16384;
                for (int i = 0; i < AX_FRAME_SAMPLES; ++i) {
                    acc[2 * i] += (s[i] * gl) >> 15;
                    acc[2 * i + 1] += (s[i] * gr) >> 15;
                }
            }
            for (int i = 0; i < 2 * AX_FRAME_SAMPLES; ++i)
                out[i] = static_cast<int16_t>(std::max(-32768, std::min(32767, acc[i])));
            pos += AX_FRAME_SAMPLES;
            if (pos + AX_FRAME_SAMPLES > kSamples) pos = 0;
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
    });
}

// Both in processes of their own: the voices start the mixer afresh and take
// every voice of the pool, which the game keeps while it runs in this one.
void BM_AudioMix_AX64Adpcm(benchmark::State& state) { benchfork::inOwnProcess(state, mixFrames); }
BENCHMARK(BM_AudioMix_AX64Adpcm)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_AudioMix_PlainPcm16Sum(benchmark::State& state) {
    benchfork::inOwnProcess(state, sumFrames);
}
BENCHMARK(BM_AudioMix_PlainPcm16Sum)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
