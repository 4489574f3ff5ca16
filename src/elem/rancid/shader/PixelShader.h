#pragma once

#include <cstdint>

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "platform/gx/GX.h"

namespace twig {
class SurfaceResource;
}

namespace rancid {

class GCSurfUserData;
class Light;

// Combiner arguments; any other code reads zero.
enum ShaderArg : int {
    ARG_DIFFUSE = 1,  // the lit or vertex colour
    ARG_CURRENT = 2,  // the running result
    ARG_TEXTURE = 3,  // the texture of this stage's slot
    ARG_FACTOR = 4,   // the stage's factor (material colour or its own)
    ARG_ZERO = 5,
};

// Combiner operations (A1, A2 the arguments; Da, Ta, Fa, Ca the diffuse,
// texture, factor and current alpha); any other code behaves as 0.
enum ShaderOp : int {
    OP_MODULATE = 0,        // A1 A2
    OP_MODULATE2X = 1,      // 2 A1 A2
    OP_ADD = 2,             // A1 + A2
    OP_ADD_SMOOTH = 3,      // A1 + (1 - A1) A2
    OP_MODULATE4X = 4,      // 4 A1 A2
    OP_ADD_SIGNED = 5,      // A1 + A2 - 1/2
    OP_ADD_SIGNED2X = 6,    // 2 (A1 + A2 - 1/2)
    OP_SUBTRACT = 7,        // A1 - A2
    OP_BLEND_DIFFUSE = 8,   // A2 toward A1 by Da
    OP_BLEND_TEXTURE = 9,   // ... by Ta
    OP_BLEND_FACTOR = 10,   // ... by Fa
    OP_BLEND_CURRENT = 11,  // ... by Ca
    OP_MAD_DIFFUSE = 12,    // A1 Da + A2
    OP_MAD_TEXTURE = 13,    // A1 Ta + A2
    OP_MAD_FACTOR = 14,     // A1 Fa + A2
    OP_MAD_CURRENT = 15,    // A1 Ca + A2
    OP_SCALE_DIFFUSE = 16,  // A1 Da
    OP_SCALE_TEXTURE = 17,  // A1 Ta
    OP_SCALE_FACTOR = 18,   // A1 Fa
    OP_SCALE_CURRENT = 19,  // A1 Ca
    OP_SELECT_ARG1 = 20,    // A1
    OP_SELECT_ARG2 = 21,    // A2
    OP_COUNT = 22,
};

enum ShaderBlendMode : int {
    BLEND_OPAQUE = 0,
    BLEND_MULTIPLY = 1,
    BLEND_MULTIPLY2X = 2,
    BLEND_ADD = 3,
    BLEND_ALPHA = 4,
    BLEND_ADD_ALPHA = 5,
    BLEND_PREMULTIPLIED = 6,
    BLEND_DARKEN_ALPHA = 10,
};

// How a texture slot's coordinates are made (see TexCoordGen.h).
enum TextureUVSource : int {
    UV_TEX0 = 0,
    UV_TEX0_B = 1,
    UV_TEX1 = 2,
    UV_VIEW_NORMAL = 3,
    UV_VIEW_PROJECTIVE = 4,
    UV_REFLECT_VIEW = 5,
    UV_WORLD_NORMAL = 6,
    UV_PLANAR = 7,
    UV_REFLECT_WORLD = 8,
    UV_WATER_REFLECTION = 9,
    UV_WATER_REFRACTION = 10,
    UV_LIT_RAMP = 11,
    UV_TOON_RAMP = 12,
    UV_TOON_RAMP_COI = 13,
    UV_REFLECT_COI = 14,
};

struct PixelShaderStage {
    static constexpr int OPT_CLAMP_S = 0x40000;
    static constexpr int OPT_CLAMP_T = 0x80000;
    static constexpr int OPT_NO_MIPS = 0x1000000;

