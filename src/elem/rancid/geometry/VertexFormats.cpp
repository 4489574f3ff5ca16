/*
 * Tells GX how vertices are laid out: descriptors say which attributes come and whether by index
 * or by value, formats give their number types, and arrays say where indexed data lies. Where a
 * reflection mode is on, the setup for plain vertices and display lists also has the coordinates
 * computed and points the second coordinate set at them. The results are shared through the
 * dynamic buffer pointers, which renderPrimitive reads as well. initializeVertexFormats has to run
 * first, since the later setups rewrite only part of the formats.
 */
#include "elem/rancid/geometry/VertexFormats.h"

#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/geometry/GeometryBuffer.h"
#include "elem/rancid/geometry/ReflectionVectors.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "elem/resdata/GameCubeDisplayList.h"
#include "elem/resdata/MeshPrimitive.h"

namespace rancid_internals {

// Computed coordinates for the current draw, in geometry buffer memory that is not owned here.
// Slot 1 holds reflection and slot 0 water refraction; null means the vertex's own coordinates
// apply.
const void* dynamicTexCoordBuffer[2] = {nullptr, nullptr};
const void* dynamicColorBuffer = nullptr;

namespace {

// How one attribute is encoded. frac is the number of fraction bits of an integer type, so an s8
// of 64 with frac 6 stands for 1.0.
struct AttrFormat {
    GXAttr attr;
    GXCompCnt cnt;
    GXCompType type;
    uint8_t frac;
};

// The second colour is absent from the plain descriptors; the water descriptor is the one that
// uses it.
const AttrFormat s_verboseVertexFmt[] = {
    {GX_VA_POS, GX_POS_XYZ, GX_F32, 0},     {GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0},
    {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0}, {GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0},
    {GX_VA_TEX0, GX_TEX_ST, GX_F32, 0},     {GX_VA_TEX1, GX_TEX_ST, GX_F32, 0},
};
// The fraction bits here are only starting values: setupVertexFormatFastSkin puts the mesh's own
// in their place.
const AttrFormat s_fastSkinVertexFmt[] = {
    {GX_VA_POS, GX_POS_XYZ, GX_S16, 11},
    {GX_VA_NRM, GX_NRM_XYZ, GX_S16, 14},
    {GX_VA_TEX0, GX_TEX_ST, GX_F32, 0},
    {GX_VA_TEX1, GX_TEX_ST, GX_F32, 0},
};
const AttrFormat s_skinPtVertexFmt[] = {
    {GX_VA_POS, GX_POS_XYZ, GX_F32, 0},
    {GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0},
    {GX_VA_TEX0, GX_TEX_ST, GX_F32, 0},
    {GX_VA_TEX1, GX_TEX_ST, GX_F32, 0},
};
const AttrFormat s_particlesOutFmt[] = {
    {GX_VA_POS, GX_POS_XYZ, GX_F32, 0},
    {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0},
    {GX_VA_TEX0, GX_TEX_ST, GX_S8, 6},
};

// The length comes from the array type, so a row added to a table is picked up without a separate
// count.
template <size_t N>
void setFormat(GXVtxFmt fmt, const AttrFormat (&table)[N]) {
    for (const AttrFormat& a : table) GXShadow::setVtxAttrFmt(fmt, a.attr, a.cnt, a.type, a.frac);
}

// GX reads a descriptor list up to GX_VA_NULL, so each one has to end with it. The order here also
// fixes the slots of a display list tuple: 0 position, 1 normal, 2 colour, 3 and 4 coordinates.
const GXVtxDescList s_verboseVertexDesc[] = {{GX_VA_POS, GX_INDEX16},  {GX_VA_NRM, GX_INDEX16},
                                             {GX_VA_CLR0, GX_INDEX16}, {GX_VA_TEX0, GX_INDEX16},
                                             {GX_VA_TEX1, GX_INDEX16}, {GX_VA_NULL, GX_NONE}};
// Also five 16-bit indices, so the same tuples fit, but slot 1 now selects the computed colour
// instead of a normal, and slot 2 feeds the stored colour to the second colour channel.
const GXVtxDescList s_verboseVertexDescWater[] = {
    {GX_VA_POS, GX_INDEX16},  {GX_VA_CLR0, GX_INDEX16}, {GX_VA_CLR1, GX_INDEX16},
    {GX_VA_TEX0, GX_INDEX16}, {GX_VA_TEX1, GX_INDEX16}, {GX_VA_NULL, GX_NONE}};
// The sizes add up to 12 + 12 + 4 + 8 + 8 = 44 bytes, exactly one verbose vertex, which lets
// renderPrimitive send vertices unchanged.
const GXVtxDescList s_verboseVertexDescImmediate[] = {
    {GX_VA_POS, GX_DIRECT},  {GX_VA_NRM, GX_DIRECT},  {GX_VA_CLR0, GX_DIRECT},
    {GX_VA_TEX0, GX_DIRECT}, {GX_VA_TEX1, GX_DIRECT}, {GX_VA_NULL, GX_NONE}};
const GXVtxDescList s_skinPtVertexDesc[] = {{GX_VA_POS, GX_INDEX16},
                                            {GX_VA_NRM, GX_INDEX16},
                                            {GX_VA_TEX0, GX_INDEX16},
                                            {GX_VA_TEX1, GX_INDEX16},
                                            {GX_VA_NULL, GX_NONE}};
const GXVtxDescList s_skinPtVertexDescImmediate[] = {{GX_VA_POS, GX_DIRECT},
                                                     {GX_VA_NRM, GX_DIRECT},
                                                     {GX_VA_TEX0, GX_DIRECT},
                                                     {GX_VA_TEX1, GX_DIRECT},
                                                     {GX_VA_NULL, GX_NONE}};
const GXVtxDescList s_fastSkinVertexDesc[] = {{GX_VA_POS, GX_INDEX16},
                                              {GX_VA_NRM, GX_INDEX16},
                                              {GX_VA_TEX0, GX_INDEX16},
                                              {GX_VA_TEX1, GX_INDEX16},
                                              {GX_VA_NULL, GX_NONE}};
const GXVtxDescList s_particlesOutDesc[] = {{GX_VA_POS, GX_DIRECT},
                                            {GX_VA_CLR0, GX_DIRECT},
                                            {GX_VA_TEX0, GX_DIRECT},
                                            {GX_VA_NULL, GX_NONE}};

// Indexed by vertex type; types 5 and 6 share format 0.
const GXVtxFmt s_formatIDTable[7] = {GX_VTXFMT0, GX_VTXFMT1, GX_VTXFMT2, GX_VTXFMT3,
                                     GX_VTXFMT4, GX_VTXFMT0, GX_VTXFMT0};
// Indexed by primitive type; values 0 and 1 both draw points.
const GXPrimitive primTable[7] = {GX_POINTS,    GX_POINTS,        GX_LINES,      GX_LINESTRIP,
                                  GX_TRIANGLES, GX_TRIANGLESTRIP, GX_TRIANGLEFAN};

struct PosFormat {
    GXCompType type;
    uint8_t frac;
    uint8_t stride;
};
// Indexed by the header's position format. listPosition decodes the same data on the CPU, so
// types, scales and strides have to agree there: 10 fraction bits are its 1/1024.
const PosFormat s_posInfo[3] = {{GX_F32, 0, 12}, {GX_S16, 10, 6}, {GX_S8, 10, 3}};
// Strides cover two components; an s16 of 4096 with 12 fraction bits is 1.0.
const PosFormat s_uvInfo[2] = {{GX_F32, 0, 8}, {GX_S16, 12, 4}};

// The second coordinates are left out because the caller chooses between stored and computed ones.
void verboseArrays(const uint8_t* v) {
    GXSetArray(GX_VA_POS, v, 44);
    GXSetArray(GX_VA_NRM, v + 12, 44);
    GXSetArray(GX_VA_CLR0, v + 24, 44);
    GXSetArray(GX_VA_TEX0, v + 28, 44);
}

void reserveReflection(int count, const void* vertices, int kind) {
    // Cleared first, so that with the mode off or no room left the draw falls back to the stored
    // coordinates.
    dynamicTexCoordBuffer[1] = nullptr;
    // Mode 3, water, is handled for display lists only.
    if (g_calcReflectionVector == 0 || g_calcReflectionVector == 3) return;
    // Rounded up to an even count: 5 vertices reserve 6 entries, or 48 bytes.
    uint32_t n = (static_cast<uint32_t>(count) + 1) & ~1u;
    void* out = getOutBuffer(static_cast<int>(n * 8));
    if (out == nullptr) return;
    // Has to be set before the calculation, which takes its output address from here.
    dynamicTexCoordBuffer[1] = out;
    calculateReflectionVectors(count, vertices, kind);
}

// A copy of the list in the geometry buffer whose indices in the given
// tuple slots are the list position; null without room.
const uint8_t* rewriteList(const uint8_t* list, uint32_t bytes, const int* slots, int nSlots) {
    uint32_t n = twig::GameCubeDisplayList::listVertexCount(list);
    uint32_t used =
        twig::GameCubeDisplayList::kListHeader + twig::GameCubeDisplayList::kTupleBytes * n;
    // The indices go into a copy, so the mesh's own list still fits the stored arrays when it is
    // drawn without computed data.
    uint8_t* copy = static_cast<uint8_t*>(getOutBuffer(static_cast<int>(used)));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, list, used);
    // Computed data has one entry per tuple, so tuple k has to select entry k. Slot s of tuple k
    // lies at 4 + 10k + 2s: slot 4 of tuple 2 is at byte 32. Slots not named keep their indices
    // into the stored arrays.
    for (uint32_t k = 0; k < n; ++k)
        for (int s = 0; s < nSlots; ++s)
            bent::storeBE16(copy + 4 + 10 * k + 2 * slots[s], static_cast<uint16_t>(k));
    (void)bytes;
    return copy;
}

}  // namespace

