#include <cstring>

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXGeometry.h"
#include "platform/os/BigEndian.h"

// Vertex descriptors, attribute formats and arrays, and the assembly of
// primitives from the vertex byte stream. Immediate-mode calls write their
// values big-endian into the stream exactly as display lists carry them, so
// both paths decode the same bytes.
namespace gx {

namespace {

// Matrix indices 9, position 12, normal/binormal/tangent 36, colours 8,
// coordinates 64.
constexpr uint32_t kMaxVertexBytes = 160;

enum StepKind : uint8_t { kDirect, kIndex8, kIndex16 };

struct Step;
using Reader = void (*)(const Step& s, const uint8_t* src, VertexIn& in);

struct Step {
    uint8_t attr;
    uint8_t kind;
    uint8_t cnt, type;
    uint8_t size;  // bytes in the vertex
    float scale;
    const uint8_t* base;  // indexed: null reads nothing (the default stays)
    uint32_t stride;
    Reader read;
};

// Transformed vertices by their bytes, for indexed meshes whose vertices
// repeat. Valid while the arrays and state cannot change: one GXBegin/GXEnd
// or one display list.
constexpr int kCacheEntries = 256;
constexpr uint32_t kMaxCachedBytes = 32;

struct CacheEntry {
    uint32_t stamp;
    uint32_t fmt;
    uint8_t key[kMaxCachedBytes];
    VertexOut out;
};

struct VertexCache {
    uint32_t stamp = 1;  // entries of older stamps are empty
    CacheEntry entries[kCacheEntries];
};

VertexCache s_cache;

// The last few direct vertices of the primitive being drawn, by their
// bytes: a quad batch sends each shared corner again within a few vertices.
constexpr int kRecent = 4;

struct RecentVertex {
    uint32_t size;  // 0: empty, or found only by its index (tag)
    uint32_t tag;   // index + 1 in the caller's vertices during one indexed call; 0: none
    int lane;       // >= 0: out is still to come from that lane of the batch
    uint8_t key[kMaxVertexBytes];
    VertexOut out;
};

struct RecentVertices {
    RecentVertex entries[kRecent];
    int next = 0;
    void clear() {
        for (RecentVertex& e : entries) e.size = e.tag = 0, e.lane = -1;
        next = 0;
    }
};

RecentVertices s_recent;

constexpr int kStash = 8;

// The usual immediate layout, decoded without asking each step: all direct,
// an f32 position (x, y, z), then optionally an f32 normal, an RGBA8 colour 0
// and f32 (s, t) pairs for TEX0, TEX1, ... in that order.
struct PlainLayout {
    bool on;
    bool nrm, clr0;
    int texCount;
};

struct Primitive {
    bool active = false;
    uint32_t type = 0, fmt = 0;
    uint32_t numVerts = 0, received = 0;
    uint32_t vsize = 0;
    // Immediate vertices are written into a ring and go on a few at a time,
    // once their bytes have settled in memory: complete ones are head and
    // the stashed - 1 after it; cur is being filled.
    uint8_t stash[kStash][kMaxVertexBytes];
    int head = 0, stashed = 0, cur = 0;
    uint32_t fill = 0;
    Step steps[GX_VA_TEX7 + 1];
    int numSteps = 0;
    bool cached = false;
    bool known = false;  // a primitive type that draws
    PlainLayout plain = {false, false, false, 0};
    bool repeats = false;
    uint32_t repeatTries = 0, repeatHits = 0;
    // Attributes the descriptor leaves out keep these values.
    VertexIn in;
    // Of the immediate-mode vertex bytes since GXBegin, for the frame hash.
    uint64_t digest = kDigestSeed;
    bool digestPending = false;
    VertexOut slot[4];
};

Primitive s_prim;

using host::loadBE16;
using host::loadBE32;

inline uint32_t compBytes(uint32_t type) {
    switch (type) {
        case GX_U8:
        case GX_S8:
            return 1;
        case GX_U16:
        case GX_S16:
            return 2;
        default:
            return 4;
    }
}

inline float readComp(const uint8_t* p, uint32_t type, float scale) {
    switch (type) {
        case GX_U8:
            return p[0] * scale;
        case GX_S8:
            return static_cast<int8_t>(p[0]) * scale;
        case GX_U16:
            return loadBE16(p) * scale;
        case GX_S16:
            return static_cast<int16_t>(loadBE16(p)) * scale;
        default: {
            uint32_t u = loadBE32(p);
            float f;
            std::memcpy(&f, &u, 4);
            return f;
        }
    }
}

inline uint32_t colorBytes(uint32_t type) {
    switch (type) {
        case GX_RGB565:
        case GX_RGBA4:
            return 2;
        case GX_RGB8:
        case GX_RGBA6:
            return 3;
        default:
            return 4;
    }
}

inline uint8_t expand4(uint32_t v) { return static_cast<uint8_t>(v << 4 | v); }
inline uint8_t expand5(uint32_t v) { return static_cast<uint8_t>(v << 3 | v >> 2); }
inline uint8_t expand6(uint32_t v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

inline void readColor(const uint8_t* p, uint32_t type, uint8_t c[4]) {
    switch (type) {
        case GX_RGB565: {
            uint32_t v = loadBE16(p);
            c[0] = expand5(v >> 11);
            c[1] = expand6((v >> 5) & 63);
            c[2] = expand5(v & 31);
            c[3] = 255;
            break;
        }
        case GX_RGB8:
            c[0] = p[0], c[1] = p[1], c[2] = p[2], c[3] = 255;
            break;
        case GX_RGBX8:
            c[0] = p[0], c[1] = p[1], c[2] = p[2], c[3] = 255;
            break;
        case GX_RGBA4: {
            uint32_t v = loadBE16(p);
            c[0] = expand4(v >> 12);
            c[1] = expand4((v >> 8) & 15);
            c[2] = expand4((v >> 4) & 15);
            c[3] = expand4(v & 15);
            break;
        }
        case GX_RGBA6: {
            uint32_t v = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
            c[0] = expand6(v >> 18);
            c[1] = expand6((v >> 12) & 63);
            c[2] = expand6((v >> 6) & 63);
            c[3] = expand6(v & 63);
            break;
        }
        default:
            c[0] = p[0], c[1] = p[1], c[2] = p[2], c[3] = p[3];
            break;
    }
}

inline uint32_t compCount(uint32_t attr, uint32_t cnt) {
    if (attr == GX_VA_POS) return cnt == GX_POS_XY ? 2 : 3;
    if (attr == GX_VA_NRM) return cnt == GX_NRM_XYZ ? 3 : 9;
    return cnt == GX_TEX_S ? 1 : 2;
}

// Bytes the attribute's data takes where it is stored (vertex or array).
inline uint32_t dataBytes(uint32_t attr, const AttrFmt& f) {
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) return colorBytes(f.type);
    return compCount(attr, f.cnt) * compBytes(f.type);
}

inline void readVec(const uint8_t* p, const Step& s, int n, float* out) {
    switch (s.type) {
        case GX_F32:
            for (int i = 0; i < n; ++i) out[i] = readComp(p + 4 * i, GX_F32, 1.0f);
            break;
        case GX_S16:
            for (int i = 0; i < n; ++i) out[i] = readComp(p + 2 * i, GX_S16, s.scale);
            break;
        default: {
            uint32_t b = compBytes(s.type);
            for (int i = 0; i < n; ++i) out[i] = readComp(p + i * b, s.type, s.scale);
            break;
        }
    }
}

// Where indexed data sits; null when no array is set.
inline const uint8_t* element(const Step& s, uint32_t index) {
    return s.base ? s.base + static_cast<size_t>(index) * s.stride : nullptr;
}

inline void readAttr(const Step& s, const uint8_t* src, VertexIn& in) {
    switch (s.attr) {
        case GX_VA_POS: {
            if (!src) break;
            readVec(src, s, s.cnt == GX_POS_XY ? 2 : 3, in.pos);
            break;
        }
        case GX_VA_NRM: {
            if (!src) break;
            readVec(src, s, 3, in.nrm);
            if (s.cnt != GX_NRM_XYZ) {
                uint32_t b = compBytes(s.type);
                readVec(src + 3 * b, s, 3, in.binrm);
                readVec(src + 6 * b, s, 3, in.tangent);
            }
            break;
        }
        case GX_VA_CLR0:
        case GX_VA_CLR1:
            if (src) readColor(src, s.type, in.color[s.attr - GX_VA_CLR0]);
            break;
        default: {
            if (!src) break;
            int t = s.attr - GX_VA_TEX0;
            readVec(src, s, s.cnt == GX_TEX_S ? 1 : 2, in.tex[t]);
            break;
        }
    }
}

inline float beF32(const uint8_t* p) {
    uint32_t u = loadBE32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Readers for the common formats, and the general one.
void readPosF32(const Step&, const uint8_t* p, VertexIn& in) {
    in.pos[0] = beF32(p), in.pos[1] = beF32(p + 4), in.pos[2] = beF32(p + 8);
}
void readNrmF32(const Step&, const uint8_t* p, VertexIn& in) {
    in.nrm[0] = beF32(p), in.nrm[1] = beF32(p + 4), in.nrm[2] = beF32(p + 8);
}
void readTexF32(const Step& s, const uint8_t* p, VertexIn& in) {
    float* t = in.tex[s.attr - GX_VA_TEX0];
    t[0] = beF32(p), t[1] = beF32(p + 4);
}
void readClrRGBA8(const Step& s, const uint8_t* p, VertexIn& in) {
    std::memcpy(in.color[s.attr - GX_VA_CLR0], p, 4);
}
void readAny(const Step& s, const uint8_t* p, VertexIn& in) { readAttr(s, p, in); }

Reader chooseReader(uint32_t attr, const AttrFmt& f) {
    if (f.type == GX_F32 && attr == GX_VA_POS && f.cnt == GX_POS_XYZ) return readPosF32;
    if (f.type == GX_F32 && attr == GX_VA_NRM && f.cnt == GX_NRM_XYZ) return readNrmF32;
    if (f.type == GX_F32 && attr >= GX_VA_TEX0 && f.cnt == GX_TEX_ST) return readTexF32;
    if (f.type == GX_RGBA8 && (attr == GX_VA_CLR0 || attr == GX_VA_CLR1)) return readClrRGBA8;
    return readAny;
}

PlainLayout plainLayout(const Step* steps, int numSteps) {
    PlainLayout l = {false, false, false, 0};
    int i = 0;
    auto direct = [&](uint32_t attr, uint32_t type, uint32_t cnt) {
        if (i >= numSteps) return false;
        const Step& s = steps[i];
        if (s.attr != attr || s.kind != kDirect || s.type != type || s.cnt != cnt) return false;
        ++i;
        return true;
    };
    if (!direct(GX_VA_POS, GX_F32, GX_POS_XYZ)) return l;
    l.nrm = direct(GX_VA_NRM, GX_F32, GX_NRM_XYZ);
    l.clr0 = direct(GX_VA_CLR0, GX_RGBA8, GX_CLR_RGBA);
    while (direct(GX_VA_TEX0 + l.texCount, GX_F32, GX_TEX_ST)) ++l.texCount;
    l.on = i == numSteps;
    return l;
}

void decodePlain(const PlainLayout& l, const uint8_t* p, VertexIn& in) {
    in.pos[0] = beF32(p), in.pos[1] = beF32(p + 4), in.pos[2] = beF32(p + 8);
    p += 12;
    if (l.nrm) {
        in.nrm[0] = beF32(p), in.nrm[1] = beF32(p + 4), in.nrm[2] = beF32(p + 8);
        p += 12;
    }
    if (l.clr0) {
        std::memcpy(in.color[0], p, 4);
        p += 4;
    }
    for (int t = 0; t < l.texCount; ++t, p += 8)
        in.tex[t][0] = beF32(p), in.tex[t][1] = beF32(p + 4);
}

void decodeVertex(const uint8_t* p, VertexIn& in) {
    const Primitive& pr = s_prim;
    if (pr.plain.on) {
        decodePlain(pr.plain, p, in);
        return;
    }
    for (int i = 0; i < pr.numSteps; ++i) {
        const Step& s = pr.steps[i];
        if (s.attr <= GX_VA_TEX7MTXIDX) {
            if (s.attr == GX_VA_PNMTXIDX)
                in.pnMtx = *p;
            else
                in.texMtx[s.attr - 1] = *p;
            p += 1;
            continue;
        }
        if (s.kind == kDirect) {
            s.read(s, p, in);
            p += s.size;
            continue;
        }
        bool nbt3 = s.attr == GX_VA_NRM && s.cnt == GX_NRM_NBT3;
        int n = nbt3 ? 3 : 1;
        uint32_t idx[3];
        for (int k = 0; k < n; ++k) {
            idx[k] = s.kind == kIndex8 ? p[0] : loadBE16(p);
            p += s.kind == kIndex8 ? 1 : 2;
        }
        if (!s.base) continue;
        if (!nbt3) {
            s.read(s, element(s, idx[0]), in);
            continue;
        }
        // Normal, binormal and tangent each by their own index.
        uint32_t b = compBytes(s.type);
        readVec(element(s, idx[0]), s, 3, in.nrm);
        readVec(element(s, idx[1]) + 3 * b, s, 3, in.binrm);
        readVec(element(s, idx[2]) + 6 * b, s, 3, in.tangent);
    }
}

// Equal bytes, for the short keys of cached vertices.
inline bool sameBytes(const uint8_t* a, const uint8_t* b, uint32_t n) {
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    if (i == n) return true;
    if (n >= 8) {
        uint64_t x, y;
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        return x == y;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

inline uint32_t keyHash(const uint8_t* p, uint32_t n) {
    uint32_t h = 2166136261u;
    for (uint32_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h ^ h >> 15;
}

// Decodes and transforms one indexed vertex into out, or takes it from the
// cache.
void processVertex(const uint8_t* data, VertexOut& out) {
    Primitive& pr = s_prim;
    if (pr.cached) {
        CacheEntry& e = s_cache.entries[keyHash(data, pr.vsize) % kCacheEntries];
        if (e.stamp == s_cache.stamp && e.fmt == pr.fmt && sameBytes(e.key, data, pr.vsize)) {
            out = e.out;
            return;
        }
        decodeVertex(data, pr.in);
        transformVertex(pr.in, out);
        e.stamp = s_cache.stamp;
        e.fmt = pr.fmt;
        std::memcpy(e.key, data, pr.vsize);
        e.out = out;
        return;
    }
    decodeVertex(data, pr.in);
    transformVertex(pr.in, out);
}

// Where vertex i of the primitive is kept; null for an unknown type.
VertexOut* slotFor(uint32_t i) {
    Primitive& pr = s_prim;
    VertexOut* v = pr.slot;
    switch (pr.type) {
        case GX_TRIANGLES:
        case GX_TRIANGLESTRIP:
            return &v[i % 3];
        case GX_QUADS:
            return &v[i % 4];
        case GX_TRIANGLEFAN:
            return i == 0 ? &v[0] : &v[1 + (i - 1) % 2];
        case GX_LINES:
        case GX_LINESTRIP:
            return &v[i % 2];
        case GX_POINTS:
            return &v[0];
        default:
            return nullptr;
    }
}

// What vertex i completes, once it sits in its slot.
void drawAfter(uint32_t i) {
    Primitive& pr = s_prim;
    const VertexOut* v = pr.slot;
    switch (pr.type) {
        case GX_TRIANGLES:
            if (i % 3 == 2) drawTriangle(v[0], v[1], v[2]);
            break;
        case GX_QUADS:
            if (i % 4 == 3) {
                drawTriangle(v[0], v[1], v[2]);
                drawTriangle(v[0], v[2], v[3]);
            }
            break;
        case GX_TRIANGLESTRIP:
            // Every other triangle swaps its first two vertices so the whole
            // strip keeps the first triangle's winding.
            if (i >= 2) {
                const VertexOut& a = v[(i - 2) % 3];
                const VertexOut& b = v[(i - 1) % 3];
                const VertexOut& cur = v[i % 3];
                if (i % 2 == 0)
                    drawTriangle(a, b, cur);
                else
                    drawTriangle(b, a, cur);
            }
            break;
        case GX_TRIANGLEFAN:
            if (i >= 2) drawTriangle(v[0], v[1 + (i - 2) % 2], v[1 + (i - 1) % 2]);
            break;
        case GX_LINES:
            if (i % 2 == 1) drawLine(v[0], v[1]);
            break;
        case GX_LINESTRIP:
            if (i >= 1) drawLine(v[(i - 1) % 2], v[i % 2]);
            break;
        case GX_POINTS:
            drawPoint(v[0]);
            break;
        default:
            break;
    }
}

// Vertices of the primitive in arrival order, each either a lane still to
// be transformed or a finished copy (a repeat of a vertex seen before).
constexpr int kBatchRecords = 16;

struct BatchRecord {
    uint32_t index;  // in the primitive
    int lane;        // -1: ready[] holds it
};

struct VertexBatch {
    int lanes = 0;
    int records = 0;
    VertexIn in[kLanes];
    VertexOut out[kLanes];
    RecentVertex* recent[kLanes];  // where a lane's result is kept for repeats
    BatchRecord rec[kBatchRecords];
    VertexOut ready[kBatchRecords];
};

VertexBatch s_batch;

void drawBatch();

// Decodes a vertex into the next lane.
int addLane(const uint8_t* data, RecentVertex* keep) {
    VertexBatch& b = s_batch;
    // Each lane holds the primitive's defaults where the descriptor leaves
    // attributes out, and decoding writes every other one.
    int lane = b.lanes++;
    decodeVertex(data, b.in[lane]);
    b.recent[lane] = keep;
    return lane;
}

// Queues a vertex as a record of the batch. With repeats looked for, find
// gives the recent entry with the same vertex (or null): a hit takes its
// lane or its finished vertex; a miss takes the next entry, keyed by the
// vertex's bytes, or with keyBytes 0 by tag alone.
template <typename Find>
void queueRecord(const uint8_t* data, uint32_t i, uint32_t keyBytes, uint32_t tag, Find find) {
    Primitive& pr = s_prim;
    VertexBatch& b = s_batch;
    BatchRecord& r = b.rec[b.records];
    r.index = i;
    if (!pr.repeats) {
        r.lane = addLane(data, nullptr);
    } else if (const RecentVertex* hit = find(s_recent)) {
        ++pr.repeatHits;
        r.lane = hit->lane;
        if (r.lane < 0) b.ready[b.records] = hit->out;
    } else {
        // A list that repeats nothing early on is not kept.
        if (++pr.repeatTries == 64 && pr.repeatHits == 0) pr.repeats = false;
        RecentVertices& rc = s_recent;
        RecentVertex& e = rc.entries[rc.next];
        rc.next = (rc.next + 1) % kRecent;
        e.size = keyBytes;
        e.tag = tag;
        if (keyBytes != 0) std::memcpy(e.key, data, keyBytes);
        e.lane = addLane(data, &e);
        r.lane = e.lane;
    }
    ++b.records;
    g_verticesWaiting = 1;
    // A recent entry is rewritten only by a miss, and at most kLanes misses
    // wait: no entry a waiting lane fills is taken over before it is filled.
    if (b.lanes == kLanes || b.records == kBatchRecords) drawBatch();
}

void queueVertex(const uint8_t* data, uint32_t i) {
    const uint32_t size = s_prim.vsize;
    queueRecord(data, i, size, 0, [data, size](const RecentVertices& rc) -> const RecentVertex* {
        // Decoding depends only on the bytes (attributes left out keep the
        // primitive's defaults), so equal bytes give an equal vertex. Most
        // misses differ in the first word or two: test those inline.
        uint64_t head = 0;
        if (size >= 8) std::memcpy(&head, data, 8);
        for (const RecentVertex& e : rc.entries) {
            uint64_t eh;
            std::memcpy(&eh, e.key, 8);
            if (e.size == size && (size < 8 || eh == head) && sameBytes(e.key, data, size))
                return &e;
        }
        return nullptr;
    });
}

// As queueVertex, for a vertex of an indexed call: within the call equal
// indices are equal bytes, so a repeat is found by its index alone.
void queueIndexedVertex(const uint8_t* data, uint32_t i, uint32_t tag) {
    queueRecord(data, i, 0, tag, [tag](const RecentVertices& rc) -> const RecentVertex* {
        for (const RecentVertex& e : rc.entries)
            if (e.tag == tag) return &e;
        return nullptr;
    });
}

void assemble(const uint8_t* data) {
    Primitive& pr = s_prim;
    uint32_t i = pr.received++;
    if (i >= pr.numVerts) return;
    if (!pr.cached) {
        if (pr.known) queueVertex(data, i);
        return;
    }
    // Each vertex is transformed once, into the slot its primitive keeps it in.
    VertexOut* v = slotFor(i);
    if (!v) return;
    processVertex(data, *v);
    drawAfter(i);
}

void completeVertex(const uint8_t* data) {
    Primitive& pr = s_prim;
    pr.digest = foldVertexDigest(pr.digest, data, pr.vsize);
    pr.digestPending = true;
    assemble(data);
}

// Sends the stashed vertices on, in order.
void processStash() {
    Primitive& pr = s_prim;
    const int n = pr.stashed;
    pr.stashed = 0;
    for (int k = 0; k < n; ++k) {
        completeVertex(pr.stash[pr.head]);
        pr.head = (pr.head + 1) % kStash;
    }
    pr.cur = pr.head;
}

// The vertex being filled is complete: it waits in the ring. Out of line,
// as is put, so that the immediate calls' usual path saves no registers.
__attribute__((noinline)) void completeVertex() {
    Primitive& pr = s_prim;
    pr.fill = 0;
    pr.cur = (pr.cur + 1) % kStash;
    g_verticesWaiting = 1;
    if (++pr.stashed == kStash - 1) processStash();
}

__attribute__((noinline)) void put(const uint8_t* data, uint32_t n) {
    Primitive& pr = s_prim;
    if (!pr.active || pr.vsize == 0) return;
    if (pr.fill + n <= pr.vsize) {
        std::memcpy(pr.stash[pr.cur] + pr.fill, data, n);
        pr.fill += n;
        if (pr.fill == pr.vsize) completeVertex();
        return;
    }
    while (n > 0) {
        uint32_t take = pr.vsize - pr.fill;
        if (take > n) take = n;
        std::memcpy(pr.stash[pr.cur] + pr.fill, data, take);
        pr.fill += take;
        data += take;
        n -= take;
        if (pr.fill == pr.vsize) completeVertex();
    }
}

// The immediate calls store their value straight into the vertex being
// filled when it fits, as whole big-endian words; otherwise through put.
template <uint32_t N>
inline void putFast(const uint8_t (&b)[N]) {
    Primitive& pr = s_prim;
    if (pr.active && pr.fill + N <= pr.vsize) {
        std::memcpy(pr.stash[pr.cur] + pr.fill, b, N);
        pr.fill += N;
        if (pr.fill == pr.vsize) completeVertex();
        return;
    }
    put(b, N);
}

inline void storeWordBE(uint8_t* p, uint32_t u) {
    u = __builtin_bswap32(u);
    std::memcpy(p, &u, 4);
}

inline void put8(uint8_t v) {
    const uint8_t b[1] = {v};
    putFast(b);
}
inline void put16(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    putFast(b);
}
template <int N>
inline void putF(const float (&f)[N]) {
    Primitive& pr = s_prim;
    uint32_t u[N];
    std::memcpy(u, f, sizeof u);
    if (pr.active && pr.fill + 4 * N <= pr.vsize) {
        // Word stores straight into the vertex: no bytes pass through a
        // temporary that a wider load would then have to wait for.
        uint8_t* d = pr.stash[pr.cur] + pr.fill;
        for (int i = 0; i < N; ++i) storeWordBE(d + 4 * i, u[i]);
        pr.fill += 4 * N;
        if (pr.fill == pr.vsize) completeVertex();
        return;
    }
    uint8_t b[4 * N];
    for (int i = 0; i < N; ++i) storeWordBE(b + 4 * i, u[i]);
    put(b, 4 * N);
}
template <int N>
inline void put16s(const uint16_t (&v)[N]) {
    uint8_t b[2 * N];
    for (int i = 0; i < N; ++i) {
        uint16_t u = __builtin_bswap16(v[i]);
        std::memcpy(b + 2 * i, &u, 2);
    }
    putFast(b);
}
template <int N>
inline void put8s(const uint8_t (&v)[N]) {
    putFast(v);
}

}  // namespace

int g_verticesWaiting = 0;

namespace {

void drawBatch() {
    VertexBatch& b = s_batch;
    if (b.lanes > 0) transformVertices(b.in, b.lanes, b.out);
    for (int l = 0; l < b.lanes; ++l)
        if (b.recent[l]) {
            b.recent[l]->out = b.out[l];
            b.recent[l]->lane = -1;
        }
    const int n = b.records;
    b.lanes = b.records = 0;
    Primitive& pr = s_prim;
    if (pr.type == GX_TRIANGLES && n > 0) {
        // The common case without the general steps, and without copying a
        // vertex whose triangle completes within the batch.
        VertexOut* v = pr.slot;
        const VertexOut* corner[3] = {&v[0], &v[1], &v[2]};
        for (int k = 0; k < n; ++k) {
            const BatchRecord& r = b.rec[k];
            corner[r.index % 3] = r.lane >= 0 ? &b.out[r.lane] : &b.ready[k];
            if (r.index % 3 == 2) {
                drawTriangle(*corner[0], *corner[1], *corner[2]);
                corner[0] = &v[0], corner[1] = &v[1], corner[2] = &v[2];
            }
        }
        // The corners of a triangle still open wait in their slots.
        for (int j = 0; j < 3; ++j)
            if (corner[j] != &v[j]) std::memcpy(&v[j], corner[j], sizeof(VertexOut));
        return;
    }
    for (int k = 0; k < n; ++k) {
        const BatchRecord& r = b.rec[k];
        const VertexOut* src = r.lane >= 0 ? &b.out[r.lane] : &b.ready[k];
        std::memcpy(slotFor(r.index), src, sizeof(VertexOut));
        drawAfter(r.index);
    }
}

bool s_drawing = false;

}  // namespace

void drawWaitingVertices() {
    // A call made while triangles go out (a test's sink) draws nothing more.
    if (s_drawing) return;
    s_drawing = true;
    processStash();
    drawBatch();
    g_verticesWaiting = 0;
    s_drawing = false;
}

uint32_t vertexSize(uint32_t fmt) {
    const GeometryState& g = geo();
    uint32_t size = 0;
    for (uint32_t a = 0; a <= GX_VA_TEX7; ++a) {
        uint32_t t = g.desc[a];
        if (t == GX_NONE) continue;
        if (a <= GX_VA_TEX7MTXIDX) {
            size += 1;
            continue;
        }
        const AttrFmt& f = g.fmt[fmt][a];
        if (t == GX_DIRECT) {
            size += dataBytes(a, f);
        } else {
            uint32_t n = (a == GX_VA_NRM && f.cnt == GX_NRM_NBT3) ? 3 : 1;
            size += n * (t == GX_INDEX8 ? 1 : 2);
        }
    }
    return size;
}

void beginPrimitive(uint32_t type, uint32_t fmt, uint32_t numVerts) {
    flushVertices();
    Primitive& pr = s_prim;
    const GeometryState& g = geo();
    pr.active = true;
    pr.type = type;
    pr.known = type == GX_TRIANGLES || type == GX_QUADS || type == GX_TRIANGLESTRIP ||
               type == GX_TRIANGLEFAN || type == GX_LINES || type == GX_LINESTRIP ||
               type == GX_POINTS;
    pr.fmt = fmt & 7;
    pr.numVerts = numVerts;
    pr.received = 0;
    pr.fill = 0;
    pr.numSteps = 0;
    for (uint32_t a = 0; a <= GX_VA_TEX7; ++a) {
        uint32_t t = g.desc[a];
        if (t == GX_NONE) continue;
        const AttrFmt& f = g.fmt[pr.fmt][a];
        Step& s = pr.steps[pr.numSteps++];
        s.attr = static_cast<uint8_t>(a);
        s.kind = t == GX_DIRECT ? kDirect : t == GX_INDEX8 ? kIndex8 : kIndex16;
        s.cnt = f.cnt;
        s.type = f.type;
        s.scale = f.scale;
        s.size = static_cast<uint8_t>(a <= GX_VA_TEX7MTXIDX ? 1 : dataBytes(a, f));
        s.base = g.arrayBase[a];
        s.stride = g.arrayStride[a];
        s.read = chooseReader(a, f);
    }
    pr.plain = plainLayout(pr.steps, pr.numSteps);
    VertexIn& in = pr.in;
    in.pnMtx = static_cast<uint8_t>(g.currentPosMtx);
    for (int i = 0; i < 8; ++i) {
        in.hasTexMtx[i] = g.desc[GX_VA_TEX0MTXIDX + i] != GX_NONE;
        in.texMtx[i] = GX_IDENTITY;
    }
    for (int k = 0; k < 3; ++k) in.pos[k] = in.binrm[k] = in.tangent[k] = 0.0f;
    in.nrm[0] = in.nrm[1] = 0.0f, in.nrm[2] = 1.0f;
    std::memset(in.color, 255, sizeof in.color);
    for (int t = 0; t < 8; ++t) in.tex[t][0] = in.tex[t][1] = 0.0f;
    for (VertexIn& lane : s_batch.in) lane = in;
    pr.vsize = vertexSize(pr.fmt);
    // Only indexed positions make repeats likely enough to look them up.
    pr.cached = g.desc[GX_VA_POS] >= GX_INDEX8 && pr.vsize <= kMaxCachedBytes;
    s_recent.clear();
    // Lists of separate triangles or lines share corners by repeating them.
    pr.repeats = type == GX_TRIANGLES || type == GX_LINES;
    pr.repeatTries = pr.repeatHits = 0;
}

namespace {

// Immediate-mode vertex data reaches the frame hash once per primitive.
void flushDigest() {
    flushVertices();
    Primitive& pr = s_prim;
    // A vertex left incomplete counts too.
    if (pr.active && pr.fill > 0) {
        pr.digest = foldVertexDigest(pr.digest, pr.stash[pr.cur], pr.fill);
        pr.digestPending = true;
        pr.fill = 0;
    }
    if (pr.digestPending) hashData(&pr.digest, sizeof pr.digest);
    pr.digest = kDigestSeed;
    pr.digestPending = false;
}

}  // namespace

void invalidateVertexCache() {
    flushVertices();
    s_recent.clear();
    if (++s_cache.stamp == 0) {
        for (CacheEntry& e : s_cache.entries) e.stamp = 0;
        s_cache.stamp = 1;
    }
}

void vertexBytes(const uint8_t* data, uint32_t bytes) {
    // Display lists: the list's bytes are hashed once by the caller.
    Primitive& pr = s_prim;
    if (!pr.active || pr.vsize == 0) return;
    for (uint32_t off = 0; off + pr.vsize <= bytes; off += pr.vsize) assemble(data + off);
    flushVertices();
}

void endPrimitive() {
    flushVertices();
    s_prim.active = false;
}

}  // namespace gx

using namespace gx;

void GXClearVtxDesc() {
    logCallNoArgs("GXClearVtxDesc");
    GeometryState& g = geo();
    std::memset(g.desc, GX_NONE, sizeof g.desc);
    g.desc[GX_VA_POS] = GX_DIRECT;
}

void GXSetVtxDesc(GXAttr attr, GXAttrType type) {
    logCall("GXSetVtxDesc", {attr, type});
    if (attr == GX_VA_NBT) attr = GX_VA_NRM;
    if (attr <= GX_VA_TEX7 && type <= GX_INDEX16) {
        // Matrix indices are always direct bytes.
        if (attr <= GX_VA_TEX7MTXIDX && type != GX_NONE) type = GX_DIRECT;
        geo().desc[attr] = static_cast<uint8_t>(type);
    }
}

void GXSetVtxDescv(const GXVtxDescList* list) {
    int n = 0;
    while (list[n].attr != GX_VA_NULL) ++n;
    logCall("GXSetVtxDescv", {static_cast<uint32_t>(n)});
    hashData(list, sizeof(GXVtxDescList) * n);
    for (int i = 0; i < n; ++i) {
        GXAttr attr = list[i].attr == GX_VA_NBT ? GX_VA_NRM : list[i].attr;
        GXAttrType type = list[i].type;
        if (attr <= GX_VA_TEX7 && type <= GX_INDEX16) {
            if (attr <= GX_VA_TEX7MTXIDX && type != GX_NONE) type = GX_DIRECT;
            geo().desc[attr] = static_cast<uint8_t>(type);
        }
    }
}

void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac) {
    logCall("GXSetVtxAttrFmt", {fmt, attr, cnt, type, frac});
    if (attr == GX_VA_NBT) attr = GX_VA_NRM;
    if (fmt >= GX_MAX_VTXFMT || attr < GX_VA_POS || attr > GX_VA_TEX7) return;
    AttrFmt& f = geo().fmt[fmt][attr];
    f.cnt = static_cast<uint8_t>(cnt);
    f.type = static_cast<uint8_t>(type);
    f.frac = frac & 31;
    if (attr == GX_VA_NRM) {
        // Normals have a fixed point: 6 fraction bits in 8-bit, 14 in 16-bit.
        f.scale = compBytes(type) == 1 ? 1.0f / 64 : compBytes(type) == 2 ? 1.0f / 16384 : 1.0f;
    } else {
        f.scale = 1.0f / static_cast<float>(1u << f.frac);
    }
}

void GXSetArray(GXAttr attr, const void* base, uint8_t stride) {
    logCall("GXSetArray", {attr, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base)), stride});
    if (attr == GX_VA_NBT) attr = GX_VA_NRM;
    if (attr < GX_VA_POS || attr > GX_VA_TEX7) return;
    geo().arrayBase[attr] = static_cast<const uint8_t*>(base);
    geo().arrayStride[attr] = stride;
}

void GXInvalidateVtxCache() {
    logCallNoArgs("GXInvalidateVtxCache");
    invalidateVertexCache();
}

void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t numVerts) {
    flushDigest();
    logCall("GXBegin", {type, fmt, numVerts});
    invalidateVertexCache();
    beginPrimitive(type, fmt, numVerts);
}

