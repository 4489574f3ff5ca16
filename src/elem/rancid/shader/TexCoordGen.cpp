/*
 * Turns each texture slot's source into a GX coordinate generator and, where needed, a texture
 * matrix, in two phases. After beginTexCoordGen, setupTexCoordGen runs for each slot: plain and
 * normal-based sources are finished at once, while projective, planar and centre-of-interest
 * sources only save their inputs. updateAnythingThatUsesLocalVertexOffset completes those before a
 * draw, and compares with the last position matrix and centre so that unchanged state is not
 * loaded again. Matrices act on row vectors, so a * b applies a first, and they are transposed on
 * their way to GX.
 */
#include "elem/rancid/shader/TexCoordGen.h"

#include <cmath>
#include <cstring>

#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/SurfaceResource.h"
#include "platform/gx/GX.h"

namespace rancid_internals {

// setupTexCoordGen writes 1, 2 or 3 here for the reflecting and water sources and leaves it alone
// for the others, so with several such slots the last one set up decides.
int g_calcReflectionVector = 0;
bent::Mat4f g_reflectionMatrix = bent::Mat4f::identity;
bent::Mat4f g_refractionMatrix = bent::Mat4f::identity;
bent::Color4f g_reflectionColor = bent::Color4f::WHITE;
bent::Color4f g_refractionColor = bent::Color4f::WHITE;
bool g_shaderUsesCenterOfInterest = false;

namespace {

// A value of -1 means the per-draw update has nothing to rebuild for the slot.
int s_savedTextureUVSource[kMaxTexSlots];
int s_savedTextureCount = 0;
bent::Mat4f s_savedTextureMatrix[kMaxTexSlots];
int s_savedSurfaceSize[kMaxTexSlots][2];
// Set when a projective or planar slot is set up or the position matrix changes; cleared once
// those slots' matrices are loaded.
bool s_textureMatricesDirty = false;
bent::Vec3f g_centerOfInterestWorld;
bool s_centerOfInterestKnown = false;
// Unit direction from the centre of interest to the camera. The starting +z serves a first draw
// whose camera sits exactly on the centre, where no direction can be computed.
bent::Vec3f s_lastCoiView(0.0f, 0.0f, 1.0f);
bent::Mat4f s_posMtx;

// GX numbers texture matrices by row, three rows to a matrix, so slot 2 uses GX_TEXMTX0 + 6.
uint32_t texMtx(int slot) { return GX_TEXMTX0 + 3 * static_cast<uint32_t>(slot); }

// (m00, m10, m30, 0; m01, m11, m31, 0): (s, t) in the plane.
void loadMat23(const bent::Mat4f& m, int slot) {
    // GX feeds a texture coordinate in as (s, t, 1, 1). The translation therefore goes in the
    // third column, where it is multiplied by 1, and the fourth stays 0 so that it is not added
    // twice.
    Mtx g = {{m.m[0][0], m.m[1][0], m.m[3][0], 0.0f},
             {m.m[0][1], m.m[1][1], m.m[3][1], 0.0f},
             {0.0f, 0.0f, 1.0f, 0.0f}};
    GXLoadTexMtxImm(g, texMtx(slot), GX_MTX2x4);
}

// Columns 0 and 1 (and 2 for a projective generator) as rows.
void loadColumns(const bent::Mat4f& m, int slot, bool threeRows) {
    Mtx g;
    // GX multiplies a matrix by a column vector, so each column of m becomes a row; the
    // translation in row 3 of m lands in the fourth column.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) g[r][c] = m.m[c][r];
    GXLoadTexMtxImm(g, texMtx(slot), threeRows ? GX_MTX3x4 : GX_MTX2x4);
}

void setGen(int slot, GXTexGenType type, GXTexGenSrc src, uint32_t mtx) {
    GXShadow::setTexCoordGen(static_cast<GXTexCoordID>(GX_TEXCOORD0 + slot), type, src, mtx, false,
                             GX_PTIDENTITY);
}

// Sources 0, 1, 2, 5 and 8: an input set through the stage matrix.
void coordinateSet(int slot, GXTexGenSrc src, const bent::Mat4f* stageMatrix) {
    if (stageMatrix != nullptr) {
        loadMat23(*stageMatrix, slot);
        setGen(slot, GX_TG_MTX2x4, src, texMtx(slot));
    } else {
        setGen(slot, GX_TG_MTX2x4, src, GX_IDENTITY);
    }
}

bent::Mat4f withStage(const bent::Mat4f& m, const bent::Mat4f* stageMatrix) {
    return stageMatrix != nullptr ? m * *stageMatrix : m;
}

bent::Vec3f cameraPosition() {
    const bent::Mat4f& c = g_cameraMatrix;
    return bent::Vec3f(c.m[3][0], c.m[3][1], c.m[3][2]);
}
bent::Vec3f cameraForward() {
    const bent::Mat4f& c = g_cameraMatrix;
    return bent::Vec3f(c.m[2][0], c.m[2][1], c.m[2][2]);
}

// Q with its translation row replaced by (offset, 1) through Q.
bent::Mat4f offsetRow(const bent::Mat4f& q) {
    // A vertex v must come out as (v + offset) Q. That equals v through the upper rows of Q plus
    // the offset through all of Q, so replacing the translation row is enough.
    bent::Mat4f r = q;
    bent::Vec3f t;
    q.transformPoint(g_localVertexOffset, &t);
    r.setRow(3, t);
    return r;
}

bool finiteVec(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Loads the matrix of a source 13 or 14 slot for a unit view direction. It relies on the stage
// matrix, and for source 13 the surface size, that setupTexCoordGen saved.
void buildCoiSlot(int slot, const bent::Vec3f& view) {
    const bent::Mat4f& saved = s_savedTextureMatrix[slot];
    if (s_savedTextureUVSource[slot] == rancid::UV_TOON_RAMP_COI) {
        bent::Mat4f r = rampMatrix(rancid::getPrimaryLightDir(), view, s_savedSurfaceSize[slot][0],
                                   s_savedSurfaceSize[slot][1]);
        loadColumns(normalizedAxes(g_worldMatrix) * r * saved, slot, false);
        return;
    }
    bent::Mat4f m = normalizedAxes(g_worldMatrix);
    bent::Vec3f f = cameraForward();
    bent::Vec3f axis = bent::cross(view, f);
    // For unit vectors the cross product's length is the sine of the angle between them, so this
    // skips angles below about 1e-6, where the axis could not be normalized reliably.
    if (axis.lengthSquared() > 1e-12f) {
        float d = bent::dot(view, f);
        // Rounding can push the cosine of two unit vectors just past 1, which would make 1 - d * d
        // negative and the sine a NaN.
        d = d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d);
        axis.normalize();
        m.worldRotateSinCos(axis, std::sqrt(1.0f - d * d), d);
    }
    // The view matrix brings in a translation, which the second normalizedAxes removes again
    // before the saved stage matrix applies.
    m = m * g_viewMatrix;
    loadColumns(normalizedAxes(m) * saved, slot, false);
}

// Transposed inverse of the 3 x 3 part in GX layout (rows of the inverse);
// false when singular.
bool normalMatrix(const bent::Mat4f& p, Mtx out) {
    const float(*a)[4] = p.m;
    float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // The negated comparison also rejects a NaN. The limit is on the determinant, so a uniform
    // scale of 1e-7 (determinant 1e-21) counts as singular, while a scale of 2 gives determinant 8
    // and 0.5 on the inverse's diagonal.
    if (!(std::fabs(det) > 1e-20f) || !std::isfinite(det)) return false;
    float k = 1.0f / det;
    float inv[3][3] = {
        {c00 * k, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k,
         (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k},
        {c01 * k, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k,
         (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k},
        {c02 * k, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k,
         (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k},
    };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r][c] = inv[r][c];
        out[r][3] = 0.0f;
    }
    return true;
}

}  // namespace

bent::Mat4f normalizedAxes(const bent::Mat4f& m) {
    bent::Mat4f r = m;
    for (int i = 0; i < 3; ++i) {
        float l2 = m.m[i][0] * m.m[i][0] + m.m[i][1] * m.m[i][1] + m.m[i][2] * m.m[i][2];
        float k = l2 > 0.0f ? 1.0f / std::sqrt(l2) : 0.0f;
        for (int c = 0; c < 3; ++c) r.m[i][c] = m.m[i][c] * k;
        r.m[i][3] = 0.0f;
    }
    // Normals enter the generator with a fourth component of 1, so a leftover translation would
    // shift the coordinates. Keeping 1 in the corner lets the translation of a stage matrix
    // multiplied on afterwards come through unchanged.
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
    r.m[3][3] = 1.0f;
    return r;
}

// Maps a unit normal to ramp coordinates: s follows its dot product with the half vector between
// light and view, t its dot product with the light. Both w and h must be at least 1, since they
// are divisors; setupTexCoordGen checks that before calling or saving the sizes.
bent::Mat4f rampMatrix(const bent::Vec3f& light, const bent::Vec3f& view, int w, int h) {
    bent::Vec3f hv = light + view;
    float lv = bent::dot(light, view);
    float l2 = hv.lengthSquared();
    if (l2 > 0.0f) {
        // With the light behind the view the half vector is shortened, reaching zero when the two
        // are opposite: lv = -0.6 gives 0.64^(1/16), about 0.97, and lv = -1 gives 0. The fmax
        // keeps the base of pow from going negative through rounding.
        float k = lv >= 0.0f ? 1.0f : std::pow(std::fmax(0.0f, 1.0f - lv * lv), 0.0625f);
        hv = hv * (k / std::sqrt(l2));
    }
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The scale a and the offset 0.5 / w keep s between the centres of the first and last texel:
    // for w = 64, a dot product of 0 gives 1/128 and 1 gives 127/128.
    float a = (fw - 1.0f) / fw, b = (fh - 1.0f) / (2.0f * fh);
    return bent::Mat4f(hv.x * a, light.x * b, 0, 0, hv.y * a, light.y * b, 0, 0, hv.z * a,
                       light.z * b, 0, 0, 0.5f / fw, 0.5f / fh + 0.5f, 0, 1);
}

void beginTexCoordGen(int textureCount) {
    g_shaderUsesCenterOfInterest = false;
    s_savedTextureCount =
        textureCount < 0 ? 0 : (textureCount > kMaxTexSlots ? kMaxTexSlots : textureCount);
    // Clears all slots, not just the first textureCount, so that no source of an earlier shader is
    // rebuilt by a later draw.
    for (int i = 0; i < kMaxTexSlots; ++i) s_savedTextureUVSource[i] = -1;
}

void setupIdentityTexCoordGen(int slot) {
    if (slot < 0 || slot >= kMaxTexSlots) return;
    // Overwrites the source that setupTexCoordGen has just saved when it falls back to this
    // generator.
    s_savedTextureUVSource[slot] = -1;
    setGen(slot, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
}

void setupTexCoordGen(int slot, const rancid::PixelShaderStage& stage) {
    using namespace rancid;
    if (slot < 0 || slot >= kMaxTexSlots) return;
    const bent::Mat4f* sm = stage.matrix;
    int source = stage.uvSource;
    s_savedTextureUVSource[slot] = source;
    switch (source) {
        case UV_TEX0:
        case UV_TEX0_B:
            coordinateSet(slot, GX_TG_TEX0, sm);
            break;
        case UV_TEX1:
            coordinateSet(slot, GX_TG_TEX1, sm);
            break;
        case UV_REFLECT_VIEW:
            coordinateSet(slot, GX_TG_TEX1, sm);
            g_calcReflectionVector = 2;
            break;
        case UV_REFLECT_WORLD:
            coordinateSet(slot, GX_TG_TEX1, sm);
            g_calcReflectionVector = 1;
            break;
        case UV_VIEW_NORMAL:
            // Loaded right here from the current world matrix and not rebuilt per draw, so
            // g_worldMatrix must already be the one of the object to be drawn. The same holds for
            // sources 6 and 12.
            loadColumns(withStage(normalizedAxes(g_worldMatrix * g_viewMatrix), sm), slot, false);
            setGen(slot, GX_TG_MTX2x4, GX_TG_NRM, texMtx(slot));
            break;
        case UV_WORLD_NORMAL:
            loadColumns(withStage(normalizedAxes(g_worldMatrix), sm), slot, false);
            setGen(slot, GX_TG_MTX2x4, GX_TG_NRM, texMtx(slot));
            break;
        case UV_VIEW_PROJECTIVE:
            // Only the part after the world matrix is saved. The generator already names the
            // slot's texture matrix, whose contents follow in the next per-draw update.
            s_savedTextureMatrix[slot] = withStage(g_viewMatrix, sm);
            s_textureMatricesDirty = true;
            setGen(slot, GX_TG_MTX3x4, GX_TG_POS, texMtx(slot));
            break;
        case UV_PLANAR:
            s_savedTextureMatrix[slot] = sm != nullptr ? *sm : bent::Mat4f::identity;
            s_textureMatricesDirty = true;
            setGen(slot, GX_TG_MTX2x4, GX_TG_POS, texMtx(slot));
            break;
        case UV_WATER_REFLECTION:
            // The stage matrix and factor are handed over through globals instead of a GX matrix,
            // so the generator passes its coordinate set through unchanged.
            g_reflectionMatrix = sm != nullptr ? *sm : bent::Mat4f::identity;
            g_reflectionColor = stage.factor;
            g_calcReflectionVector = 3;
            setGen(slot, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY);
            break;
        case UV_WATER_REFRACTION:
            g_refractionMatrix = sm != nullptr ? *sm : bent::Mat4f::identity;
            g_refractionColor = stage.factor;
            g_calcReflectionVector = 3;
            setGen(slot, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            break;
        case UV_LIT_RAMP:
            // GX_TG_SRTG takes s and t from the red and green of the lit colour channel, so a
            // stage matrix has no effect here.
            setGen(slot, GX_TG_SRTG, GX_TG_COLOR0, GX_IDENTITY);
            break;
        case UV_TOON_RAMP:
        case UV_TOON_RAMP_COI: {
            const twig::SurfaceResource* s = stage.surface;
            int w = s != nullptr ? static_cast<int>(s->getWidth()) : 0;
            int h = s != nullptr ? static_cast<int>(s->getHeight()) : 0;
            if (w < 1 || h < 1) {
                setupIdentityTexCoordGen(slot);
                break;
            }
            if (source == UV_TOON_RAMP) {
                bent::Mat4f r = rampMatrix(rancid::getPrimaryLightDir(), cameraForward(), w, h);
                loadColumns(withStage(normalizedAxes(g_worldMatrix) * r, sm), slot, false);
            } else {
                s_savedTextureMatrix[slot] = sm != nullptr ? *sm : bent::Mat4f::identity;
                s_savedSurfaceSize[slot][0] = w;
                s_savedSurfaceSize[slot][1] = h;
                // Forces the next update to build the slot's matrix even if the centre has not
                // moved since the last shader.
                s_centerOfInterestKnown = false;
                g_shaderUsesCenterOfInterest = true;
            }
            setGen(slot, GX_TG_MTX2x4, GX_TG_NRM, texMtx(slot));
            break;
        }
        case UV_REFLECT_COI:
            s_savedTextureMatrix[slot] = sm != nullptr ? *sm : bent::Mat4f::identity;
            s_centerOfInterestKnown = false;
            g_shaderUsesCenterOfInterest = true;
            setGen(slot, GX_TG_MTX2x4, GX_TG_NRM, texMtx(slot));
            break;
        default:
            setupIdentityTexCoordGen(slot);
            break;
    }
}

void updateAnythingThatUsesLocalVertexOffset() {
    bent::Mat4f p = offsetRow(g_worldMatrix * g_viewMatrix);
    // The memcmp compares bits, so a change from 0.0 to -0.0 also counts as a new matrix.
    if (p != s_posMtx || std::memcmp(&p, &s_posMtx, sizeof p) != 0) {
        s_posMtx = p;
        Mtx g;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) g[r][c] = p.m[c][r];
        GXShadow::loadPosMtxImm(g, GX_PNMTX0);
        Mtx n;
        if (normalMatrix(p, n)) GXShadow::loadNrmMtxImm(n, GX_PNMTX0);
        GXShadow::setCurrentMtx(GX_PNMTX0);
        // Projective and planar coordinates also start from the world matrix and vertex offset, so
        // a new position matrix makes them stale.
        s_textureMatricesDirty = true;
    }
    if (s_textureMatricesDirty) {
        for (int i = 0; i < s_savedTextureCount; ++i) {
            int src = s_savedTextureUVSource[i];
            if (src != rancid::UV_VIEW_PROJECTIVE && src != rancid::UV_PLANAR) continue;
            bent::Mat4f q = offsetRow(g_worldMatrix * s_savedTextureMatrix[i]);
            loadColumns(q, i, src == rancid::UV_VIEW_PROJECTIVE);
        }
        s_textureMatricesDirty = false;
    }
    if (g_shaderUsesCenterOfInterest) {
        bent::Vec3f c;
        g_worldMatrix.transformPoint(g_centerOfInterestLocal, &c);
        // A moved centre rebuilds the slots, as does a cleared flag after a shader change.
        if (!s_centerOfInterestKnown || c.x != g_centerOfInterestWorld.x ||
            c.y != g_centerOfInterestWorld.y || c.z != g_centerOfInterestWorld.z) {
            g_centerOfInterestWorld = c;
            s_centerOfInterestKnown = true;
            bent::Vec3f v = cameraPosition() - c;
            float l2 = v.lengthSquared();
            if (l2 > 0.0f && std::isfinite(l2)) {
                s_lastCoiView = v * (1.0f / std::sqrt(l2));
            }
            if (finiteVec(s_lastCoiView))
                for (int i = 0; i < s_savedTextureCount; ++i) {
                    int src = s_savedTextureUVSource[i];
                    if (src == rancid::UV_TOON_RAMP_COI || src == rancid::UV_REFLECT_COI)
                        buildCoiSlot(i, s_lastCoiView);
                }
        }
    }
}

const bent::Mat4f& lastPosMtx() { return s_posMtx; }
// Only records m without loading it. It must match what GX_PNMTX0 holds, because the next draw
// skips its load when its own matrix is equal.
void setLastPosMtx(const bent::Mat4f& m) { s_posMtx = m; }
void invalidatePosNrmMtx() { s_posMtx.loadZero(); }

}  // namespace rancid_internals
