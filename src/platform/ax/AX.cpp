#include "platform/ax/AX.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// ramping the gains from the last frame's to the new ones, reading each
// source sample as it is reached. For ratios past what the voice's source
// buffer holds.
template <int Format>
void mixVoiceSampleBySample(AXVPB* v, int32_t* acc, const uint8_t* mem) {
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
}

// Decodes count samples into out exactly as count calls of nextSample
// would, with the voice's decoding state held in locals: stores to the
// voice inside the loop would otherwise be reloaded at every sample.
template <int Format>
void decodeSamples(AXVPB* v, const uint8_t* mem, int32_t* out, int count) {
    uint32_t a = v->addr.currentAddress;
    uint32_t state = v->state;
    uint32_t ps = v->adpcm.predScale;
    int32_t yn1 = v->adpcm.yn1;
    int32_t yn2 = v->adpcm.yn2;
    const uint32_t end = v->addr.endAddress;
    int k = 0;
    while (k < count && state == AX_PB_STATE_RUN) {
        // The samples up to the end of this ADPCM frame (one sample of the
        // other formats), the voice's end address or the request, at once.
        uint32_t n = 1;
        if (Format == AX_PB_FORMAT_ADPCM) {
            if ((a & 15u) < 2u) {
                ps = mem[((a & ~15u) >> 1) & kArMask];
                a = (a & ~15u) + 2u;
            }
            n = std::min(16u - (a & 15u), static_cast<uint32_t>(count - k));
        }
        const bool reachesEnd = end - a < n;
        if (reachesEnd) n = end - a + 1;
        if (Format == AX_PB_FORMAT_ADPCM) {
            // 64 bits: data from a file may carry any coefficient and scale.
            const int16_t* c = v->adpcm.a[(ps >> 4) & 7];
            const int64_t c0 = c[0];
            const int64_t c1 = c[1];
            const int64_t scale = (int64_t{1} << (ps & 0xF)) * 2048;
            int32_t* to = out + k;
            auto decode = [&](int32_t nib) {
                nib = (nib ^ 8) - 8;
                int64_t val = nib * scale + 1024 + c0 * yn1 + c1 * yn2;
                val >>= 11;
                const int32_t sample =
                    val < -32768 ? -32768 : (val > 32767 ? 32767 : static_cast<int32_t>(val));
                yn2 = yn1;
                yn1 = sample;
                *to++ = sample;
            };
            // Two samples a byte, high nibble first.
            uint32_t at = a;
            const uint32_t stop = a + n;
            if (at & 1u) decode(mem[(at++ >> 1) & kArMask] & 0xF);
            for (; stop - at >= 2; at += 2) {
                const uint8_t byte = mem[(at >> 1) & kArMask];
                decode(byte >> 4);
                decode(byte & 0xF);
            }
            if (at != stop) decode(mem[(at >> 1) & kArMask] >> 4);
        } else if (Format == AX_PB_FORMAT_PCM16) {
            uint32_t b = (a << 1) & kArMask;
            out[k] = static_cast<int16_t>((mem[b] << 8) | mem[(b + 1) & kArMask]);
        } else {
            out[k] = static_cast<int8_t>(mem[a & kArMask]) * 256;
        }
        k += static_cast<int>(n);
        a += n - 1;
        if (!reachesEnd) {
            ++a;
        } else if (v->addr.loopFlag) {
            a = v->addr.loopAddress;
            if (Format == AX_PB_FORMAT_ADPCM) {
                ps = v->adpcmLoop.loopPredScale;
                if (v->type != AX_PB_TYPE_STREAM) {
                    yn1 = v->adpcmLoop.loopYn1;
                    yn2 = v->adpcmLoop.loopYn2;
                }
            }
        } else {
            state = AX_PB_STATE_STOP;
        }
    }
    // A stopped voice reads as silence.
    for (; k < count; ++k) out[k] = 0;
    v->addr.currentAddress = a;
    v->state = state;
    if (Format == AX_PB_FORMAT_ADPCM) {
        v->adpcm.predScale = static_cast<uint16_t>(ps);
        v->adpcm.yn1 = static_cast<int16_t>(yn1);
        v->adpcm.yn2 = static_cast<int16_t>(yn2);
    }
}

