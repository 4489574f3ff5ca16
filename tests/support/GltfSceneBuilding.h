#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gltf/GltfScene.h"
#include "gltf/LevelImporter.h"

// Scenes built in code for the importer's tests.

// A mesh of one primitive from glTF-space points and indices.
inline gltf::GltfMesh meshOf(const std::vector<float>& points,
                             const std::vector<uint32_t>& indices) {
    gltf::GltfPrimitive p;
    p.positions = points;
    p.vertexCount = points.size() / 3;
    p.indices = indices;
    gltf::GltfMesh m;
    m.primitives.push_back(p);
    return m;
}

// A root node of the scene, named, with a mesh (-1 for none); its index.
inline int addNode(gltf::GltfScene& s, const std::string& name, int mesh) {
    gltf::GltfNode n;
    n.name = name;
    n.mesh = mesh;
    s.nodes.push_back(n);
    s.roots.push_back(int(s.nodes.size()) - 1);
    return int(s.nodes.size()) - 1;
}

// The importer's reason for refusing the scene, or "imported" when it takes
// it.
inline std::string importError(const gltf::GltfScene& s) {
    gltf::ImportedLevel level;
    std::string error;
    return gltf::importLevel(s, &level, &error) ? std::string("imported") : error;
}
