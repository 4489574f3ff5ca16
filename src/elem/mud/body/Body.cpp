/*
 * Animates, blends and draws a skinned body whose bones and markers come from a shared resource.
 * setAnim puts an animation into one of four slots, rebindAnim ties its curves to bone and marker
 * indices, and the clock update moves a slot's time and fade weight at most once per scheduler
 * tick. syncSkeleton samples the live slots over the bind values, blends them by weight into the
 * bones' attributes and calls recalcMatrices for local and world matrices. renderSelf picks a
 * detail level, whose palettes decide which bones are evaluated, and hands the world matrices to
 * skinning, so a sync has to come before drawing. Bind values are shared between bodies through a
 * locked, counted list until setBoneScale gives a body its own copy.
 */
#include "elem/mud/body/Body.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// The wide path is compiled for GCC on x86-64 alone, because it leans on per-function targets and
// a run-time processor check. Elsewhere the macro is 0 and the four-lane code does the work.
#define TANDREL_BODY_AVX2 1
#include <immintrin.h>
#else
#define TANDREL_BODY_AVX2 0
#endif

#include "elem/bent/core/Die.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Lanes.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/body/BodyLoadHook.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Renderable.h"
#include "elem/rancid/geometry/RenderParams.h"
#include "elem/rancid/skinning/Skinning.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/MeshPrimitive.h"

namespace mud {

// Header of one allocation: the struct, then bones * N floats, then one flag byte per bone. The
// alignment makes the header's size a multiple of 16, so the floats begin at a 16-byte offset.
// refs counts the bodies holding it, and both refs and next change under s_sharedBindsLock.
struct alignas(16) SharedBodyBind {
    const twig::BodyResource* resource;
    SharedBodyBind* next;
    int bones;
    int refs;
    float* attrs() { return reinterpret_cast<float*>(this + 1); }
    // The flags start where the floats end, so bones must be the same count the block was
    // allocated with; another count would land inside the floats or past the block.
    uint8_t* flags(int bones) {
        return reinterpret_cast<uint8_t*>(attrs() + bones * twig::kBodyAttrCount);
    }
};

namespace {

constexpr int N = twig::kBodyAttrCount;
// 255/256. A slot with a greater share of the total weight is taken alone in syncSkeleton, since
// what the others could add is below 1/256.
constexpr float kSoleShare = 0.99609375f;

// Shared by every body: consecutive channels of one bone hit them.
int s_boneHint = 0;
int s_markerHint = 0;

// q / |q| with w >= 0; the identity for a zero quaternion.
inline void normaliseRotation(float* q) {
    float n = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Written as a negated comparison so that a length that is not a number also ends in the
    // identity.
    if (!(n > 0.0f)) {
        q[0] = q[1] = q[2] = 0.0f;
        q[3] = 1.0f;
        return;
    }
    float k = bent::fastRecipSqrt(n);
    // q and -q are the same rotation; flipping the factor rather than the four values brings w to
    // the non-negative side in the one multiplication below.
    if (q[3] < 0.0f) k = -k;
    for (int i = 0; i < 4; ++i) q[i] *= k;
}

// Lanes 4-6 of an attribute vector's second four: all but the weight.
const bent::I4 kNotWeight = {-1, -1, -1, 0};

// normaliseRotation of the rotations (floats 0-3) of n attribute vectors,
// four at a time.
void normaliseRotations(float* attrs, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        float* p = attrs + i * N;
        bent::F4 x = bent::load4(p), y = bent::load4(p + N), z = bent::load4(p + 2 * N),
                 w = bent::load4(p + 3 * N);
        // After this x holds the four x components, y the four y components and so on, so one sum
        // of products gives four squared lengths. The second transpose turns the lanes back into
        // rotations.
        bent::transpose4(x, y, z, w);
        bent::F4 len = x * x + y * y + z * z + w * w;
        // A zero length has no usable reciprocal root, so the lanes that fail this test drop their
        // products below and take 0, 0, 0, 1 instead.
        bent::I4 valid = len > bent::splat(0.0f);
        bent::F4 k = bent::recipSqrt4(len);
        k = bent::sel(w < bent::splat(0.0f), -k, k);
        const bent::F4 zero = bent::splat(0.0f);
        x = bent::sel(valid, x * k, zero);
        y = bent::sel(valid, y * k, zero);
        z = bent::sel(valid, z * k, zero);
        w = bent::sel(valid, w * k, bent::splat(1.0f));
        bent::transpose4(x, y, z, w);
        // Only floats 0-3 of each vector are written; scale, weight and translation lie between
        // the rotations and must stay as they were.
        bent::store4(p, x);
        bent::store4(p + N, y);
        bent::store4(p + 2 * N, z);
        bent::store4(p + 3 * N, w);
    }
    // The up to three vectors left over go one by one.
    for (; i < n; ++i) normaliseRotation(attrs + i * N);
}

// The rotation blends of one slot, gathered and run together: each bone's
// blend is independent of the others'.
class RotationBlends {
public:
    // Rotations a and b four floats each, copied whole: they are read four
    // at a time again.
    void add(int bone, float t, bent::F4 a, bent::F4 b, float* acc) {
        bone_[n_] = bone;
        t_[n_] = t;
        bent::store4(&a_[n_].x, a);
        bent::store4(&b_[n_].x, b);
        // A full batch is run at once, so the arrays never overflow. Until a flush the accumulator
        // still holds the old rotation, so the caller has to flush before the next slot reads it.
        if (++n_ == kMax) flush(acc);
    }
    void flush(float* acc) {
        // Blends in place, a_ being both the first input and the output, and then scatters the
        // results to the bones they were gathered from.
        bent::xlerp(n_, t_, a_, b_, 0, a_);
        // One wide store each: the rotations are soon read four at a time.
        for (int j = 0; j < n_; ++j) bent::store4(acc + bone_[j] * N, bent::load4(&a_[j].x));
        n_ = 0;
    }

private:
    static constexpr int kMax = 32;
    int n_ = 0;
    int bone_[kMax];
    float t_[kMax];
    bent::Quat4f a_[kMax];
    bent::Quat4f b_[kMax];
};

// PSMTX44Concat inline, in the same order of products: world = local x
// parent, every row of the parent loaded before the first store.
inline void concat(const float (&a)[4][4], const float (&b)[4][4], float (&ab)[4][4]) {
    // The results are held in r until all rows are done, so ab may be the same matrix as a or b.
    const bent::F4 b0 = bent::load4(b[0]), b1 = bent::load4(b[1]), b2 = bent::load4(b[2]),
                   b3 = bent::load4(b[3]);
    bent::F4 r[4];
    for (int i = 0; i < 4; ++i) r[i] = a[i][0] * b0 + a[i][1] * b1 + a[i][2] * b2 + a[i][3] * b3;
    for (int i = 0; i < 4; ++i) bent::store4(ab[i], r[i]);
}

// These are bits 1 and 2; bit 0 is left free because syncSkeleton's per-bone byte puts the
// level-of-detail bit there beside kNoBlendFlag.
constexpr uint8_t kNoBlendFlag = 2;
constexpr uint8_t kCompensateFlag = 4;

// a times b with x, y, z, w in elements 0-3. ab must be a different array from a and b: ab[0] is
// stored before a[0] and b[0] are read for the later components.
inline void mulLanes(const bent::F4* a, const bent::F4* b, bent::F4* ab) {
    // Quat4f's product, per lane.
    ab[0] = a[3] * b[0] + b[3] * a[0] + (a[1] * b[2] - a[2] * b[1]);
    ab[1] = a[3] * b[1] + b[3] * a[1] + (a[2] * b[0] - a[0] * b[2]);
    ab[2] = a[3] * b[2] + b[3] * a[2] + (a[0] * b[1] - a[1] * b[0]);
    ab[3] = a[3] * b[3] - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// Four big-endian floats.
inline bent::F4 loadBE4(const uint8_t* p) {
#if defined(__SSE2__)
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // SSE2 has no free byte shuffle, so the swap takes two steps: the 16-bit halves of each word
    // trade places, then the bytes within each half. Bytes 0 1 2 3 become 2 3 0 1 and then 3 2 1
    // 0.
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    return bent::F4(_mm_castsi128_ps(v));
#else
    return bent::F4{bent::loadBEF32(p), bent::loadBEF32(p + 4), bent::loadBEF32(p + 8),
                    bent::loadBEF32(p + 12)};
#endif
}

// twig::calcBoneMatrix of four bones side by side, in its order of
// operations per lane. The orientations and axis rotations come from the
// records, which every body of the resource shares; flags are the body's
// copy of the records' flags.
void localMatrices4(Bone* bones, const uint8_t* flags, const int* idx) {
    using bent::F4;
    // Whole vectors gathered and turned, never lane by lane: the scales are
    // floats 4-6 (7, the weight, falls out), a root's parent scale is 1.
    F4 rot[4], o[4], ax[4], ps[4], sc[4];
    const F4 one = bent::splat(1.0f), zero = bent::splat(0.0f);
    for (int k = 0; k < 4; ++k) {
        const Bone& b = bones[idx[k]];
        rot[k] = bent::load4(b.attrs);
        sc[k] = bent::load4(b.attrs + 4);
        // The parent's scale comes from its attributes and not from its matrix, so the four bones
        // may be in any order and may include a parent and its child. The parents' attributes must
        // already be final for this tick.
        ps[k] = b.parent != nullptr ? bent::load4(b.parent->attrs + 4) : one;
        o[k] = loadBE4(b.data->bytes() + 32);
        ax[k] = loadBE4(b.data->bytes() + 16);
    }
    // Full-width masks, all bits set or none, which is what the per-lane select needs.
    const bent::I4 comp = {
        (flags[idx[0]] & kCompensateFlag) ? -1 : 0, (flags[idx[1]] & kCompensateFlag) ? -1 : 0,
        (flags[idx[2]] & kCompensateFlag) ? -1 : 0, (flags[idx[3]] & kCompensateFlag) ? -1 : 0};
    bent::transpose4(rot[0], rot[1], rot[2], rot[3]);
    bent::transpose4(sc[0], sc[1], sc[2], sc[3]);
    bent::transpose4(ps[0], ps[1], ps[2], ps[3]);
    bent::transpose4(o[0], o[1], o[2], o[3]);
    bent::transpose4(ax[0], ax[1], ax[2], ax[3]);
    F4 q1[4], q[4];
    // The bone's rotation is orientation * animated rotation * axis rotation. The two products go
    // to separate arrays because mulLanes cannot write over its inputs.
    mulLanes(o, rot, q1);
    mulLanes(q1, ax, q);
    F4 x2 = q[0] + q[0], y2 = q[1] + q[1], z2 = q[2] + q[2];
    F4 xx = q[0] * x2, yy = q[1] * y2, zz = q[2] * z2;
    F4 xy = q[0] * y2, xz = q[0] * z2, yz = q[1] * z2;
    F4 wx = q[3] * x2, wy = q[3] * y2, wz = q[3] * z2;
    // Rows of the rotation for row vectors. A quarter turn about z, q = (0, 0, 0.7071, 0.7071),
    // gives zz = 1 and wz = 1, so row 0 becomes (0, 1, 0): the x axis turns onto y.
    F4 r[3][4] = {{one - (yy + zz), xy + wz, xz - wy, zero},
                  {xy - wz, one - (xx + zz), yz + wx, zero},
                  {xz + wy, yz - wx, one - (xx + yy), zero}};
    // Compensation takes the parent's scale back out of the child by dividing the columns, so it
    // must come before the bone's own scale is multiplied into the rows.
    if (bent::anyLane(comp)) {
        F4 inv[3];
        // A parent scale of 2 gives 0.5, which cancels it once the parent's matrix is applied. A
        // scale of 0 has no inverse and counts as 1.
        for (int c = 0; c < 3; ++c) inv[c] = bent::sel(ps[c] != zero, one / ps[c], one);
        for (auto& row : r) {
            for (int c = 0; c < 3; ++c) row[c] = bent::sel(comp, row[c] * inv[c], row[c]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 4; ++c) r[i][c] *= sc[i];
        // Back from one element across four bones to one row per bone: r[i][k] is now row i of
        // bone k.
        bent::transpose4(r[i][0], r[i][1], r[i][2], r[i][3]);
    }
    for (int k = 0; k < 4; ++k) {
        Bone& b = bones[idx[k]];
        for (int i = 0; i < 3; ++i) bent::store4(b.local.m[i], r[i][k]);
        // The translation row comes from floats 8-10. Float 11 is not part of the matrix and gives
        // way to 1.
        bent::store4(b.local.m[3], bent::sel(kNotWeight, bent::load4(b.attrs + 8), one));
    }
}

#if TANDREL_BODY_AVX2
// Eight lanes where the processor has AVX2, chosen at run time: the same
// IEEE operations in the same order as four lanes (no fused multiply-add),
// so both give the same values.
bool s_wideLanes = __builtin_cpu_supports("avx2");

// Lets single functions use AVX2 while the rest is built for the plain target. Such a function may
// run only behind s_wideLanes, since a processor without AVX2 would fault on it.
#define TANDREL_AVX2 __attribute__((target("avx2")))

// Eight big-endian 16-bit samples as floats.
TANDREL_AVX2 inline __m256 samples8(const uint8_t* p) {
    // Index pairs that swap the two bytes of each 16-bit sample; the samples are then
    // sign-extended to 32 bits before they become floats.
    const __m128i swap = _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
    __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), swap);
    return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(v));
}

