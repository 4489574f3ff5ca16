// Surfaces ("surf") from random bytes, loaded through the real reader in a
// well-formed file: every malformed surface must end in a fatal error at
// load, and every surface that loads must be drawn through the pixel
// shader (its texture objects, palette and frames made, the texels decoded
// and sampled at several levels of detail and filters) without a read out
// of range.
#include <vector>

#include "FuzzSupport.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "elem/resdata/SurfaceResource.h"
#include "platform/gx/GXTexture.h"
#include "reswrite/SurfaceWriter.h"

namespace {

// One way of drawing: the shader's filter byte, the frame asked for and the
// slot's options.
struct Way {
    unsigned filter;
    float frame;
    int options;
};

void drawWith(twig::SurfaceResource* surface, const Way& way) {
    using rancid::PixelShader;
    PixelShader ps;
    ps.goodDefault();
    ps.materialColor = bent::Color4f(1, 1, 1, 1);
    ps.useMaterialColor = 1;
    ps.blendMode = rancid::BLEND_ALPHA;
    ps.alphaFunc = 7;
    ps.alphaRef = 0.1f;
    ps.flags = (ps.flags & ~(PixelShader::FLAG_LIT | 0xFF0000F0u | PixelShader::FLAG_CLIP)) |
               PixelShader::FLAG_DEPTH_ALWAYS | PixelShader::FLAG_NO_CULL |
               (way.filter << PixelShader::FLAG_FILTER_SHIFT);
    ps.textureCount = 1;
    rancid::PixelShaderStage& s = *ps.setTexture(0, surface, rancid::UV_TEX0_B, way.options);
    s.colorArg1 = s.alphaArg1 = rancid::ARG_TEXTURE;
    s.colorArg2 = s.alphaArg2 = rancid::ARG_FACTOR;
    s.colorOp = s.alphaOp = rancid::OP_MODULATE;
    s.frame = way.frame;
    ps.setShader(false);
    // Magnified, one to one, and shrunk far enough to reach the last mips;
    // the repeats wrap unless the slot clamps.
    rancid::drawing::drawQuad(10, 10, 40, 40, 0, 0.5f, 0.5f, 0);
    rancid::drawing::drawQuad(60, 10, 16, 16, 0, 1, 1, 0);
    rancid::drawing::drawQuad(80, 10, 8, 8, -1, 7, 7, -1);
    rancid::drawing::drawQuad(90, 10, 4, 4, 0, 64, 64, 0);
    rancid::drawing::flush();
}

void draw(const void* r) {
    startRancidOnce();
    twig::SurfaceResource* surface = static_cast<twig::SurfaceResource*>(const_cast<void*>(r));
    rancid::beginScene();
    rancid::setViewport(0, 0, 128, 64);
    rancid::setOrthoProjectionAndFrustum(0, 128, 0, 64, 1.0f, -1.0f);
    rancid::setViewMatrixFromCamera(bent::Quat4f(0, 0, 0, 1), bent::Vec3f(0, 0, 0));
    rancid::setWorldMatrix(bent::Mat4f::identity);
    const int clamp = rancid::PixelShaderStage::OPT_CLAMP_S | rancid::PixelShaderStage::OPT_CLAMP_T;
    const Way ways[] = {{0x01, 0.0f, 0},
                        {0x02, 1.0f, clamp},
                        {0x04, -1.0f, 0},
                        {0x08, 2.5f, rancid::PixelShaderStage::OPT_NO_MIPS}};
    for (const Way& way : ways) drawWith(surface, way);
    rancid::endScene(false);
    // The texture objects and decoded texels of this memory go with it: the
    // next input may take the same addresses.
    rancid::PixelShader::invalidateTextureCache(surface, 0);
    GXInvalidateTexAll();
}

reswrite::Picture gradient(int w, int h, uint32_t seed) {
    reswrite::Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = uint32_t(x * 255 / (w > 1 ? w - 1 : 1));
            const uint32_t g = uint32_t(y * 255 / (h > 1 ? h - 1 : 1));
            const uint32_t b = (seed * 67u + uint32_t(x ^ y) * 16u) & 0xFF;
            const uint32_t a = (x + y) % 3 == 0 ? 0x40 : 0xFF;
            p.rgba.push_back(r | g << 8 | b << 16 | a << 24);
        }
    return p;
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    loadAsResource(data, size, "surface", twig::makeTag('s', 'u', 'r', 'f'), draw);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    struct Seed {
        uint32_t format;
        uint32_t palette;
        int w, h;
        int mips;  // 0: the full chain
        int frames, multiplier;
    };
    const Seed seeds[] = {
        {GX_TF_RGBA8, 0, 16, 16, 0, 1, 1},
        {GX_TF_I4, 0, 16, 8, 0, 2, 1},
        {GX_TF_I8, 0, 8, 8, 2, 1, 2},
        {GX_TF_IA4, 0, 5, 3, 1, 1, 1},
        {GX_TF_IA8, 0, 8, 16, 0, 1, 1},
        {GX_TF_RGB565, 0, 16, 16, 3, 3, 1},
        {GX_TF_CMPR, 0, 16, 16, 0, 2, 1},
        {GX_TF_CMPR, 0, 6, 6, 1, 1, 1},
        {GX_TF_C8, GX_TL_IA8, 8, 8, 0, 1, 1},
        {GX_TF_C8, GX_TL_RGB565, 16, 8, 2, 2, 1},
        {GX_TF_C8, GX_TL_RGB5A3, 8, 8, 0, 3, 2},
    };
    for (const Seed& s : seeds) {
        std::vector<reswrite::Picture> images;
        for (int i = 0; i < s.frames * s.multiplier; ++i)
            images.push_back(gradient(s.w, s.h, uint32_t(i)));
        reswrite::SurfaceDesc d;
        d.format = s.format;
        d.paletteFormat = s.palette;
        d.mipLevels = s.mips;
        d.imageMultiplier = s.multiplier;
        out.push_back(reswrite::makeSurface(images, d).bytes);
    }
}
