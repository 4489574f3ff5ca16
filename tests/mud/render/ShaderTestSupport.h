#pragma once

#include <vector>

#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/SurfaceResource.h"
#include "platform/gx/GXTexture.h"
#include "rancid/DrawSupport.h"
#include "reswrite/GameShaderWriter.h"
#include "reswrite/RenderMeshWriter.h"
#include "reswrite/SurfaceWriter.h"

namespace shadertest {

inline reswrite::Picture solid(uint32_t rgba, int w = 4, int h = 4) {
    reswrite::Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w * h), rgba);
    return p;
}

// A material and the surfaces of its slots in one block of the arena, as a
// resource file holds them: slot i shows frames[i] (one picture a frame);
// a slot without pictures has no texture.
class Material {
public:
    Material(const reswrite::GameShaderDesc& desc,
             const std::vector<std::vector<reswrite::Picture>>& frames = {},
             uint32_t format = 0x6) {
        reswrite::Blob b = reswrite::makeGameShader(desc);
        size_t at[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < frames.size() && i < 4; ++i) {
            if (frames[i].empty()) continue;
            reswrite::SurfaceDesc s;
            s.format = format;
            at[i] = reswrite::putAligned(b, reswrite::makeSurface(frames[i], s), 32);
            b.selfRel(reswrite::gameShaderTextureField(static_cast<int>(i)), at[i]);
        }
        mem_ = new rancidtest::ArenaBytes(b.bytes);
        for (int i = 0; i < 4; ++i)
            surfaces_[i] = at[i] != 0
                               ? reinterpret_cast<twig::SurfaceResource*>(mem_->data() + at[i])
                               : nullptr;
    }
    // Texture objects and decoded texels of this memory go with it: the
    // next material may take the same addresses.
    ~Material() {
        for (twig::SurfaceResource* s : surfaces_)
            if (s != nullptr) rancid::PixelShader::invalidateTextureCache(s, 0);
        GXInvalidateTexAll();
        delete mem_;
    }
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    twig::GameShaderResource* resource() const {
        return reinterpret_cast<twig::GameShaderResource*>(mem_->data());
    }
    twig::SurfaceResource* surface(int i) const { return surfaces_[i]; }

private:
    rancidtest::ArenaBytes* mem_;
    twig::SurfaceResource* surfaces_[4];
};

}  // namespace shadertest
