/*
 * Skins vertices of six big-endian s16 values, position then normal, and computes reflection
 * texture coordinates. beginSkinMatrices empties the matrix table and setSkinMatrix fills it;
 * SKNIt then copies each group's bone matrices and runs the one-bone, two-bone and accumulating
 * groups in that order. With SSE2 the kernels take four vertices at a time and leave the last zero
 * to three to the scalar forms; without it the scalar forms do everything. Load and store formats
 * are kept in s_gqr, from which the indexed reflection routine decodes its positions and normals.
 */
#include "elem/rancid/skinning/Skinning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "platform/os/OSCache.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The kernels compute in the vertices' integer units: a matrix row times an
// s16 value, plus the translation times 2^frac. Scaling by a power of two
// is exact, so this equals converting to floats (value / 2^frac), applying
// the matrix and converting back, bit for bit. Every form adds in the same
// order: ((x row0 + y row1) + z row2) + row3.
namespace rancid {

// Each entry is a 4 x 3 matrix for row vectors: elements 0 to 8 are the three axis rows, 9 to 11
// the translation.
float s_skinMatrix[kSkinMatrices][12];

namespace {

constexpr uint32_t kLockedCacheEnabled = 0x10000000u;
// Used for a bone whose index lies at or past the current matrix count, so its vertices stay where
// they are.
constexpr float kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// One more than the highest index set since beginSkinMatrices. Setting only entry 5 makes it 6,
// and entries 0 to 4 then count as present with whatever they held before, so the indices should
// be filled without gaps.
int s_skinMatrixCount = 0;
uint32_t s_gqr[8];

inline float load16(const uint8_t* p) { return static_cast<float>(bent::loadBES16(p)); }

inline float clampS16(float v) {
    v = v > -32768.0f ? v : -32768.0f;  // a NaN becomes -32768, as the vector form gives
    return v < 32767.0f ? v : 32767.0f;
}

// Clamping comes first because converting an out-of-range float to int is undefined. The
// conversion drops the fraction: 2.9 is stored as 2 and -2.9 as -2.
inline void store16(uint8_t* p, float v) {
    bent::storeBE16(p, static_cast<uint16_t>(static_cast<int>(clampS16(v))));
}

// With frac = 8 the factor is 256, so a translation of 1.5 becomes 384 integer units.
inline float fracScale(int frac) { return std::ldexp(1.0f, frac); }

// The transform of one vertex (six values in integer units) by m, whose
// translation t is already in integer units.
inline void transformOne(const float* m, const float* t, const float v[6], float o[6]) {
    for (int c = 0; c < 3; ++c) {
        o[c] = ((v[0] * m[c] + v[1] * m[3 + c]) + v[2] * m[6 + c]) + t[c];
        o[3 + c] = (v[3] * m[c] + v[4] * m[3 + c]) + v[5] * m[6 + c];
    }
}

inline void loadVertex(const uint8_t* p, float v[6]) {
    for (int k = 0; k < 6; ++k) v[k] = load16(p + 2 * k);
}

void copyEntry(float* dst, int bone) {
    const float* src = bone < s_skinMatrixCount ? s_skinMatrix[bone] : kIdentity;
    std::memcpy(dst, src, 12 * sizeof(float));
}

void store4x3(int n, const bent::Mat4f& m) {
    // The fourth column is dropped, so m is taken to be affine.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) s_skinMatrix[n][r * 3 + c] = m.m[r][c];
    // Taking the maximum lets matrices be set in any order without lowering the count.
    s_skinMatrixCount = std::max(s_skinMatrixCount, n + 1);
}

#if defined(__SSE2__)

inline __m128i swap16(__m128i x) {
    return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}

// Four vertices as six vectors (x, y, z, nx, ny, nz), lanes in vertex order
// 0, 2, 1, 3.
inline void load4(const uint8_t* p, __m128 s[6]) {
    __m128i a = swap16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    __m128i b = swap16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    __m128i c = swap16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
    // Pairing each 16-bit value with itself and shifting right by 16 with sign gives a
    // sign-extended 32-bit integer, which SSE2 has no single instruction for.
    __m128 v0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(a, a), 16));
    __m128 v1 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(a, a), 16));
    __m128 v2 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(b, b), 16));
    __m128 v3 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(b, b), 16));
    __m128 v4 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(c, c), 16));
    __m128 v5 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(c, c), 16));
    // Four vertices of six values fill six registers, so a vertex straddles register borders: v1
    // ends with x1 y1 and v2 begins with z1 nx1. Two rounds of shuffles sort them by component,
    // and the lane order 0, 2, 1, 3 falls out of the pairs chosen here. store4 and weights4 depend
    // on that order.
    __m128 t0 = _mm_shuffle_ps(v0, v3, _MM_SHUFFLE(1, 0, 1, 0));  // x0 y0 x2 y2
    __m128 t1 = _mm_shuffle_ps(v1, v4, _MM_SHUFFLE(3, 2, 3, 2));  // x1 y1 x3 y3
    __m128 t2 = _mm_shuffle_ps(v0, v3, _MM_SHUFFLE(3, 2, 3, 2));  // z0 nx0 z2 nx2
    __m128 t3 = _mm_shuffle_ps(v2, v5, _MM_SHUFFLE(1, 0, 1, 0));  // z1 nx1 z3 nx3
    __m128 t4 = _mm_shuffle_ps(v1, v4, _MM_SHUFFLE(1, 0, 1, 0));  // ny0 nz0 ny2 nz2
    __m128 t5 = _mm_shuffle_ps(v2, v5, _MM_SHUFFLE(3, 2, 3, 2));  // ny1 nz1 ny3 nz3
    s[0] = _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(2, 0, 2, 0));
    s[1] = _mm_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 1, 3, 1));
    s[2] = _mm_shuffle_ps(t2, t3, _MM_SHUFFLE(2, 0, 2, 0));
    s[3] = _mm_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 1, 3, 1));
    s[4] = _mm_shuffle_ps(t4, t5, _MM_SHUFFLE(2, 0, 2, 0));
    s[5] = _mm_shuffle_ps(t4, t5, _MM_SHUFFLE(3, 1, 3, 1));
}

