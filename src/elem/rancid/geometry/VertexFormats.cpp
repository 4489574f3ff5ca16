#include "elem/rancid/geometry/VertexFormats.h"

#include "elem/rancid/frame/GXShadow.h"

namespace rancid_internals {

namespace {

struct AttrFormat {
    GXAttr attr;
    GXCompCnt cnt;
    GXCompType type;
    uint8_t frac;
};

const AttrFormat s_verboseVertexFmt[] = {
    {GX_VA_POS, GX_POS_XYZ, GX_F32, 0},     {GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0},
    {GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0}, {GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0},
    {GX_VA_TEX0, GX_TEX_ST, GX_F32, 0},     {GX_VA_TEX1, GX_TEX_ST, GX_F32, 0},
};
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

template <size_t N>
void setFormat(GXVtxFmt fmt, const AttrFormat (&table)[N]) {
    for (const AttrFormat& a : table) GXShadow::setVtxAttrFmt(fmt, a.attr, a.cnt, a.type, a.frac);
}

}  // namespace

void initVertexFormats() {
    setFormat(GX_VTXFMT0, s_verboseVertexFmt);
    setFormat(GX_VTXFMT1, s_fastSkinVertexFmt);
    setFormat(GX_VTXFMT2, s_skinPtVertexFmt);
    setFormat(GX_VTXFMT3, s_particlesOutFmt);
}

}  // namespace rancid_internals
