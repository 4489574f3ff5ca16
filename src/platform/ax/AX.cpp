#include "platform/ax/AX.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/ar/AR.h"
#include "platform/ar/ARInternal.h"

namespace {

AXVPB s_voices[AX_MAX_VOICES];
bool s_initialized = false;
AXUserCallback s_callback = nullptr;
uint64_t s_frames = 0;
std::recursive_mutex s_interrupts;

constexpr uint32_t kArMask = AR_SIZE - 1;

void resetVoice(AXVPB* v) {
    int index = v->index;
    std::memset(static_cast<void*>(v), 0, sizeof(*v));
    v->index = index;
    v->src.ratio = 0x10000;
}

inline int16_t clamp16(int32_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Reads the sample at the current address and moves past it: the header of
// a new ADPCM frame is taken on the way, and the end either loops or stops
// the voice (the samples after it are silence).
template <int Format>
inline int32_t nextSample(AXVPB* v, const uint8_t* mem) {
    if (v->state != AX_PB_STATE_RUN) return 0;
    uint32_t a = v->addr.currentAddress;
    int32_t s;
    if (Format == AX_PB_FORMAT_ADPCM) {
        if ((a & 15u) < 2u) {
            v->adpcm.predScale = mem[((a & ~15u) >> 1) & kArMask];
            a = (a & ~15u) + 2u;
        }
        uint8_t byte = mem[(a >> 1) & kArMask];
        int32_t nib = (a & 1u) ? (byte & 0xF) : (byte >> 4);
        nib = (nib ^ 8) - 8;
        uint32_t ps = v->adpcm.predScale;
        const int16_t* c = v->adpcm.a[(ps >> 4) & 7];
        // 64 bits: data from a file may carry any coefficient and scale.
        int64_t val = int64_t{nib} * (int64_t{1} << (ps & 0xF)) * 2048 + 1024 +
                      int64_t{c[0]} * v->adpcm.yn1 + int64_t{c[1]} * v->adpcm.yn2;
        val >>= 11;
        s = val < -32768 ? -32768 : (val > 32767 ? 32767 : static_cast<int32_t>(val));
        v->adpcm.yn2 = v->adpcm.yn1;
        v->adpcm.yn1 = static_cast<int16_t>(s);
    } else if (Format == AX_PB_FORMAT_PCM16) {
        uint32_t b = (a << 1) & kArMask;
        s = static_cast<int16_t>((mem[b] << 8) | mem[(b + 1) & kArMask]);
    } else {
        s = static_cast<int8_t>(mem[a & kArMask]) * 256;
    }
    if (a == v->addr.endAddress) {
        if (v->addr.loopFlag) {
            v->addr.currentAddress = v->addr.loopAddress;
            if (Format == AX_PB_FORMAT_ADPCM) {
                v->adpcm.predScale = v->adpcmLoop.loopPredScale;
                if (v->type != AX_PB_TYPE_STREAM) {
                    v->adpcm.yn1 = v->adpcmLoop.loopYn1;
                    v->adpcm.yn2 = v->adpcmLoop.loopYn2;
                }
            }
        } else {
            v->state = AX_PB_STATE_STOP;
            v->addr.currentAddress = a;
        }
    } else {
        v->addr.currentAddress = a + 1;
    }
    return s;
}

// Resamples one voice by linear interpolation and adds it to the frame,
// ramping the gains from the last frame's to the new ones.
template <int Format>
void mixVoice(AXVPB* v, int32_t* acc, const uint8_t* mem) {
    if (!v->primed) {
        v->s0 = nextSample<Format>(v, mem);
        v->s1 = nextSample<Format>(v, mem);
        v->src.currentAddressFrac = 0;
        v->primed = true;
    }
    const float step = 1.0f / AX_FRAME_SAMPLES;
    const float dl = (v->targetLeft - v->gainLeft) * step;
    const float dr = (v->targetRight - v->gainRight) * step;
    float gl = v->gainLeft;
    float gr = v->gainRight;
    uint32_t frac = v->src.currentAddressFrac;
    const uint32_t ratio = v->src.ratio;
    int32_t s0 = v->s0;
    int32_t s1 = v->s1;
    for (int i = 0; i < AX_FRAME_SAMPLES; ++i) {
        gl += dl;
        gr += dr;
        float s = static_cast<float>(s0) +
                  static_cast<float>(s1 - s0) * static_cast<float>(frac) * (1.0f / 65536.0f);
        acc[2 * i] += static_cast<int32_t>(s * gl);
        acc[2 * i + 1] += static_cast<int32_t>(s * gr);
        frac += ratio;
        while (frac >= 0x10000u) {
            frac -= 0x10000u;
            s0 = s1;
            s1 = nextSample<Format>(v, mem);
        }
    }
    v->src.currentAddressFrac = static_cast<uint16_t>(frac);
    v->s0 = s0;
    v->s1 = s1;
    v->gainLeft = v->targetLeft;
    v->gainRight = v->targetRight;
}

void mixAny(AXVPB* v, int32_t* acc, const uint8_t* mem) {
    switch (v->addr.format) {
        case AX_PB_FORMAT_ADPCM:
            mixVoice<AX_PB_FORMAT_ADPCM>(v, acc, mem);
            break;
        case AX_PB_FORMAT_PCM16:
            mixVoice<AX_PB_FORMAT_PCM16>(v, acc, mem);
            break;
        case AX_PB_FORMAT_PCM8:
            mixVoice<AX_PB_FORMAT_PCM8>(v, acc, mem);
            break;
        default:
            v->state = AX_PB_STATE_STOP;
            break;
    }
}

// What voices stopped since the last frame still play in the next one:
// each fades to silence over that frame, the mixer's gain ramp, instead of
// ending on a step (a click).
int32_t s_tail[2 * AX_FRAME_SAMPLES];
bool s_hasTail = false;

void clearTail() {
    std::memset(s_tail, 0, sizeof s_tail);
    s_hasTail = false;
}

// Called before a running voice stops, is freed or is taken away.
void fadeOut(const AXVPB* v) {
    if (v->priority == AX_PRIORITY_FREE || v->state != AX_PB_STATE_RUN || !v->primed) return;
    if (v->gainLeft == 0.0f && v->gainRight == 0.0f) return;
    // A copy plays on from where the voice was, through the same data.
    AXVPB copy = *v;
    copy.targetLeft = 0.0f;
    copy.targetRight = 0.0f;
    mixAny(&copy, s_tail, arMemory());
    s_hasTail = true;
}

}  // namespace

int AXDisableInterrupts() {
    s_interrupts.lock();
    return 1;
}

void AXRestoreInterrupts(int) { s_interrupts.unlock(); }

void AXInit() {
    AXInterruptGuard guard;
    for (int i = 0; i < AX_MAX_VOICES; ++i) {
        s_voices[i].index = i;
        resetVoice(&s_voices[i]);
    }
    clearTail();
    s_callback = nullptr;
    s_frames = 0;
    s_initialized = true;
}

void AXQuit() {
    AXInterruptGuard guard;
    for (AXVPB& v : s_voices) resetVoice(&v);
    clearTail();
    s_callback = nullptr;
    s_initialized = false;
}

bool AXIsInit() { return s_initialized; }

AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, void* userData) {
    if (priority == AX_PRIORITY_FREE) return nullptr;
    priority = std::min(priority, AX_PRIORITY_MAX);
    AXInterruptGuard guard;
    AXVPB* pick = nullptr;
    for (AXVPB& v : s_voices) {
        if (v.priority == AX_PRIORITY_FREE) {
            pick = &v;
            break;
        }
        if (v.priority < priority && (pick == nullptr || v.priority < pick->priority)) pick = &v;
    }
    if (pick == nullptr) return nullptr;
    if (pick->priority != AX_PRIORITY_FREE) {
        // The owner learns it lost the voice before anyone else has it.
        AXVoiceCallback dropped = pick->callback;
        void* owner = pick->userData;
        fadeOut(pick);
        resetVoice(pick);
        if (dropped != nullptr) dropped(owner);
    }
    resetVoice(pick);
    pick->priority = priority;
    pick->callback = callback;
    pick->userData = userData;
    return pick;
}

