#pragma once

// Start-up of the graphics layer's parts; GXInit calls each.
namespace gx {

void initPixelState();     // pixel pipeline, combiner, copies, frame buffer
void initGeometryState();  // vertex formats, matrices, lighting, coordinate generation
void initTextureState();   // texture maps, palettes, decoded-texture cache

}  // namespace gx
