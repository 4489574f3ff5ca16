#include "elem/mud/render/DarkShader.h"

namespace mud {

namespace {

// Room for a material's fields; all zero.
alignas(16) uint8_t s_material[256];
bool s_made = false;

}  // namespace

void initDarkShader() { s_made = true; }

const uint8_t* getDarkShaderMaterial() { return s_made ? s_material : nullptr; }

}  // namespace mud