void AXFreeVoice(AXVPB* voice) {
    AXInterruptGuard guard;
    fadeOut(voice);
    resetVoice(voice);
}

AXVPB* AXGetVoice(int index) { return &s_voices[index]; }

void AXSetVoicePriority(AXVPB* voice, uint32_t priority) {
    AXInterruptGuard guard;
    voice->priority = std::max<uint32_t>(1, std::min(priority, AX_PRIORITY_MAX));
}

void AXSetVoiceState(AXVPB* voice, uint32_t state) {
    AXInterruptGuard guard;
    if (state == AX_PB_STATE_RUN && voice->state != AX_PB_STATE_RUN) {
        // A voice that starts starts from silence at its current address.
        voice->primed = false;
        voice->gainLeft = 0.0f;
        voice->gainRight = 0.0f;
    }
    if (state != AX_PB_STATE_RUN) fadeOut(voice);
    voice->state = state;
}

void AXSetVoiceType(AXVPB* voice, uint32_t type) {
    AXInterruptGuard guard;
    voice->type = type;
}

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
    AXInterruptGuard guard;
    voice->addr = *addr;
    voice->primed = false;
}

void AXSetVoiceCurrentAddr(AXVPB* voice, uint32_t address) {
    AXInterruptGuard guard;
    voice->addr.currentAddress = address;
    voice->primed = false;
}