void GXEnd() {
    flushDigest();
    logCallNoArgs("GXEnd");
    endPrimitive();
}

void GXMatrixIndex1u8(uint8_t index) { put8(index); }

void GXPosition3f32(float x, float y, float z) {
    float v[3] = {x, y, z};
    putF(v);
}
void GXPosition2f32(float x, float y) {
    float v[2] = {x, y};
    putF(v);
}
void GXPosition3s16(int16_t x, int16_t y, int16_t z) {
    uint16_t v[3] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z)};
    put16s(v);
}
void GXPosition2s16(int16_t x, int16_t y) {
    uint16_t v[2] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    put16s(v);
}
void GXPosition3u16(uint16_t x, uint16_t y, uint16_t z) {
    uint16_t v[3] = {x, y, z};
    put16s(v);
}
void GXPosition3s8(int8_t x, int8_t y, int8_t z) {
    uint8_t v[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z)};
    put8s(v);
}
void GXPosition1x16(uint16_t index) { put16(index); }
void GXPosition1x8(uint8_t index) { put8(index); }

void GXNormal3f32(float x, float y, float z) {
    float v[3] = {x, y, z};
    putF(v);
}
void GXNormal3s16(int16_t x, int16_t y, int16_t z) {
    uint16_t v[3] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z)};
    put16s(v);
}
void GXNormal3s8(int8_t x, int8_t y, int8_t z) {
    uint8_t v[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(z)};
    put8s(v);
}
void GXNormal1x16(uint16_t index) { put16(index); }
void GXNormal1x8(uint8_t index) { put8(index); }