// The cubic of PackedCurveData over rows 0 and 1 (the halves of r01) and
// rows 2 and 3, in its order of operations; b01 and b23 hold the weights
// of rows 0 and 1, 2 and 3.
TANDREL_AVX2 inline __m128 cubic8(__m256 r01, __m256 r23, __m256 b01, __m256 b23, float scale) {
    __m256 p = _mm256_mul_ps(r01, b01);
    __m256 q = _mm256_mul_ps(r23, b23);
    // The sum runs ((row 0 + row 1) + row 2) + row 3. Float addition depends on its order, so
    // adding p and q as wide registers first could change the last bits against the four-lane
    // path.
    __m128 v = _mm_add_ps(_mm256_castps256_ps128(p), _mm256_extractf128_ps(p, 1));
    v = _mm_add_ps(v, _mm256_castps256_ps128(q));
    v = _mm_add_ps(v, _mm256_extractf128_ps(q, 1));
    return _mm_mul_ps(v, _mm_set1_ps(scale));
}

// A rotation's (four values) or a translation's (three) segment rows, to
// out[0 ..]; a translation with room for a fourth value (spare) keeps it
// and is stored whole, so that the blend's wide loads of it need not wait.
TANDREL_AVX2 inline void evalRowsWide(unsigned width, const uint8_t* rows, __m256 b01, __m256 b23,
                                      float scale, bool spare, float* out) {
    // Four values per row and four rows make 16 samples, or 32 bytes, which two loads of 16 bytes
    // cover exactly.
    if (width == 4) {
        _mm_storeu_ps(out, cubic8(samples8(rows), samples8(rows + 16), b01, b23, scale));
        return;
    }
    // Samples 0-7 and 4-11 (24 bytes, never past the segment) into rows of
    // three with a spare lane: (s0 s1 s2 -) (s3 s4 s5 -), (s6 s7 s8 -)
    // (s9 s10 s11 -).
    __m256 r01 =
        _mm256_permutevar8x32_ps(samples8(rows), _mm256_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5));
    // The second load starts at byte 8, which is sample 4, so the lanes 2, 3, 4 pick samples 6, 7,
    // 8 and the lanes 5, 6, 7 pick samples 9, 10, 11. The doubled index merely fills the spare
    // lane.
    __m256 r23 =
        _mm256_permutevar8x32_ps(samples8(rows + 8), _mm256_setr_epi32(2, 3, 4, 4, 5, 6, 7, 7));
    __m128 v = cubic8(r01, r23, b01, b23, scale);
    if (spare) {
        // The fourth lane is read back from out before the store, so the neighbour of a
        // three-value attribute keeps what it held, such as float 7 behind the scale.
        _mm_storeu_ps(out, _mm_blend_ps(v, _mm_loadu_ps(out), 0x8));
        return;
    }
    // Without room for a fourth value, two floats and then one are written, so nothing past out[2]
    // is touched.
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
}

// Rows 0-3 of four registers that each hold two bones' rows (a in the low
// half, b = a + 4 in the high) to columns, each half on its own.
TANDREL_AVX2 inline void transpose8x4(__m256* v) {
    // With rows a, b, c, d the unpacks give a0 b0 a1 b1 and c0 d0 c1 d1, and the shuffle 0x44
    // joins their low pairs to a0 b0 c0 d0. 0xEE joins the high pairs. Applying the function twice
    // restores the rows.
    __m256 t0 = _mm256_unpacklo_ps(v[0], v[1]), t1 = _mm256_unpacklo_ps(v[2], v[3]);
    __m256 t2 = _mm256_unpackhi_ps(v[0], v[1]), t3 = _mm256_unpackhi_ps(v[2], v[3]);
    v[0] = _mm256_shuffle_ps(t0, t1, 0x44);
    v[1] = _mm256_shuffle_ps(t0, t1, 0xEE);
    v[2] = _mm256_shuffle_ps(t2, t3, 0x44);
    v[3] = _mm256_shuffle_ps(t2, t3, 0xEE);
}

// lo fills lanes 0-3 and hi lanes 4-7, which fits bones k and k + 4 of a group.
TANDREL_AVX2 inline __m256 pair(__m128 lo, __m128 hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// mulLanes on eight lanes, in its order of operations.
TANDREL_AVX2 inline void mulLanes8(const __m256* a, const __m256* b, __m256* ab) {
#define TANDREL_M(x, y) _mm256_mul_ps(x, y)
    ab[0] = _mm256_add_ps(_mm256_add_ps(TANDREL_M(a[3], b[0]), TANDREL_M(b[3], a[0])),
                          _mm256_sub_ps(TANDREL_M(a[1], b[2]), TANDREL_M(a[2], b[1])));
    ab[1] = _mm256_add_ps(_mm256_add_ps(TANDREL_M(a[3], b[1]), TANDREL_M(b[3], a[1])),
                          _mm256_sub_ps(TANDREL_M(a[2], b[0]), TANDREL_M(a[0], b[2])));
    ab[2] = _mm256_add_ps(_mm256_add_ps(TANDREL_M(a[3], b[2]), TANDREL_M(b[3], a[2])),
                          _mm256_sub_ps(TANDREL_M(a[0], b[1]), TANDREL_M(a[1], b[0])));
    ab[3] = _mm256_sub_ps(TANDREL_M(a[3], b[3]),
                          _mm256_add_ps(_mm256_add_ps(TANDREL_M(a[0], b[0]), TANDREL_M(a[1], b[1])),
                                        TANDREL_M(a[2], b[2])));
#undef TANDREL_M
}

// localMatrices4 of eight bones, lane k bone idx[k], in its order of
// operations.
TANDREL_AVX2 void localMatrices8(Bone* bones, const uint8_t* flags, const int* idx) {
    __m256 rot[4], o[4], ax[4], ps[4], sc[4];
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    for (int k = 0; k < 4; ++k) {
        const Bone& b = bones[idx[k]];
        const Bone& c = bones[idx[k + 4]];
        rot[k] = pair(_mm_loadu_ps(b.attrs), _mm_loadu_ps(c.attrs));
        sc[k] = pair(_mm_loadu_ps(b.attrs + 4), _mm_loadu_ps(c.attrs + 4));
        ps[k] = pair(b.parent != nullptr ? _mm_loadu_ps(b.parent->attrs + 4) : _mm_set1_ps(1.0f),
                     c.parent != nullptr ? _mm_loadu_ps(c.parent->attrs + 4) : _mm_set1_ps(1.0f));
        o[k] = pair(loadBE4(b.data->bytes() + 32), loadBE4(c.data->bytes() + 32));
        ax[k] = pair(loadBE4(b.data->bytes() + 16), loadBE4(c.data->bytes() + 16));
    }
    int compMask = 0;
    // Bit k stands for bone idx[k]; the same numbering is used when the mask is spread over the
    // lanes below.
    for (int k = 0; k < 8; ++k) compMask |= (flags[idx[k]] & kCompensateFlag) ? 1 << k : 0;
    transpose8x4(rot);
    transpose8x4(sc);
    transpose8x4(ps);
    transpose8x4(o);
    transpose8x4(ax);
    __m256 q1[4], q[4];
    mulLanes8(o, rot, q1);
    mulLanes8(q1, ax, q);
    const __m256 x2 = _mm256_add_ps(q[0], q[0]), y2 = _mm256_add_ps(q[1], q[1]),
                 z2 = _mm256_add_ps(q[2], q[2]);
    const __m256 xx = _mm256_mul_ps(q[0], x2), yy = _mm256_mul_ps(q[1], y2),
                 zz = _mm256_mul_ps(q[2], z2);
    const __m256 xy = _mm256_mul_ps(q[0], y2), xz = _mm256_mul_ps(q[0], z2),
                 yz = _mm256_mul_ps(q[1], z2);
    const __m256 wx = _mm256_mul_ps(q[3], x2), wy = _mm256_mul_ps(q[3], y2),
                 wz = _mm256_mul_ps(q[3], z2);
    __m256 r[3][4] = {{_mm256_sub_ps(one, _mm256_add_ps(yy, zz)), _mm256_add_ps(xy, wz),
                       _mm256_sub_ps(xz, wy), zero},
                      {_mm256_sub_ps(xy, wz), _mm256_sub_ps(one, _mm256_add_ps(xx, zz)),
                       _mm256_add_ps(yz, wx), zero},
                      {_mm256_add_ps(xz, wy), _mm256_sub_ps(yz, wx),
                       _mm256_sub_ps(one, _mm256_add_ps(xx, yy)), zero}};
    if (compMask != 0) {
        // The mask is copied into every lane and each lane keeps its own bit: with compMask 5,
        // lanes 0 and 2 compare equal and get all bits set, the others get none.
        const __m256 comp = _mm256_castsi256_ps(
            _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(compMask),
                                                _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128)),
                               _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128)));
        __m256 inv[3];
        // The division runs in every lane and the blend then throws away those with a zero parent
        // scale. The unordered comparison treats a value that is not a number as unequal to 0, as
        // != does in the four-lane code.
        for (int c = 0; c < 3; ++c)
            inv[c] = _mm256_blendv_ps(one, _mm256_div_ps(one, ps[c]),
                                      _mm256_cmp_ps(ps[c], zero, _CMP_NEQ_UQ));
        for (auto& row : r) {
            for (int c = 0; c < 3; ++c)
                row[c] = _mm256_blendv_ps(row[c], _mm256_mul_ps(row[c], inv[c]), comp);
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 4; ++c) r[i][c] = _mm256_mul_ps(r[i][c], sc[i]);
        transpose8x4(r[i]);
    }
    const __m128 one4 = _mm_set1_ps(1.0f);
    for (int k = 0; k < 4; ++k) {
        Bone& b = bones[idx[k]];
        Bone& c = bones[idx[k + 4]];
        for (int i = 0; i < 3; ++i) {
            // The low half belongs to bone idx[k] and the high half to idx[k + 4], the same split
            // pair made on the way in.
            _mm_storeu_ps(b.local.m[i], _mm256_castps256_ps128(r[i][k]));
            _mm_storeu_ps(c.local.m[i], _mm256_extractf128_ps(r[i][k], 1));
        }
        _mm_storeu_ps(b.local.m[3], _mm_blend_ps(_mm_loadu_ps(b.attrs + 8), one4, 0x8));
        _mm_storeu_ps(c.local.m[3], _mm_blend_ps(_mm_loadu_ps(c.attrs + 8), one4, 0x8));
    }
}

