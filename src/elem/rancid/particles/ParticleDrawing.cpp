/*
 * Draws particles as camera-facing textured or plain quads through GX immediate mode.
 * renderParticles first finds the camera's axes in the particles' own space, then sets the shader,
 * clip mode and vertex format once, and finally writes the quads in one or more commands. Size,
 * colour and alpha are not stored per particle but worked out at draw time from its age by
 * particleRamp. The shader object is shared by successive draws and set up anew for each.
 */
#include "elem/rancid/particles/ParticleDrawing.h"

#include <cmath>

#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/VertexFormats.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "platform/gx/GX.h"

namespace rancid {

namespace {

// Built on the first draw and reused.
PixelShader& particleData() {
    // Being shared, it still holds the previous draw's values, so both texture branches below set
    // the same fields.
    static PixelShader s_particleData;
    return s_particleData;
}

void applyParticleShader(const ParticleShader& shader) {
    PixelShader& ps = particleData();
    ps.goodDefault();
    PixelShaderStage& s = *ps.setTexture(0, shader.texture, UV_TEX0, 0);
    if (shader.texture != nullptr) {
        ps.textureCount = 1;
        s.colorArg1 = s.alphaArg1 = ARG_TEXTURE;
        s.colorOp = s.alphaOp = OP_MODULATE;
        s.colorArg2 = s.alphaArg2 = ARG_DIFFUSE;
    } else {
        ps.textureCount = 0;
        s.colorArg1 = s.alphaArg1 = ARG_DIFFUSE;
        s.colorOp = s.alphaOp = OP_SELECT_ARG1;
        s.colorArg2 = s.alphaArg2 = ARG_DIFFUSE;
    }
    ps.stageCount = 1;
    ps.blendMode = static_cast<ShaderBlendMode>(shader.blendMode);
    // Particles are unlit and leave the depth buffer unwritten, so one sprite does not hide
    // another drawn after it.
    ps.flags &= ~(PixelShader::FLAG_DEPTH_UPDATE | PixelShader::FLAG_LIT);
    ps.alphaFunc = 0;
    ps.alphaRef = 0.0f;
    // The heap is current only until this function returns, so it covers whatever setShader
    // allocates.
    bent::ScopedCurrentHeap heap(-2);
    ps.setShader(false);
}

}  // namespace

// Ages 2 and 6 at age 3 give 0.25. When both ages are equal the ramp is a step, and the two tests
// return before the division by zero could happen.
float particleRamp(float age, float a1, float a2) {
    if (age <= a1) return 0.0f;
    if (age >= a2) return 1.0f;
    return (age - a1) / (a2 - a1);
}

// 0.5 gives 128, and 1.0 gives 256, which is held to 255. The negated test sends NaN to 0, since
// converting it to an integer is undefined.
uint8_t particleColorByte(float v) {
    float b = std::floor(v * 256.0f);
    if (!(b > 0.0f)) return 0;
    if (b >= 255.0f) return 255;
    return static_cast<uint8_t>(b);
}

// The inverse of world times view carries the camera's axes back into the space of the particle
// positions. Null outputs are skipped, and on false no output has been written, so the caller's
// defaults survive.
bool particleSpaceAxes(bent::Vec3f* right, bent::Vec3f* up, bent::Vec3f* viewDir) {
    bent::Mat4f mv = rancid_internals::g_worldMatrix * rancid_internals::g_viewMatrix;
    bent::Mat4f inv;
    bent::invert4x4f(&mv.m[0][0], &inv.m[0][0]);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(inv.m[r][c])) return false;
    // Normalizing drops the scale the inverse brings in, so a sprite's size is measured in the
    // particles' own units.
    if (right != nullptr) *right = inv.transformVector(bent::Vec3f(1, 0, 0)).normalized();
    if (up != nullptr) *up = inv.transformVector(bent::Vec3f(0, 1, 0)).normalized();
    if (viewDir != nullptr) *viewDir = inv.transformVector(bent::Vec3f(0, 0, -1)).normalized();
    return true;
}

int renderParticles(const ParticleShader* shader, int count, const ParticleVertex* particles, float,
                    int, bent::Vec3f&) {
    if (shader == nullptr || particles == nullptr || count <= 0) return 0;
    // GX counts the vertices of one command in 16 bits.
    constexpr int kMaxPerCommand = 65532 / 4;
    bent::Vec3f right(1, 0, 0), up(0, 1, 0);
    // A singular world or view matrix leaves the sprites unturned.
    particleSpaceAxes(&right, &up, nullptr);
    setVertexOffsetScale(bent::Vec4f(0.0f, 0.0f, 0.0f, 1.0f));
    rancid_internals::updateAnythingThatUsesLocalVertexOffset();
    applyParticleShader(*shader);
    GXShadow::setClipMode(rancid_internals::g_requestedGXClipMode);
    rancid_internals::setupVertexFormat(4 * count, 3, nullptr, true);
    const ParticleShader& s = *shader;
    const float dt = s.timeSinceUpdate;
    for (int done = 0; done < count;) {
        int n = count - done < kMaxPerCommand ? count - done : kMaxPerCommand;
        // The count announced here must match the vertices written before GXEnd, four for each
        // particle.
        GXBegin(GX_QUADS, GX_VTXFMT3, static_cast<uint16_t>(4 * n));
        for (const ParticleVertex* p = particles + done; p != particles + done + n; ++p) {
            // Age and position are both carried forward by the time since the last update, so
            // motion stays smooth between updates: position 10 with velocity 4 and dt 0.5 draws at
            // 12.
            float a = p->age + dt;
            float size = (s.size1 + (s.size2 - s.size1) * particleRamp(a, s.sizeAge1, s.sizeAge2)) *
                         p->scale;
            float cf = particleRamp(a, s.colorAge1, s.colorAge2);
            float af = particleRamp(a, s.alphaAge1, s.alphaAge2);
            uint32_t rgba =
                uint32_t{particleColorByte(s.color1.r + (s.color2.r - s.color1.r) * cf)} << 24 |
                uint32_t{particleColorByte(s.color1.g + (s.color2.g - s.color1.g) * cf)} << 16 |
                uint32_t{particleColorByte(s.color1.b + (s.color2.b - s.color1.b) * cf)} << 8 |
                uint32_t{particleColorByte(s.alpha1 + (s.alpha2 - s.alpha1) * af)};
            bent::Vec3f c = p->position + p->velocity * dt;
            // The size is half a side, because each corner lies one r and one u from the centre;
            // size 2 draws a quad 4 wide.
            bent::Vec3f r = right * size, u = up * size;
            // The corners run around the outline, as GX_QUADS needs; another order would make the
            // quad cross itself.
            bent::Vec3f v0 = c - r - u, v1 = c + r - u, v2 = c + r + u, v3 = c - r + u;
            GXPosition3f32(v0.x, v0.y, v0.z);
            GXColor1u32(rgba);
            GXTexCoord2s8(0, 0);
            GXPosition3f32(v1.x, v1.y, v1.z);
            GXColor1u32(rgba);
            GXTexCoord2s8(64, 0);
            GXPosition3f32(v2.x, v2.y, v2.z);
            GXColor1u32(rgba);
            GXTexCoord2s8(64, 64);
            GXPosition3f32(v3.x, v3.y, v3.z);
            GXColor1u32(rgba);
            GXTexCoord2s8(0, 64);
        }
        GXEnd();
        // Advances past the particles just sent; n is at least 1 here, so the loop ends.
        done += n;
    }
    return 0;
}

}  // namespace rancid