    TextureUVSource uvSource;
    int options;
    twig::SurfaceResource* surface;  // null: the slot has no texture
    float frame;                     // animation frame; negative counts from the end
    const bent::Mat4f* matrix;       // texture matrix, or null
    ShaderArg colorArg1;
    ShaderOp colorOp;
    ShaderArg colorArg2;
    int colorToTemp;  // 1: the result goes to the temporary register
    ShaderArg alphaArg1;
    ShaderOp alphaOp;
    ShaderArg alphaArg2;
    int alphaToTemp;
    float factorEnabled;  // 0: the factor is the material colour register
    bent::Color4f factor;
};

// The material record of the back end: up to nine combiner stages, the
// colours and lights of the lit colour, a material colour register, alpha
// test, blending, depth, culling and filtering. setShader turns it into GX
// state through the state cache.
//
// Settled here:
// - Front faces of content run counter-clockwise on screen (as seen, y
//   down), which GX counts as back faces: the default cull GX_CULL_FRONT
//   keeps them and drops the clockwise ones.
// - The last described stage always writes the result register, whatever
//   its colorToTemp or alphaToTemp says (the temporary would be lost).
// - Stage factors of the same colour share one konstant colour; beyond four
//   distinct ones (three with the emissive stage) the last shares K3.
// - Counts beyond the arrays are cut when the record is applied: at most 9
//   stages, 8 texture slots and 8 lights; an alpha function outside the
//   table tests nothing; the alpha reference is clamped to 0..255.
// - Filter bytes other than 0x01, 0x02, 0x04 and 0x08 filter bilinearly
//   without mip blending, as 0x02 does.
class PixelShader {
public:
    static constexpr int kMaxStages = 9;
    static constexpr int kMaxTextures = 8;
    static constexpr int kMaxLights = 8;

    static constexpr uint32_t FLAG_DEPTH_UPDATE = 0x1;
    static constexpr uint32_t FLAG_DEPTH_ALWAYS = 0x10;
    static constexpr uint32_t FLAG_DEPTH_LEQUAL = 0x20;
    static constexpr uint32_t FLAG_DEPTH_GEQUAL = 0x40;
    static constexpr uint32_t FLAG_DEPTH_EQUAL = 0x80;
    static constexpr uint32_t FLAG_CLIP = 0x100;
    static constexpr uint32_t FLAG_LIT = 0x1000;
    static constexpr uint32_t FLAG_NO_CULL = 0x10000;
    static constexpr uint32_t FLAG_CULL_FRONT = 0x20000;
    static constexpr uint32_t FLAG_FILTER_SHIFT = 24;

    PixelShader();
    void goodDefault();

    PixelShaderStage* setTexture(int n, twig::SurfaceResource* surface, TextureUVSource source,
                                 int options);
    int setShader(bool noVertexColor);
    void setAlphaBlendMode();
    void checkFlags();
    int setTransforms() { return 1; }
    bool isGreater(const PixelShader& other) const { return this > &other; }

    // Makes the surface's objects on first use and counts frame's use once
    // per frame. A frame past the surface's count wraps (as the game
    // shaders' animation does); the surface must have passed validation.
    static GCSurfUserData* initializeTexture(twig::SurfaceResource* surface, int frame);
    // Destroys every surface's objects.
    static void invalidateTextureCache();
    // Destroys one surface's objects, if it has any.
    static void invalidateTextureCache(twig::SurfaceResource* surface, int);

    PixelShaderStage stages[kMaxStages];
    bent::Color4f ambientColor, diffuseColor, emissiveColor;
    bent::Color4f materialColor;
    Light* lights[kMaxLights];
    float glowIntensity;
    float alphaRef;
    int alphaFunc;
    ShaderBlendMode blendMode;
    uint32_t flags;
    int textureCount;
    int16_t stageCount;
    int lightCount;
    int useMaterialColor;
};

// Forwards to PixelShader::invalidateTextureCache().
void invalidateTextureCache();

// The frame of a surface with frames frames that frame selects: floor,
// wrapped (negative counts back from the end); 0 for a value that is not
// finite or a surface without frames.
int wrapTextureFrame(float frame, unsigned frames);

// The GX compare of an alphaFunc index; false for 0 and for any index
// outside the table (no test).
bool alphaCompareOf(int alphaFunc, GXCompare* out);

// Light activation programs colour channel 0 from the drawable's lights
// and returns the part of the material colour GX lighting cannot express.
// The lighting module installs it; until then lit materials take the
// unlit path (vertex colour) and the primary light points along +z.
struct LightActivation {
    bent::Color4fa (*activate)(int count, Light** lights, const bent::Color4fa& diffuse,
                               const bent::Color4fa& ambient, const bent::Color4fa& emissive,
                               bool noVertexColor);
    const bent::Vec3f* primaryLightDir;
};
void setLightActivation(const LightActivation& activation);
const bent::Vec3f& getPrimaryLightDir();

}  // namespace rancid

namespace rancid_internals {

// Set while the glow pass draws: the material colour's alpha is scaled by
// the square root of the glow intensity.
extern bool g_inGlow;
// GX_CLIP_ENABLE or GX_CLIP_DISABLE as the last applied shader asks; the
// primitive submission applies it.
extern GXClipMode g_requestedGXClipMode;

}  // namespace rancid_internals