inline void store4(uint8_t* p, const __m128 s[6]) {
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    __m128 c[6];
    // The operand order matters: _mm_max_ps returns its second operand when the first is a NaN, so
    // a NaN turns into -32768 just as in clampS16.
    for (int k = 0; k < 6; ++k) c[k] = _mm_min_ps(_mm_max_ps(s[k], lo), hi);
    __m128 t0 = _mm_unpacklo_ps(c[0], c[1]);  // x0 y0 x2 y2
    __m128 t1 = _mm_unpackhi_ps(c[0], c[1]);  // x1 y1 x3 y3
    __m128 t2 = _mm_unpacklo_ps(c[2], c[3]);  // z0 nx0 z2 nx2
    __m128 t3 = _mm_unpackhi_ps(c[2], c[3]);  // z1 nx1 z3 nx3
    __m128 t4 = _mm_unpacklo_ps(c[4], c[5]);  // ny0 nz0 ny2 nz2
    __m128 t5 = _mm_unpackhi_ps(c[4], c[5]);  // ny1 nz1 ny3 nz3
    // The truncating conversion matches the cast in store16; a rounding one would make the result
    // depend on whether a vertex falls in a block of four or in the tail.
    __m128i v0 = _mm_cvttps_epi32(_mm_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)));
    __m128i v1 = _mm_cvttps_epi32(_mm_shuffle_ps(t4, t1, _MM_SHUFFLE(1, 0, 1, 0)));
    __m128i v2 = _mm_cvttps_epi32(_mm_shuffle_ps(t3, t5, _MM_SHUFFLE(1, 0, 1, 0)));
    __m128i v3 = _mm_cvttps_epi32(_mm_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2)));
    __m128i v4 = _mm_cvttps_epi32(_mm_shuffle_ps(t4, t1, _MM_SHUFFLE(3, 2, 3, 2)));
    __m128i v5 = _mm_cvttps_epi32(_mm_shuffle_ps(t3, t5, _MM_SHUFFLE(3, 2, 3, 2)));
    // The values are already within the s16 range, so the saturating pack changes nothing and only
    // narrows them.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), swap16(_mm_packs_epi32(v0, v1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), swap16(_mm_packs_epi32(v2, v3)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), swap16(_mm_packs_epi32(v4, v5)));
}

