#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "reswrite/ResourceWriter.h"

// Materials ("gshd", 576 bytes): the fields of a game shader resource as
// the renderer reads them. A slot's texture is linked to a surface of the
// same file (ResourceFileWriter::link at textureField) or named; names are
// written after the 576 bytes, inside the material.
namespace reswrite {

struct GameShaderSlotDesc {
    std::string surfaceName;  // non-empty: the slot names its surface
    float frameRate = 0.0f;
    float fixedFrame = 0.0f;
    int32_t uvSource = 0;
    uint32_t options = 0xC0000;  // clamp S and T
    float scale = 1.0f;
    float rotation = 0.0f;
    float offsetU = 0.0f, offsetV = 0.0f;
    float scrollU = 0.0f, scrollV = 0.0f;
    int32_t matrixMode = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct GameShaderDesc {
    int32_t kind = 0;
    float diffuse[3] = {1, 1, 1};
    float ambient[3] = {1, 1, 1};
    float secondary[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    uint32_t flags = 0;
    float opacity = 1.0f;
    int32_t alphaFunc = 0;
    float alphaRef = 0.0f;
    int32_t depthWrite = 0;
    int32_t depthCompare = 0;
    int32_t blend = 500;
    float glow = 0.0f;
    int32_t textureCount = 0;
    GameShaderSlotDesc slots[4];
};

// Offset inside the material of a slot's texture reference (for links).
constexpr size_t gameShaderTextureField(int slot) { return 0x60 + 120 * slot + 4; }

// The material; slots without a name get no texture (1) until linked.
Blob makeGameShader(const GameShaderDesc& desc);

}  // namespace reswrite
