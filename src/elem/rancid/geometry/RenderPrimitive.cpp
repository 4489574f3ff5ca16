/*
 * Issues the GX draw for a primitive in one of three ways: skinned on the CPU and then drawn from
 * a display list, drawn from a prebuilt list, or streamed vertex by vertex. Each way first sets
 * the local vertex offset and the clip mode, then the vertex format, and only then sends geometry,
 * because the format setup may replace arrays, coordinates or the list itself. Skinning fills
 * static group lists, passes them to the installed kernel as one job and draws from the kernel's
 * output. Plain draws add their vertices to profile counter 0 and skinned draws to counter 1.
 */
#include "elem/rancid/geometry/RenderPrimitive.h"

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Vec4f.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/GeometryBuffer.h"
#include "elem/rancid/geometry/ReflectionVectors.h"
#include "elem/rancid/geometry/VertexFormats.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "elem/resdata/GameCubeDisplayList.h"
#include "elem/resdata/SkHeader.h"
#include "platform/gx/GX.h"

namespace rancid_internals {

namespace {

// While this is null, renderPrimFastSkinning returns before it reserves anything.
SkinKernel s_skinKernel = nullptr;
// Working lists refilled for each mesh. The job points into them, so the kernel may not keep those
// pointers after it returns.
SkinOneBone s_sk1List[kMaxSkinGroups];
SkinTwoBone s_sk2List[kMaxSkinGroups];
SkinAcc s_skAccList[kMaxSkinGroups];

uint32_t round32(uint32_t n) { return (n + 31) & ~31u; }

// Loads the primitive's offset and scale, then refreshes what depends on them; the order matters,
// since the refresh has to see the new values.
void localOffset(const twig::MeshPrimitive* p) {
    rancid::setVertexOffsetScale(bent::Vec4f(p->getLocalOffset(0), p->getLocalOffset(1),
                                             p->getLocalOffset(2), p->getLocalOffset(3)));
    updateAnythingThatUsesLocalVertexOffset();
}

}  // namespace

void setSkinKernel(SkinKernel kernel) { s_skinKernel = kernel; }

void renderPrimFastSkinning(const twig::SkHeader* h) {
    uint32_t c1 = h->getOneBoneCount(), c2 = h->getTwoBoneCount(), ca = h->getAccCount();
    // Counts past the lists are refused at load; a record that slipped
    // through is not drawn rather than drawn from stale memory.
    if (s_skinKernel == nullptr || c1 > kMaxSkinGroups || c2 > kMaxSkinGroups ||
        ca > kMaxSkinGroups)
        return;
    uint32_t count = h->getVertexCount();
    // An even count, then whole 32-byte units: 5 vertices become 6, or 72 bytes at 12 each,
    // rounded to 96. Reflection coordinates add 48 rounded to 64, so they start at byte 96 of a
    // 160-byte block.
    uint32_t n = (count + 1) & ~1u;
    // Only modes 1 and 2 apply to skinned meshes; in any other mode the stored second coordinates
    // are used.
    bool reflect = g_calcReflectionVector == 1 || g_calcReflectionVector == 2;
    uint32_t posBytes = round32(n * twig::SkHeader::kSkinVertexBytes);
    uint8_t* out = static_cast<uint8_t*>(
        getOutBuffer(static_cast<int>(posBytes + (reflect ? round32(n * 8) : 0))));
    if (out == nullptr) return;

    const uint8_t* srcData = h->getSourceVertices();
    for (uint32_t g = 0; g < c1; ++g) {
        twig::SkHeader::OneBone r = h->oneBone(g);
        const uint8_t* s = r.source();
        // The output lies at the same distance from out as the source from srcData, so vertices
        // keep their numbers and the display list's indices stay valid.
        s_sk1List[g] = {s, out + (s - srcData), static_cast<uint16_t>(r.bone()),
                        static_cast<uint16_t>(r.count())};
    }
    for (uint32_t g = 0; g < c2; ++g) {
        twig::SkHeader::TwoBone r = h->twoBone(g);
        const uint8_t* s = r.source();
        s_sk2List[g] = {s,
                        r.weights(),
                        out + (s - srcData),
                        static_cast<uint16_t>(r.boneA()),
                        static_cast<uint16_t>(r.boneB()),
                        static_cast<uint16_t>(r.count())};
    }
    for (uint32_t g = 0; g < ca; ++g) {
        twig::SkHeader::Acc r = h->acc(g);
        // Accumulated groups get the start of the output instead, because their index list says
        // which vertex each entry adds to.
        s_skAccList[g] = {r.source(),
                          r.indices(),
                          out,
                          r.weights(),
                          static_cast<uint16_t>(r.bone()),
                          static_cast<uint16_t>(r.count())};
    }
    SkinJob job;
    job.oneBoneCount = static_cast<uint16_t>(c1);
    job.twoBoneCount = static_cast<uint16_t>(c2);
    job.accCount = static_cast<uint16_t>(ca);
    job.fractionBits = static_cast<uint8_t>(h->getFractionBits());
    job.oneBone = s_sk1List;
    job.twoBone = s_sk2List;
    job.acc = s_skAccList;
    uint32_t accOffset = h->getAccOffset();
    uint32_t total = count * twig::SkHeader::kSkinVertexBytes;
    // Accumulated vertices run from accOffset to the end of the output. With 100 vertices (1200
    // bytes) and an offset of 960, 240 bytes are cleared. An offset beyond the end gives no bytes
    // and a pointer at the end, which keeps the unsigned subtraction from wrapping.
    job.accOutput = out + (accOffset <= total ? accOffset : total);
    job.accBytes = ca != 0 && accOffset <= total ? total - accOffset : 0;
    // Has to finish its output before returning: the reflection step reads those positions and
    // normals next.
    s_skinKernel(job);

    const void* tc1 = nullptr;
    if (reflect) {
        // Set before the call because calculateReflectionVectors writes through this pointer. It
        // does not allocate.
        dynamicTexCoordBuffer[1] = out + posBytes;
        calculateReflectionVectors(static_cast<int>(count), out, 4, h->getFractionBits());
        tc1 = dynamicTexCoordBuffer[1];
    }
    // tc1 is null unless computed just now, so a pointer left in dynamicTexCoordBuffer by another
    // draw is not picked up.
    setupVertexFormatFastSkin(out, h->getTexCoords(), tc1, h->getFractionBits());
    GXCallDisplayList(h->getDisplayList(), h->getDisplayListSize());
    profileCounters()[1] += count;
}

}  // namespace rancid_internals