// normaliseRotations eight at a time, in its order of operations: rows i
// and i + 4 share a register, so each 128-bit half transposes on its own.
TANDREL_AVX2 void normaliseRotationsWide(float* attrs, int n) {
    int i = 0;
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 half = _mm256_set1_ps(0.5f), three = _mm256_set1_ps(3.0f);
    const __m256 sign = _mm256_set1_ps(-0.0f);
    for (; i + 8 <= n; i += 8) {
        float* p = attrs + i * N;
        __m256 v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + k * N)),
                                        _mm_loadu_ps(p + (k + 4) * N), 1);
        __m256 t0 = _mm256_unpacklo_ps(v[0], v[1]), t1 = _mm256_unpacklo_ps(v[2], v[3]);
        __m256 t2 = _mm256_unpackhi_ps(v[0], v[1]), t3 = _mm256_unpackhi_ps(v[2], v[3]);
        __m256 x = _mm256_shuffle_ps(t0, t1, 0x44), y = _mm256_shuffle_ps(t0, t1, 0xEE);
        __m256 z = _mm256_shuffle_ps(t2, t3, 0x44), w = _mm256_shuffle_ps(t2, t3, 0xEE);
        __m256 len =
            _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y)),
                                        _mm256_mul_ps(z, z)),
                          _mm256_mul_ps(w, w));
        const __m256 valid = _mm256_cmp_ps(len, zero, _CMP_GT_OQ);
        // A reciprocal square root followed by one Newton step, 0.5 * y0 * (3 - len * y0 * y0).
        // For len = 4, y0 is 0.5 and the step gives 0.25 * (3 - 1) = 0.5 again.
        __m256 y0 = _mm256_div_ps(one, _mm256_sqrt_ps(len));
        __m256 k = _mm256_mul_ps(_mm256_mul_ps(half, y0),
                                 _mm256_sub_ps(three, _mm256_mul_ps(_mm256_mul_ps(len, y0), y0)));
        // Flips the sign of the factor where w is negative, through the sign bit, so the results
        // have w >= 0.
        k = _mm256_blendv_ps(k, _mm256_xor_ps(k, sign), _mm256_cmp_ps(w, zero, _CMP_LT_OQ));
        x = _mm256_blendv_ps(zero, _mm256_mul_ps(x, k), valid);
        y = _mm256_blendv_ps(zero, _mm256_mul_ps(y, k), valid);
        z = _mm256_blendv_ps(zero, _mm256_mul_ps(z, k), valid);
        w = _mm256_blendv_ps(one, _mm256_mul_ps(w, k), valid);
        t0 = _mm256_unpacklo_ps(x, y);
        t1 = _mm256_unpacklo_ps(z, w);
        t2 = _mm256_unpackhi_ps(x, y);
        t3 = _mm256_unpackhi_ps(z, w);
        v[0] = _mm256_shuffle_ps(t0, t1, 0x44);
        v[1] = _mm256_shuffle_ps(t0, t1, 0xEE);
        v[2] = _mm256_shuffle_ps(t2, t3, 0x44);
        v[3] = _mm256_shuffle_ps(t2, t3, 0xEE);
        for (int r = 0; r < 4; ++r) {
            _mm_storeu_ps(p + r * N, _mm256_castps256_ps128(v[r]));
            _mm_storeu_ps(p + (r + 4) * N, _mm256_extractf128_ps(v[r], 1));
        }
    }
    // The up to seven vectors left over go through the four-lane version, which finishes with
    // single ones.
    normaliseRotations(attrs + i * N, n - i);
}

// Body::evalSlot's loop over the channels with wide rows.
TANDREL_AVX2 void evalChannelsWide(CurveStateArray& ch, const twig::BodyAnimResource* a, float t,
                                   const uint8_t* inLod, unsigned before, unsigned seg,
                                   const twig::PackedCurveData::SegmentBasis& basis,
                                   float* samples) {
    twig::PackedCurveData::SegmentBasis own;
    const float* b = basis.b;
    // One weight per half register: row 0 in the low half and row 1 in the high half, the layout
    // evalRowsWide builds from the samples.
    const __m256 b01 = _mm256_setr_ps(b[0], b[0], b[0], b[0], b[1], b[1], b[1], b[1]);
    const __m256 b23 = _mm256_setr_ps(b[2], b[2], b[2], b[2], b[3], b[3], b[3], b[3]);
    const uint8_t* bytes = a->bytes();
    for (int c = 0; c < ch.size(); ++c) {
        CurveState& e = ch[c];
        if (e.index < 0 || !inLod[e.index]) continue;
        if (e.rowWidth != 0 && e.hint == before) {
            // The hint says which segment the channel was in after its last evaluation. A channel
            // that sat out some ticks outside the level of detail may differ from the others; it
            // is then evaluated alone, which moves its hint, and it can rejoin once the two agree.
            e.hint = uint16_t(seg);
            evalRowsWide(e.rowWidth, bytes + e.rowsAt + 6u * e.rowWidth * seg, b01, b23,
                         twig::BodyAnimResource::valueScale[e.first], e.first + 4 <= N,
                         samples + e.dest);
            continue;
        }
        // own is scratch for this channel's weights, kept apart from basis so that the shared
        // weights stay valid for the channels after it.
        a->getBoneChannel(c)->eval(t, twig::BodyAnimResource::valueScale[e.first], &e.hint,
                                   samples + e.dest, &own);
    }
}
#endif

// The shared bind copies, one per resource that live bodies read: few, so
// a list.
SharedBodyBind* s_sharedBinds = nullptr;
// Guards the list and the counts in it. The floats and flags of an entry are written before it
// joins the list and are not changed here afterwards, so bodies read them without the lock.
std::mutex s_sharedBindsLock;

// Raw storage: no constructor runs, so the caller must fill the elements itself and release the
// block with ::operator delete. A count of 0 or less gives null, which that delete accepts.
template <class T>
T* newArray(int n) {
    return n > 0 ? static_cast<T*>(::operator new(sizeof(T) * size_t(n))) : nullptr;
}

// Packs the two per-bone settings of a record into one byte, so the evaluation loops need not go
// back to the records.
uint8_t flagsOf(const twig::BoneData* d) {
    return uint8_t((d->getNoBlend() ? kNoBlendFlag : 0) |
                   (d->getScaleCompensate() ? kCompensateFlag : 0));
}

// No animation counts as length 0, which the callers test before dividing.
float durationOf(const twig::BodyAnimResource* a) { return a != nullptr ? a->getDuration() : 0.0f; }

}  // namespace

// --- channel arrays ---

CurveStateArray::~CurveStateArray() { std::free(data_); }

// Storage grows but does not shrink, so a slot reuses its block from one animation to the next.
// Entries kept from before hold their values; to have all of them reset, resize to 0 first, as
// setAnim does.
void CurveStateArray::resize(int n) {
    if (n < 0) n = 0;
    if (n > capacity_) {
        // realloc moves the entries as plain bytes, so CurveState must remain a type that may be
        // copied that way.
        void* p = std::realloc(data_, sizeof(CurveState) * size_t(n));
        if (p == nullptr)
            bent::die("Out of memory -- allocation of %d bytes failed.",
                      int(sizeof(CurveState)) * n);
        data_ = static_cast<CurveState*>(p);
        capacity_ = n;
    }
    // Index -1 marks a channel without a target, which the evaluation loops skip until rebindAnim
    // has filled the entry in.
    for (int i = count_; i < n; ++i) data_[i] = CurveState{-1, 0, 0, 0, 0, 0};
    count_ = n;
}

// --- construction ---

Body::Body(const twig::BodyResource* res, bent::Scheduler* s)
    : rootMatrix(bent::Mat4f::identity), resource(res), scheduler(s) {
    if (res == nullptr) bent::die("A body needs a body resource.");
    int nb = res->getBoneCount(), nm = res->getMarkerCount();
    bones = newArray<Bone>(nb);
    for (int i = 0; i < nb; ++i) {
        Bone& b = bones[i];
        b.local = bent::Mat4f::identity;
        b.world = bent::Mat4f::identity;
        b.data = res->getBone(i);
        b.data->getBindAttrs(b.attrs);
        int p = b.data->getParent();
        // Points into the bones array itself, which therefore has to stay where it is for the life
        // of the body. A negative parent index marks a root.
        b.parent = p >= 0 ? &bones[p] : nullptr;
        // The first recalcMatrices must compute every local matrix in the level of detail, so
        // nothing starts as valid, and with no level chosen yet all bones start in it.
        b.matrixValid = 0;
        b.inLod = 1;
        b.pinned = 0;
        b.scaleChanged = 1;
        b.localFrozen = 0;
    }
    // Has to follow the loop above, because it compares the bind attributes just read into the
    // bones with the shared copies.
    shareBind();
    markers = newArray<BoneMarker>(nm);
    for (int i = 0; i < nm; ++i) {
        markers[i].data = res->getMarker(i);
        std::memset(markers[i].attrs, 0, sizeof markers[i].attrs);
    }
    for (int l = 0; l < res->getLODCount(); ++l) {
        const twig::BodyMeshResource* m = res->getMesh(l);
        if (m == nullptr) continue;
        // Checked with the body as its file loaded; gone since, it is not drawn.
        if (!isLoadedBodyMesh(m)) bent::die("A body's level-of-detail mesh %d is not loaded.", l);
        // The largest piece count over all levels: piece i uses shaders[i] in whichever mesh is
        // drawn, so one array serves them all.
        if (m->getPieceCount() > shaderCount) shaderCount = m->getPieceCount();
    }
    record_ = static_cast<uint8_t*>(
        bent::bent_aligned_malloc(16, twig::MeshPrimitive::kSize, -2, __FILE__, __LINE__));
    if (shaderCount > 0) {
        // Aligned as game shaders want, one per piece.
        shaders = static_cast<GameShader*>(bent::bent_aligned_malloc(
            32, unsigned(sizeof(GameShader)) * unsigned(shaderCount), -2, __FILE__, __LINE__));
        // The block is raw aligned memory, so each shader is constructed in place here and
        // destroyed by hand in the destructor. The override array starts with null pointers,
        // meaning that a piece uses its own material.
        for (int i = 0; i < shaderCount; ++i) ::new (static_cast<void*>(&shaders[i])) GameShader();
        shaderOverrides = new twig::GameShaderResource*[size_t(shaderCount)]();
    }
}