// Types outside the table fall back to format 0.
GXVtxFmt formatOfVertexType(uint32_t vertexType) {
    return vertexType < 7 ? s_formatIDTable[vertexType] : GX_VTXFMT0;
}

// Values outside the table draw points, so the array is not read past its end.
GXPrimitive gxPrimitiveOf(uint32_t primType) {
    return primType < 7 ? primTable[primType] : GX_POINTS;
}

void initializeVertexFormats() {
    setFormat(GX_VTXFMT0, s_verboseVertexFmt);
    setFormat(GX_VTXFMT1, s_fastSkinVertexFmt);
    setFormat(GX_VTXFMT2, s_skinPtVertexFmt);
    setFormat(GX_VTXFMT3, s_particlesOutFmt);
    // Leaves the immediate descriptor in force from the start. Null vertices are fine here:
    // immediate mode sets no arrays, and the reflection code returns at once on null.
    setupVertexFormat(0, 0, nullptr, true);
}

// Types 0, 2 and 3 are set up here. Any other type leaves descriptor and arrays as they were;
// fast-skinned meshes have their own setup below.
void setupVertexFormat(int count, int type, const void* vertices, bool immediate) {
    const uint8_t* v = static_cast<const uint8_t*>(vertices);
    switch (type) {
        case 0:
            // Comes before the arrays because its outcome decides where the second coordinates are
            // read from.
            reserveReflection(count, vertices, 0);
            if (immediate) {
                GXShadow::setVtxDescv(s_verboseVertexDescImmediate);
            } else {
                GXShadow::setVtxDescv(s_verboseVertexDesc);
                verboseArrays(v);
                // Computed pairs are packed 8 bytes apart, stored ones sit 36 bytes into each
                // 44-byte vertex, so the stride changes along with the pointer.
                if (dynamicTexCoordBuffer[1] != nullptr)
                    GXSetArray(GX_VA_TEX1, dynamicTexCoordBuffer[1], 8);
                else
                    GXSetArray(GX_VA_TEX1, v + 36, 44);
            }
            // Display lists use format 0 too and may leave it with integer positions, normals or
            // coordinates, so the float layout is restored for each draw.
            setFormat(GX_VTXFMT0, s_verboseVertexFmt);
            break;
        case 2:
            // Nothing is computed for this type, so an earlier draw's pointer must not linger.
            dynamicTexCoordBuffer[1] = nullptr;
            if (immediate) {
                GXShadow::setVtxDescv(s_skinPtVertexDescImmediate);
            } else {
                GXShadow::setVtxDescv(s_skinPtVertexDesc);
                // 48-byte vertices: position at 0, normal at 16, coordinates at 32 and 40.
                GXSetArray(GX_VA_POS, v, 48);
                GXSetArray(GX_VA_NRM, v + 16, 48);
                GXSetArray(GX_VA_TEX0, v + 32, 48);
                GXSetArray(GX_VA_TEX1, v + 40, 48);
            }
            break;
        case 3:
            // Particles are sent by value only, so the immediate flag makes no difference.
            GXShadow::setVtxDescv(s_particlesOutDesc);
            break;
        default:
            break;
    }
}