namespace rancid {

using namespace rancid_internals;

// FAST_SKIN is tested first and wins if DISPLAY_LIST is set as well. The flags also decide what
// getVertices points to: a skin header, a display list header or plain vertices.
void renderPrimitive(const RenderParams& params) {
    const twig::MeshPrimitive* p = params.primitive;
    if (p == nullptr) return;
    if (params.flags & RenderParams::FAST_SKIN) {
        localOffset(p);
        // Skinned meshes are drawn with clipping disabled, whatever mode was requested.
        GXShadow::setClipMode(GX_CLIP_DISABLE);
        const twig::SkHeader* h = static_cast<const twig::SkHeader*>(p->getVertices());
        if (h != nullptr) renderPrimFastSkinning(h);
        return;
    }
    if (params.flags & RenderParams::DISPLAY_LIST) {
        if (p->getVertexCount() == 0) return;
        localOffset(p);
        GXShadow::setClipMode(g_requestedGXClipMode);
        const void* list = p->getDisplayList();
        uint32_t bytes = p->getDisplayListSize();
        // The list is passed by address because the setup may swap in a copy with new indices. The
        // call below has to use the pointer as it stands afterwards.
        setupVertexFormatDisplayList(
            static_cast<const twig::GameCubeDisplayList*>(p->getVertices()), &list, &bytes);
        GXCallDisplayList(list, bytes);
        profileCounters()[0] += p->getVertexCount();
        return;
    }
    renderPrimitive(static_cast<int>(p->getIndexCount()),
                    static_cast<const unsigned short*>(p->getIndices()),
                    static_cast<int>(p->getVertexCount()), p->getVertices(),
                    static_cast<twig::VertexType>(p->getVertexType()),
                    static_cast<twig::PrimType>(p->getPrimType()),
                    (params.flags & RenderParams::IMMEDIATE) != 0);
}

void renderPrimitive(int indexCount, const unsigned short* indices, int vertexCount,
                     const void* vertices, twig::VertexType vertexType, twig::PrimType primType,
                     bool immediate) {
    // Plain vertices are drawn where they are stored: zero offset and scale 1 replace whatever the
    // previous primitive left.
    setVertexOffsetScale(bent::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    updateAnythingThatUsesLocalVertexOffset();
    GXShadow::setClipMode(g_requestedGXClipMode);
    // Counted before the checks below, so vertices of types that draw nothing are included.
    profileCounters()[0] += static_cast<uint32_t>(vertexCount > 0 ? vertexCount : 0);
    // For type 0 this also computes reflection coordinates when the mode asks for them, which the
    // immediate branch below relies on.
    setupVertexFormat(vertexCount, static_cast<int>(vertexType), vertices, immediate);
    if (vertexType != twig::VERTEX_VERBOSE || indexCount <= 0 || indices == nullptr) return;
    if (indexCount > static_cast<int>(twig::kMaxPrimitiveVertices)) return;
    const uint8_t* idx = reinterpret_cast<const uint8_t*>(indices);
    // Announces exactly indexCount vertices, so both loops have to send that many, with no early
    // exit before GXEnd.
    GXBegin(gxPrimitiveOf(primType), GX_VTXFMT0, static_cast<uint16_t>(indexCount));
    if (!immediate) {
        for (int i = 0; i < indexCount; ++i) {
            // One index serves all five attributes, sent in the descriptor's order: position,
            // normal, colour and two coordinate pairs. Computed coordinates are numbered by vertex
            // too, so k also fits them.
            uint16_t k = bent::loadBE16(idx + 2 * i);
            GXPosition1x16(k);
            GXNormal1x16(k);
            GXColor1x16(k);
            GXTexCoord1x16(k);
            GXTexCoord1x16(k);
        }
    } else {
        const uint8_t* v = static_cast<const uint8_t*>(vertices);
        const uint8_t* tc1 = static_cast<const uint8_t*>(dynamicTexCoordBuffer[1]);
        for (int i = 0; i < indexCount; ++i) {
            uint16_t k = bent::loadBE16(idx + 2 * i);
            // The vertex's bytes are already the stream the descriptor asks for.
            const uint8_t* x = v + 44 * k;
            if (tc1 == nullptr) {
                GXVertexBytes(x, 44);
            } else {
                // The first 36 bytes end just before the second coordinates, and the computed pair
                // takes their place. For k = 3 these are bytes 132 to 167 of the vertices and 24
                // to 31 of tc1.
                GXVertexBytes(x, 36);
                GXVertexBytes(tc1 + 8 * k, 8);
            }
        }
    }
    GXEnd();
}

}  // namespace rancid