void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t v[4] = {r, g, b, a};
    put8s(v);
}
void GXColor3u8(uint8_t r, uint8_t g, uint8_t b) {
    uint8_t v[3] = {r, g, b};
    put8s(v);
}
void GXColor1u32(uint32_t rgba) {
    uint8_t v[4] = {static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                    static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
    put8s(v);
}
void GXColor1x16(uint16_t index) { put16(index); }
void GXColor1x8(uint8_t index) { put8(index); }

void GXTexCoord2f32(float s, float t) {
    float v[2] = {s, t};
    putF(v);
}
void GXTexCoord2s16(int16_t s, int16_t t) {
    uint16_t v[2] = {static_cast<uint16_t>(s), static_cast<uint16_t>(t)};
    put16s(v);
}
void GXTexCoord2u16(uint16_t s, uint16_t t) {
    uint16_t v[2] = {s, t};
    put16s(v);
}
void GXTexCoord2s8(int8_t s, int8_t t) {
    uint8_t v[2] = {static_cast<uint8_t>(s), static_cast<uint8_t>(t)};
    put8s(v);
}
void GXTexCoord1x16(uint16_t index) { put16(index); }
void GXTexCoord1x8(uint8_t index) { put8(index); }

void GXVertexBytesIndexed(const void* vertices, uint32_t stride, const void* indices,
                          uint32_t count) {
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    const uint8_t* idx = static_cast<const uint8_t*>(indices);
    Primitive& pr = s_prim;
    if (!pr.active || pr.vsize == 0) return;
    auto at = [&](uint32_t k) {
        return v + static_cast<size_t>(stride) * ((idx[2 * k] << 8) | idx[2 * k + 1]);
    };
    if (pr.fill != 0 || pr.cached || !pr.known || stride < pr.vsize) {
        for (uint32_t k = 0; k < count; ++k) GXVertexBytes(at(k), pr.vsize);
        return;
    }
    processStash();
    // Tags name this call's vertices only: the caller may change its
    // vertices between calls.
    for (RecentVertex& e : s_recent.entries) e.tag = 0;
    uint64_t h = pr.digest;
    for (uint32_t k = 0; k < count; ++k) h = foldVertexDigest(h, at(k), pr.vsize);
    pr.digest = h;
    pr.digestPending |= count > 0;
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* p = at(k);
        uint32_t i = pr.received++;
        if (i < pr.numVerts) queueIndexedVertex(p, i, ((idx[2 * k] << 8) | idx[2 * k + 1]) + 1u);
    }
    for (RecentVertex& e : s_recent.entries) e.tag = 0;
}

void GXVertexBytes(const void* data, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    Primitive& pr = s_prim;
    if (!pr.active || pr.vsize == 0) return;
    // Whole vertices go straight from the caller's bytes, after those
    // already waiting.
    if (pr.fill == 0) {
        processStash();
        for (; bytes >= pr.vsize; p += pr.vsize, bytes -= pr.vsize) completeVertex(p);
    }
    if (bytes > 0) put(p, bytes);
}