// Joins the shared copy of the resource whose values are those the records
// hold now (a body may have written them since an older copy was made), or
// makes one.
void Body::shareBind() {
    int nb = resource->getBoneCount();
    // Held over the whole search and insertion, so that two bodies made at once cannot both miss
    // the entry and that one being destroyed cannot free it between the match and the count.
    std::lock_guard<std::mutex> lock(s_sharedBindsLock);
    SharedBodyBind* e = s_sharedBinds;
    for (; e != nullptr; e = e->next) {
        if (e->resource != resource || e->bones != nb) continue;
        bool same = true;
        for (int i = 0; i < nb && same; ++i) {
            // Compared bit for bit, flags included: a copy made before setBoneScale changed a
            // record no longer matches, and the new body gets an entry of its own.
            same = std::memcmp(e->attrs() + i * N, bones[i].attrs, sizeof bones[i].attrs) == 0 &&
                   e->flags(nb)[i] == flagsOf(bones[i].data);
        }
        if (same) break;
    }
    if (e == nullptr) {
        e = static_cast<SharedBodyBind*>(
            ::operator new(sizeof(SharedBodyBind) + sizeof(float) * size_t(nb * N) + size_t(nb)));
        e->resource = resource;
        e->next = s_sharedBinds;
        e->bones = nb;
        // Starts at 0 because the increment below serves the found and the new entry alike.
        e->refs = 0;
        for (int i = 0; i < nb; ++i) {
            std::memcpy(e->attrs() + i * N, bones[i].attrs, sizeof bones[i].attrs);
            e->flags(nb)[i] = flagsOf(bones[i].data);
        }
        s_sharedBinds = e;
    }
    ++e->refs;
    sharedBind_ = e;
    // From here on the body reads through these two pointers. setBoneScale may later move
    // bindAttrs_ to a private copy, but boneDataFlags_ goes on pointing into the shared entry.
    bindAttrs_ = e->attrs();
    boneDataFlags_ = e->flags(nb);
}

Body::~Body() {
    // Deletes the override resources while the array that lists them still exists.
    resetShaderOverride();
    for (int i = 0; i < shaderCount; ++i) shaders[i].~GameShader();
    bent::bent_aligned_free(shaders);
    delete[] shaderOverrides;
    ::operator delete(markers);
    ::operator delete(bones);
    ::operator delete(ownBind_);
    {
        std::lock_guard<std::mutex> lock(s_sharedBindsLock);
        // The reference is held until here even by a body with its own bind copy, as its flags
        // still come from the shared entry. The last body out unlinks the entry and frees it, both
        // under the lock.
        if (--sharedBind_->refs == 0) {
            SharedBodyBind** link = &s_sharedBinds;
            while (*link != sharedBind_) link = &(*link)->next;
            *link = sharedBind_->next;
            ::operator delete(sharedBind_);
        }
    }
    bent::bent_aligned_free(record_);
}

// --- animation control ---

void Body::setAnim(const twig::BodyAnimResource* anim, unsigned flags) {
    // Clearing the two stamps lets markers be evaluated again in a tick in which they were already
    // synced, now with the new animation.
    lastMarkerSync = 0;
    // Every start puts the fade back to a quarter of a second, so another fade time has to be set
    // after this call.
    crossfadeTime = 0.25f;
    lastSkeletonSync = 0;
    // Without ANIM_LAYER every playing slot begins to fade out, the one about to be reused
    // included; the branches below turn that one back to fading in.
    if (!(flags & ANIM_LAYER)) {
        for (BodyAnimState& s : slots) {
            if (s.flags != 0) s.flags = (s.flags & ~unsigned(ANIM_FADE_IN)) | ANIM_FADE_OUT;
        }
    }
    const BodyAnimState& cur = slots[currentSlot];
    // If the current animation ran past its end this tick, the new one starts that far in: an
    // overrun of 0.03 s gives a start at 0.03 s and no time is lost. start and progress are taken
    // before a slot is chosen, because the chosen slot may be the current one.
    float start = (cur.flags != 0 && !(flags & ANIM_FROM_START)) ? cur.overrun : 0.0f;
    // Only a playing slot's animation is read: an emptied slot's may be
    // gone with its file.
    float curDuration = cur.flags != 0 ? durationOf(cur.anim) : 0.0f;
    float progress = curDuration > 0.0f ? cur.time / curDuration : 0.0f;
    // A restart without a snap does not look for a slot already holding the animation, so the old
    // run can fade out while a new one fades in from another slot.
    bool exclusive = (flags & ANIM_RESTART) != 0 && (flags & ANIM_SNAP) == 0;

    int chosen = -1;
    if (slots[0].anim == anim && !exclusive) {
        chosen = 0;
    } else {
        float best = 1000.0f;
        for (int i = 0; i < 4; ++i) {
            const BodyAnimState& s = slots[i];
            // A free slot beats the playing ones, since no weight is below 0, and of several free
            // slots the last one seen wins.
            if (s.flags == 0) {
                chosen = i;
                best = 0.0f;
            } else {
                float v = (s.flags & ANIM_FADE_IN) ? s.weight + 100.0f : s.weight;
                if (v < best) {
                    chosen = i;
                    best = s.weight;
                }
            }
            // A slot that already holds the animation ends the search, whatever was chosen before
            // it.
            if (i < 3 && slots[i + 1].anim == anim && !exclusive) {
                chosen = i + 1;
                break;
            }
        }
        if (chosen < 0) chosen = 0;
    }
    currentSlot = chosen;
    BodyAnimState& s = slots[chosen];

    // Starting nothing empties the chosen slot and leaves the others to their fades, so with no
    // fades left the body goes to its bind pose.
    if (anim == nullptr) {
        s.flags = 0;
        s.anim = nullptr;
        s.boneChannels.resize(0);
        s.markerChannels.resize(0);
    } else if (s.flags != 0 && s.anim == anim) {
        // The animation is already in this slot: it fades up again from its present weight and,
        // unless a restart is asked for, goes on from its present time.
        s.flags = (s.flags & ~unsigned(ANIM_FADE_OUT)) | ANIM_STARTED | ANIM_FADE_IN;
        s.rate = 1.0f;
        if (s.weight < 0.01f) s.weight = 0.01f;
        if (flags & ANIM_RESTART) {
            float d = anim->getDuration();
            s.time = start < d ? start : d;
            s.targetWeight = 1.0f;
            s.overrun = 0.0f;
        }
    } else {
        float d = anim->getDuration();
        // Takes the caller's low nine bits without the three that report state, then marks the
        // slot as started and fading in.
        s.flags = (flags & 0x1ff & ~unsigned(ANIM_ENDED | ANIM_MARK_ARMED | ANIM_MARK_PASSED)) |
                  ANIM_STARTED | ANIM_FADE_IN;
        s.rate = 1.0f;
        s.anim = anim;
        s.lastClock = scheduler->clockMs;
        // Keeping the phase carries the relative position over: 0.5 s into an animation of 2 s is
        // progress 0.25, so one of 4 s starts at 1 s.
        s.time = (flags & ANIM_KEEP_PHASE) ? progress * d : (start < d ? start : d);
        // A little above 0, so that the first sync finds a total weight to divide by even when no
        // other slot plays.
        s.weight = 0.01f;
        s.overrun = 0.0f;
        s.targetWeight = 1.0f;
        s.markTime = d;
        s.boneChannels.resize(0);
        s.markerChannels.resize(0);
        // Comes last because rebindAnim reads flags and anim and returns early when the slot is
        // not playing. The arrays were emptied first so that no old segment hints survive.
        rebindAnim(&s);
    }
    // Ends all fades at once: slots fading in jump to their target weight and the rest are freed,
    // so the next sync shows no mixture with what played before.
    if (flags & ANIM_SNAP) {
        for (BodyAnimState& o : slots) {
            if (o.flags & ANIM_FADE_IN) {
                o.weight = o.targetWeight;
            } else {
                o.flags = 0;
                o.weight = 0.0f;
            }
        }
    }
}

// Resolves curve names to indices once, when the animation starts, so that the evaluation each
// tick works on numbers alone. Channels whose bone does not exist keep index -1.
void Body::rebindAnim(BodyAnimState* slot) {
    const twig::BodyAnimResource* a = slot->anim;
    if (slot->flags == 0 || a == nullptr) return;
    slot->boneChannels.resize(a->getBoneChannelCount());
    slot->timeline = nullptr;
    slot->timelineHint = 0;
    for (int c = 0; c < slot->boneChannels.size(); ++c) {
        const twig::PackedCurveData* curve = a->getBoneChannel(c);
        const int idx = boneIndex(curve->getName());
        const unsigned first = curve->getFirstAttribute();
        // dest is the place in a flat array of N floats per bone: bone 3 and first attribute 8
        // give 3 * N + 8. The hint starts at 0, equal to timelineHint, so that the shared channels
        // begin in step.
        CurveState e{static_cast<int16_t>(idx), 0, 0, uint8_t(first), idx * N + int(first), 0};
        // Channels on the first rotation's or translation's segment times
        // share one segment search a tick; the rest search on their own.
        const unsigned width = curve->getRowWidth();
        if (width != 0 && slot->timeline == nullptr) slot->timeline = curve;
        const ptrdiff_t at = curve->getRows() - a->bytes();
        // Three conditions for the shared path: rows of a supported width, the same segment times
        // as the timeline, and an offset that fits in 32 bits. Otherwise rowWidth stays 0 and the
        // channel is evaluated by its own search.
        if (width != 0 && curve->sameSegmentTimes(*slot->timeline) && at == int32_t(at)) {
            e.rowWidth = uint8_t(width);
            e.rowsAt = int32_t(at);
        }
        slot->boneChannels[c] = e;
    }
    slot->markerChannels.resize(a->getMarkerChannelCount());
    for (int c = 0; c < slot->markerChannels.size(); ++c) {
        const int idx = markerIndex(a->getMarkerChannel(c)->getName());
        slot->markerChannels[c] = CurveState{static_cast<int16_t>(idx), 0, 0, 0, 0, 0};
    }
}

// Applies to the four slots, idle ones too, but setAnim puts the slot it uses back to 1, so the
// rate has to be set after the animation.
void Body::setAnimRate(float r) {
    for (BodyAnimState& s : slots) s.rate = r;
}

// Without an animation the current slot gets a new target: its weight climbs there at the fade
// speed, while a lower target takes hold at the next clock update. With one, the slots holding it
// get weight and target at once, with no fade.
void Body::setAnimBlendWeight(float w, const twig::BodyAnimResource* anim) {
    if (anim == nullptr) {
        slots[currentSlot].targetWeight = w;
        return;
    }
    for (BodyAnimState& s : slots) {
        if (s.anim == anim) s.weight = s.targetWeight = w;
    }
}

// A share from 0 to 1 of the current animation; a free slot or an animation without length gives 0
// instead of a division by 0.
float Body::getAnimProgress() const {
    const BodyAnimState& s = slots[currentSlot];
    float d = s.flags != 0 ? durationOf(s.anim) : 0.0f;
    return d > 0.0f ? s.time / d : 0.0f;
}

float Body::getAnimDuration() const {
    const BodyAnimState& s = slots[currentSlot];
    return s.flags != 0 ? durationOf(s.anim) : 0.0f;
}

