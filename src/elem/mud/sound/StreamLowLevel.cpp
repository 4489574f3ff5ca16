/*
 * Plays one stream of one or two channels through AX voices, each looping over its own ring in
 * audio memory. setup derives byte rates and ring size from the format, gives the rings to the
 * de-interleaver and lets reset acquire the voices; upload then fills the rings, play starts the
 * voices and close parks the rings for the next setup. Callers deal in interleaved bytes over all
 * channels, while s_bufSize and s_bytesPerSecond are per channel. The voice table is shared with
 * the audio callbacks, so functions that start, stop or free voices hold an interrupt guard.
 */
#include "elem/mud/sound/StreamLowLevel.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/mud/gamecube/AudioMemory.h"
#include "elem/mud/sound/StreamDeinterleaver.h"
#include "platform/ax/AX.h"

namespace mud {
namespace streaming_lowlevel {

namespace {

struct Channel {
    AXVPB* voice;
    gamecube::AudioMemoryBlock* ring;
};

twig::MusicResource::Format s_format = twig::MusicResource::PCM16;
int s_nChannels = 1;
int s_samplesPerSecond = 32000;
int s_interleaveUnit = 2;
// Per channel: 64000 is 32000 samples of two bytes, whatever the channel count.
int s_bytesPerSecond = 64000;
int s_bufSize = 0;
twig::ADPCMInfo s_adpcmInfo[kMaxChannels];
Channel s_voice[kMaxChannels] = {};
// Rings parked between streams. setup moves a ring from here to s_voice and close moves it back,
// so one of the two tables owns it.
gamecube::AudioMemoryBlock* s_savedBuffers[kMaxChannels] = {};
Depopper s_left;
Depopper s_right;
AXUserCallback s_nextCallback = nullptr;
bool s_hooked = false;

// The frame callback: what ran before, then the stream's ramps.
void frameCallback() {
    if (s_nextCallback != nullptr) s_nextCallback();
    gamecube::streamUpdateSettings();
}

// The host voice takes linear gains; the ramp's top of scale is unity, so
// full volume passes samples unchanged.
float gainOf(int v) { return v >= 0x7FFF ? 1.0f : static_cast<float>(v) * (1.0f / 32768.0f); }

// AX has taken the voice back, so the pointer is dropped without a free. user carries the channel
// index that setupVoice passed in. The null entry makes getStatus answer 3 until reset finds a new
// voice.
void voiceDroppedCallback(void* user) {
    const int dropped = static_cast<int>(reinterpret_cast<intptr_t>(user));
    if (dropped >= 0 && dropped < kMaxChannels) s_voice[dropped].voice = nullptr;
    // The other channels stop at the ring's start, so the channels stay in
    // step when the stream restarts.
    for (int c = 0; c < s_nChannels; ++c) {
        AXVPB* v = s_voice[c].voice;
        if (c == dropped || v == nullptr) continue;
        AXSetVoiceState(v, AX_PB_STATE_STOP);
        AXSetVoiceCurrentAddr(v, v->addr.loopAddress);
    }
}

// Voice addresses count in units of the sample format: 16-bit words, bytes or nibbles. A ring at
// byte 0x1000 starts at 0x800 for PCM16, 0x1000 for PCM8 and 0x2000 for ADPCM.
uint32_t ringStartUnit(const gamecube::AudioMemoryBlock* ring) {
    switch (s_format) {
        case twig::MusicResource::PCM16:
            return ring->address / 2;
        case twig::MusicResource::PCM8:
            return ring->address;
        default:
            return ring->address * 2;
    }
}

// Prepares a voice at the ring's start with zero gains but does not start it; that is left to
// play. If no voice can be had, the table entry stays null and callers test for that.
void setupVoice(gamecube::AudioMemoryBlock* ring, int channel) {
    AXVPB* v = AXAcquireVoice(AX_PRIORITY_MAX, voiceDroppedCallback,
                              reinterpret_cast<void*>(static_cast<intptr_t>(channel)));
    s_voice[channel].voice = v;
    if (v == nullptr) return;
    const uint32_t a = ring->address;
    const uint32_t size = static_cast<uint32_t>(s_bufSize);
    AXPBADDR addr;
    addr.loopFlag = 1;
    AXPBADPCM adpcm;
    std::memset(&adpcm, 0, sizeof adpcm);
    const twig::ADPCMInfo& info = s_adpcmInfo[channel];
    for (int i = 0; i < 8; ++i) {
        adpcm.a[i][0] = info.coef[2 * i];
        adpcm.a[i][1] = info.coef[2 * i + 1];
    }
    adpcm.predScale = info.predScale;
    adpcm.yn1 = info.yn1;
    adpcm.yn2 = info.yn2;
    uint32_t start = 0, end = 0;
    if (s_format == twig::MusicResource::PCM16) {
        addr.format = AX_PB_FORMAT_PCM16;
        adpcm.gain = 0x800;
        start = a / 2;
        // The end address is the last unit played, not one past it: a ring of 0x10000 bytes at
        // 0x1000 runs from 0x800 to 0x87FF in words.
        end = (a + size) / 2 - 1;
    } else if (s_format == twig::MusicResource::PCM8) {
        addr.format = AX_PB_FORMAT_PCM8;
        adpcm.gain = 0x100;
        start = a;
        end = a + size - 1;
    } else {
        addr.format = AX_PB_FORMAT_ADPCM;
        adpcm.gain = info.gain;
        // Counted in nibbles. Each 8-byte ADPCM frame opens with a one-byte header, so the first
        // sample lies two nibbles in: byte 0x1000 gives 0x2002.
        start = a * 2 + 2;
        end = (a + size) * 2 - 1;
    }
    addr.loopAddress = start;
    addr.currentAddress = start;
    addr.endAddress = end;
    AXSetVoiceAddr(v, &addr);
    AXSetVoiceAdpcm(v, &adpcm);
    AXSetVoiceType(v, AX_PB_TYPE_STREAM);
    AXSetVoiceSrcRatio(v, static_cast<float>(s_samplesPerSecond) / AX_SAMPLE_RATE);
    AXSetVoiceGains(v, 0.0f, 0.0f);
}

void freeRing(gamecube::AudioMemoryBlock*& b) {
    if (b != nullptr) gamecube::audioMemFree(b);
    b = nullptr;
}

}  // namespace

void init() {
    {
        AXInterruptGuard guard;
        // Entries are overwritten, not freed, so no stream may be open here.
        for (Channel& c : s_voice) c = Channel{};
    }
    for (int c = 0; c < kMaxChannels; ++c)
        if (s_savedBuffers[c] == nullptr)
            s_savedBuffers[c] = gamecube::audioMemAlloc(kSavedRingSize, false);
    // Hooking twice would store frameCallback as its own predecessor, and it would then call
    // itself without end.
    if (!s_hooked) {
        s_nextCallback = AXRegisterCallback(frameCallback);
        s_hooked = true;
    }
}

void shutdown() {
    // close comes first because it moves the rings in use to s_savedBuffers, where the loop below
    // frees them.
    close();
    for (int c = 0; c < kMaxChannels; ++c) freeRing(s_savedBuffers[c]);
    bent::stream_deinterleaver::reset();
    if (s_hooked) {
        AXRegisterCallback(s_nextCallback);
        s_nextCallback = nullptr;
        s_hooked = false;
    }
}

// adpcm must point to kMaxChannels entries even for a mono stream, as the whole array is copied. A
// voice still held keeps its old settings, since reset only fills empty entries, so close has to
// come between two streams.
bool setup(twig::MusicResource::Format format, int channels, int rate,
           const twig::ADPCMInfo* adpcm) {
    s_format = format;
    s_nChannels = channels < 1 ? 1 : (channels > kMaxChannels ? kMaxChannels : channels);
    s_samplesPerSecond = rate;
    std::memcpy(s_adpcmInfo, adpcm, sizeof s_adpcmInfo);
    switch (format) {
        case twig::MusicResource::PCM8:
            s_interleaveUnit = 1;
            s_bytesPerSecond = rate;
            break;
        case twig::MusicResource::PCM16:
            s_interleaveUnit = 2;
            s_bytesPerSecond = rate * 2;
            break;
        case twig::MusicResource::ADPCM:
            s_interleaveUnit = 8;
            // A frame of 8 bytes holds 14 samples, so 32000 samples a second take 18285 bytes.
            s_bytesPerSecond = rate * 8 / 14;
            break;
        default:
            bent::die("Unsupported music format");
    }
    int size = 4 * s_bytesPerSecond;
    // Short or slow formats still get 64 KB over all channels. Mono PCM8 at 8000 Hz needs 32000
    // bytes for four seconds and gets 65536.
    if (size < 65536 / s_nChannels) size = 65536 / s_nChannels;
    s_bufSize = (size + 31) & ~31;
    for (int c = 0; c < s_nChannels; ++c) {
        gamecube::AudioMemoryBlock*& saved = s_savedBuffers[c];
        // A parked ring that is too small is freed before the new one is allocated, so its memory
        // can be used again. A larger one is kept and only its first s_bufSize bytes are used.
        if (saved != nullptr && saved->size < static_cast<uint32_t>(s_bufSize)) freeRing(saved);
        if (s_voice[c].ring == nullptr) s_voice[c].ring = saved;
        saved = nullptr;
        if (s_voice[c].ring == nullptr)
            s_voice[c].ring = gamecube::audioMemAlloc(static_cast<unsigned>(s_bufSize), false);
        if (s_voice[c].ring == nullptr) {
            // Covers both channels, as the first may already have its ring when the second fails.
            for (int k = 0; k < kMaxChannels; ++k) {
                freeRing(s_savedBuffers[k]);
                freeRing(s_voice[k].ring);
            }
            s_bufSize = 0;
            return false;
        }
    }
    gamecube::AudioMemoryBlock* rings[kMaxChannels] = {s_voice[0].ring, s_voice[1].ring};
    bent::stream_deinterleaver::setRings(rings, s_nChannels);
    bent::stream_deinterleaver::reset();
    // The result is not needed: a missing voice does not fail setup, it shows as status 3 and
    // reset can be tried again.
    reset();
    return true;
}

int getBufferSize() { return s_bufSize * s_nChannels; }

// Voices already held are left as they are. A new one begins at the ring's start, where
// voiceDroppedCallback has put the others.
bool reset() {
    AXInterruptGuard guard;
    bool ok = true;
    for (int c = 0; c < s_nChannels; ++c) {
        if (s_voice[c].voice == nullptr && s_voice[c].ring != nullptr)
            setupVoice(s_voice[c].ring, c);
        if (s_voice[c].voice == nullptr) ok = false;
    }
    return ok;
}

void play() {
    AXInterruptGuard guard;
    for (int c = 0; c < s_nChannels; ++c)
        if (s_voice[c].voice == nullptr) return;
    // The ramps keep their targets and rise from zero, so the volume for the start must be set
    // before play.
    s_left.reset();
    s_right.reset();
    if (s_nChannels == 1) {
        AXSetVoiceGains(s_voice[0].voice, 0.0f, 0.0f);
    } else {
        AXSetVoiceGains(s_voice[0].voice, 0.0f, 0.0f);
        AXSetVoiceGains(s_voice[1].voice, 0.0f, 0.0f);
    }
    // Under the guard no audio frame falls between the two starts, which keeps the channels in
    // step.
    for (int c = 0; c < s_nChannels; ++c) AXSetVoiceState(s_voice[c].voice, AX_PB_STATE_RUN);
}

void stop() {
    AXInterruptGuard guard;
    for (Channel& c : s_voice)
        if (c.voice != nullptr) AXSetVoiceState(c.voice, AX_PB_STATE_STOP);
}

void close() {
    AXInterruptGuard guard;
    for (int c = 0; c < kMaxChannels; ++c) {
        if (s_voice[c].voice != nullptr) AXFreeVoice(s_voice[c].voice);
        s_voice[c].voice = nullptr;
        if (s_voice[c].ring != nullptr) {
            // Frees a ring already parked here before its pointer is overwritten.
            freeRing(s_savedBuffers[c]);
            s_savedBuffers[c] = s_voice[c].ring;
            s_voice[c].ring = nullptr;
        }
    }
    gamecube::AudioMemoryBlock* none[kMaxChannels] = {};
    // The de-interleaver must let go of the rings, since the next setup may free them.
    bent::stream_deinterleaver::setRings(none, 0);
}

int getStatus() {
    AXInterruptGuard guard;
    if (s_voice[0].ring == nullptr) return 0;
    for (int c = 0; c < s_nChannels; ++c)
        if (s_voice[c].voice == nullptr) return 3;
    return s_voice[0].voice->state == AX_PB_STATE_RUN ? 2 : 1;
}

bool getCursors(int* play, int* end) {
    AXInterruptGuard guard;
    const AXVPB* v = s_voice[0].voice;
    if (v == nullptr || s_voice[0].ring == nullptr) {
        *play = 0;
        *end = 0;
        return false;
    }
    const uint32_t units = v->addr.currentAddress - ringStartUnit(s_voice[0].ring);
    int bytes = static_cast<int>(units);
    if (s_format == twig::MusicResource::PCM16)
        bytes = static_cast<int>(units * 2);
    else if (s_format == twig::MusicResource::ADPCM)
        bytes = static_cast<int>(units / 2);
    if (bytes < 0 || bytes >= s_bufSize) bytes = 0;
    *play = bytes * s_nChannels;
    if (v->state != AX_PB_STATE_RUN) {
        *end = *play;
    } else {
        // A thirtieth of a second, rounded up, then up again to a 32-byte line. PCM16 at 32000 Hz
        // with the cursor at 0 gives 2134, then 2144 per channel. The second modulo is for a
        // rounding that lands exactly on the ring's end.
        int ahead = (bytes + (s_bytesPerSecond + 29) / 30) % s_bufSize;
        ahead = ((ahead + 31) & ~31) % s_bufSize;
        *end = ahead * s_nChannels;
    }
    return true;
}

// Null data stands for silence. Stereo ADPCM moves in units of 16 bytes, so a size of 100 takes
// 96; the caller must offer the rest again. The data has landed only once uploadDone says so.
int upload(int position, const void* data, int size) {
    const int unit = s_interleaveUnit * s_nChannels;
    size -= size % unit;
    if (size <= 0 || s_bufSize == 0) return 0;
    bent::stream_deinterleaver::upload(position, s_bufSize, data, size, s_nChannels,
                                       s_interleaveUnit);
    return size;
}

// The DMA writes whole 32-byte lines, and silence reaches up to the voice:
// it ends on a line boundary so that its last line never covers the data
// the voice is about to play.
int uploadSilence(int position, int size) {
    if (s_bufSize == 0 || size <= 0) return 0;
    const int p = position / s_nChannels;
    // Worked per channel: stereo at position 100 with size 1000 gives p = 50 and an end of 550,
    // cut to 544, so 988 interleaved bytes are sent.
    const int end = (p + size / s_nChannels) & ~31;
    if (end <= p) return 0;
    return upload(position, nullptr, (end - p) * s_nChannels);
}

bool uploadDone() { return bent::stream_deinterleaver::uploadDone(); }

uint16_t volumeFromDb(float dB) {
    if (!(dB == dB)) dB = -100.0f;
    // 0 dB gives 32767, -6 dB about 16422, and -100 dB comes to 0.33, which rounds to 0 and is
    // true silence.
    const float linear = std::pow(10.0f, dB / 20.0f) * 32767.0f;
    const float clamped = linear < 0.0f ? 0.0f : (linear > 32767.0f ? 32767.0f : linear);
    return static_cast<uint16_t>(std::floor(clamped + 0.5f));
}

void setVolume(float left, float right) {
    AXInterruptGuard guard;
    s_left.set(volumeFromDb(left));
    s_right.set(volumeFromDb(right));
}

// Counts samples per channel. ADPCM counts whole frames only: 100 stereo bytes hold 6 frames on
// each side, which is 84 samples.
int bytesToSamples(int bytes, twig::MusicResource::Format format, int channels) {
    if (channels < 1) channels = 1;
    switch (format) {
        case twig::MusicResource::PCM16:
            return bytes / (channels * 2);
        case twig::MusicResource::PCM8:
            return bytes / channels;
        case twig::MusicResource::ADPCM:
            return bytes / (channels * 8) * 14;
        default:
            bent::die("Unsupported music format");
    }
}

void setLoopContext(int channel, uint8_t predScale) {
    if (channel < 0 || channel >= kMaxChannels) return;
    AXVPB* v = s_voice[channel].voice;
    if (v == nullptr) return;
    AXPBADPCMLOOP loop = {predScale, 0, 0};
    AXSetVoiceAdpcmLoop(v, &loop);
}

gamecube::AudioMemoryBlock* getRing(int channel) { return s_voice[channel & 1].ring; }
const Depopper& getRamp(int side) { return side == 0 ? s_left : s_right; }
AXVPB* getVoice(int channel) { return s_voice[channel & 1].voice; }

// Must run once per audio frame, as each call uses up one ramp step. Mono feeds both sides from
// one voice; in stereo each voice feeds its own side alone. Without the first voice the ramps
// stand still.
void updateRamps() {
    AXVPB* v0 = s_voice[0].voice;
    if (v0 == nullptr) return;
    s_left.update();
    s_right.update();
    if (s_nChannels == 1) {
        AXSetVoiceGains(v0, gainOf(s_left.current), gainOf(s_right.current));
    } else if (AXVPB* v1 = s_voice[1].voice) {
        AXSetVoiceGains(v0, gainOf(s_left.current), 0.0f);
        AXSetVoiceGains(v1, 0.0f, gainOf(s_right.current));
    }
}

}  // namespace streaming_lowlevel
}  // namespace mud

namespace gamecube {

void streamUpdateSettings() { mud::streaming_lowlevel::updateRamps(); }

}  // namespace gamecube