// A matrix with each element repeated in all four lanes, so that one multiplication serves four
// vertices.
struct VecMatrix {
    __m128 r[3][3];  // [row][column] broadcast
    __m128 t[3];     // translation in integer units
};

inline void loadMatrix(const float* m, float scale, VecMatrix* v) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) v->r[r][c] = _mm_set1_ps(m[r * 3 + c]);
    for (int c = 0; c < 3; ++c) v->t[c] = _mm_set1_ps(m[9 + c] * scale);
}

// Mirrors transformOne step by step. Float addition is not associative, so regrouping the sums in
// one of the two would make a vertex's last bit depend on its place in the group.
inline void transform4(const VecMatrix& m, const __m128 s[6], __m128 o[6]) {
    for (int c = 0; c < 3; ++c) {
        o[c] = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(s[0], m.r[0][c]), _mm_mul_ps(s[1], m.r[1][c])),
                       _mm_mul_ps(s[2], m.r[2][c])),
            m.t[c]);
        o[3 + c] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(s[3], m.r[0][c]), _mm_mul_ps(s[4], m.r[1][c])),
                              _mm_mul_ps(s[5], m.r[2][c]));
    }
}

// Weights of four vertices in the lanes' order, / 256.
inline __m128 weights4(const uint8_t* w, int stride) {
    const __m128 k = _mm_set1_ps(1.0f / 256.0f);
    return _mm_mul_ps(_mm_setr_ps(static_cast<float>(w[0]), static_cast<float>(w[2 * stride]),
                                  static_cast<float>(w[stride]), static_cast<float>(w[3 * stride])),
                      k);
}

#endif

}  // namespace

// Only the count is reset. The old entries remain in memory, but copyEntry uses the identity for a
// bone until its index is covered again.
void beginSkinMatrices(int) { s_skinMatrixCount = 0; }
void endSkinMatrices() {}

// An index outside the table returns false and leaves both table and count untouched.
bool setSkinMatrix(int n, const bent::Mat4f& m) {
    if (n < 0 || n >= kSkinMatrices) return false;
    store4x3(n, m);
    return true;
}

// Row vectors are transformed by a first and then by b.
bool setSkinMatrix(int n, const bent::Mat4f& a, const bent::Mat4f& b) {
    return setSkinMatrix(n, a * b);
}

bool setSkinMatrixMirrored(int n, const bent::Mat4f& a, const bent::Mat4f& b) {
    if (n < 0 || n >= kSkinMatrices) return false;
    bent::Mat4f m = a * b;
    // Negating the elements that mix x with another axis equals mirroring in x before and after
    // the matrix: a translation of (5, 2, 0) becomes (-5, 2, 0), while m[0][0] is negated twice
    // and so keeps its sign. The fourth column needs no change because store4x3 drops it.
    m.m[0][1] = -m.m[0][1];
    m.m[0][2] = -m.m[0][2];
    m.m[1][0] = -m.m[1][0];
    m.m[2][0] = -m.m[2][0];
    m.m[3][0] = -m.m[3][0];
    store4x3(n, m);
    return true;
}

int getSkinMatrixCount() { return s_skinMatrixCount; }

// Source and destination may be the same buffer, as each vertex is read completely before it is
// written. A count of zero writes nothing, which the vector form relies on when it has no tail.
void skinScalar1(const float* m, const void* in, void* out, int count, int frac) {
    const float s = fracScale(frac);
    const float t[3] = {m[9] * s, m[10] * s, m[11] * s};
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (int i = 0; i < count; ++i, src += 12, dst += 12) {
        float v[6], o[6];
        loadVertex(src, v);
        transformOne(m, t, v, o);
        for (int k = 0; k < 6; ++k) store16(dst + 2 * k, o[k]);
    }
}

void skinScalar2(const float* a, const float* b, const uint8_t* weights, const void* in, void* out,
                 int count, int frac) {
    const float s = fracScale(frac);
    const float ta[3] = {a[9] * s, a[10] * s, a[11] * s};
    const float tb[3] = {b[9] * s, b[10] * s, b[11] * s};
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (int i = 0; i < count; ++i, src += 12, dst += 12) {
        float v[6], oa[6], ob[6];
        loadVertex(src, v);
        transformOne(a, ta, v, oa);
        transformOne(b, tb, v, ob);
        // Each vertex has two weight bytes in units of 1/256, and they are not normalized, so a
        // pair should add up to 256. With 192 and 64, transformed values of 100 and 200 blend to
        // 75 + 50 = 125.
        float w0 = weights[2 * i] * (1.0f / 256.0f), w1 = weights[2 * i + 1] * (1.0f / 256.0f);
        for (int k = 0; k < 6; ++k) store16(dst + 2 * k, w0 * oa[k] + w1 * ob[k]);
    }
}

