#pragma once

#include <string>

#include "gltf/GltfScene.h"

namespace gltf {

// Writes a scene as a .gltf text file with its one buffer inline (a base64
// data URI), so generated models and test scenes are single readable files.
// Images are written by uri, or by name when they have none; their bytes are
// not written.
bool writeGltf(const GltfScene& scene, const std::string& path, std::string* error);
std::string gltfText(const GltfScene& scene);

}  // namespace gltf
