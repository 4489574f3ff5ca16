#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "reswrite/MeshWriter.h"
#include "reswrite/ResourceWriter.h"

// Writes skeletal bodies: the body ("body": bones, markers, meshes by level
// of detail), its skinned meshes ("bmsh") with their materials ("gshd") and
// its animations ("banm": packed curves per bone and marker). In a file a
// body's meshes come before it, as the reader checks its palettes against
// its bones.
namespace reswrite {

struct BoneDesc {
    std::string name;
    int parent = -1;
    bool noBlend = false;
    bool scaleCompensate = false;
    std::array<float, 4> axis{0, 0, 0, 1};
    std::array<float, 4> orientation{0, 0, 0, 1};
    // Rotation, scale, weight, translation, sphere radius.
    std::array<float, 12> bind{0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    // Rows in order (row 3 the translation).
    std::array<float, 16> inverseBind{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct MarkerDesc {
    std::string name;
    std::array<float, 12> defaults{0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0};
};

struct BodyDesc {
    std::vector<BoneDesc> bones;
    std::vector<MarkerDesc> markers;
    int motionMarker = -1;  // index into markers
};

// One channel: attributes first .. first + values - 1, each constant or
// sampled at the thirds of every segment (3 K + 1 samples for K segments
// ending at endTimes, in frames at 60 a second). Values are attribute units.
struct CurveDesc {
    std::string name;
    unsigned first = 0;
    std::vector<uint16_t> endTimes;
    struct Value {
        bool animated = false;
        float constant = 0;
        std::vector<float> samples;
    };
    std::vector<Value> values;
};

// A channel through evenly spaced samples (one every step frames from 0):
// segments of 3 steps, the last sample held to fill the final segment.
CurveDesc sampledCurve(const std::string& name, unsigned first,
                       const std::vector<std::vector<float>>& valuesBySample, unsigned step);
// A channel of constant values.
CurveDesc constantCurve(const std::string& name, unsigned first, const std::vector<float>& values);

struct AnimDesc {
    float duration = 0;
    std::vector<CurveDesc> boneChannels;
    std::vector<CurveDesc> markerChannels;
};

struct BodyPieceDesc {
    std::vector<int32_t> palette;  // body bone per palette entry (negative: none)
    // Vertices, triangle indices and one-bone groups whose bone is a
    // palette entry (makeSkinnedMesh).
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<SkinGroupDesc> groups;
    unsigned fractionBits = 8;
    int material = 0;  // index into the mesh's materials
};

struct BodyMaterialDesc {
    std::array<float, 3> diffuse{1, 1, 1};
    std::array<float, 3> emissive{0, 0, 0};
    float alpha = 1;
    int blend = 500;  // follow the alpha
};

struct BodyMeshDesc {
    float vertexScale = 1;
    std::vector<BodyPieceDesc> pieces;
    std::vector<BodyMaterialDesc> materials;
};

Blob makeBodyMaterial(const BodyMaterialDesc& m);
// The mesh with its pieces; materials are linked by addBodyMesh.
Blob makeBodyMesh(const BodyMeshDesc& d);
// The body; level-of-detail pointers are linked by addBody.
Blob makeBody(const BodyDesc& d, size_t lodCount);
Blob makeBodyAnim(const AnimDesc& d);

// Offsets for tests that damage a written body.
constexpr size_t kBoneRecordSize = 160;
constexpr size_t kBodyMeshPieceSize = 40;

// Adds the mesh's materials ("NAME_mat0" ...) and the mesh; returns the
// mesh's resource number.
int addBodyMesh(ResourceFileWriter& w, const std::string& name, const BodyMeshDesc& d);
// Adds the body; meshes are resource numbers (-1: none at that level).
int addBody(ResourceFileWriter& w, const std::string& name, const BodyDesc& d,
            const std::vector<int>& meshes);
int addBodyAnim(ResourceFileWriter& w, const std::string& name, const AnimDesc& d);

}  // namespace reswrite
