#pragma once

#include <cstdint>

namespace mud {

// The shared dark shader binds a zero-filled material; made once.
void initDarkShader();
// Null before initDarkShader.
const uint8_t* getDarkShaderMaterial();

}  // namespace mud