uint32_t AXGetVoiceCurrentAddr(const AXVPB* voice) { return voice->addr.currentAddress; }

void AXSetVoiceLoop(AXVPB* voice, uint16_t loop) {
    AXInterruptGuard guard;
    voice->addr.loopFlag = loop;
}

void AXSetVoiceEndAddr(AXVPB* voice, uint32_t address) {
    AXInterruptGuard guard;
    voice->addr.endAddress = address;
}

void AXSetVoiceLoopAddr(AXVPB* voice, uint32_t address) {
    AXInterruptGuard guard;
    voice->addr.loopAddress = address;
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) {
    AXInterruptGuard guard;
    voice->adpcm = *adpcm;
}

void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) {
    AXInterruptGuard guard;
    voice->adpcmLoop = *loop;
}

void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src) {
    AXInterruptGuard guard;
    voice->src = *src;
}

void AXSetVoiceSrcRatio(AXVPB* voice, float ratio) {
    if (!(ratio > 0.0f)) ratio = 0.0f;
    // The interpolator reads at most a few source samples per output sample.
    ratio = std::min(ratio, 16.0f);
    AXInterruptGuard guard;
    voice->src.ratio = static_cast<uint32_t>(ratio * 65536.0f + 0.5f);
}

void AXSetVoiceGains(AXVPB* voice, float left, float right) {
    AXInterruptGuard guard;
    voice->targetLeft = std::isfinite(left) ? left : 0.0f;
    voice->targetRight = std::isfinite(right) ? right : 0.0f;
}

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
    AXInterruptGuard guard;
    AXUserCallback old = s_callback;
    s_callback = callback;
    return old;
}

void AXMixFrame(int16_t* out) {
    int32_t acc[2 * AX_FRAME_SAMPLES] = {};
    AXInterruptGuard guard;
    if (s_hasTail) {
        std::memcpy(acc, s_tail, sizeof acc);
        clearTail();
    }
    const uint8_t* mem = arMemory();
    for (AXVPB& v : s_voices) {
        if (v.priority == AX_PRIORITY_FREE || v.state != AX_PB_STATE_RUN) continue;
        mixAny(&v, acc, mem);
    }
    for (int i = 0; i < 2 * AX_FRAME_SAMPLES; ++i) out[i] = clamp16(acc[i]);
    ++s_frames;
    if (s_callback != nullptr) s_callback();
}

uint64_t AXGetFrameCount() { return s_frames; }