// Arms a report for the current slot: updateAnimClock sets ANIM_MARK_PASSED when the time crosses
// t. Arming again clears an earlier report.
void Body::setMarkTime(float t) {
    BodyAnimState& s = slots[currentSlot];
    s.markTime = t;
    s.flags = (s.flags | ANIM_MARK_ARMED) & ~unsigned(ANIM_MARK_PASSED);
}

void Body::updateAnimClocks() {
    for (BodyAnimState& s : slots) updateAnimClock(s);
}

void Body::updateAnimClock(BodyAnimState& s) {
    uint32_t now = scheduler->clockMs;
    // Several methods ask for the update in the same tick; the stamp makes the second call do
    // nothing, so time is not added twice.
    if (s.flags == 0 || s.lastClock == now) return;
    // The unsigned difference survives the clock's wrap: from 0xFFFFFFFB to 5 is 10 ms.
    float dt = static_cast<float>(now - s.lastClock) / 1000.0f;
    // A fade time at or below 0 (or not a number) snaps.
    float step = crossfadeTime > 0.0f ? dt / crossfadeTime : 1e30f;
    // A fade of 0.25 s with ticks of 50 ms moves the weight by 0.2 a tick, so a full fade takes
    // five. The flag stays set once the target is reached, which is why a later change of
    // targetWeight is still followed.
    if (s.flags & ANIM_FADE_IN) {
        float w = s.weight + step;
        s.weight = w < s.targetWeight ? w : s.targetWeight;
    } else if (s.flags & ANIM_FADE_OUT) {
        float w = s.weight - step;
        s.weight = w > 0.0f ? w : 0.0f;
        // A slot faded to nothing is freed here, and its animation is not read again by the clock
        // or the syncs.
        if (s.weight == 0.0f) {
            s.flags = 0;
            return;
        }
    }
    float previous = s.time;
    float d = durationOf(s.anim);
    s.time = previous + dt * s.rate;
    s.lastClock = now;
    s.overrun = 0.0f;
    if ((s.flags & ANIM_LOOP) && d > 0.0f) {
        // fmod keeps the sign of the time: -0.25 in a loop of 2 s stays -0.25 and becomes 1.75
        // below.
        float w = std::fmod(s.time, d);
        // A negative rate wraps from below 0 into [0, d) too.
        if (w < 0.0f) w += d;
        // Adding d to a tiny negative number can round to d itself, which lies outside [0, d); it
        // then counts as the start.
        if (!(w < d)) w = 0.0f;
        if (w != s.time) {
            s.time = w;
            s.flags |= ANIM_ENDED;
        }
    } else {
        float c = s.time <= 0.0f ? 0.0f : (s.time < d ? s.time : d);
        if (c != s.time) {
            // What was cut off is kept for one tick so that setAnim can start the next animation
            // as far in: time 2.03 in one of 2 s stops at 2 with an overrun of 0.03. It is
            // negative when the start was passed backwards.
            s.overrun = s.time - c;
            s.time = c;
            s.flags |= ANIM_ENDED;
        }
    }
    if (s.flags & ANIM_MARK_ARMED) {
        bool a = previous < s.markTime, b = s.time < s.markTime;
        // A smaller time than before is read as a wrap. From 1.9 to 0.1 with the mark at 1.95 both
        // lie before the mark, so it was passed; with the mark at 1.0 the two differ, and it was
        // not.
        bool passed = s.time >= previous ? a != b : a == b;
        if (passed) s.flags |= ANIM_MARK_PASSED;
    }
}

// --- evaluation ---

void Body::evalSlot(const BodyAnimState& slot, float* samples, const uint8_t* inLod) const {
    int nb = resource->getBoneCount();
    // Bones and attributes without a curve keep these bind values, so an animation need not hold a
    // channel for everything.
    std::memcpy(samples, bindAttrs_, sizeof(float) * size_t(nb * N));
    const twig::BodyAnimResource* a = slot.anim;
    float t = slot.time * twig::BodyAnimResource::paramScale;
    // The method is const for the pose, but the segment hints move with the time; the casts let it
    // store them. Two evaluations of one slot must therefore not run at once.
    CurveStateArray& ch = const_cast<CurveStateArray&>(slot.boneChannels);
    // The shared times' weights, and those of the channels evaluated alone.
    twig::PackedCurveData::SegmentBasis basis, own;
    // A channel on the shared times left in the segment the others were
    // left in moves with them: its own search would find the same segment.
    const unsigned before = slot.timelineHint;
    unsigned seg = 0;
    if (slot.timeline != nullptr) {
        float t0 = 0.0f, t1 = 0.0f;
        seg = slot.timeline->locate(t, before, &t0, &t1);
        // One set of cubic weights serves all channels in step with the timeline, which saves them
        // the search and the weights.
        basis.update(t, t0, t1);
        const_cast<BodyAnimState&>(slot).timelineHint = uint16_t(seg);
    }
#if TANDREL_BODY_AVX2
    if (s_wideLanes) {
        evalChannelsWide(ch, a, t, inLod, before, seg, basis, samples);
        return;
    }
#endif
    for (int c = 0; c < ch.size(); ++c) {
        CurveState& e = ch[c];
        if (e.index < 0 || !inLod[e.index]) continue;
        if (e.rowWidth != 0 && e.hint == before) {
            e.hint = uint16_t(seg);
            // A segment has four rows and shares its last with the next one, so it advances three
            // rows of 16-bit samples, 6 bytes per value. A rotation, width 4, finds segment 2 at 6
            // * 4 * 2 = 48 bytes.
            twig::PackedCurveData::evalRows(
                e.rowWidth, a->bytes() + e.rowsAt + 6u * e.rowWidth * seg, basis,
                twig::BodyAnimResource::valueScale[e.first], samples + e.dest);
            continue;
        }
        a->getBoneChannel(c)->eval(t, twig::BodyAnimResource::valueScale[e.first], &e.hint,
                                   samples + e.dest, &own);
    }
}

// Returns what is really in force: asking for wide lanes on a processor without AVX2 leaves them
// off. The setting holds for every body.
bool Body::setWideLanes(bool on) {
#if TANDREL_BODY_AVX2
    s_wideLanes = on && __builtin_cpu_supports("avx2");
    return s_wideLanes;
#else
    (void)on;
    return false;
#endif
}

void Body::syncSkeleton(const bent::Mat4f& root, float) {
    // Markers first. This also moves the clocks, so the update below finds the same tick and
    // changes nothing unless the markers were already done.
    syncMarkers();
    rootMatrix = root;
    lastSkeletonSync = scheduler->clockMs;
    updateAnimClocks();
    float total = 0.0f;
    // Weights need not add up to 1 during a fade, so they are divided by this sum before use.
    for (const BodyAnimState& s : slots) {
        if (s.flags != 0) total += s.weight;
    }
    if (!(total > 0.0f)) {
        goToBindPose();
        return;
    }
    int nb = resource->getBoneCount();
    // The bone records are read and rewritten at the end; asking for them
    // now lets the fetch overlap the sampling and blending.
    {
        const char* p = reinterpret_cast<const char*>(bones);
        const char* end = reinterpret_cast<const char*>(bones + nb);
        for (; p < end; p += 64) __builtin_prefetch(p, 1, 3);
    }
    // Per bone the sample and the accumulator, then its flags in one byte
    // (bit 0 in the level of detail, bit 1 no blend), so the passes over the
    // slots stay off the bone records.
    unsigned want = unsigned(nb) * 2u * N * sizeof(float) + unsigned(nb);
    bent::StackMem scratch(want);
    if (scratch.getSize() < want)
        bent::die("Out of scratch memory: a body of %d bones needs %u bytes.", nb, want);
    float* sample = static_cast<float*>(scratch.getData());
    float* acc = sample + nb * N;
    uint8_t* boneFlags = reinterpret_cast<uint8_t*>(acc + nb * N);
    for (int i = 0; i < nb; ++i)
        boneFlags[i] = uint8_t((bones[i].inLod ? 1 : 0) | (boneDataFlags_[i] & kNoBlendFlag));
    const float* result = acc;
    RotationBlends blends;
    bool first = true;
    for (int si = 0; si < 4; ++si) {
        const BodyAnimState& s = slots[si];
        if (s.flags == 0) continue;
        // The first slot is the first contribution of every bone: sampled
        // straight into the accumulator, it takes the sample as it is.
        float* out = first ? acc : sample;
        evalSlot(s, out, boneFlags);
        // Normalised for every bone: those outside the level of detail are
        // never read.
#if TANDREL_BODY_AVX2
        if (s_wideLanes)
            normaliseRotationsWide(out, nb);
        else
#endif
            normaliseRotations(out, nb);
        float share = s.weight / total;
        // This slot stands for the whole pose, so its samples are used unblended and the slots
        // after it are not even sampled. Whatever the accumulator held from earlier slots is
        // dropped.
        if (share > kSoleShare) {
            result = out;
            break;
        }
        if (first) {
            first = false;
            for (int i = 0; i < nb; ++i) {
                // Element 7 becomes the weight gathered so far for the bone: the slot's share
                // times the weight it sampled, with negative values and non-numbers counted as 0.
                float f = share * acc[i * N + 7];
                acc[i * N + 7] = f > 0.0f ? f : 0.0f;
            }
            continue;
        }
        for (int i = 0; i < nb; ++i) {
            if (!(boneFlags[i] & 1)) continue;
            float* sm = sample + i * N;
            float* ac = acc + i * N;
            float f = share * sm[7];
            if (!(f > 0.0f)) f = 0.0f;
            // Getting past the test below means the bone had weight before, so w7 is above 0 and
            // the division for t cannot be by 0.
            const float w7 = ac[7] + f;
            if (w7 == f || ((boneFlags[i] & 2) && si != currentSlot)) {
                // The first contribution, or a bone that does not blend
                // taking the slot that is not current: the sample as it is.
                bent::store4(ac, bent::load4(sm));
                bent::store4(ac + 4, bent::load4(sm + 4));
                bent::store4(ac + 8, bent::load4(sm + 8));
                ac[7] = w7;
                continue;
            }
            if (boneFlags[i] & 2) {
                ac[7] = w7;
                continue;
            }
            // A running average that needs no second pass. Shares 0.2, 0.3 and 0.5 with full bone
            // weights give t = 0.3 / 0.5 = 0.6 and then 0.5 / 1 = 0.5; the first slot ends at 1 *
            // 0.4 * 0.5 = 0.2, its share.
            const float t = f / w7;
            const bent::F4 tt = bent::splat(t);
            // Loaded before the weight is stored: a wide load over a narrow
            // store just made waits for the store to reach the cache.
            bent::F4 a4 = bent::load4(ac + 4), a8 = bent::load4(ac + 8);
            a4 += (bent::load4(sm + 4) - a4) * tt;
            a8 += (bent::load4(sm + 8) - a8) * tt;
            // Lane 3 of the first four is the weight.
            bent::store4(ac + 4, bent::sel(kNotWeight, a4, bent::splat(w7)));
            bent::store4(ac + 8, a8);
            // Quat4f's !=: a lane that differs or is not a number.
            const bent::F4 qa = bent::load4(ac), qs = bent::load4(sm);
            // Equal rotations need no blend. The others are queued, so the rotation in the
            // accumulator is final only after the flush at the end of this slot.
            if (bent::anyLane(qa != qs)) blends.add(i, t, qa, qs, acc);
        }
        // Must run before the next slot, which reads these rotations as its starting point.
        blends.flush(acc);
    }
    for (int i = 0; i < nb; ++i) {
        Bone& b = bones[i];
        // A bone outside the level of detail was not sampled: it keeps its
        // last values rather than an empty accumulator's.
        if (!b.inLod) continue;
        const float* r = result + i * N;
        // Bit for bit, element 7 left out of the compare and the copy.
        const bent::F4 r0 = bent::load4(r), a0 = bent::load4(b.attrs);
        const bent::F4 r4 = bent::sel(kNotWeight, bent::load4(r + 4), bent::splat(0.0f));
        const bent::F4 a4 = bent::load4(b.attrs + 4);
        const bent::F4 r8 = bent::load4(r + 8), a8 = bent::load4(b.attrs + 8);
        const bool scaleEq = !bent::anyLane(
            bent::bitsOf(r4) != bent::bitsOf(bent::sel(kNotWeight, a4, bent::splat(0.0f))));
        const bool otherEq = !bent::anyLane((bent::bitsOf(r0) != bent::bitsOf(a0)) |
                                            (bent::bitsOf(r8) != bent::bitsOf(a8)));
        // Nothing changed, so the local matrix stays valid and children need not redo their
        // compensation. The bit compare also lets a value that is not a number equal itself, where
        // != would mark the bone as changed each tick.
        if (scaleEq && otherEq) {
            b.scaleChanged = 0;
            continue;
        }
        bent::store4(b.attrs, r0);
        bent::store4(b.attrs + 4, bent::sel(kNotWeight, r4, a4));
        bent::store4(b.attrs + 8, r8);
        b.matrixValid = 0;
        // Kept apart from matrixValid because children with scale compensation depend on this
        // bone's scale, but not on its rotation or translation.
        b.scaleChanged = scaleEq ? 0 : 1;
    }
    recalcMatrices();
}

