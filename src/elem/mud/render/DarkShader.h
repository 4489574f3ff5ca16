#pragma once

#include <cstdint>

#include "elem/rancid/geometry/RenderParams.h"

namespace mud {

class GameShader;

// The shared dark shader draws silhouettes into shadow textures: one game
// shader over a zero-filled material, drawn in one flat colour. Made once.
void initDarkShader();
// Null before initDarkShader.
const uint8_t* getDarkShaderMaterial();
GameShader* getDarkShader();
// Colour and alpha both take the value; the shader is then in use.
void setDarkShaderAlpha(float value);
// Draws with the dark shader; nothing before initDarkShader.
void renderDarkPrimitive(const rancid::RenderParams& params, int);

}  // namespace mud