// Adds one voice's frame, resampled from its decoded source, to the sum:
// output i lies between source samples (start + i * ratio) >> 16 and the
// one after. The gains step one output at a time, as they always have (the
// float sums are never regrouped); the rest takes four outputs at once, in
// the same float operations in the same order.
void resampleInto(const int32_t* source, uint32_t start, uint32_t ratio, float gl, float gr,
                  float dl, float dr, int32_t* acc) {
    alignas(16) float gainLeft[AX_FRAME_SAMPLES];
    alignas(16) float gainRight[AX_FRAME_SAMPLES];
    for (int i = 0; i < AX_FRAME_SAMPLES; ++i) {
        gl += dl;
        gr += dr;
        gainLeft[i] = gl;
        gainRight[i] = gr;
    }
    uint32_t pos = start;
#if defined(__SSE2__)
    static_assert(AX_FRAME_SAMPLES % 4 == 0, "whole groups of four outputs");
    const __m128 toFrac = _mm_set1_ps(1.0f / 65536.0f);
    const __m128i fracMask = _mm_set1_epi32(0xFFFF);
    for (int i = 0; i < AX_FRAME_SAMPLES; i += 4) {
        const uint32_t p0 = pos, p1 = p0 + ratio, p2 = p1 + ratio, p3 = p2 + ratio;
        pos = p3 + ratio;
        const __m128i s0 =
            _mm_setr_epi32(source[p0 >> 16], source[p1 >> 16], source[p2 >> 16], source[p3 >> 16]);
        const __m128i s1 = _mm_setr_epi32(source[(p0 >> 16) + 1], source[(p1 >> 16) + 1],
                                          source[(p2 >> 16) + 1], source[(p3 >> 16) + 1]);
        const __m128i frac =
            _mm_and_si128(_mm_setr_epi32(static_cast<int32_t>(p0), static_cast<int32_t>(p1),
                                         static_cast<int32_t>(p2), static_cast<int32_t>(p3)),
                          fracMask);
        const __m128 s = _mm_add_ps(
            _mm_cvtepi32_ps(s0),
            _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(s1, s0)), _mm_cvtepi32_ps(frac)),
                       toFrac));
        const __m128i left = _mm_cvttps_epi32(_mm_mul_ps(s, _mm_load_ps(gainLeft + i)));
        const __m128i right = _mm_cvttps_epi32(_mm_mul_ps(s, _mm_load_ps(gainRight + i)));
        __m128i* out = reinterpret_cast<__m128i*>(acc + 2 * i);
        _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), _mm_unpacklo_epi32(left, right)));
        _mm_storeu_si128(out + 1,
                         _mm_add_epi32(_mm_loadu_si128(out + 1), _mm_unpackhi_epi32(left, right)));
    }
#else
    for (int i = 0; i < AX_FRAME_SAMPLES; ++i) {
        const int32_t s0 = source[pos >> 16];
        const int32_t s1 = source[(pos >> 16) + 1];
        const uint32_t frac = pos & 0xFFFFu;
        float s = static_cast<float>(s0) +
                  static_cast<float>(s1 - s0) * static_cast<float>(frac) * (1.0f / 65536.0f);
        acc[2 * i] += static_cast<int32_t>(s * gainLeft[i]);
        acc[2 * i + 1] += static_cast<int32_t>(s * gainRight[i]);
        pos += ratio;
    }
#endif
}

// The most source samples one frame reads at the largest ratio the voice
// settings give (16), beside the two it starts between.
constexpr uint32_t kMaxBufferedRatio = 16u << 16;
constexpr int kSourceBuffer =
    2 + static_cast<int>((0xFFFFu + kMaxBufferedRatio * AX_FRAME_SAMPLES) >> 16);

// Resamples one voice by linear interpolation and adds it to the frame,
// ramping the gains from the last frame's to the new ones. The source
// samples of the whole frame are decoded first, in one tight loop; output
// sample i then lies between source samples (frac + i * ratio) >> 16 and
// the one after, as it does when they are read one by one.
template <int Format>
void mixVoice(AXVPB* v, int32_t* acc, const uint8_t* mem) {
    if (!v->primed) {
        v->s0 = nextSample<Format>(v, mem);
        v->s1 = nextSample<Format>(v, mem);
        v->src.currentAddressFrac = 0;
        v->primed = true;
    }
    const uint32_t ratio = v->src.ratio;
    if (ratio > kMaxBufferedRatio) {
        mixVoiceSampleBySample<Format>(v, acc, mem);
    } else {
        const uint32_t start = v->src.currentAddressFrac;
        const uint32_t last = start + ratio * AX_FRAME_SAMPLES;
        const int reads = static_cast<int>(last >> 16);
        int32_t source[kSourceBuffer];
        source[0] = v->s0;
        source[1] = v->s1;
        decodeSamples<Format>(v, mem, source + 2, reads);
        const float step = 1.0f / AX_FRAME_SAMPLES;
        resampleInto(source, start, ratio, v->gainLeft, v->gainRight,
                     (v->targetLeft - v->gainLeft) * step, (v->targetRight - v->gainRight) * step,
                     acc);
        v->src.currentAddressFrac = static_cast<uint16_t>(last & 0xFFFFu);
        v->s0 = source[reads];
        v->s1 = source[reads + 1];
    }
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