void Body::recalcMatrices() {
    int nb = resource->getBoneCount();
    // The local matrices first, four or eight bones side by side: each depends on
    // its own and its parent's attributes only.
#if TANDREL_BODY_AVX2
    const int width = s_wideLanes ? 8 : 4;
#else
    const int width = 4;
#endif
    int group[8];
    int grouped = 0;
    for (int i = 0; i < nb; ++i) {
        Bone& b = bones[i];
        if (!b.inLod) continue;
        // A compensating child has its parent's scale divided into its local matrix, so a change
        // of that scale makes the matrix stale even if the child itself stood still.
        bool compensate = b.parent != nullptr && b.parent->scaleChanged &&
                          (boneDataFlags_[i] & kCompensateFlag) != 0;
        if (!b.matrixValid || compensate) {
            b.matrixValid = 1;
            // A frozen bone keeps the local matrix it has, and its world matrix still follows the
            // parent below.
            if (!b.localFrozen) {
                group[grouped++] = i;
                if (grouped == width) {
#if TANDREL_BODY_AVX2
                    if (width == 8)
                        localMatrices8(bones, boneDataFlags_, group);
                    else
#endif
                        localMatrices4(bones, boneDataFlags_, group);
                    grouped = 0;
                }
            }
        }
    }
    int done = 0;
    // With eight lanes up to seven bones are left: four go together and up to three one by one.
    // With four lanes the group holds three at most and this is skipped.
    if (grouped >= 4) {
        localMatrices4(bones, boneDataFlags_, group);
        done = 4;
    }
    for (int k = done; k < grouped; ++k) {
        Bone& b = bones[group[k]];
        bent::Vec3f ps = b.parent != nullptr ? bent::Vec3f(b.parent->attrs[4], b.parent->attrs[5],
                                                           b.parent->attrs[6])
                                             : bent::Vec3f(1, 1, 1);
        twig::calcBoneMatrix(b.data, b.attrs, ps, &b.local);
    }
    // World matrices are rebuilt even where the local one stood still, as the root or a parent may
    // have moved. The loop relies on parents having lower indices than their children, so that a
    // parent's world matrix is ready first.
    for (int i = 0; i < nb; ++i) {
        Bone& b = bones[i];
        if (!b.inLod) continue;
        concat(b.local.m, b.parent != nullptr ? b.parent->world.m : rootMatrix.m, b.world.m);
    }
}

void Body::syncMarkers() {
    uint32_t now = scheduler->clockMs;
    if (lastMarkerSync == now) return;
    lastMarkerSync = now;
    updateAnimClocks();
    float total = 0.0f;
    for (const BodyAnimState& s : slots) {
        if (s.flags != 0) total += s.weight;
    }
    if (!(total > 0.0f)) {
        goToBindPose();
        return;
    }
    int nm = resource->getMarkerCount();
    if (nm == 0) return;
    bent::StackMem scratch(unsigned(nm) * N * sizeof(float));
    if (scratch.getSize() < unsigned(nm) * N * sizeof(float))
        bent::die("Out of scratch memory: a body of %d markers.", nm);
    float* sample = static_cast<float*>(scratch.getData());
    // Scale and translation are summed up from 0 over the slots, so last tick's values have to go
    // first.
    for (int m = 0; m < nm; ++m) std::memset(markers[m].attrs, 0, sizeof markers[m].attrs);
    float W = 0.0f;
    for (BodyAnimState& s : slots) {
        if (s.flags == 0) continue;
        // These shares add up to 1, which makes the plain sum of elements 4 and up a weighted
        // mean.
        float w = s.weight / total;
        W += w;
        for (int m = 0; m < nm; ++m) {
            for (int k = 0; k < N; ++k) sample[m * N + k] = markers[m].data->getDefaultAttr(k);
        }
        float t = s.time * twig::BodyAnimResource::paramScale;
        for (int c = 0; c < s.markerChannels.size(); ++c) {
            CurveState& e = s.markerChannels[c];
            if (e.index < 0) continue;
            const twig::PackedCurveData* curve = s.anim->getMarkerChannel(c);
            unsigned first = curve->getFirstAttribute();
            curve->eval(t, twig::BodyAnimResource::valueScale[first], &e.hint,
                        sample + e.index * N + first);
        }
        for (int m = 0; m < nm; ++m) {
            float* sm = sample + m * N;
            float* at = markers[m].attrs;
            for (int k = 4; k < N; ++k) at[k] += sm[k] * w;
            bent::Quat4f qs(sm[0], sm[1], sm[2], sm[3]);
            bent::Quat4f q;
            // w equals W while no earlier slot has added weight: the rotation is taken over as it
            // is instead of blending with the zeros written above.
            if (w == W) {
                normaliseRotation(sm);
                q = bent::Quat4f(sm[0], sm[1], sm[2], sm[3]);
            } else {
                // Weights the new rotation against all before it: shares 0.25 and 0.75 give t =
                // 0.75 / 1 for the second slot.
                q = bent::lerp(w / W, bent::Quat4f(at[0], at[1], at[2], at[3]), qs);
            }
            at[0] = q.x;
            at[1] = q.y;
            at[2] = q.z;
            at[3] = q.w;
        }
    }
}

void Body::goToBindPose() {
    int nb = resource->getBoneCount();
    // Reads through bindAttrs_, so a body with scales of its own gets those rather than the shared
    // ones.
    for (int i = 0; i < nb; ++i) std::memcpy(bones[i].attrs, bindAttrs_ + i * N, sizeof(float) * N);
    for (int m = 0; m < resource->getMarkerCount(); ++m) {
        for (int k = 0; k < N; ++k) markers[m].attrs[k] = markers[m].data->getDefaultAttr(k);
    }
    recalcMatrices();
}

void Body::UpdateBonesLod() {
    int nb = resource->getBoneCount();
    // Pinned bones stay evaluated in every level, even when the level or its mesh does not exist
    // and the method returns early.
    for (int i = 0; i < nb; ++i) bones[i].inLod = bones[i].pinned;
    if (lodLevel < 0 || lodLevel >= resource->getLODCount()) return;
    const twig::BodyMeshResource* mesh = resource->getMesh(lodLevel);
    if (mesh == nullptr) return;
    for (int p = 0; p < mesh->getPieceCount(); ++p) {
        const twig::BodyMeshPiece* piece = mesh->getPiece(p);
        for (int e = 0; e < piece->getPaletteSize(); ++e) {
            int idx = piece->getPaletteBone(e);
            if (idx < 0 || idx >= nb) continue;
            // A bone needs its parents' world matrices, so its ancestors are marked with it. The
            // climb stops at a bone already marked, because its ancestors were marked at the same
            // time.
            for (Bone* b = &bones[idx]; b != nullptr && !b->inLod; b = b->parent) b->inLod = 1;
        }
    }
}

// Keeps a bone and its ancestors evaluated in every level of detail. inLod is set here too, so the
// next sync includes them without waiting for UpdateBonesLod. The index must be valid; it is not
// checked.
void Body::pin(int bone) const {
    for (Bone* b = &bones[bone]; b != nullptr && !b->pinned; b = b->parent) {
        b->pinned = 1;
        b->inLod = 1;
    }
}

// --- lookups ---

Bone* Body::getBone(const char* name) {
    int i = resource->findBoneIndex(name);
    return i < 0 ? nullptr : &bones[i];
}

const BoneMarker* Body::getMarker(const char* name) const {
    int i = resource->findMarkerIndex(name);
    return i < 0 ? nullptr : &markers[i];
}

// Returns 0 for an unknown name. A valid id carries a kind bit, so index 0 is still distinct from
// that 0. A marker wins over a bone of the same name, and a found bone is pinned because its
// transform will be asked for whatever level is drawn.
int Body::findTransformID(const char* name) const {
    if (name == nullptr) return 0;
    int m = resource->findMarkerIndex(name);
    if (m >= 0) return m | kTransformMarker;
    int b = resource->findBoneIndex(name);
    if (b < 0) return 0;
    pin(b);
    return b | kTransformBone;
}

void Body::getTransform(int id, GenericTransform* out) const {
    // The kind must match exactly one of the two bits. An id of 0 fits neither and ends in the
    // branch that reports no transform.
    int index = id & kTransformIndexMask, kind = id & (kTransformMarker | kTransformBone);
    const float* a = nullptr;
    if (kind == kTransformBone && index < resource->getBoneCount()) {
        a = bones[index].attrs;
        // The matrix includes the root and the parents, whereas the components filled in below are
        // the bone's own attributes relative to its parent.
        out->matrix = bones[index].world;
    } else if (kind == kTransformMarker && index < resource->getMarkerCount()) {
        a = markers[index].attrs;
        // Built from the marker's attributes alone: unlike a bone's matrix it does not contain
        // rootMatrix, which getMarkerPos applies itself.
        bent::Quat4f(a[0], a[1], a[2], a[3]).toMatrix4(&out->matrix);
        out->matrix.localScale(bent::Vec3f(a[4], a[5], a[6]));
        out->matrix.m[3][0] += a[8];
        out->matrix.m[3][1] += a[9];
        out->matrix.m[3][2] += a[10];
    } else {
        out->hasComponents = 0;
        out->hasMatrix = 0;
        return;
    }
    out->rotation = bent::Quat4f(a[0], a[1], a[2], a[3]);
    for (int k = 0; k < 4; ++k) out->translation[k] = a[8 + k];
    out->scale = bent::Vec3f(a[4], a[5], a[6]);
    out->hasComponents = 1;
    out->hasMatrix = 1;
}

bent::Vec3f Body::getMarkerPos(const char* name) const { return getMarkerPos(getMarker(name)); }

bent::Vec3f Body::getMarkerPos(const BoneMarker* m) const {
    if (m == nullptr) return bent::Vec3f(0, 0, 0);
    return rootMatrix.transformPoint(bent::Vec3f(m->attrs[8], m->attrs[9], m->attrs[10]));
}

