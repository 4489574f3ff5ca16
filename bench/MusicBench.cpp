#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDisc.h"
#include "OwnProcess.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/mud/sound/Streaming.h"
#include "makemovie/MovieEncoder.h"
#include "platform/ar/ARInternal.h"
#include "platform/ax/AX.h"
#include "platform/movie/Bink.h"
#include "reswrite/SoundWriter.h"
#include "reswrite/StreamWriter.h"

// Streamed music on top of 32 playing sound voices: the CPU time a game
// frame's audio work takes per 5 ms audio frame (mixing, the streaming
// task's disc reads, ring uploads and de-interleaving, the volume ramps),
// first with the voices alone and then with a stereo music stream, both
// in the same run over the same voices. The counter added_pct is the
// stream's added share of one core (the frame's 5 ms of sound).
//
// And the movie decoder: one 640x480 MPEG-4 frame decoded, converted and
// copied into the GX tile layout of the picture texture.

namespace {

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Disc {
    static std::string folder() {
        std::string path = std::filesystem::temp_directory_path().string() + "/musicbench" +
                           std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }
    Disc() : path(folder()), use(path) {}
    ~Disc() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
    benchdisc::UseDisc use;
};

constexpr int kSoundVoices = 32;

// 32 looping ADPCM voices at 32 kHz, as the sound channels leave them;
// false when the pool has too few.
bool startSoundVoices(std::vector<AXVPB*>* voices) {
    constexpr uint32_t kBase = 0xA00000;
    for (int v = 0; v < kSoundVoices; ++v) {
        reswrite::SoundSource s = reswrite::makeSine(32000, 200 + 37 * v, 1.0, 0.02);
        reswrite::AdpcmChannel a = reswrite::encodeAdpcm(s.channels[0], 0);
        const uint32_t at = kBase + static_cast<uint32_t>(v) * 0x8000;
        std::memcpy(arMemory() + at, a.bytes.data(), a.bytes.size());
        AXVPB* voice = AXAcquireVoice(8, nullptr, nullptr);
        if (voice == nullptr) return false;
        voices->push_back(voice);
        AXPBADDR addr{1, AX_PB_FORMAT_ADPCM, at * 2 + 2, at * 2 + reswrite::adpcmNibble(31999),
                      at * 2 + 2};
        AXSetVoiceAddr(voice, &addr);
        AXPBADPCM ad{};
        for (int i = 0; i < 16; ++i) ad.a[i / 2][i % 2] = a.coefs[i];
        ad.predScale = a.predScale;
        AXSetVoiceAdpcm(voice, &ad);
        AXPBADPCMLOOP lp{a.loopPredScale, a.loopYn1, a.loopYn2};
        AXSetVoiceAdpcmLoop(voice, &lp);
        AXSetVoiceSrcRatio(voice, 1.0f);
        AXSetVoiceGains(voice, 0.2f, 0.2f);
        AXSetVoiceState(voice, AX_PB_STATE_RUN);
    }
    return true;
}

// Game frames' CPU time per audio frame, in microseconds.
double audioFrameMicros(int gameFrames) {
    const uint64_t before = AXGetFrameCount();
    const double t0 = threadSeconds();
    for (int i = 0; i < gameFrames; ++i) bent::waitForNextFrame();
    const double t = threadSeconds() - t0;
    const uint64_t frames = AXGetFrameCount() - before;
    return frames > 0 ? t * 1e6 / static_cast<double>(frames) : 0.0;
}

void musicStreamOverSoundVoices(benchmark::State& state, benchfork::Report& report) {
    Disc disc;
    tandrel::initResourceManager();
    mud::initializeSoundSystem(nullptr);
    mud::GameStateVar::set("* audio/music volume adjust", 0.0f);
    // Two stereo ADPCM tracks that follow each other in the ring.
    reswrite::StreamFileWriter w;
    w.addTrack("a", reswrite::makeSine(32000, 300, 30.0, 0.3, 2), reswrite::MusicEncoding::Adpcm);
    w.addTrack("b", reswrite::makeSine(32000, 450, 30.0, 0.3, 2), reswrite::MusicEncoding::Adpcm);
    w.writeFile(disc.path + "/streams.res");
    mud::streaming::init();
    std::vector<AXVPB*> voices;
    if (!startSoundVoices(&voices)) {
        report.error = "too few voices";
        return;
    }

    audioFrameMicros(30);
    const double base = audioFrameMicros(600);
    mud::streaming::queue("a");
    mud::streaming::queue("b");
    mud::streaming::play(0.0f);
    audioFrameMicros(60);
    double withStream = 0.0;
    int passes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        withStream += audioFrameMicros(60);
        ++passes;
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    withStream /= passes;
    state.counters["voices_us_per_audio_frame"] = base;
    state.counters["with_stream_us_per_audio_frame"] = withStream;
    state.counters["added_pct"] = (withStream - base) / 5000.0 * 100.0;
    state.counters["ratio"] = base > 0 ? withStream / base : 0.0;
}

// In a process of its own: the streamer and the disc are the game's while
// it runs in this one.
void BM_MusicStreamOverSoundVoices(benchmark::State& state) {
    benchfork::inOwnProcess(state, musicStreamOverSoundVoices);
}
BENCHMARK(BM_MusicStreamOverSoundVoices)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseManualTime();

void movieFrame(benchmark::State& state, benchfork::Report& report) {
    Disc disc;
    makemovie::MovieDesc desc;
    desc.width = 640;
    desc.height = 480;
    desc.frames = 50;
    desc.channels = 0;
    std::string error;
    if (!makemovie::writeMovie(disc.path + "/bench.bik", desc, &error)) {
        report.error = error;
        return;
    }
    BINK* b = BinkOpen("bench.bik", 0);
    if (b == nullptr) {
        report.error = "the movie does not open";
        return;
    }
    std::vector<uint8_t> tiles(640 * 480 * 4);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (BinkDoFrame(b) != 0 || b->FrameNum == b->Frames) {
            BinkGoto(b, 1, 0);
            BinkDoFrame(b);
        }
        BinkCopyToBuffer(b, tiles.data(), 640 * 4, 480, 0, 0, BINK_SURFACE_GX_RGBA8);
        BinkNextFrame(b);
        benchmark::DoNotOptimize(tiles.data());
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    BinkClose(b);
}

// In a process of its own, as the music's: it needs a disc of its own.
void BM_MovieFrame640x480(benchmark::State& state) { benchfork::inOwnProcess(state, movieFrame); }
BENCHMARK(BM_MovieFrame640x480)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