// Tries to compute data for the current mode, then sets descriptor, arrays and formats to match
// the list that will really be drawn. On success *list is changed to the rewritten copy, so the
// caller has to draw with the updated pointer.
void setupVertexFormatDisplayList(const twig::GameCubeDisplayList* header, const void** list,
                                  uint32_t* listBytes) {
    using twig::GameCubeDisplayList;
    const uint8_t* l = static_cast<const uint8_t*>(*list);
    // Formats outside s_posInfo are read as format 0, floats.
    unsigned pf = header->getPositionFormat() < 3 ? header->getPositionFormat() : 0;
    int mode = g_calcReflectionVector;
    dynamicTexCoordBuffer[0] = dynamicTexCoordBuffer[1] = dynamicColorBuffer = nullptr;
    const uint8_t* rewritten = nullptr;
    if (mode == 1 || mode == 2) {
        if (calculateReflectionVectorsDP(header, l, *listBytes, static_cast<int>(pf))) {
            // Only the second coordinates are computed, so only their index changes.
            static const int slots[] = {4};
            rewritten = rewriteList(l, *listBytes, slots, 1);
        }
    } else if (mode == 3) {
        if (calculateWaterRefractionReflectionVectorsDP(header, l, *listBytes,
                                                        static_cast<int>(pf))) {
            // The colour in the former normal slot and both coordinate sets are computed. Slots 0
            // and 2 still index stored positions and colours.
            static const int slots[] = {1, 3, 4};
            rewritten = rewriteList(l, *listBytes, slots, 3);
        }
    }
    // Covers both failures, no room for the data and no room for the copy. Without renumbered
    // indices the computed arrays cannot be used, so the mesh is drawn with its stored attributes.
    if (rewritten == nullptr) mode = 0;
    if (rewritten != nullptr) *list = rewritten;

    // Has to follow the fallback above: the water descriptor would misread the normal index of an
    // unchanged list as a colour index.
    GXShadow::setVtxDescv(mode == 3 ? s_verboseVertexDescWater : s_verboseVertexDesc);
    GXSetArray(GX_VA_POS, header->getArray(GameCubeDisplayList::POSITIONS), s_posInfo[pf].stride);
    GXShadow::setVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, s_posInfo[pf].type,
                            s_posInfo[pf].frac);
    if (mode == 3) {
        GXSetArray(GX_VA_CLR0, dynamicColorBuffer, 4);
        // The stored colour moves to the second channel because the computed one occupies the
        // first.
        GXSetArray(GX_VA_CLR1, header->getArray(GameCubeDisplayList::COLORS), 4);
        GXSetArray(GX_VA_TEX0, dynamicTexCoordBuffer[0], 8);
        GXSetArray(GX_VA_TEX1, dynamicTexCoordBuffer[1], 8);
        GXShadow::setVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXShadow::setVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
        // Water sets no normal array, since its descriptor has no normal.
        return;
    }
    GXSetArray(GX_VA_NRM, header->getArray(GameCubeDisplayList::NORMALS), 3);
    GXShadow::setVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6);
    GXSetArray(GX_VA_CLR0, header->getArray(GameCubeDisplayList::COLORS), 4);
    // An unknown coordinate format is read as floats, like an unknown position format.
    unsigned t0 = header->getTexCoordFormat(0) < 2 ? header->getTexCoordFormat(0) : 0;
    GXSetArray(GX_VA_TEX0, header->getArray(GameCubeDisplayList::TEXCOORDS0), s_uvInfo[t0].stride);
    GXShadow::setVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, s_uvInfo[t0].type,
                            s_uvInfo[t0].frac);
    if (mode != 0) {
        GXSetArray(GX_VA_TEX1, dynamicTexCoordBuffer[1], 8);
        // The computed pairs are floats whatever the mesh stores, so this format has to be set
        // along with the array.
        GXShadow::setVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
    } else {
        unsigned t1 = header->getTexCoordFormat(1) < 2 ? header->getTexCoordFormat(1) : 0;
        GXSetArray(GX_VA_TEX1, header->getArray(GameCubeDisplayList::TEXCOORDS1),
                   s_uvInfo[t1].stride);
        GXShadow::setVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX1, GX_TEX_ST, s_uvInfo[t1].type,
                                s_uvInfo[t1].frac);
    }
}