// Evaluates a marker at a chosen time without touching the slots or the root matrix. Times outside
// the animation are held at its ends, and one that is not a number becomes 0.
void Body::calcMarker(const BoneMarker* m, const twig::BodyAnimResource* anim, float t, float* out,
                      unsigned first, unsigned last) const {
    float d = durationOf(anim);
    if (!(t > 0.0f)) t = 0.0f;
    if (t > d) t = d;
    twig::calcMarkerAttrs(m != nullptr ? m->data : nullptr, anim, t, out, first, last);
}

void Body::calcMarker(const char* name, const twig::BodyAnimResource* anim, float t, float* out,
                      unsigned first, unsigned last) const {
    calcMarker(getMarker(name), anim, t, out, first, last);
}

bent::Vec3f Body::calcMarkerPos(const BoneMarker* m, const twig::BodyAnimResource* anim,
                                float t) const {
    float p[3];
    // The range excludes its end: 8 to 11 writes attributes 8, 9 and 10, the translation, to p[0]
    // to p[2].
    calcMarker(m, anim, t, p, 8, 11);
    return bent::Vec3f(p[0], p[1], p[2]);
}

bent::Vec3f Body::calcMarkerPos(const char* name, const twig::BodyAnimResource* anim,
                                float t) const {
    return calcMarkerPos(getMarker(name), anim, t);
}

int Body::boneIndex(const char* name) const {
    int nb = resource->getBoneCount();
    // The hint may come from a body with more bones or other names, so range and name are both
    // checked before it is trusted; a miss costs one ordinary search.
    if (s_boneHint < nb && std::strcmp(resource->getBone(s_boneHint)->getName(), name) == 0)
        return s_boneHint;
    int i = resource->findBoneIndex(name);
    if (i >= 0) s_boneHint = i;
    return i;
}

int Body::markerIndex(const char* name) const {
    int nm = resource->getMarkerCount();
    if (s_markerHint < nm && std::strcmp(resource->getMarker(s_markerHint)->getName(), name) == 0)
        return s_markerHint;
    int i = resource->findMarkerIndex(name);
    if (i >= 0) s_markerHint = i;
    return i;
}

// --- root motion ---

void Body::getMotionDelta(float dt, bent::Vec3f* dPos, bent::Quat4f* dRot,
                          const twig::BodyAnimResource* anim) {
    BodyAnimState* s = &slots[currentSlot];
    if (anim != nullptr) {
        s = nullptr;
        // If several slots play the same animation, the last of them is taken.
        for (BodyAnimState& o : slots) {
            if (o.flags != 0 && o.anim == anim) s = &o;
        }
    }
    if (s == nullptr || s->flags == 0 || s->anim == nullptr) {
        *dPos = bent::Vec3f(0, 0, 0);
        *dRot = bent::Quat4f(0, 0, 0, 1);
        return;
    }
    // Brings the slot's time up to this tick, in case no sync has run yet; otherwise it does
    // nothing.
    updateAnimClock(*s);
    const twig::BodyAnimResource* a = s->anim;
    float d = a->getDuration();
    float t1 = s->time;
    float t0 = t1 - dt * s->rate;
    // Held within the animation: at time 0.02 with dt 0.05 and rate 1 the step covers 0 to 0.02.
    t0 = t0 <= 0.0f ? 0.0f : (t0 < d ? t0 : d);
    const twig::BoneMarkerData* mm = resource->getMotionMarker();
    float a0[11], a1[11];
    twig::calcMarkerAttrs(mm, a, t0, a0, 0, 11);
    twig::calcMarkerAttrs(mm, a, t1, a1, 0, 11);
    float n = a0[0] * a0[0] + a0[1] * a0[1] + a0[2] * a0[2] + a0[3] * a0[3];
    bent::Quat4f inv(0, 0, 0, 1);
    // The inverse rotation is the conjugate over the squared length, so it is right for a sampled
    // rotation that is not quite of unit length. A zero rotation counts as the identity.
    if (n > 0.0f) inv = bent::Quat4f(-a0[0] / n, -a0[1] / n, -a0[2] / n, a0[3] / n);
    // Both results are relative to the motion marker's pose at t0, so a caller turns the movement
    // by the body's present heading before adding it.
    inv.transform(bent::Vec3f(a1[8] - a0[8], a1[9] - a0[9], a1[10] - a0[10]), dPos);
    *dRot = inv * bent::Quat4f(a1[0], a1[1], a1[2], a1[3]);
}

// --- collision ---

