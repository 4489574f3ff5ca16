/*
 * Turns a PixelShader description into GX state for the draws that follow. setShader drives the
 * work: depth and cull flags, the colour channel, the combiner stages, the textures, and last the
 * blend mode and alpha test. A local Sources value tells the stages where diffuse and the factor
 * are read at that point, and Konsts records the konstant registers in use, so the stages must be
 * set up in order. Textures get their GX objects on first use in initializeTexture, which leaves
 * them attached to the surface until the cache is invalidated or the surface's memory is unloaded.
 */
#include "elem/rancid/shader/PixelShader.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"
#include "elem/rancid/frame/GXShadow.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/shader/GCSurfUserData.h"
#include "elem/rancid/shader/TexCoordGen.h"
#include "elem/resdata/SurfaceResource.h"

namespace rancid_internals {
// While this is true, setMaterialColorRegister scales the material alpha by the square root of
// glowIntensity.
bool g_inGlow = false;
// checkFlags records the wanted clip mode here and makes no GX call for it itself.
GXClipMode g_requestedGXClipMode = GX_CLIP_DISABLE;
}  // namespace rancid_internals

namespace rancid {

using rancid_internals::beginTexCoordGen;
using rancid_internals::setupIdentityTexCoordGen;
using rancid_internals::setupTexCoordGen;

namespace {

// Registered by address, so it has static storage and outlives the objects it watches over.
GCSurfUserDataFlushingListener s_gcSurfListener;
bool s_gcSurfListenerRegistered = false;

constexpr unsigned kFullPalette = 256;

// A palette of 256 entries or more is used in place, so the TLUT object then points into the
// surface's own memory. A shorter one goes through a 512-byte table: 16 entries give 32 copied
// bytes followed by 480 zero bytes. The GCSurfUserData destructor frees that table.
void initPalette(twig::SurfaceResource* s, GCTlutRecord* rec) {
    void* entries = s->getPaletteEntries();
    unsigned count = s->getPaletteEntryCount();
    if (count < kFullPalette) {
        rec->paddedEntries =
            static_cast<uint16_t*>(bent::bent_malloc(kFullPalette * 2, -2, __FILE__, __LINE__));
        std::memset(rec->paddedEntries, 0, kFullPalette * 2);
        std::memcpy(rec->paddedEntries, entries, count * 2);
        entries = rec->paddedEntries;
        count = kFullPalette;
    }
    GXInitTlutObj(&rec->tlutObj, entries, getGCTlutFormat(s->getPaletteEncoding()),
                  static_cast<uint16_t>(count));
}

// Builds the objects of all frames at once. The surface must not have any yet, because the
// constructor overwrites its user-data word; initializeTexture checks this first. The listener is
// registered before the first object exists, so an unload cannot miss one.
GCSurfUserData* create(twig::SurfaceResource* s) {
    if (!s_gcSurfListenerRegistered) {
        bent::MemoryListener::addGlobalListener(&s_gcSurfListener);
        s_gcSurfListenerRegistered = true;
    }
    GCSurfUserData* d = new GCSurfUserData(s);
    if (d->palette != nullptr) initPalette(s, d->palette);
    uint16_t w = static_cast<uint16_t>(s->getWidth()), h = static_cast<uint16_t>(s->getHeight());
    unsigned mips = s->getMipCount();
    for (unsigned f = 0; f < s->getFrameCount(); ++f) {
        GXTexObj* obj = &d->textures[f].texObj;
        void* image = s->getFrameImage(static_cast<int>(f));
        if (d->palette != nullptr)
            GXInitTexObjCI(obj, image, w, h, getGCCITexFormat(s->getEncoding()), GX_CLAMP, GX_CLAMP,
                           0, GX_TLUT0);
        else
            GXInitTexObj(obj, image, w, h, getGCTexFormat(s->getEncoding()), GX_CLAMP, GX_CLAMP, 0);
        // The highest LOD is the last mip level, so 5 mips give 4.0. Wrap mode, filter and highest
        // LOD are starting values here, since bindTexture sets them again for the slot being
        // bound.
        if (mips > 1)
            GXInitTexObjLOD(obj, GX_LIN_MIP_LIN, GX_LINEAR, 0.0f, static_cast<float>(mips - 1),
                            0.0f, 0, 0, GX_ANISO_1);
        else
            GXInitTexObjLOD(obj, GX_LINEAR, GX_LINEAR, 0.0f, 1.0f, 0.0f, 0, 0, GX_ANISO_1);
    }
    return d;
}

}  // namespace

namespace {

bent::DebugOption s_renderTrilinear("render/trilinear", 1, 0, 2);
LightActivation s_lightActivation = {nullptr, nullptr};
const bent::Vec3f kDefaultLightDir(0.0f, 0.0f, 1.0f);

// alphaFunc index -> compare; 0 is no test.
const GXCompare kAlphaFuncTable[9] = {GX_ALWAYS,  GX_NEVER,  GX_LESS,   GX_EQUAL, GX_LEQUAL,
                                      GX_GREATER, GX_NEQUAL, GX_GEQUAL, GX_ALWAYS};

// Symbolic combiner inputs of the operation table.
enum In : uint8_t { I_ZERO, I_A1, I_A2, I_DA, I_TA, I_FA, I_CA };
// The inputs follow the TEV formula (d op ((1 - c) * a + c * b) + bias) * scale. One row serves
// both the colour and the alpha side; colorIn and alphaIn translate its symbols into the register
// names of their side.
struct OpRow {
    In a, b, c, d;
    GXTevOp op;
    GXTevBias bias;
    GXTevScale scale;
};
// The operation number is the index, so the row order must not change. Rows 2, 5 and 6 put A1 in
// both a and b, which gives A1 + A2 before the bias. Row 3 gives A1 + (1 - A1) * A2, so 0.5 and
// 0.5 make 0.75. Row 5 takes off a half, so 0.75 and 0.5 make 0.75. Row 7 is A1 - A2. Rows 8 to 11
// go from A2 to A1 by an alpha, and rows 12 to 15 add A2 to A1 scaled by that alpha.
const OpRow kOps[OP_COUNT] = {
    {I_ZERO, I_A1, I_A2, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},    // 0
    {I_ZERO, I_A1, I_A2, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2},    // 1
    {I_A1, I_A1, I_ZERO, I_A2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 2
    {I_A2, I_ZERO, I_A1, I_A1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 3
    {I_ZERO, I_A1, I_A2, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4},    // 4
    {I_A1, I_A1, I_ZERO, I_A2, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_1},   // 5
    {I_A1, I_A1, I_ZERO, I_A2, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_2},   // 6
    {I_A2, I_A1, I_ZERO, I_A1, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1},      // 7
    {I_A2, I_A1, I_DA, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 8
    {I_A2, I_A1, I_TA, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 9
    {I_A2, I_A1, I_FA, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 10
    {I_A2, I_A1, I_CA, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 11
    {I_ZERO, I_A1, I_DA, I_A2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 12
    {I_ZERO, I_A1, I_TA, I_A2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 13
    {I_ZERO, I_A1, I_FA, I_A2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 14
    {I_ZERO, I_A1, I_CA, I_A2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},      // 15
    {I_ZERO, I_A1, I_DA, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},    // 16
    {I_ZERO, I_A1, I_TA, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},    // 17
    {I_ZERO, I_A1, I_FA, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},    // 18
    {I_ZERO, I_A1, I_CA, I_ZERO, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},    // 19
    {I_ZERO, I_ZERO, I_ZERO, I_A1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},  // 20
    {I_ZERO, I_ZERO, I_ZERO, I_A2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1},  // 21
};

// A number outside the table falls back to row 0, the plain product A1 * A2.
const OpRow& opRow(int op) { return kOps[op >= 0 && op < OP_COUNT ? op : 0]; }

// Where diffuse and the stage's factor are read from.
struct Sources {
    // A TEV colour input names an alpha spread over the three channels differently from the colour
    // itself, hence the separate AsColor fields. The diffuse fields move to register 2 once a
    // stage has written there.
    GXTevColorArg diffColor, diffAlphaAsColor;
    GXTevAlphaArg diffAlpha;
    GXTevColorArg factorColor, factorAlphaAsColor;
    GXTevAlphaArg factorAlpha;
};

// Gives the register that holds an argument at this point of the stage sequence. Diffuse and
// factor depend on s, so the lookup has to happen before the stage redirects diffuse for its
// successors. An unknown code reads as zero.
GXTevColorArg colorArg(int code, const Sources& s) {
    switch (code) {
        case ARG_DIFFUSE:
            return s.diffColor;
        case ARG_CURRENT:
            return GX_CC_CPREV;
        case ARG_TEXTURE:
            return GX_CC_TEXC;
        case ARG_FACTOR:
            return s.factorColor;
        default:
            return GX_CC_ZERO;
    }
}

GXTevAlphaArg alphaArg(int code, const Sources& s) {
    switch (code) {
        case ARG_DIFFUSE:
            return s.diffAlpha;
        case ARG_CURRENT:
            return GX_CA_APREV;
        case ARG_TEXTURE:
            return GX_CA_TEXA;
        case ARG_FACTOR:
            return s.factorAlpha;
        default:
            return GX_CA_ZERO;
    }
}

// A1 and A2 arrive already resolved; the alpha symbols are looked up here in their
// spread-over-colour form. I_ZERO takes the default branch.
GXTevColorArg colorIn(In in, GXTevColorArg a1, GXTevColorArg a2, const Sources& s) {
    switch (in) {
        case I_A1:
            return a1;
        case I_A2:
            return a2;
        case I_DA:
            return s.diffAlphaAsColor;
        case I_TA:
            return GX_CC_TEXA;
        case I_FA:
            return s.factorAlphaAsColor;
        case I_CA:
            return GX_CC_APREV;
        default:
            return GX_CC_ZERO;
    }
}

GXTevAlphaArg alphaIn(In in, GXTevAlphaArg a1, GXTevAlphaArg a2, const Sources& s) {
    switch (in) {
        case I_A1:
            return a1;
        case I_A2:
            return a2;
        case I_DA:
            return s.diffAlpha;
        case I_TA:
            return GX_CA_TEXA;
        case I_FA:
            return s.factorAlpha;
        case I_CA:
            return GX_CA_APREV;
        default:
            return GX_CA_ZERO;
    }
}

bool sameBytes(GXColor a, GXColor b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

GXTevStageID tevStage(int s) { return static_cast<GXTevStageID>(s); }

int clampCount(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

}  // namespace

int wrapTextureFrame(float frame, unsigned frames) {
    if (frames == 0 || !std::isfinite(frame)) return 0;
    double f = std::floor(static_cast<double>(frame));
    double m = std::fmod(f, static_cast<double>(frames));
    if (m < 0) m += frames;
    int r = static_cast<int>(m);
    return r < static_cast<int>(frames) ? r : 0;
}

// Returns false, with the output untouched, for 0 and for numbers outside the table. Number 8 also
// passes every pixel but returns true, so setAlphaBlendMode treats it as a real test.
bool alphaCompareOf(int alphaFunc, GXCompare* out) {
    if (alphaFunc <= 0 || alphaFunc > 8) return false;
    *out = kAlphaFuncTable[alphaFunc];
    return true;
}

void setLightActivation(const LightActivation& activation) { s_lightActivation = activation; }

// Returns a reference to the activation's own vector, not a copy, so that vector must stay alive
// while the activation is installed.
const bent::Vec3f& getPrimaryLightDir() {
    return s_lightActivation.primaryLightDir != nullptr ? *s_lightActivation.primaryLightDir
                                                        : kDefaultLightDir;
}

PixelShader::PixelShader() {
    for (PixelShaderStage& s : stages) {
        s.uvSource = UV_TEX0;
        s.options = PixelShaderStage::OPT_CLAMP_S | PixelShaderStage::OPT_CLAMP_T;
        s.surface = nullptr;
        // wrapTextureFrame turns this into frame 0 on a single-frame surface, but into the second
        // frame on an animated one.
        s.frame = 1.0f;
        s.matrix = nullptr;
        s.colorArg1 = s.colorArg2 = s.alphaArg1 = s.alphaArg2 = ARG_ZERO;
        s.colorOp = s.alphaOp = OP_MODULATE;
        s.colorToTemp = 0;
        s.alphaToTemp = 0;
        s.factorEnabled = 0.0f;
        s.factor = bent::Color4f::WHITE;
    }
    ambientColor = diffuseColor = emissiveColor = materialColor = bent::Color4f::WHITE;
    for (Light*& l : lights) l = nullptr;
    glowIntensity = 1.0f;
    // With comparison 7 (greater or equal), 0.1 becomes the byte 25 in setAlphaBlendMode, so
    // pixels with an alpha of at least 25 are kept.
    alphaRef = 0.1f;
    alphaFunc = 7;
    blendMode = BLEND_OPAQUE;
    flags = 0x04020021;
    // With the counts at zero, the stages and textures filled in above have no effect until a
    // caller raises the counts, as goodDefault does.
    textureCount = 0;
    stageCount = 0;
    lightCount = 0;
    useMaterialColor = 0;
}

// Sets up one stage: colour is texture times diffuse, alpha is texture times factor. With
// factorEnabled at 0 the factor is read from the material colour register. Blend mode, alpha test,
// flags, lights and the stage's frame keep their values, so this is not a full reset.
void PixelShader::goodDefault() {
    PixelShaderStage& s = stages[0];
    s.colorArg1 = ARG_TEXTURE;
    s.colorOp = OP_MODULATE;
    s.colorArg2 = ARG_DIFFUSE;
    s.alphaArg1 = ARG_TEXTURE;
    s.alphaOp = OP_MODULATE;
    s.alphaArg2 = ARG_FACTOR;
    // Options 0 clear both clamp bits, so the texture repeats, unlike the clamping set by the
    // constructor.
    setTexture(0, nullptr, UV_TEX0, 0);
    textureCount = 1;
    stageCount = 1;
    useMaterialColor = 0;
    for (PixelShaderStage& t : stages) {
        t.matrix = nullptr;
        t.colorToTemp = t.alphaToTemp = 0;
        t.factorEnabled = 0.0f;
    }
}

// A slot number out of range returns null and changes nothing. The slot's frame and textureCount
// are left alone, so a caller adding a texture must raise the count itself.
PixelShaderStage* PixelShader::setTexture(int n, twig::SurfaceResource* surface,
                                          TextureUVSource source, int options) {
    if (n < 0 || n >= kMaxStages) return nullptr;
    PixelShaderStage& s = stages[n];
    s.surface = surface;
    s.uvSource = source;
    s.options = options;
    return &s;
}

// The first matching depth flag wins, in the order always, lequal, gequal, equal. Without any of
// them the depth mode stays as it was, and FLAG_DEPTH_UPDATE then has no effect. For culling,
// FLAG_NO_CULL takes precedence over FLAG_CULL_FRONT, and back faces are culled by default.
void PixelShader::checkFlags() {
    GXCompare func = GX_LEQUAL;
    bool depth = true;
    if (flags & FLAG_DEPTH_ALWAYS)
        func = GX_ALWAYS;
    else if (flags & FLAG_DEPTH_LEQUAL)
        func = GX_LEQUAL;
    else if (flags & FLAG_DEPTH_GEQUAL)
        func = GX_GEQUAL;
    else if (flags & FLAG_DEPTH_EQUAL)
        func = GX_EQUAL;
    else
        depth = false;
    if (depth) GXShadow::setZMode(true, func, (flags & FLAG_DEPTH_UPDATE) != 0);
    if (flags & FLAG_NO_CULL)
        GXShadow::setCullMode(GX_CULL_NONE);
    else if (flags & FLAG_CULL_FRONT)
        GXShadow::setCullMode(GX_CULL_FRONT);
    else
        GXShadow::setCullMode(GX_CULL_BACK);
    rancid_internals::g_requestedGXClipMode =
        (flags & FLAG_CLIP) ? GX_CLIP_ENABLE : GX_CLIP_DISABLE;
}

namespace {

// The blender's factors for each blend mode; every mode but opaque blends.
struct BlendFactors {
    ShaderBlendMode mode;
    GXBlendFactor src;
    GXBlendFactor dst;
};

// The blender computes source * src + destination * dst. In BLEND_MULTIPLY2X both terms are the
// product of the two colours, giving twice that product, so a source of 0.5 leaves the destination
// as it was.
const BlendFactors kBlendFactors[] = {
    {BLEND_MULTIPLY, GX_BL_ZERO, GX_BL_SRCCLR},
    {BLEND_MULTIPLY2X, GX_BL_DSTCLR, GX_BL_SRCCLR},
    {BLEND_ADD, GX_BL_ONE, GX_BL_ONE},
    {BLEND_ALPHA, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA},
    {BLEND_ADD_ALPHA, GX_BL_SRCALPHA, GX_BL_ONE},
    {BLEND_PREMULTIPLIED, GX_BL_ONE, GX_BL_INVSRCALPHA},
    {BLEND_DARKEN_ALPHA, GX_BL_ZERO, GX_BL_SRCALPHA},
};

// Opaque is handled apart since it turns blending off and has no row in the table. A mode that is
// neither opaque nor listed ends in die.
void setBlendFactors(ShaderBlendMode mode) {
    if (mode == BLEND_OPAQUE) {
        GXShadow::setBlendMode(GX_BM_NONE, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        return;
    }
    for (const BlendFactors& f : kBlendFactors) {
        if (f.mode == mode) {
            GXShadow::setBlendMode(GX_BM_BLEND, f.src, f.dst, GX_LO_SET);
            return;
        }
    }
    bent::die("This blend mode makes no sense");
}

}  // namespace

// Without an alpha test, depth can be compared before texturing, which saves work on hidden
// pixels. With a test, the comparison moves after texturing; otherwise pixels the test rejects
// would still write their depth.
void PixelShader::setAlphaBlendMode() {
    setBlendFactors(blendMode);
    GXCompare cmp;
    if (!alphaCompareOf(alphaFunc, &cmp)) {
        GXShadow::setAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXShadow::setZCompLoc(true);
        return;
    }
    float r = std::floor(alphaRef * 255.0f);
    // The range is checked before the cast, because converting an out-of-range float to a byte is
    // undefined. The negated comparison also sends NaN to 0.
    uint8_t ref = !(r > 0.0f) ? 0 : (r >= 255.0f ? 255 : static_cast<uint8_t>(r));
    GXShadow::setAlphaCompare(cmp, ref, GX_AOP_AND, GX_ALWAYS, 0);
    GXShadow::setZCompLoc(false);
}

namespace {

using namespace rancid_internals;

// The konstant colours K0..K3 a shader has taken, and their bytes; the
// colour registers are taken otherwise.
struct Konsts {
    // An entry of bytes has meaning only where taken is true. setStageFactor uses the pair to let
    // stages with equal factors share one register.
    bool taken[4] = {false, false, false, false};
    GXColor bytes[4] = {};
};

// Colour channel 0: lit through the light activation when the material is
// lit and one is installed, else the vertex (or white) colour. Returns
// whether it lit, with the part of the material colour lighting left over.
bool setLitChannel(PixelShader& ps, bool noVertexColor, bent::Color4fa* extra) {
    // On this path extra is not written, so the caller may use it only when the result is true.
    if ((ps.flags & PixelShader::FLAG_LIT) == 0 || s_lightActivation.activate == nullptr) {
        GXShadow::setNumChans(1);
        GXShadow::setChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
        GXShadow::setChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
        GXShadow::setChanCtrl(GX_COLOR0A0, true, noVertexColor ? GX_SRC_REG : GX_SRC_VTX,
                              GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
        return false;
    }
    const bent::Color4f& d = ps.diffuseColor;
    const bent::Color4f& a = ps.ambientColor;
    const bent::Color4f& e = ps.emissiveColor;
    *extra = s_lightActivation.activate(clampCount(ps.lightCount, PixelShader::kMaxLights),
                                        ps.lights, bent::Color4fa(d.r, d.g, d.b, 1.0f),
                                        bent::Color4fa(a.r, a.g, a.b, 1.0f),
                                        bent::Color4fa(e.r, e.g, e.b, 1.0f), noVertexColor);
    return true;
}

// Does stage 1 or a later one read diffuse on one side (colour or alpha)
// before a stage sends that side to the temporary register?
bool laterStageReadsDiffuse(const PixelShaderStage* stages, int count, bool alpha) {
    for (int i = 1; i < count; ++i) {
        const PixelShaderStage& s = stages[i];
        const ShaderArg a1 = alpha ? s.alphaArg1 : s.colorArg1;
        const ShaderArg a2 = alpha ? s.alphaArg2 : s.colorArg2;
        // Tested before the redirect below, because a stage reads its inputs before it writes its
        // output: a stage that both reads diffuse and sends its result to the temporary register
        // still needs the lit colour.
        if (a1 == ARG_DIFFUSE || a2 == ARG_DIFFUSE) return true;
        if ((alpha ? s.alphaToTemp : s.colorToTemp) == 1) return false;
    }
    return false;
}

// Decides whether the pre-stage is worth a TEV stage. Colour and alpha are followed separately,
// since a stage may redirect one side and leave the other. If stage 0 already sends a side to the
// temporary register, later reads of diffuse on that side get its result and not the lit colour.
bool stagesReadDiffuse(const PixelShaderStage* stages, int count) {
    if (count <= 0) return false;
    const PixelShaderStage& s = stages[0];
    if (s.colorArg1 == ARG_DIFFUSE || s.colorArg2 == ARG_DIFFUSE || s.alphaArg1 == ARG_DIFFUSE ||
        s.alphaArg2 == ARG_DIFFUSE)
        return true;
    return (s.colorToTemp == 0 && laterStageReadsDiffuse(stages, count, false)) ||
           (s.alphaToTemp == 0 && laterStageReadsDiffuse(stages, count, true));
}

// The emissive pre-stage: when lighting left a colour over, stage 0 adds it
// (in K3) to the lit colour into the temporary register, which the stages
// then read as diffuse. Returns the number of stages it took (0 or 1).
int setEmissivePreStage(const bent::Color4fa& extra, Konsts& konst, Sources& src) {
    GXColor eb = toColorBytes(bent::Color4f(extra.r, extra.g, extra.b, extra.a));
    // The test is on the converted bytes, so a leftover too small to show in 8 bits costs no
    // stage.
    if (eb.r == 0 && eb.g == 0 && eb.b == 0) return 0;
    konst.bytes[3] = eb;
    konst.taken[3] = true;
    GXShadow::setTevKColor(GX_KCOLOR3, eb);
    GXShadow::setTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K3);
    // With b and c zero the formula reduces to a + d, the lit colour plus K3, clamped at full
    // intensity. The alpha side passes the lit alpha through unchanged.
    GXShadow::setTevColorIn(GX_TEVSTAGE0, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
    GXShadow::setTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVREG2);
    GXShadow::setTevAlphaIn(GX_TEVSTAGE0, GX_CA_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    GXShadow::setTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, GX_TEVREG2);
    GXShadow::setTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // Redirects diffuse for the stages that follow; without this they would read the rasterised
    // colour and lose the emissive part.
    src.diffColor = GX_CC_C2;
    src.diffAlphaAsColor = GX_CC_A2;
    src.diffAlpha = GX_CA_A2;
    return 1;
}

// The material colour register C0, its alpha scaled by the glow in a glow
// pass.
void setMaterialColorRegister(const PixelShader& ps) {
    bent::Color4f c = ps.materialColor;
    // For example, an intensity of 0.25 has the root 0.5 and turns an alpha of 0.8 into 0.4. The
    // result is held within 0 to 1, and a NaN product ends as 0.
    if (g_inGlow) {
        float g = ps.glowIntensity > 0.0f ? std::sqrt(ps.glowIntensity) : 0.0f;  // NaN too
        float a = c.a * g;
        c.a = a > 1.0f ? 1.0f : (a > 0.0f ? a : 0.0f);
    }
    GXShadow::setTevColor(GX_TEVREG0, toColorBytes(c));
}

// The stage's factor: a konstant colour (one with the same bytes, else a
// free one, else K3, never the emissive K3) or the material colour register.
void setStageFactor(const PixelShaderStage& st, GXTevStageID gs, bool emissive, Konsts& konst,
                    Sources& src) {
    // A disabled factor takes no konstant register. It reads C0, which setShader loads only when
    // useMaterialColor is set.
    if (st.factorEnabled == 0.0f) {
        src.factorColor = GX_CC_C0;
        src.factorAlphaAsColor = GX_CC_A0;
        src.factorAlpha = GX_CA_A0;
        return;
    }
    GXColor fb = toColorBytes(st.factor);
    int k = -1;
    // A konstant register has a single value for the whole draw, so stages can share it only if
    // their factors have the same bytes. Sharing is tried first to save the free registers for
    // factors that differ.
    for (int i = 0; i < 4 && k < 0; ++i)
        if (konst.taken[i] && sameBytes(konst.bytes[i], fb) && !(emissive && i == 3)) k = i;
    for (int i = 0; i < 4 && k < 0; ++i)
        if (!konst.taken[i]) k = i;
    if (k < 0) k = 3;
    konst.taken[k] = true;
    konst.bytes[k] = fb;
    GXShadow::setTevKColor(static_cast<GXTevKColorID>(k), fb);
    // Both colour forms use the same input, because a stage has one konstant selection for its
    // colour side; the selector below decides whether that input delivers the colour or the alpha.
    src.factorColor = src.factorAlphaAsColor = GX_CC_KONST;
    src.factorAlpha = GX_CA_KONST;
    // These operations weight by the factor's alpha, so the selector switches to it. An ARG_FACTOR
    // colour argument in the same stage then reads that alpha too. The sums with k rely on the K0
    // to K3 selectors being consecutive.
    bool alphaSel = st.colorOp == OP_BLEND_FACTOR || st.colorOp == OP_MAD_FACTOR ||
                    st.colorOp == OP_SCALE_FACTOR;
    GXShadow::setTevKColorSel(
        gs, static_cast<GXTevKColorSel>((alphaSel ? GX_TEV_KCSEL_K0_A : GX_TEV_KCSEL_K0) + k));
    GXShadow::setTevKAlphaSel(gs, static_cast<GXTevKAlphaSel>(GX_TEV_KASEL_K0_A + k));
}

// One combiner stage: its factor, then its colour and alpha operations. A
// side sent to the temporary register (on any stage but the last) is what
// later stages read as diffuse.
void setCombinerStage(const PixelShaderStage& st, GXTevStageID gs, bool last, bool emissive,
                      Konsts& konst, Sources& src) {
    // Must come first, since the argument lookups below read the factor fields it fills in.
    setStageFactor(st, gs, emissive, konst, src);

    const OpRow& c = opRow(st.colorOp);
    GXTevColorArg c1 = colorArg(st.colorArg1, src), c2 = colorArg(st.colorArg2, src);
    // The last stage has to write the previous-colour register, because GX takes the final pixel
    // from there. A redirect asked for on the last stage is therefore ignored.
    bool colorTemp = st.colorToTemp == 1 && !last;
    GXShadow::setTevColorOp(gs, c.op, c.bias, c.scale, true, colorTemp ? GX_TEVREG2 : GX_TEVPREV);
    GXShadow::setTevColorIn(gs, colorIn(c.a, c1, c2, src), colorIn(c.b, c1, c2, src),
                            colorIn(c.c, c1, c2, src), colorIn(c.d, c1, c2, src));
    // Changed only after this stage's own inputs are resolved, so the redirect is seen from the
    // next stage on. ARG_CURRENT there still gives the colour of the last stage that was not
    // redirected.
    if (colorTemp) src.diffColor = GX_CC_C2;

    const OpRow& a = opRow(st.alphaOp);
    GXTevAlphaArg a1 = alphaArg(st.alphaArg1, src), a2 = alphaArg(st.alphaArg2, src);
    bool alphaTemp = st.alphaToTemp == 1 && !last;
    GXShadow::setTevAlphaOp(gs, a.op, a.bias, a.scale, true, alphaTemp ? GX_TEVREG2 : GX_TEVPREV);
    GXShadow::setTevAlphaIn(gs, alphaIn(a.a, a1, a2, src), alphaIn(a.b, a1, a2, src),
                            alphaIn(a.c, a1, a2, src), alphaIn(a.d, a1, a2, src));
    // The alpha side also redirects diffuseAlphaAsColor's counterpart in Sources, so a later
    // colour operation weighted by diffuse alpha uses the new value. This stage's colour side was
    // set up above and keeps the old one.
    if (alphaTemp) {
        src.diffAlpha = GX_CA_A2;
        src.diffAlphaAsColor = GX_CC_A2;
    }
}

// Only codes 4 and 8 follow the trilinear option, which chooses between blending two mip levels
// and taking the nearest one. Code 1 is unfiltered, and other codes use bilinear filtering on the
// nearest level.
void setTextureFilter(GXTexObj* obj, unsigned filter) {
    switch (filter) {
        case 0x01:
            GXInitTexObjFilter(obj, GX_NEAR_MIP_NEAR, GX_NEAR);
            break;
        case 0x04:
        case 0x08:
            GXInitTexObjFilter(obj, s_renderTrilinear.get() ? GX_LIN_MIP_LIN : GX_LIN_MIP_NEAR,
                               GX_LINEAR);
            break;
        default:
            GXInitTexObjFilter(obj, GX_LIN_MIP_NEAR, GX_LINEAR);
            break;
    }
}

// One texture binding: slot i's surface frame loaded into map i (with its
// palette) and sampled by stage gs through coordinate i; a slot without a
// usable surface samples nothing.
void bindTexture(const PixelShaderStage& st, int i, GXTevStageID gs, unsigned filter) {
    twig::SurfaceResource* surf = st.surface;
    GCSurfUserData* d = nullptr;
    int f = 0;
    if (surf != nullptr) {
        f = wrapTextureFrame(st.frame, surf->getFrameCount());
        d = PixelShader::initializeTexture(surf, f);
    }
    // True for a slot without a surface and for a surface without frames. The coordinate generator
    // is still set up, because setShader has already announced one for every slot.
    if (d == nullptr || d->textures == nullptr) {
        GXShadow::setTevOrder(gs, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        setupIdentityTexCoordGen(i);
        return;
    }
    GXTexObj* obj = &d->textures[f].texObj;
    // The object belongs to the surface and may serve several slots with different options. Wrap
    // mode, LOD, filter and palette slot are therefore set anew right before the load, which
    // copies them into the state of map i.
    GXInitTexObjWrapMode(obj, (st.options & PixelShaderStage::OPT_CLAMP_S) ? GX_CLAMP : GX_REPEAT,
                         (st.options & PixelShaderStage::OPT_CLAMP_T) ? GX_CLAMP : GX_REPEAT);
    unsigned mips = surf->getMipCount();
    // Limits sampling to the base level when mips are turned off. The test for 0 mips avoids a
    // limit of -1; 4 mips give 3.0.
    GXInitTexObjMaxLOD(obj, (st.options & PixelShaderStage::OPT_NO_MIPS) || mips == 0
                                ? 0.0f
                                : static_cast<float>(mips - 1));
    setTextureFilter(obj, filter);
    GXInitTexObjMaxAniso(obj, GX_ANISO_1);
    if (d->palette != nullptr) {
        // Map i gets its own palette slot, so two paletted textures in one shader do not overwrite
        // each other. The palette is loaded and tied to the object before the texture load that
        // depends on it.
        GXLoadTlut(&d->palette->tlutObj, GX_TLUT0 + i);
        GXInitTexObjTlut(obj, GX_TLUT0 + i);
    }
    GXLoadTexObj(obj, static_cast<GXTexMapID>(GX_TEXMAP0 + i));
    setupTexCoordGen(i, st);
    GXShadow::setTevOrder(gs, static_cast<GXTexCoordID>(GX_TEXCOORD0 + i), GX_TEXMAP0 + i,
                          GX_COLOR0A0);
}

}  // namespace

int PixelShader::setShader(bool noVertexColor) {
    g_calcReflectionVector = 0;
    checkFlags();

    const int nStages = clampCount(stageCount, kMaxStages);
    const int nTextures = clampCount(textureCount, kMaxTextures);

    bent::Color4fa extra;
    const bool lit = setLitChannel(*this, noVertexColor, &extra);

    Konsts konst;
    // Without redirects, diffuse is the rasterised colour and alpha, and the factor is C0. Diffuse
    // changes carry over from stage to stage, while the factor fields are set again for each
    // stage.
    Sources src = {GX_CC_RASC, GX_CC_RASA, GX_CA_RASA, GX_CC_C0, GX_CC_A0, GX_CA_A0};
    // The lit check comes first because extra holds a value only then. The result e shifts what
    // follows: with e at 1, shader stage 0 runs on TEV stage 1, and its texture is bound there as
    // well.
    const int e =
        lit && stagesReadDiffuse(stages, nStages) ? setEmissivePreStage(extra, konst, src) : 0;
    GXShadow::setNumTevStages(static_cast<uint8_t>(nStages + e));
    if (useMaterialColor) setMaterialColorRegister(*this);
    for (int s = 0; s < nStages; ++s)
        setCombinerStage(stages[s], tevStage(s + e), s == nStages - 1, e != 0, konst, src);

    GXShadow::setNumTexGens(static_cast<uint8_t>(nTextures));
    beginTexCoordGen(nTextures);
    // Makes the texture unit finish with earlier primitives before palettes and textures are
    // replaced below.
    GXTexModeSync();
    GXFlush();
    const unsigned filter = flags >> FLAG_FILTER_SHIFT;
    for (int i = 0; i < nTextures; ++i) bindTexture(stages[i], i, tevStage(i + e), filter);
    if (e) GXShadow::setTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // Every stage that samples no slot gets the empty order, up to the
    // last stage in use (so none keeps a previous shader's order).
    int orderEnd = nStages + e > 8 ? nStages + e : 8;
    // With 2 stages, 1 texture and the pre-stage in use, stage 0 has its empty order, stage 1
    // samples slot 0, and this loop clears stages 2 to 7.
    for (int s = nTextures + e; s < orderEnd; ++s)
        GXShadow::setTevOrder(tevStage(s), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);

    setAlphaBlendMode();
    return 1;
}

// Finds or builds the objects of a surface, which must not be null, and counts the texture once
// per frame number in the profile counters. It loads nothing into GX; bindTexture does that.
GCSurfUserData* PixelShader::initializeTexture(twig::SurfaceResource* s, int frame) {
    GCSurfUserData* d = GCSurfUserData::of(s);
    if (d == nullptr) d = create(s);
    unsigned frames = s->getFrameCount();
    // Without frames the textures pointer is null, so there is no record to stamp.
    if (frames == 0) return d;
    unsigned f = static_cast<unsigned>(frame) % frames;
    uint32_t now = static_cast<uint32_t>(getFrameNumber());
    GCTexRecord& t = d->textures[f];
    if (t.frameStamp != now) {
        t.frameStamp = now;
        uint32_t* prof = rancid_internals::profileCounters();
        prof[2] += 1;
        // Counts whole units of 1024 texels: a 256 x 256 texture adds 64, and a 16 x 16 one adds
        // 0.
        prof[3] += s->getWidth() * s->getHeight() / 1024;
    }
    if (d->palette != nullptr && d->palette->frameStamp != now) d->palette->frameStamp = now;
    return d;
}

void PixelShader::invalidateTextureCache() { GCSurfUserData::destroyAll(); }

// Drops the objects of all the surface's frames, whatever the second argument says. The destructor
// clears the user-data word, so the next use builds them again from the surface's current data.
void PixelShader::invalidateTextureCache(twig::SurfaceResource* s, int) {
    if (GCSurfUserData* d = GCSurfUserData::of(s)) delete d;
}

void invalidateTextureCache() { PixelShader::invalidateTextureCache(); }

}  // namespace rancid
