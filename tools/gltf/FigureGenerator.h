#pragma once

#include "gltf/GltfScene.h"

// The sample disc's character: a figure of boxes on seven joints (hips,
// spine, head, two arms, two legs), each box rigid to its joint, with a
// marker "grip" at the right hand and two animations, "idle" (a sway of
// the spine, 2 s) and "walk" (legs and arms swinging, 1 s). Axes are the
// engine's (z up, y forward), 1 unit a metre. The content file
// content/figure.res/figure.body is this scene as makefigure writes it.
namespace gltf {

GltfScene makeFigure();

}  // namespace gltf