bool Body::collideBox(const bent::Mat4f& world, float scale, const bent::BoundingBox& box,
                      const bent::DualMat4f& boxFrame, bent::CollisionResult* out) const {
    for (int i = 0; i < resource->getBoneCount(); ++i) {
        // Attribute 11 is the radius of the bone's collision sphere; bones with a radius of 0 or
        // less take no part. scale changes the radius alone, while the centres get their scaling
        // from world.
        float r = bones[i].attrs[11] * scale;
        if (!(r > 0.0f)) continue;
        // The test runs in the box's own frame, where the box lies along the axes; the point and
        // the normal are turned back afterwards.
        bent::Vec3f c =
            boxFrame.inv.transformPoint(world.transformPoint(bones[i].world.getTranslation()));
        bent::Vec3f nearest;
        if (!box.overlapsSphere(c, r, &nearest)) continue;
        out->point = boxFrame.mat.transformPoint(nearest);
        bent::Vec3f centre((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                           (box.min.z + box.max.z) * 0.5f);
        bent::Vec3f nrm = boxFrame.mat.transformVector(
            bent::Vec3f(centre.x - c.x, centre.y - c.y, centre.z - c.z));
        // With both centres in one place there is no direction, and the normal stays zero instead
        // of being divided by a zero length.
        if (nrm.lengthSquared() != 0.0f) nrm.normalize();
        out->normal = nrm;
        out->time = 0.0f;
        out->depth = 0.0f;
        // The first bone in index order that touches ends the search, which need not be the
        // deepest contact.
        return true;
    }
    return false;
}

// The union of boxes around the bones' collision spheres, in the space of their world matrices,
// which already include the root. Without a sphere the box stays as default-constructed.
void Body::getCollisionExtents(bent::BoundingBox* out, float scale) const {
    *out = bent::BoundingBox();
    for (int i = 0; i < resource->getBoneCount(); ++i) {
        float r = bones[i].attrs[11] * scale;
        if (!(r > 0.0f)) continue;
        bent::Vec3f c = bones[i].world.getTranslation();
        out->setUnion(*out, bent::BoundingBox(bent::Vec3f(c.x - r, c.y - r, c.z - r),
                                              bent::Vec3f(c.x + r, c.y + r, c.z + r)));
    }
}

// Gives a box centred on the origin and the matrix that places it. The half size is scale times
// attribute 11: scale (1, 2, 1) with 0.5 gives (0.5, 1, 0.5). The scale is in the box and
// therefore not in the matrix.
void BoneMarker::calcShape(bent::BoundingBox* box, bent::Mat4f* m) const {
    bent::Vec3f h(attrs[4] * attrs[11], attrs[5] * attrs[11], attrs[6] * attrs[11]);
    *box = bent::BoundingBox(bent::Vec3f(-h.x, -h.y, -h.z), h);
    bent::Quat4f(attrs[0], attrs[1], attrs[2], attrs[3]).toMatrix4(m);
    m->m[3][0] += attrs[8];
    m->m[3][1] += attrs[9];
    m->m[3][2] += attrs[10];
}

void Body::setBoneScale(int bone, float s) {
    if (bone < 0 || bone >= resource->getBoneCount()) return;
    // Changes the resource's record too, so bodies made later start with the new scale; their
    // shareBind will not match copies holding the old one.
    const_cast<twig::BodyResource*>(resource)->getBone(bone)->setBindScale(s);
    if (ownBind_ == nullptr) {
        // Copy on write: the other bodies keep the values they were made with.
        int nb = resource->getBoneCount();
        ownBind_ = newArray<float>(nb * N);
        std::memcpy(ownBind_, bindAttrs_, sizeof(float) * size_t(nb * N));
        bindAttrs_ = ownBind_;
    }
    // Only the bind value changes. It shows at a later evaluation, and where the animation has a
    // curve for this scale the curve wins.
    for (int k = 4; k <= 6; ++k) ownBind_[bone * N + k] = s;
}

void Body::collapseBone(const char* name, bool collapse) {
    int i = resource->findBoneIndex(name);
    // Small but not 0: the matrix code treats a parent scale of 0 as 1, so children with scale
    // compensation would go uncorrected. Undoing it sets 1, whatever the scale was before.
    if (i >= 0) setBoneScale(i, collapse ? 0.01f : 1.0f);
}

// --- drawing ---

GameShader* Body::s_darkShader = nullptr;
alignas(32) uint8_t Body::s_darkShaderResource[twig::GameShaderResource::kSize];

namespace {

bool s_darkShaderMade = false;

// The renderer's record of a piece: a triangle-strip word, the piece's
// three primitive words, the skinned primitive, the mesh's vertex scale and
// a centre of interest.
// It lives in the arena, beside the data its self-relative words point to.
struct PieceRecord {
    uint8_t* bytes;

    void fill(const twig::BodyMeshPiece* piece, float vertexScale, const Renderable* drawable) {
        bent::storeBE32(bytes + 0x00, 5);
        bent::storeBE32(bytes + 0x04, piece->getPrimitiveWord0());
        setRel(0x08, piece->getDisplayList());
        bent::storeBE32(bytes + 0x0C, piece->getPrimitiveWord1());
        bent::storeBE32(bytes + 0x10, 1);
        setRel(0x14, piece->getSkin());
        for (int i = 0; i < 3; ++i) bent::storeBEF32(bytes + 0x18 + 4 * i, 0.0f);
        bent::storeBEF32(bytes + 0x24, vertexScale);
        // The last centre word is 0.4 of the bounds' x extent, so bounds 5 wide store 2. With no
        // drawable or empty bounds it is 0.
        float width = 0.0f;
        if (drawable != nullptr && !drawable->bounds.isEmpty())
            width = drawable->bounds.max.x - drawable->bounds.min.x;
        bent::storeBEF32(bytes + 0x28, 0.0f);
        bent::storeBEF32(bytes + 0x2C, 0.0f);
        bent::storeBEF32(bytes + 0x30, 0.4f * width);
    }
    void setRel(size_t at, const void* target) {
        // A null target is stored as the word 1 in place of a distance.
        if (target == nullptr)
            bent::storeBE32(bytes + at, 1);
        else
            bent::storeSelfRel(bytes + at, target);
    }
    rancid::RenderParams params() const {
        return rancid::RenderParams{rancid::RenderParams::FAST_SKIN,
                                    reinterpret_cast<const twig::MeshPrimitive*>(bytes)};
    }
};

void loadPalette(const Body& body, const twig::BodyMeshPiece* piece) {
    int n = piece->getPaletteSize();
    int nb = body.resource->getBoneCount();
    rancid::beginSkinMatrices(n);
    bent::Mat4f inv;
    for (int j = 0; j < n; ++j) {
        int idx = piece->getPaletteBone(j);
        if (idx < 0 || idx >= nb) {
            // Vertices name their matrix by palette position, so a bad entry still has to fill its
            // place; leaving it out would leave position j without a matrix.
            rancid::setSkinMatrix(j, bent::Mat4f::identity);
            continue;
        }
        body.bones[idx].data->getInverseBind(&inv);
        // The inverse bind takes a vertex from the bind pose into the bone's space and the world
        // matrix takes it from there to its present place. The world matrices must have been
        // synced with this bone in the level of detail.
        rancid::setSkinMatrix(j, inv, body.bones[idx].world);
    }
    rancid::endSkinMatrices();
}

bent::Color3f rgb(const bent::Color4f& c) { return bent::Color3f(c.r, c.g, c.b); }

// The body's colour overrides on one piece's shader while the piece draws:
// each override whose alpha is not 0 replaces the shader's colour, and the
// shader's own colours come back when the scope ends. A null shader (the
// dark pass) takes none.
class ColorOverrideScope {
public:
    ColorOverrideScope(GameShader* shader, const bent::Color4f& emissive,
                       const bent::Color4f& diffuse)
        : m_shader(shader),
          m_emissive(shader != nullptr && emissive.a != 0.0f),
          m_diffuse(shader != nullptr && diffuse.a != 0.0f) {
        // The setters hand back the colour they replace, which the destructor restores. The
        // override's alpha serves only as a switch and does not reach the shader. Ambient follows
        // the diffuse override, so the piece keeps one tint in unlit parts.
        if (m_emissive) m_oldEmissive = shader->setEmissiveColor(rgb(emissive));
        if (m_diffuse) {
            m_oldDiffuse = shader->setDiffuseColor(rgb(diffuse));
            m_oldAmbient = shader->setAmbientColor(rgb(diffuse));
        }
    }
    ~ColorOverrideScope() {
        if (m_emissive) m_shader->setEmissiveColor(m_oldEmissive);
        if (m_diffuse) {
            m_shader->setDiffuseColor(m_oldDiffuse);
            m_shader->setAmbientColor(m_oldAmbient);
        }
    }
    ColorOverrideScope(const ColorOverrideScope&) = delete;
    ColorOverrideScope& operator=(const ColorOverrideScope&) = delete;

private:
    GameShader* m_shader;
    bool m_emissive;
    bool m_diffuse;
    bent::Color3f m_oldEmissive, m_oldDiffuse, m_oldAmbient;
};

}  // namespace

void Body::renderSelf(Renderable* drawable, bool alphaPass, bool dark, float alpha, float lod) {
    // A body that is partly transparent as a whole belongs to the alpha pass alone, whatever its
    // materials are.
    if (alpha < 1.0f && !alphaPass) return;
    int count = resource->getLODCount();
    if (count <= 0) return;
    if (!(lod > 0.0f)) lod = 0.0f;
    if (lod > float(count - 1)) lod = float(count - 1);
    int level = static_cast<int>(std::floor(lod));
    float frac = lod - float(level);
    int requested = level;
    int current = lodLevel < 0 ? 0 : (lodLevel >= count ? count - 1 : lodLevel);
    // Going to a lower level number may need bones that were outside the level at the last sync.
    // The old level is drawn once more while the request is recorded and the bones marked: with
    // lodLevel 2 and lod 0.4 this call draws level 2, and after the next sync 0 and 1 can be
    // drawn.
    if (level < current) {
        level = current;
        frac = 0.0f;
    }
    // The dark pass leaves the level alone, so one body drawn in both kinds of pass changes it in
    // the normal one.
    if (requested != lodLevel && !dark) {
        lodLevel = requested;
        UpdateBonesLod();
    }
    if (frac <= 0.0f || level + 1 >= count) {
        renderSelfInternal(drawable, resource->getMesh(level), alphaPass, dark, alpha);
    } else if (frac < 0.5f) {
        renderSelfInternal(drawable, resource->getMesh(level), alphaPass, dark, alpha);
        renderSelfInternal(drawable, resource->getMesh(level + 1), alphaPass, dark,
                           alpha * 2.0f * frac);
    } else {
        renderSelfInternal(drawable, resource->getMesh(level + 1), alphaPass, dark, alpha);
        renderSelfInternal(drawable, resource->getMesh(level), alphaPass, dark,
                           alpha * (2.0f - 2.0f * frac));
    }
}

void Body::renderSelfInternal(Renderable* drawable, const twig::BodyMeshResource* mesh,
                              bool alphaPass, bool dark, float alpha) {
    if (alpha < 1.0f) {
        if (!alphaPass) return;
        if (hiQualAlpha && !dark) {
            renderSelfInternalHiQualAlpha(drawable, mesh, alphaPass, alpha);
            return;
        }
    }
    if (mesh == nullptr) return;
    if (dark && !s_darkShaderMade) initDarkShader();
    bool shadowFlag = drawable != nullptr && (drawable->renderPassMask & RENDER_PASS_GUARD_BAND);
    GameShader* last = nullptr;
    PieceRecord record{record_};
    int pieces = mesh->getPieceCount();
    // The dark pass uses a single shared shader and so needs no limit; the others have one shader
    // per piece and stop at the end of that array.
    for (int i = 0; i < pieces && (dark || i < shaderCount); ++i) {
        const twig::BodyMeshPiece* piece = mesh->getPiece(i);
        GameShader* shader = s_darkShader;
        if (!dark) {
            shader = &shaders[i];
            const twig::GameShaderResource* m =
                shaderOverrides[i] != nullptr ? shaderOverrides[i] : piece->getMaterial();
            shader->initialize(*m, drawable);
            shader->setGameAlpha(alpha);
            // Asked only after setGameAlpha. Each piece is drawn in the one pass that fits its
            // shader, so a mesh with both kinds of material is split between the opaque and the
            // alpha pass.
            if (shader->hasAlpha() != alphaPass) continue;
        }
        ColorOverrideScope overrides(dark ? nullptr : shader, overrideEmissive, overrideDiffuse);
        loadPalette(*this, piece);
        // The one record of the body is refilled for each piece, so a piece has to be drawn before
        // the next one is filled in.
        record.fill(piece, mesh->getVertexScale(), drawable);
        rancid::RenderParams params = record.params();
        if (dark) {
            // The shader is the same for all pieces, so its setup is done with the first one only.
            if (i == 0)
                shader->renderPrimitive(params, false);
            else
                shader->renderPrimitiveNoSetup(params, false);
            continue;
        }
        // A run of pieces with the same shader resource is set up once, and the followers are
        // drawn through the shader that did the setup. Pieces skipped above do not break the run.
        if (last == nullptr || shader->resource != last->resource) {
            shader->renderPrimitive(params, shadowFlag);
            last = shader;
        } else {
            last->renderPrimitiveNoSetup(params, shadowFlag);
        }
    }
}

void Body::renderSelfInternalHiQualAlpha(Renderable* drawable, const twig::BodyMeshResource* mesh,
                                         bool alphaPass, float alpha) {
    if (mesh == nullptr) return;
    PieceRecord record{record_};
    int pieces = mesh->getPieceCount();
    for (int i = 0; i < pieces && i < shaderCount; ++i) {
        const twig::BodyMeshPiece* piece = mesh->getPiece(i);
        GameShader* shader = &shaders[i];
        const twig::GameShaderResource* m =
            shaderOverrides[i] != nullptr ? shaderOverrides[i] : piece->getMaterial();
        shader->initialize(*m, drawable);
        shader->setGameAlpha(alpha);
        if (shader->hasAlpha() != alphaPass) continue;
        ColorOverrideScope overrides(shader, overrideEmissive, overrideDiffuse);
        loadPalette(*this, piece);
        record.fill(piece, mesh->getVertexScale(), drawable);
        rancid::RenderParams params = record.params();
        // Depth first, with nothing seen, then the colour over it.
        shader->setGameAlpha(0.0f);
        shader->validateReally();
        shader->pixelShader.alphaFunc = 0;
        shader->pixelShader.alphaRef = 0.0f;
        shader->pixelShader.flags |= rancid::PixelShader::FLAG_DEPTH_UPDATE;
        // Fills the depth buffer with the nearest surface of the piece. The second draw then shows
        // that surface alone, and the piece's own far side does not shine through.
        shader->renderPrimitive(params, false);
        shader->setGameAlpha(alpha);
        shader->renderPrimitive(params, false);
    }
}

void Body::setShaderOverride(int piece, twig::GameShaderResource* res) {
    if (piece < 0 || piece >= shaderCount) return;
    twig::GameShaderResource*& slot = shaderOverrides[piece];
    // The body owns its overrides and frees them with ::operator delete, so the resource must be a
    // block of that kind and the caller gives it up. Setting the same pointer again keeps it, and
    // null returns the piece to its own material.
    if (slot != res) ::operator delete(slot);
    slot = res;
}

void Body::resetShaderOverride() {
    for (int i = 0; i < shaderCount; ++i) {
        ::operator delete(shaderOverrides[i]);
        shaderOverrides[i] = nullptr;
    }
}

GameShader* Body::getShader(int piece) {
    return piece >= 0 && piece < shaderCount ? &shaders[piece] : nullptr;
}

const twig::GameShaderResource* Body::getShaderResource(int piece) const {
    return piece >= 0 && piece < shaderCount ? shaders[piece].resource : nullptr;
}

void Body::initDarkShader() {
    std::memset(s_darkShaderResource, 0, sizeof s_darkShaderResource);
    if (s_darkShader == nullptr) s_darkShader = new GameShader();
    GameShader& d = *s_darkShader;
    // The zeroed block stands in for a material; the look of the shader is then set by hand below.
    d.initialize(*reinterpret_cast<const twig::GameShaderResource*>(s_darkShaderResource), nullptr);
    if (!d.valid) d.validateReally();
    rancid::PixelShader& ps = d.pixelShader;
    ps.setTexture(0, nullptr, rancid::UV_TEX0, 0);
    ps.textureCount = 0;
    ps.stageCount = 1;
    // One stage that passes a constant colour through, with no texture and no light: pieces come
    // out in one flat colour, opaque black until setDarkShaderAlpha changes it.
    rancid::PixelShaderStage& st = ps.stages[0];
    st.colorArg1 = st.alphaArg1 = rancid::ARG_FACTOR;
    st.colorOp = st.alphaOp = rancid::OP_SELECT_ARG1;
    st.colorArg2 = st.alphaArg2 = rancid::ARG_ZERO;
    st.factorEnabled = 1.0f;
    st.factor = bent::Color4f(0, 0, 0, 1);
    ps.alphaFunc = 0;
    ps.blendMode = rancid::BLEND_OPAQUE;
    // Set after the edits above, so that the shader counts as up to date with the state written
    // here by hand.
    d.valid = 1;
    s_darkShaderMade = true;
}

// Writes a into the colour as well as the alpha. The shader is shared, so the value holds for
// every body's dark pass until the next call.
void Body::setDarkShaderAlpha(float a) {
    if (!s_darkShaderMade) initDarkShader();
    s_darkShader->pixelShader.stages[0].factor = bent::Color4f(a, a, a, a);
    s_darkShader->pixelShader.stages[0].factorEnabled = 1.0f;
}

// noSetup other than 0 relies on an earlier draw having set up the dark shader with no other
// shader in between.
void Body::renderDarkPrimitive(const rancid::RenderParams& params, int noSetup) {
    if (!s_darkShaderMade) initDarkShader();
    if (noSetup == 0)
        s_darkShader->renderPrimitive(params, false);
    else
        s_darkShader->renderPrimitiveNoSetup(params, false);
}

}  // namespace mud
