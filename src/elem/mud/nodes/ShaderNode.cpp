/*
 * Writes animated attribute values into a shader resource kept in big-endian form. When the params
 * carry a driver, init clones the resource and enters the clone in the shader map; otherwise it
 * works on the record's own resource. Whether shader equals original later tells the destructor if
 * there is a clone to free. Each update stores the texture layers, flags and material, then
 * invalidates the game shaders built from the resource.
 */
#include "elem/mud/nodes/ShaderNode.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/render/ShaderResourceMap.h"

namespace mud {

namespace {

uint8_t* bytesOf(twig::GameShaderResource* s) { return reinterpret_cast<uint8_t*>(s); }
const uint8_t* bytesOf(const twig::GameShaderResource* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

}  // namespace

float ShaderNode::reduceTranslation(float v) {
    if (!std::isfinite(v)) return 0.0f;
    // -1.5 truncates to -1, whose half floors to -1, so 2 is added and 0.5 results; 5.5 gives 5.5
    // - 4 = 1.5.
    float t = std::trunc(v);
    // Clearing the lowest bit of the integer t: the even number at or below.
    return v - 2.0f * std::floor(t * 0.5f);
}

int ShaderNode::textureCount(const twig::GameShaderResource* s) {
    int32_t n = bent::loadBES32(bytesOf(s) + kTextureCountOffset);
    return n < 0 ? 0 : n > kTextureSlots ? kTextureSlots : n;
}

void ShaderNode::copyResource(const twig::GameShaderResource* from, uint8_t* to) {
    const uint8_t* src = bytesOf(from);
    std::memcpy(to, src, kResourceBytes);
    // The references are offsets from their own address, so the bytes just copied point to the
    // wrong place. One at address 1000 aiming at 5000 holds 4000; in a copy where it sits at 3000
    // it must hold 2000.
    for (int i = 0; i < kTextureSlots; ++i) {
        unsigned at = kLayersOffset + kLayerBytes * i + 4;
        const void* target = bent::loadSelfRel(src + at);
        if (target == nullptr) continue;
        intptr_t off = static_cast<const uint8_t*>(target) - (to + at);
        // An offset equal to the null marker would read back as no texture, so it is refused like
        // one beyond 32 bits.
        if (off < INT32_MIN || off > INT32_MAX || off == bent::kSelfRelNull)
            bent::die("shader node: texture %d of a shader copy cannot reach its surface", i);
        bent::storeSelfRel(to + at, target);
    }
}

ShaderNode::~ShaderNode() {
    if (shader != nullptr && shader != original) {
        // The graph's meshes must not keep drawing with the freed copy.
        graph->getShaderResourceMap().insert(original, original);
        bent::bent_free(shader);
    }
    shader = nullptr;
}

bool ShaderNode::init(const NodeParams* params) {
    original =
        static_cast<twig::GameShaderResource*>(const_cast<void*>(record->loadRel(kResourceOffset)));
    // A record with no resource is no failure: shader stays null and updates do nothing.
    if (original == nullptr) return true;
    shader = original;
    if (params->driver != nullptr) {
        void* copy = bent::bent_malloc(kResourceBytes, -1, __FILE__, __LINE__);
        if (copy == nullptr) return false;
        copyResource(original, static_cast<uint8_t*>(copy));
        shader = static_cast<twig::GameShaderResource*>(copy);
        if (params->shaderMap != nullptr) params->shaderMap->insert(original, shader);
    }
    bent::storeBE32(bytesOf(shader) + kAnimatedOffset, 1);
    return true;
}

void ShaderNode::updateNode(unsigned) {
    if (shader == nullptr) return;
    uint8_t* s = bytesOf(shader);
    int count = textureCount(shader);
    int nodes = graph->getNodeCount();
    for (int i = 0; i < count; ++i) {
        uint8_t* layer = s + kLayersOffset + kLayerBytes * i;
        // Each slot has eight attributes, of which six are read here: slot 2 reads 16 to 21 and
        // writes the layer at 96 + 240 = 336.
        const float* a = attributes + 8 * i;
        bent::storeBEF32(layer + 12, a[0]);
        bent::storeBEF32(layer + 8, a[1]);
        bent::storeBEF32(layer + 24, a[2]);
        bent::storeBEF32(layer + 28, a[3]);
        bent::storeBEF32(layer + 32, a[4]);
        bent::storeBEF32(layer + 36, a[5]);
        int32_t index = record->loadS32(kNodeIndexOffset + 4 * i);
        // Skipping leaves the matrix already in the layer as it was.
        if (index < 0 || index >= nodes) continue;
        TransformNode* t = graph->getNode(index)->isTransformNode();
        if (t == nullptr) continue;
        bent::Mat4f m = t->getWorldTransform();
        // Row 2 receives the reduced translation, while row 3 is stored unreduced.
        m.m[2][0] = reduceTranslation(m.m[3][0]);
        m.m[2][1] = reduceTranslation(m.m[3][1]);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) bent::storeBEF32(layer + 56 + 4 * (4 * r + c), m.m[r][c]);
    }
    // Read, changed and stored back, so that the other flag bits survive.
    uint32_t flags = bent::loadBE32(s + kFlagsOffset);
    if (attributes[ATTR_ENABLE_LIGHTING] != 0.0f)
        flags |= kLitFlag;
    else
        flags &= ~kLitFlag;
    bent::storeBE32(s + kFlagsOffset, flags);
    for (int k = 0; k < 13; ++k)
        bent::storeBEF32(s + kMaterialOffset + 4 * k, attributes[ATTR_MATERIAL + k]);
    bent::storeBEF32(s + kAlphaOffset, attributes[ATTR_ALPHA]);
    bent::storeBEF32(s + kAlphaRefOffset, attributes[ATTR_ALPHA_REF]);
    bent::storeBEF32(s + kGlowOffset, attributes[ATTR_GLOW]);
    // The shared game shaders of the material are rebuilt from it.
    RenderMeshInstance::invalidateShaders(shader);
}

}  // namespace mud
