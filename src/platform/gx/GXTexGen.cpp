#include <cmath>

#include "platform/gx/GX.h"
#include "platform/gx/GXCallLog.h"
#include "platform/gx/GXGeometry.h"

// Texture coordinate generation. The source is a 4-vector: position
// (x, y, z, 1), normal, binormal or tangent (x, y, z, 1), an input
// coordinate (s, t, 1, 1) or an earlier generated one; a 2x4 matrix gives
// (s, t, 1), a 3x4 matrix (s, t, q) with q kept for the per-pixel divide,
// SRTG takes (r, g) of a lit colour channel as (s, t) in 0..1. The result
// may be normalised and then goes through its post-transform 3x4 matrix.
// Bump-mapping kinds pass their source coordinate through.
namespace gx {

void genTexCoords(const VertexIn& in, const uint8_t lit[2][4], float out[8][3]) {
    const GeometryState& g = geo();
    for (int i = 0; i < g.numTexGens; ++i) {
        const TexGen& tg = g.texGen[i];
        float* o = out[i];
        // The usual case: an input coordinate through the identity.
        if (tg.func == GX_TG_MTX2x4 && tg.src >= GX_TG_TEX0 && tg.src <= GX_TG_TEX7 &&
            tg.mtx == GX_IDENTITY && !in.hasTexMtx[i] && g.texIdentity && !tg.normalize &&
            tg.postMtx == GX_PTIDENTITY && g.postIdentity) {
            o[0] = in.tex[tg.src - GX_TG_TEX0][0];
            o[1] = in.tex[tg.src - GX_TG_TEX0][1];
            o[2] = 1.0f;
            continue;
        }
        float c[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        switch (tg.src) {
            case GX_TG_POS:
                c[0] = in.pos[0], c[1] = in.pos[1], c[2] = in.pos[2];
                break;
            case GX_TG_NRM:
                c[0] = in.nrm[0], c[1] = in.nrm[1], c[2] = in.nrm[2];
                break;
            case GX_TG_BINRM:
                c[0] = in.binrm[0], c[1] = in.binrm[1], c[2] = in.binrm[2];
                break;
            case GX_TG_TANGENT:
                c[0] = in.tangent[0], c[1] = in.tangent[1], c[2] = in.tangent[2];
                break;
            case GX_TG_COLOR0:
            case GX_TG_COLOR1: {
                const uint8_t* col = lit[tg.src - GX_TG_COLOR0];
                c[0] = col[0] * (1.0f / 255.0f), c[1] = col[1] * (1.0f / 255.0f);
                break;
            }
            default:
                if (tg.src >= GX_TG_TEX0 && tg.src <= GX_TG_TEX7) {
                    c[0] = in.tex[tg.src - GX_TG_TEX0][0];
                    c[1] = in.tex[tg.src - GX_TG_TEX0][1];
                } else if (tg.src >= GX_TG_TEXCOORD0 && tg.src <= GX_TG_TEXCOORD6 &&
                           static_cast<int>(tg.src - GX_TG_TEXCOORD0) < i) {
                    c[0] = out[tg.src - GX_TG_TEXCOORD0][0];
                    c[1] = out[tg.src - GX_TG_TEXCOORD0][1];
                }
                break;
        }
        float r[3] = {c[0], c[1], 1.0f};
        if (tg.func == GX_TG_MTX2x4 || tg.func == GX_TG_MTX3x4) {
            uint32_t row = in.hasTexMtx[i] ? in.texMtx[i] : tg.mtx;
            int rows = tg.func == GX_TG_MTX2x4 ? 2 : 3;
            if (row + rows > 64) row = GX_IDENTITY;
            if (row == GX_IDENTITY && g.texIdentity) {
                for (int k = 0; k < rows; ++k) r[k] = c[k];
            } else {
                const float(*m)[4] = &g.posMem[row];
                for (int k = 0; k < rows; ++k)
                    r[k] = m[k][0] * c[0] + m[k][1] * c[1] + m[k][2] * c[2] + m[k][3] * c[3];
            }
            if (tg.normalize) {
                float len2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
                if (len2 > 0.0f) {
                    float il = 1.0f / std::sqrt(len2);
                    r[0] *= il, r[1] *= il, r[2] *= il;
                }
            }
        }
        if (tg.postMtx == GX_PTIDENTITY && g.postIdentity) {
            o[0] = r[0], o[1] = r[1], o[2] = r[2];
        } else {
            uint32_t prow = tg.postMtx - GX_PTTEXMTX0;
            if (prow > 61) prow = GX_PTIDENTITY - GX_PTTEXMTX0;
            const float(*p)[4] = &g.postMem[prow];
            for (int k = 0; k < 3; ++k)
                o[k] = p[k][0] * r[0] + p[k][1] * r[1] + p[k][2] * r[2] + p[k][3];
        }
    }
}

}  // namespace gx

using namespace gx;

void GXSetNumTexGens(uint8_t num) {
    logCall("GXSetNumTexGens", {num});
    geo().numTexGens = num < 8 ? num : 8;
}

namespace {

void setTexGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx,
               uint8_t normalize, uint32_t postMtx) {
    if (dst >= GX_MAX_TEXCOORD) return;
    TexGen& tg = geo().texGen[dst];
    tg.func = static_cast<uint8_t>(func);
    tg.src = static_cast<uint8_t>(src);
    tg.mtx = static_cast<uint8_t>(mtx < 64 ? mtx : GX_IDENTITY);
    tg.normalize = normalize != 0;
    tg.postMtx =
        static_cast<uint8_t>(postMtx >= GX_PTTEXMTX0 && postMtx <= 125 ? postMtx : GX_PTIDENTITY);
}

}  // namespace

void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx,
                       uint8_t normalize, uint32_t postMtx) {
    logCall("GXSetTexCoordGen2", {dst, func, src, mtx, normalize, postMtx});
    setTexGen(dst, func, src, mtx, normalize, postMtx);
}

void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx) {
    logCall("GXSetTexCoordGen", {dst, func, src, mtx});
    setTexGen(dst, func, src, mtx, 0, GX_PTIDENTITY);
}