// Adds one bone's weighted share to vertices picked by index, so the output must have been cleared
// before the first group. Positions in the source run in sequence; only the destination is
// indexed.
void skinScalarAcc(const float* m, int count, const void* in, void* outBase, const uint8_t* indices,
                   const uint8_t* weights, int frac, uint32_t outVertexCount) {
    const float s = fracScale(frac);
    const float t[3] = {m[9] * s, m[10] * s, m[11] * s};
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* base = static_cast<uint8_t*>(outBase);
    for (int i = 0; i < count; ++i, src += 12) {
        uint32_t index = bent::loadBE16(indices + 2 * i);
        // A contribution whose index is past the output is skipped, while its source vertex and
        // weight are still stepped over.
        if (index >= outVertexCount) continue;
        float v[6], o[6];
        loadVertex(src, v);
        transformOne(m, t, v, o);
        float w = weights[i] * (1.0f / 256.0f);
        uint8_t* dst = base + 12 * index;
        // The running sum is kept as s16 in the output, so it is truncated and clamped after each
        // contribution. Two shares of 10.6 give 10 and then 20, not 21, which is why the order of
        // contributions matters.
        for (int k = 0; k < 6; ++k) store16(dst + 2 * k, load16(dst + 2 * k) + w * o[k]);
    }
}

#if defined(__SSE2__)

void SKN1Vecs16Norms16(const float* m, const void* in, void* out, int count, int frac) {
    VecMatrix vm;
    loadMatrix(m, fracScale(frac), &vm);
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    int i = 0;
    // A whole block is loaded before any of it is stored, so skinning in place works here too.
    for (; i + 4 <= count; i += 4, src += 48, dst += 48) {
        __m128 s[6], o[6];
        load4(src, s);
        transform4(vm, s, o);
        store4(dst, o);
    }
    // After the loop src and dst already point at the tail, so only the count has to be reduced.
    skinScalar1(m, src, dst, count - i, frac);
}

void SKN2Vecs16Norms16NoTouch(const float* a, const float* b, const uint8_t* weights,
                              const void* in, void* out, int count, int frac) {
    float scale = fracScale(frac);
    VecMatrix va, vb;
    loadMatrix(a, scale, &va);
    loadMatrix(b, scale, &vb);
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    int i = 0;
    for (; i + 4 <= count; i += 4, src += 48, dst += 48) {
        __m128 s[6], oa[6], ob[6], o[6];
        load4(src, s);
        transform4(va, s, oa);
        transform4(vb, s, ob);
        // The pairs are interleaved, so the second bone's weights start one byte later.
        __m128 w0 = weights4(weights + 2 * i, 2), w1 = weights4(weights + 2 * i + 1, 2);
        for (int k = 0; k < 6; ++k) o[k] = _mm_add_ps(_mm_mul_ps(w0, oa[k]), _mm_mul_ps(w1, ob[k]));
        store4(dst, o);
    }
    // The weights pointer was not advanced in the loop, unlike src and dst, so the tail needs its
    // offset of two bytes per vertex done.
    skinScalar2(a, b, weights + 2 * i, src, dst, count - i, frac);
}

