#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A glTF 2.0 file (.gltf with its side files, or .glb) read into plain host
// structs, for the importers that turn models and levels into resources.
// Accessors are decoded to floats and integers here, with every view and
// range checked, so importers never touch buffers. Matrices are column-major,
// as glTF stores them; quaternions are x, y, z, w.
namespace gltf {

using Mat4 = std::array<float, 16>;

struct GltfNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    // Local transform. A node given by a matrix has it decomposed into these
    // (no shear), and `matrix` holds it as given; otherwise `matrix` is made
    // from them.
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::array<float, 3> scale{1, 1, 1};
    Mat4 matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int mesh = -1;
    int skin = -1;
    // The node's "extras" object: its number and string members in order.
    std::vector<std::pair<std::string, double>> numberExtras;
    std::vector<std::pair<std::string, std::string>> stringExtras;
    // The punctual light the node carries (KHR_lights_punctual), an index
    // into lights, or -1.
    int light = -1;
};

enum class LightKind { Directional, Point, Spot };

// A punctual light (KHR_lights_punctual): it shines along its node's -z.
struct GltfLight {
    std::string name;
    LightKind kind = LightKind::Point;
    std::array<float, 3> colour{1, 1, 1};
    // Candela for point and spot lights, lux for directional ones.
    float intensity = 1.0f;
    float range = 0.0f;  // 0: no range given
    // Radians from the axis (spot lights).
    float innerConeAngle = 0.0f;
    float outerConeAngle = 0.7853982f;
};

enum class PrimitiveMode {
    Points = 0,
    Lines = 1,
    LineLoop = 2,
    LineStrip = 3,
    Triangles = 4,
    TriangleStrip = 5,
    TriangleFan = 6
};

// One primitive's vertex streams; an absent stream is empty. Every present
// stream has vertexCount entries.
struct GltfPrimitive {
    PrimitiveMode mode = PrimitiveMode::Triangles;
    int material = -1;
    size_t vertexCount = 0;
    std::vector<float> positions;  // 3 per vertex
    std::vector<float> normals;    // 3 per vertex
    std::vector<float> uvs;        // 2 per vertex (TEXCOORD_0)
    std::vector<float> colours;    // 4 per vertex (COLOR_0; alpha 1 when it had 3)
    std::vector<uint16_t> joints;  // 4 per vertex (JOINTS_0), indices into the skin's joints
    std::vector<float> weights;    // 4 per vertex (WEIGHTS_0)
    // Vertex indices; made 0..n-1 when the file has none. Each < vertexCount.
    std::vector<uint32_t> indices;
};

struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
};

struct GltfImage {
    std::string name;
    std::string uri;  // empty for an image inside a buffer
    std::string mimeType;
    // The encoded bytes (PNG or JPEG) of an image held in a buffer or a data
    // URI; empty for one in a side file, which the importer reads itself.
    std::vector<uint8_t> bytes;
};

struct GltfMaterial {
    std::string name;
    std::array<float, 4> baseColourFactor{1, 1, 1, 1};
    int baseColourImage = -1;         // index into images, -1 for none
    std::string baseColourImageName;  // the image's name, else its uri's file stem
    bool doubleSided = false;
    std::string alphaMode = "OPAQUE";
    float alphaCutoff = 0.5f;
};

struct GltfSkin {
    std::string name;
    int skeleton = -1;                      // the root node if the file names one
    std::vector<int> joints;                // node indices
    std::vector<Mat4> inverseBindMatrices;  // one per joint; identity when absent
};

enum class AnimPath { Translation, Rotation, Scale, Weights };
enum class Interpolation { Linear, Step, CubicSpline };

struct GltfSampler {
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;
    // components values per key; cubic splines hold in-tangent, value and
    // out-tangent per key, as glTF does.
    std::vector<float> values;
    int components = 0;
};

struct GltfChannel {
    int sampler = 0;
    int node = -1;
    AnimPath path = AnimPath::Translation;
};

struct GltfAnimation {
    std::string name;
    std::vector<GltfChannel> channels;
    std::vector<GltfSampler> samplers;
    float duration() const;  // the last key time of all samplers
};

class GltfScene {
public:
    // Reads a .glb (by its magic) or a .gltf file; on failure returns false
    // with "PATH: reason" in error and leaves the scene empty.
    bool load(const std::string& path, std::string* error);

    // The node's transform in scene space.
    Mat4 worldMatrix(int node) const;
    // The first node of that name, or -1.
    int findNode(const std::string& name) const;

    // The file's asset.generator (what wrote it), empty when it names none.
    std::string generator;
    std::vector<GltfNode> nodes;
    std::vector<int> roots;  // the default scene's root nodes (all parentless nodes when none)
    std::vector<GltfMesh> meshes;
    std::vector<GltfMaterial> materials;
    std::vector<GltfImage> images;
    std::vector<GltfSkin> skins;
    std::vector<GltfAnimation> animations;
    std::vector<GltfLight> lights;
};

Mat4 multiply(const Mat4& a, const Mat4& b);
Mat4 composeTrs(const std::array<float, 3>& t, const std::array<float, 4>& r,
                const std::array<float, 3>& s);

}  // namespace gltf