// Points GX at the skinning output, where position and normal interleave in 12 bytes. Texture
// coordinates are not skinned and come straight from the mesh, two pairs in 16 bytes per vertex.
void setupVertexFormatFastSkin(const void* output, const void* texCoords,
                               const void* computedTexCoord1, unsigned fractionBits) {
    const uint8_t* o = static_cast<const uint8_t*>(output);
    const uint8_t* t = static_cast<const uint8_t*>(texCoords);
    GXShadow::setVtxDescv(s_fastSkinVertexDesc);
    GXSetArray(GX_VA_POS, o, 12);
    GXSetArray(GX_VA_NRM, o + 6, 12);
    GXSetArray(GX_VA_TEX0, t, 16);
    // A null computedTexCoord1 selects the second stored pair, 8 bytes into each 16-byte entry.
    if (computedTexCoord1 != nullptr)
        GXSetArray(GX_VA_TEX1, computedTexCoord1, 8);
    else
        GXSetArray(GX_VA_TEX1, t + 8, 16);
    // Positions are declared with the mesh's own precision: with 11 fraction bits a stored 2048 is
    // 1.0. Set for each mesh, because the next one may use another value.
    uint8_t f = static_cast<uint8_t>(fractionBits);
    GXShadow::setVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_S16, f);
    GXShadow::setVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_S16, f);
}

}  // namespace rancid_internals