void SKNAccVecs16Norms16Iu16(const float* m, int count, const void* in, void* outBase,
                             const uint8_t* indices, const uint8_t* weights, int frac,
                             uint32_t outVertexCount) {
    VecMatrix vm;
    loadMatrix(m, fracScale(frac), &vm);
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* base = static_cast<uint8_t*>(outBase);
    // The lane in which load4 put each vertex: vertex 1 is in lane 2 and vertex 2 in lane 1.
    static constexpr int kLane[4] = {0, 2, 1, 3};
    int i = 0;
    for (; i + 4 <= count; i += 4, src += 48) {
        __m128 s[6], o[6];
        load4(src, s);
        transform4(vm, s, o);
        __m128 w = weights4(weights + i, 1);
        // _mm_store_ps needs a 16-byte aligned address. The products leave the registers here
        // because the four output vertices can lie anywhere, so the additions are done one by one.
        alignas(16) float c[6][4];
        for (int k = 0; k < 6; ++k) _mm_store_ps(c[k], _mm_mul_ps(w, o[k]));
        // In vertex order: two contributions may go to one output vertex.
        for (int v = 0; v < 4; ++v) {
            uint32_t index = bent::loadBE16(indices + 2 * (i + v));
            if (index >= outVertexCount) continue;
            uint8_t* dst = base + 12 * index;
            for (int k = 0; k < 6; ++k) store16(dst + 2 * k, load16(dst + 2 * k) + c[k][kLane[v]]);
        }
    }
    skinScalarAcc(m, count - i, src, outBase, indices + 2 * i, weights + i, frac, outVertexCount);
}

#else

// Without SSE2 the three kernels keep the same signatures and forward to the scalar forms, so
// callers need not know which build they are in.
void SKN1Vecs16Norms16(const float* m, const void* in, void* out, int count, int frac) {
    skinScalar1(m, in, out, count, frac);
}
void SKN2Vecs16Norms16NoTouch(const float* a, const float* b, const uint8_t* weights,
                              const void* in, void* out, int count, int frac) {
    skinScalar2(a, b, weights, in, out, count, frac);
}
void SKNAccVecs16Norms16Iu16(const float* m, int count, const void* in, void* outBase,
                             const uint8_t* indices, const uint8_t* weights, int frac,
                             uint32_t outVertexCount) {
    skinScalarAcc(m, count, in, outBase, indices, weights, frac, outVertexCount);
}

#endif

void SKNInit() {
    // If the locked cache is already on, it is left alone, since invalidating its range would
    // throw away what it holds.
    if ((PPCMfhid2() & kLockedCacheEnabled) == 0) {
        DCInvalidateRange(LCGetBase(), LC_SIZE);
        LCEnable();
    }
    // Unsigned bytes with scale 8, which loadQuant would read as value / 256: the unit of the
    // skinning weights.
    GQRSetup6(8, 4, 8, 4);
}

// The matrix argument is ignored: copyEntry reads s_skinMatrix itself. The group lists are written
// to, as each group receives its own copy of its bone matrices.
void SKNIt(const float (*)[12], SkinHeader* h) {
    int frac = h->fracBits;
    // Signed 16-bit values with the job's fraction bits, for loading and storing alike. This
    // replaces whatever format GQR 7 had before.
    GQRSetup7(static_cast<uint32_t>(frac), 7, static_cast<uint32_t>(frac), 7);
    for (int i = 0; i < h->count1; ++i) {
        SkinGroup1& g = h->list1[i];
        copyEntry(g.matrix, g.bone);
        SKN1Vecs16Norms16(g.matrix, static_cast<const uint8_t*>(g.source) + g.offset,
                          static_cast<uint8_t*>(g.destination) + g.offset, g.count, frac);
    }
    for (int i = 0; i < h->count2; ++i) {
        SkinGroup2& g = h->list2[i];
        copyEntry(g.matrixA, g.boneA);
        copyEntry(g.matrixB, g.boneB);
        SKN2Vecs16Norms16NoTouch(g.matrixA, g.matrixB, g.weights,
                                 static_cast<const uint8_t*>(g.source) + g.offset,
                                 static_cast<uint8_t*>(g.destination) + g.offset, g.count, frac);
    }
    // Without accumulating groups nothing is cleared or written back, even if accBytes is not
    // zero.
    if (h->countAcc == 0) return;
    // Exactly the accumulated vertices: the one- and two-bone output before
    // them stays.
    if (h->accBytes != 0) std::memset(h->accOutput, 0, h->accBytes);
    for (int i = 0; i < h->countAcc; ++i) {
        SkinGroupAcc& g = h->listAcc[i];
        copyEntry(g.matrix, g.bone);
        SKNAccVecs16Norms16Iu16(g.matrix, g.count, g.source, g.outBase, g.indices, g.weights, frac,
                                h->outVertexCount);
    }
    // Writes the finished sums from the data cache back to main memory. It has to come after the
    // last group, since each group modifies the same range again.
    DCStoreRange(h->accOutput, h->accBytes);
}

