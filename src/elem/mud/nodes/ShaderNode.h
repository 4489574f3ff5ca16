#pragma once

#include <cstdint>

#include "elem/mud/nodes/Node.h"

namespace twig {
class GameShaderResource;
}

namespace mud {

// Animates the textures and the material of a shader resource ("shader").
// In an effect graph it animates a copy of its own, entered in the graph's
// shader map so the effect's meshes draw with it; in the level's graph it
// changes the shared resource.
//
// Record: 28 self-relative shader resource, 32 four i32 node indices, one
// per texture slot, of transform nodes that drive the slot's texture
// matrix (-1 none; any index that is not a node of the graph counts as
// none).
class ShaderNode : public Node {
public:
    static constexpr unsigned kResourceOffset = 28;
    static constexpr unsigned kNodeIndexOffset = 32;
    static constexpr unsigned kRecordSize = 48;
    static constexpr int kTextureSlots = 4;

    // The shader resource's fields this node writes (big-endian):
    // 0 animated flag, 8 thirteen material floats (diffuse, ambient,
    // specular and emissive RGB, power), 60 flags (0x10 lit), 64 alpha,
    // 72 alpha reference, 88 glow, 92 texture count, 96 four texture layers
    // of 120 bytes: 4 texture reference (self-relative), 8 frame rate,
    // 12 current frame, 24 scale, 28 rotation, 32 and 36 translate U and V,
    // 56 texture matrix (16 floats).
    static constexpr unsigned kAnimatedOffset = 0;
    static constexpr unsigned kMaterialOffset = 8;
    static constexpr unsigned kFlagsOffset = 60;
    static constexpr unsigned kLitFlag = 0x10;
    static constexpr unsigned kAlphaOffset = 64;
    static constexpr unsigned kAlphaRefOffset = 72;
    static constexpr unsigned kGlowOffset = 88;
    static constexpr unsigned kTextureCountOffset = 92;
    static constexpr unsigned kLayersOffset = 96;
    static constexpr unsigned kLayerBytes = 120;
    static constexpr unsigned kResourceBytes = kLayersOffset + kTextureSlots * kLayerBytes;

    enum Attribute {
        ATTR_ENABLE_LIGHTING = 32,
        ATTR_MATERIAL = 33,  // 13 floats
        ATTR_ALPHA = 46,
        ATTR_ALPHA_REF = 47,
        ATTR_GLOW = 48,
    };

    ~ShaderNode() override;
    // Fails when the copy for an effect graph cannot be had.
    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    // A texture translation less an even whole number, the one below
    // truncate(v) when that is odd: 3.25 gives 1.25 and -0.5 stays -0.5,
    // without an integer conversion; not-a-number and infinities give 0.
    static float reduceTranslation(float v);
    // The texture count held to the four slots.
    static int textureCount(const twig::GameShaderResource* shader);
    // The copy's self-relative texture references, rebased; fatal when one
    // cannot reach its target from the copy.
    static void copyResource(const twig::GameShaderResource* from, uint8_t* to);

    twig::GameShaderResource* shader = nullptr;
    // The record's resource.
    twig::GameShaderResource* original = nullptr;
};

}  // namespace mud
