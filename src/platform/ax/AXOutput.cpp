/*
 * Runs the mixer on the time base and sends out what it produces. startOutput sets the clock's
 * origin and hooks in pump, which counts the audio frames that have come due and has runFrames mix
 * them. Each mixed frame goes to the optional WAV file first and then to the host's sink.
 * stopOutput clears the flag that pump tests and closes both.
 */
#include "platform/ax/AXOutput.h"

#include <cstring>

#include "platform/ax/AX.h"
#include "platform/ax/AudioSink.h"
#include "platform/os/Host.h"
#include "platform/os/HostInternal.h"
#include "platform/os/OS.h"

namespace axhost {

namespace {

WavWriter s_wav;
bool s_running = false;
// Start time of the first frame not yet mixed; it advances in whole frames.
int64_t s_nextFrameTime = 0;

constexpr int64_t kTicksPerFrame = OS_TIMER_CLOCK / AX_FRAMES_PER_SECOND;
// More than this behind (a stall in real time) and the clock skips ahead.
constexpr int64_t kMaxBacklogFrames = AX_FRAMES_PER_SECOND / 4;

// Stores byte by byte, so the file is little-endian on any host: 0x1234 becomes 34 12.
void storeLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void storeLE32(uint8_t* p, uint32_t v) {
    storeLE16(p, static_cast<uint16_t>(v));
    storeLE16(p + 2, static_cast<uint16_t>(v >> 16));
}

void pump(uint32_t, void*) {
    if (!s_running) return;
    const int64_t now = OSGetTime();
    // After a stall of 2 s, 400 frames would be due; moving the clock up leaves 50 to mix and
    // drops the other 350.
    if (now - s_nextFrameTime > kMaxBacklogFrames * kTicksPerFrame)
        s_nextFrameTime = now - kMaxBacklogFrames * kTicksPerFrame;
    int due = 0;
    // A frame is due once its full 5 ms have passed, and the remainder carries over: 12 ms after
    // the start two frames run and 2 ms wait for the next pass.
    while (s_nextFrameTime + kTicksPerFrame <= now) {
        s_nextFrameTime += kTicksPerFrame;
        ++due;
    }
    if (due > 0) runFrames(due);
}

void onExit() { stopOutput(); }

}  // namespace

bool WavWriter::open(const char* path, uint32_t sampleRate) {
    close();
    file_ = std::fopen(path, "wb");
    if (file_ == nullptr) return false;
    uint8_t h[44] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    storeLE32(h + 16, 16);
    storeLE16(h + 20, 1);  // PCM
    storeLE16(h + 22, 2);
    storeLE32(h + 24, sampleRate);
    // Bytes per second: 32000 pairs of 4 bytes make 128000.
    storeLE32(h + 28, sampleRate * 4);
    storeLE16(h + 32, 4);
    storeLE16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    dataBytes_ = 0;
    sinceHeader_ = 0;
    std::fwrite(h, 1, sizeof(h), file_);
    patchHeader();
    return true;
}

void WavWriter::write(const int16_t* interleaved, int pairs) {
    if (file_ == nullptr) return;
    // Holds one audio frame, so longer input goes out in pieces: 400 pairs as 160, 160 and 80.
    uint8_t buf[4 * AX_FRAME_SAMPLES];
    while (pairs > 0) {
        int n = pairs < AX_FRAME_SAMPLES ? pairs : AX_FRAME_SAMPLES;
        for (int i = 0; i < 2 * n; ++i)
            storeLE16(buf + 2 * i, static_cast<uint16_t>(interleaved[i]));
        std::fwrite(buf, 4, static_cast<size_t>(n), file_);
        dataBytes_ += 4u * static_cast<uint32_t>(n);
        sinceHeader_ += 4u * static_cast<uint32_t>(n);
        interleaved += 2 * n;
        pairs -= n;
    }
    // About once a second, so that a run cut short still leaves a playable file.
    if (sinceHeader_ >= 4u * AX_SAMPLE_RATE) patchHeader();
}

// Needs an open file. The size at offset 4 counts everything after its own field, the one at
// offset 40 just the samples: one audio frame of 640 bytes gives 676 and 640. The position is then
// put back, or the next samples would overwrite the start of the data.
void WavWriter::patchHeader() {
    sinceHeader_ = 0;
    uint8_t b[4];
    long end = std::ftell(file_);
    storeLE32(b, 36 + dataBytes_);
    std::fseek(file_, 4, SEEK_SET);
    std::fwrite(b, 1, 4, file_);
    storeLE32(b, dataBytes_);
    std::fseek(file_, 40, SEEK_SET);
    std::fwrite(b, 1, 4, file_);
    std::fseek(file_, end, SEEK_SET);
    std::fflush(file_);
}

// The sizes must be patched while the file is still open. Clearing file_ makes a repeated close
// harmless, which open, stopOutput and the destructor rely on.
void WavWriter::close() {
    if (file_ == nullptr) return;
    patchHeader();
    std::fclose(file_);
    file_ = nullptr;
}

void startOutput() {
    if (s_running) return;
    s_running = true;
    s_nextFrameTime = OSGetTime();
    // Where the output's first sample lies on the time base, so that a
    // recording can be laid beside the frames.
    OSReport("host: audio output starts at %.6f s\n",
             static_cast<double>(s_nextFrameTime) / OS_TIMER_CLOCK);
    host::backend().audio->open();
    // The hooks outlive stopOutput, so a restart must not add them again; a second pump would be
    // redundant work on each pass.
    static bool s_hooked = false;
    if (!s_hooked) {
        s_hooked = true;
        host::addRetracePump(host::PUMP_AUDIO, pump, nullptr);
        host::addExitHook(onExit);
    }
}

void stopOutput() {
    s_running = false;
    s_wav.close();
    host::backend().audio->close();
}

bool outputRunning() { return s_running; }

bool openWavFile(const char* path) {
    if (path == nullptr || *path == '\0') {
        s_wav.close();
        return true;
    }
    return s_wav.open(path, AX_SAMPLE_RATE);
}

void closeWavFile() { s_wav.close(); }

// Does not look at s_running, so frames can also be mixed by hand while the clock is stopped.
void runFrames(int count) {
    AudioSink& sink = *host::backend().audio;
    int16_t frame[2 * AX_FRAME_SAMPLES];
    for (int i = 0; i < count; ++i) {
        AXMixFrame(frame);
        s_wav.write(frame, AX_FRAME_SAMPLES);
        sink.play(frame, AX_FRAME_SAMPLES);
    }
}

uint32_t soundModeSetting() { return host::rangedSetting("SOUND_MODE", 1) == 0 ? 0u : 1u; }

}  // namespace axhost