// Works on whole 32-byte blocks: the address is rounded down and so is the length. Address 0x1010
// with 100 bytes clears 96 bytes from 0x1000, including 16 before the address, and a length under
// 32 clears nothing.
void SKNBzero32B(void* address, unsigned bytes) {
    uintptr_t first = reinterpret_cast<uintptr_t>(address) & ~uintptr_t(31);
    std::memset(reinterpret_cast<void*>(first), 0, (bytes / 32) * 32);
}

// Here the length is rounded up, so 33 bytes clear 64, and the destination needs room for the full
// last block. The address is used as given.
void SKNLCBzero(void* destination, unsigned bytes) {
    std::memset(destination, 0, ((bytes + 31) / 32) * 32);
}

namespace {
// Load scale, load type, store scale and store type, one byte each from the top: (8, 4, 8, 4)
// packs to 0x08040804. The arguments are not masked, so each must fit its field.
inline uint32_t packGQR(uint32_t ls, uint32_t lt, uint32_t ss, uint32_t st) {
    return (ls << 24) | (lt << 16) | (ss << 8) | st;
}
}  // namespace

void GQRSetup0(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { s_gqr[0] = packGQR(a, b, c, d); }
void GQRSetup1(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { s_gqr[1] = packGQR(a, b, c, d); }
void GQRSetup2(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { s_gqr[2] = packGQR(a, b, c, d); }
void GQRSetup3(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { s_gqr[3] = packGQR(a, b, c, d); }
void GQRSetup4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { s_gqr[4] = packGQR(a, b, c, d); }
void GQRSetup5(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { s_gqr[5] = packGQR(a, b, c, d); }
void GQRSetup6(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { s_gqr[6] = packGQR(a, b, c, d); }
void GQRSetup7(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { s_gqr[7] = packGQR(a, b, c, d); }
// The index wraps, so 8 reads register 0 again.
uint32_t getGQR(int n) { return s_gqr[n & 7]; }

namespace {

// A quantised load through a GQR's load half.
float loadQuant(uint32_t gqr, const uint8_t* p) {
    int scale = static_cast<int>((gqr >> 24) & 0x3F);
    float v;
    switch ((gqr >> 16) & 7) {
        case 4:
            v = p[0];
            break;
        case 5:
            v = static_cast<float>(bent::loadBE16(p));
            break;
        case 6:
            v = static_cast<int8_t>(p[0]);
            break;
        case 7:
            v = static_cast<int16_t>(bent::loadBE16(p));
            break;
        default:
            return bent::loadBEF32(p);
    }
    return std::ldexp(v, -scale);
}

// The cases must agree with loadQuant, because the caller uses this size to step from one
// component to the next.
int quantSize(uint32_t gqr) {
    switch ((gqr >> 16) & 7) {
        case 4:
        case 6:
            return 1;
        case 5:
        case 7:
            return 2;
        default:
            return 4;
    }
}

// Mirrors d at the plane with normal n, then takes the first two coordinates after rotation by r,
// leaving out its translation. The vector d = (0, 0, -1) with n = (0, 0, 1) gives k = -2 and v =
// (0, 0, 1). The normal must have unit length, or the result is not a true reflection.
void reflectOut(const bent::Vec3f& d, const bent::Vec3f& n, const bent::Mat4f& r, uint8_t* out) {
    float k = 2.0f * bent::dot(d, n);
    bent::Vec3f v = d - k * n;
    float s = v.x * r.m[0][0] + v.y * r.m[1][0] + v.z * r.m[2][0];
    float t = v.x * r.m[0][1] + v.y * r.m[1][1] + v.z * r.m[2][1];
    bent::storeBEF32(out, s);
    bent::storeBEF32(out + 4, t);
}

bent::Vec3f unit(const bent::Vec3f& v) {
    float l2 = v.lengthSquared();
    return l2 > 0.0f ? v * (1.0f / std::sqrt(l2)) : bent::Vec3f();
}

}  // namespace

// Reads big-endian floats, the position at byte 0 and the normal at byte 12 of each stride. The
// normal is used as stored, so it must already be of unit length, and eye must be in the same
// space as the vertices.
void asmCalcReflectionVectorPairs(const float* eye, const void* vertices, int stride, void* out,
                                  int count, const bent::Mat4f& r) {
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    uint8_t* o = static_cast<uint8_t*>(out);
    bent::Vec3f e(eye[0], eye[1], eye[2]);
    for (int i = 0; i < count; ++i, v += stride, o += 8) {
        bent::Vec3f p(bent::loadBEF32(v), bent::loadBEF32(v + 4), bent::loadBEF32(v + 8));
        bent::Vec3f n(bent::loadBEF32(v + 12), bent::loadBEF32(v + 16), bent::loadBEF32(v + 20));
        reflectOut(unit(p - e), n, r, o);
    }
}

// Takes the 12-byte vertices that the skinning kernels write. Normals are renormalized because
// blending and truncation change their length; frac therefore matters only for the position, which
// has to be in the units of eye.
void asmCalcReflectionVectorPairs16(const float* eye, const void* vertices, void* out, int count,
                                    const bent::Mat4f& r, int frac) {
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    uint8_t* o = static_cast<uint8_t*>(out);
    const float s = std::ldexp(1.0f, -frac);
    bent::Vec3f e(eye[0], eye[1], eye[2]);
    for (int i = 0; i < count; ++i, v += 12, o += 8) {
        bent::Vec3f p(load16(v) * s, load16(v + 2) * s, load16(v + 4) * s);
        bent::Vec3f n(load16(v + 6) * s, load16(v + 8) * s, load16(v + 10) * s);
        reflectOut(unit(p - e), unit(n), r, o);
    }
}

void asmCalcReflectionVectorPairsDP(const float* eye, const void* entries, const void* positions,
                                    const void* normals, void* out, int count, const bent::Mat4f& r,
                                    int componentSize, uint32_t positionCount,
                                    uint32_t normalCount) {
    const uint8_t* en = static_cast<const uint8_t*>(entries);
    const uint8_t* pos = static_cast<const uint8_t*>(positions);
    const uint8_t* nrm = static_cast<const uint8_t*>(normals);
    uint8_t* o = static_cast<uint8_t*>(out);
    // Positions are decoded in the format of GQR 6 and normals in that of GQR 7, so both must be
    // set for these arrays before the call. SKNInit and SKNIt store other formats in them.
    // componentSize has to match the position type, whereas the normal's size is derived from its
    // register.
    uint32_t gp = s_gqr[6], gn = s_gqr[7];
    int nSize = quantSize(gn);
    bent::Vec3f e(eye[0], eye[1], eye[2]);
    for (int i = 0; i < count; ++i, en += 10, o += 8) {
        // Each entry is 10 bytes, of which only the position index and the normal index at the
        // front are used.
        uint32_t pi = bent::loadBE16(en), ni = bent::loadBE16(en + 2);
        float st[2] = {0.0f, 0.0f};
        // An entry with an index out of range still writes (0, 0), so the outputs stay in step
        // with the entries.
        if (pi < positionCount && ni < normalCount) {
            const uint8_t* pp = pos + pi * 3u * static_cast<uint32_t>(componentSize);
            const uint8_t* np = nrm + ni * 3u * static_cast<uint32_t>(nSize);
            bent::Vec3f p(loadQuant(gp, pp), loadQuant(gp, pp + componentSize),
                          loadQuant(gp, pp + 2 * componentSize));
            bent::Vec3f n(loadQuant(gn, np), loadQuant(gn, np + nSize),
                          loadQuant(gn, np + 2 * nSize));
            bent::Vec3f d = p - e;
            bent::Vec3f v0 = d - 2.0f * bent::dot(d, n) * n;
            bent::Vec3f v;
            r.transformVector(v0, &v);
            // Unlike the other two routines, this one normalizes after r is applied, so neither
            // the distance to the eye nor a uniform scale in r affects the result. A zero vector
            // keeps the preset (0, 0).
            float l2 = v.lengthSquared();
            if (l2 > 0.0f) {
                float k = 1.0f / std::sqrt(l2);
                st[0] = v.x * k;
                st[1] = v.y * k;
            }
        }
        bent::storeBEF32(o, st[0]);
        bent::storeBEF32(o + 4, st[1]);
    }
}

}  // namespace rancid
