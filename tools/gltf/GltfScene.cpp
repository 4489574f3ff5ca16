/*
 * Reads a text or binary glTF file into a GltfScene and does the matrix work that goes with it.
 * load() lets tinygltf parse the file, then convert() checks and copies the model section by
 * section, pulling vertex, skin and key data through one Reader that turns accessors into flat
 * vectors. A failed check writes one message to a shared error string and returns false up the
 * chain, and load() then empties the scene, so a caller gets a whole scene or none. Matrices are
 * column-major throughout, translation in elements 12 to 14. worldMatrix() counts on convert()
 * having refused parent cycles.
 */
#include "gltf/GltfScene.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace gltf {

namespace {

// Keeps encoded image bytes as they are: decoding is the importer's choice.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // The model's image field, usually decoded pixels, holds the encoded file here; convert()
    // copies it to GltfImage::bytes on that footing.
    image->image.assign(bytes, bytes + size);
    return true;
}

// Bounds-checked access to the model's accessors. It keeps a reference to the model and a pointer
// to the error string and owns neither, so both must outlive it.
class Reader {
public:
    Reader(const tinygltf::Model& m, std::string* error) : model_(m), error_(error) {}

    // Returns false so that a caller can report and leave in one statement, "return rd.fail(...)".
    // The message replaces whatever was there.
    bool fail(const std::string& what) {
        *error_ = what;
        return false;
    }

    // Reads accessor `index` as `comps` components per element, as floats
    // (normalised integers scaled to 0..1 or -1..1).
    bool floats(int index, int comps, const char* what, std::vector<float>* out) {
        // Values are appended, not assigned: component c of element i lands at i * comps + c of a
        // vector that started empty. read() makes its checks before the first put, so a refused
        // accessor adds nothing.
        return read(index, comps, what, [&](const unsigned char* p, int type, bool norm, int c) {
            out->push_back(toFloat(p, type, norm, c));
        });
    }

    bool uints(int index, int comps, const char* what, std::vector<uint32_t>* out) {
        return read(index, comps, what, [&](const unsigned char* p, int type, bool, int c) {
            out->push_back(toUint(p, type, c));
        });
    }

    // The component count of an accessor's type, 0 for an unknown one.
    int components(int index) const {
        // A bad index gives 0 as well, so a caller that accepts several shapes (COLOR_0, sampler
        // outputs) can ask before read() has checked the index, and then refuses the 0 itself.
        if (index < 0 || index >= static_cast<int>(model_.accessors.size())) return 0;
        int n = tinygltf::GetNumComponentsInType(
            static_cast<uint32_t>(model_.accessors[static_cast<size_t>(index)].type));
        return n < 0 ? 0 : n;
    }

    size_t count(int index) const { return model_.accessors[static_cast<size_t>(index)].count; }

private:
    // The size in bytes of one component. 0 marks a type that read() refuses, so the conversions
    // below never step through data by a size of 0.
    static int componentSize(int type) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return 1;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return 2;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return 4;
            default:
                return 0;
        }
    }

    // p is the start of the element and c the component within it. The value is copied out with
    // memcpy because a file's offsets and strides need not suit the alignment of a float or a
    // short.
    static float toFloat(const unsigned char* p, int type, bool norm, int c) {
        p += c * componentSize(type);
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return norm ? p[0] / 255.0f : p[0];
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                float v = static_cast<int8_t>(p[0]);
                // A signed byte runs from -128 to 127, so -128 / 127 would be about -1.008; the
                // clamp brings it back to -1. The short case below does the same for -32768.
                return norm ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return norm ? v / 65535.0f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t v;
                std::memcpy(&v, p, 2);
                return norm ? std::max(v / 32767.0f, -1.0f) : static_cast<float>(v);
            }
            // Only unsigned int is left here, since read() has turned unknown types away. Above
            // 16777216 a float cannot hold each whole number, so large values round.
            default: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return static_cast<float>(v);
            }
        }
    }

    // Kept apart from toFloat() so that a 32-bit index never passes through a float, which would
    // round the large ones.
    static uint32_t toUint(const unsigned char* p, int type, int c) {
        p += c * componentSize(type);
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            default: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
        }
    }

    // The single path to accessor data: it validates the accessor, its view and its buffer, then
    // calls put(element, type, normalised, component) for each component in element order. Each
    // check relies on the ones before it, so their order matters.
    template <typename F>
    bool read(int index, int comps, const char* what, F put) {
        std::ostringstream where;
        where << what << " (accessor " << index << ")";
        if (index < 0 || index >= static_cast<int>(model_.accessors.size())) {
            return fail(where.str() + ": no such accessor");
        }
        const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(index)];
        int have = components(index);
        // An unknown accessor type counts as 0 components and is refused here too.
        if (have != comps) {
            std::ostringstream s;
            s << where.str() << ": " << have << " components, expected " << comps;
            return fail(s.str());
        }
        int csize = componentSize(a.componentType);
        if (csize == 0) return fail(where.str() + ": unknown component type");
        // A sparse accessor replaces some elements of its base data. Reading the base alone would
        // give wrong values with no error, so it is refused outright.
        if (a.sparse.isSparse) return fail(where.str() + ": sparse accessors are not supported");
        if (a.bufferView < 0) {
            // No view: all zeros, as glTF says.
            for (size_t i = 0; i < a.count * static_cast<size_t>(comps); ++i) {
                // Four bytes cover the widest component type. Component 0 is passed each time so
                // that the conversion does not step past them.
                static const unsigned char zero[4] = {0, 0, 0, 0};
                put(zero, a.componentType, a.normalized, 0);
            }
            return true;
        }
        if (a.bufferView >= static_cast<int>(model_.bufferViews.size())) {
            return fail(where.str() + ": no such buffer view");
        }
        const tinygltf::BufferView& v = model_.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(model_.buffers.size())) {
            return fail(where.str() + ": no such buffer");
        }
        const std::vector<unsigned char>& data = model_.buffers[static_cast<size_t>(v.buffer)].data;
        // Written as a subtraction because byteOffset + byteLength could wrap round. The first
        // test guarantees that data.size() - byteOffset does not go below zero.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) {
            return fail(where.str() + ": buffer view outside its buffer");
        }
        size_t elem = static_cast<size_t>(csize) * static_cast<size_t>(comps);
        // A stride of 0 means the elements are packed one after another.
        size_t stride = v.byteStride != 0 ? v.byteStride : elem;
        if (stride < elem) return fail(where.str() + ": stride smaller than an element");
        if (a.count > 0) {
            // The last element needs only its own bytes, not a whole stride. Three VEC3 floats at
            // offset 12 with stride 24 span 12 + 24 * 2 + 12 = 72 bytes and fit a 72-byte view;
            // counting three full strides would ask for 84 and refuse an ordinary interleaved
            // buffer.
            size_t span = a.byteOffset + stride * (a.count - 1) + elem;
            // span itself may have wrapped for a huge count, so the division checks the count
            // separately. The offset test comes first, which keeps the subtraction from SIZE_MAX
            // in range.
            if (a.byteOffset > v.byteLength || span > v.byteLength ||
                (a.count - 1) > (SIZE_MAX - elem - a.byteOffset) / stride) {
                return fail(where.str() + ": elements run past the end of the buffer view");
            }
        }
        const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
        for (size_t i = 0; i < a.count; ++i) {
            for (int c = 0; c < comps; ++c)
                put(base + i * stride, a.componentType, a.normalized, c);
        }
        return true;
    }

    const tinygltf::Model& model_;
    std::string* error_;
};

// Takes either kind of slash and cuts at the last dot only: "tex/cloth.v2.png" gives "cloth.v2". A
// name with no dot is returned whole.
std::string fileStem(const std::string& uri) {
    size_t slash = uri.find_last_of("/\\");
    std::string base = slash == std::string::npos ? uri : uri.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Fills translation, rotation and scale from the node's matrix, which stays as the file gave it.
// The three parts cannot express shear, so for a sheared matrix they do not rebuild it exactly.
void decompose(GltfNode* n) {
    const Mat4& m = n->matrix;
    n->translation = {m[12], m[13], m[14]};
    // A column's length is the scale along that axis, and is never negative, so mirroring has to
    // be found from the determinant.
    float sx = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    float sy = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    float sz = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    float det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                m[8] * (m[1] * m[6] - m[5] * m[2]);
    // A negative determinant means the matrix mirrors, which no rotation can do. The flip is
    // always put on x: a diagonal of 2, -3, 4 comes out as scale -2, 3, 4 with a half turn about x
    // making up the rest.
    if (det < 0) sx = -sx;
    n->scale = {sx, sy, sz};
    float r[9];
    for (int c = 0; c < 3; ++c) {
        float s = c == 0 ? sx : c == 1 ? sy : sz;
        // Dividing by the scale leaves pure rotation columns. An axis scaled to 0 has no direction
        // to recover, so it takes the identity's column instead of dividing by zero.
        for (int k = 0; k < 3; ++k)
            r[c * 3 + k] = s != 0 ? m[c * 4 + k] / s : (c == k ? 1.0f : 0.0f);
    }
    // r is column-major: r[col*3+row].
    float m00 = r[0], m11 = r[4], m22 = r[8];
    float x, y, z, w;
    float trace = m00 + m11 + m22;
    // Here s is 4w, safely away from zero. A quarter turn about z has trace 1, so s = 2 * sqrt(2),
    // about 2.83; w is 0.707 and z is (1 + 1) / 2.83 = 0.707.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        w = 0.25f * s;
        x = (r[5] - r[7]) / s;
        y = (r[6] - r[2]) / s;
        z = (r[1] - r[3]) / s;
    } else if (m00 > m11 && m00 > m22) {
        // With a trace of 0 or less w may be 0 and cannot be the divisor, so the largest diagonal
        // element picks the component to solve first. A half turn about x has diagonal 1, -1, -1:
        // s is 4, x is 1 and w is 0.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        w = (r[5] - r[7]) / s;
        x = 0.25f * s;
        y = (r[3] + r[1]) / s;
        z = (r[6] + r[2]) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        w = (r[6] - r[2]) / s;
        x = (r[3] + r[1]) / s;
        y = 0.25f * s;
        z = (r[7] + r[5]) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        w = (r[1] - r[3]) / s;
        x = (r[6] + r[2]) / s;
        y = (r[7] + r[5]) / s;
        z = 0.25f * s;
    }
    n->rotation = {x, y, z, w};
}

// Fills one primitive with flat streams. POSITION is required and read first, because it sets the
// vertex count that the other streams and the indices are checked against. An optional attribute
// that is absent leaves its vector empty.
bool readPrimitive(Reader& rd, const tinygltf::Primitive& p, size_t materials,
                   const std::string& where, GltfPrimitive* out) {
    // The cast below relies on PrimitiveMode using glTF's own numbering, 0 to 6.
    if (p.mode < 0 || p.mode > 6) return rd.fail(where + ": unknown primitive mode");
    out->mode = static_cast<PrimitiveMode>(p.mode);
    // Only the upper end is checked: a negative index means no material and is passed on.
    if (p.material >= static_cast<int>(materials)) return rd.fail(where + ": no such material");
    out->material = p.material;
    // -1 stands for an absent attribute, as it is no accessor index.
    auto attr = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    int pos = attr("POSITION");
    if (pos < 0) return rd.fail(where + ": no POSITION");
    if (!rd.floats(pos, 3, (where + " POSITION").c_str(), &out->positions)) return false;
    out->vertexCount = out->positions.size() / 3;
    // Absence is success here; only an attribute that is present but unreadable, or of another
    // length than POSITION, fails the primitive.
    auto stream = [&](const char* name, int comps, std::vector<float>* dst) {
        int a = attr(name);
        if (a < 0) return true;
        if (!rd.floats(a, comps, (where + " " + name).c_str(), dst)) return false;
        if (dst->size() != out->vertexCount * static_cast<size_t>(comps)) {
            return rd.fail(where + " " + name + ": count differs from POSITION");
        }
        return true;
    };
    if (!stream("NORMAL", 3, &out->normals) || !stream("TEXCOORD_0", 2, &out->uvs) ||
        !stream("WEIGHTS_0", 4, &out->weights)) {
        return false;
    }
    int col = attr("COLOR_0");
    if (col >= 0) {
        // The shape has to be known before reading, since colours come as RGB or RGBA. Both are
        // stored as RGBA, with alpha 1 for RGB: vertex 2 of a VEC3 stream takes c[6] to c[8] and
        // then 1.
        int comps = rd.components(col);
        if (comps != 3 && comps != 4) return rd.fail(where + " COLOR_0: neither VEC3 nor VEC4");
        std::vector<float> c;
        if (!stream("COLOR_0", comps, &c)) return false;
        for (size_t i = 0; i < out->vertexCount; ++i) {
            for (int k = 0; k < 3; ++k) out->colours.push_back(c[i * comps + k]);
            out->colours.push_back(comps == 4 ? c[i * 4 + 3] : 1.0f);
        }
    }
    int joints = attr("JOINTS_0");
    if (joints >= 0) {
        std::vector<uint32_t> j;
        if (!rd.uints(joints, 4, (where + " JOINTS_0").c_str(), &j)) return false;
        if (j.size() != out->vertexCount * 4)
            return rd.fail(where + " JOINTS_0: count differs from POSITION");
        for (uint32_t v : j) {
            // Checked before narrowing to 16 bits, where 65536 would turn into joint 0.
            if (v > 0xffff) return rd.fail(where + " JOINTS_0: joint index past 65535");
            out->joints.push_back(static_cast<uint16_t>(v));
        }
    }
    if (p.indices >= 0) {
        if (!rd.uints(p.indices, 1, (where + " indices").c_str(), &out->indices)) return false;
        for (uint32_t i : out->indices) {
            // After this an index can be used on positions, and on any other stream that is not
            // empty, without a further check.
            if (i >= out->vertexCount) return rd.fail(where + ": index past the vertex count");
        }
    } else {
        // A primitive without indices gets 0, 1, 2 and so on, so code that uses the scene can go
        // through the indices in both cases.
        for (size_t i = 0; i < out->vertexCount; ++i)
            out->indices.push_back(static_cast<uint32_t>(i));
    }
    return true;
}

// Copies the model into an empty scene. Nodes come first, since roots, skins and channels refer to
// them; images come before materials, which take names from them. On failure the scene is left
// half filled for load() to clear.
bool convert(const tinygltf::Model& m, GltfScene* s, std::string* error) {
    Reader rd(m, error);
    s->generator = m.asset.generator;
    const int nodeCount = static_cast<int>(m.nodes.size());
    // All nodes exist before the loop starts, because a child may have a higher index than its
    // parent and has its parent link set from there.
    s->nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const tinygltf::Node& src = m.nodes[i];
        GltfNode& n = s->nodes[i];
        n.name = src.name;
        std::string where = "node " + std::to_string(i) + " \"" + src.name + "\"";
        // Again only the upper end matters; a negative mesh or skin means the node has none.
        if (src.mesh >= static_cast<int>(m.meshes.size())) return rd.fail(where + ": no such mesh");
        if (src.skin >= static_cast<int>(m.skins.size())) return rd.fail(where + ": no such skin");
        n.mesh = src.mesh;
        n.skin = src.skin;
        // Only top-level numbers and strings are kept. Booleans, arrays and objects among the
        // extras are passed over without an error.
        if (src.extras.IsObject()) {
            for (const std::string& key : src.extras.Keys()) {
                const tinygltf::Value& v = src.extras.Get(key);
                if (v.IsNumber())
                    n.numberExtras.emplace_back(key, v.GetNumberAsDouble());
                else if (v.IsString())
                    n.stringExtras.emplace_back(key, v.Get<std::string>());
            }
        }
        const auto lights = src.extensions.find("KHR_lights_punctual");
        if (lights != src.extensions.end()) {
            const tinygltf::Value& l = lights->second.Get("light");
            if (!l.IsInt() || l.Get<int>() < 0 || l.Get<int>() >= static_cast<int>(m.lights.size()))
                return rd.fail(where + ": no such light");
            n.light = l.Get<int>();
        }
        // A node gives either a matrix or separate parts. Whichever it gives, the other is worked
        // out, so both forms are filled in afterwards.
        if (src.matrix.size() == 16) {
            for (int k = 0; k < 16; ++k)
                n.matrix[static_cast<size_t>(k)] =
                    static_cast<float>(src.matrix[static_cast<size_t>(k)]);
            decompose(&n);
        } else {
            // A part the file leaves out has no elements, and the node keeps its default for it.
            if (src.translation.size() == 3) {
                for (int k = 0; k < 3; ++k)
                    n.translation[static_cast<size_t>(k)] =
                        static_cast<float>(src.translation[static_cast<size_t>(k)]);
            }
            if (src.rotation.size() == 4) {
                for (int k = 0; k < 4; ++k)
                    n.rotation[static_cast<size_t>(k)] =
                        static_cast<float>(src.rotation[static_cast<size_t>(k)]);
            }
            if (src.scale.size() == 3) {
                for (int k = 0; k < 3; ++k)
                    n.scale[static_cast<size_t>(k)] =
                        static_cast<float>(src.scale[static_cast<size_t>(k)]);
            }
            n.matrix = composeTrs(n.translation, n.rotation, n.scale);
        }
        for (int c : src.children) {
            if (c < 0 || c >= nodeCount) return rd.fail(where + ": no such child node");
            // A node whose parent is already set has been claimed. That also catches a child
            // listed twice by the same node; the second test catches a node listing itself.
            if (s->nodes[static_cast<size_t>(c)].parent >= 0 || c == static_cast<int>(i)) {
                return rd.fail(where + ": node " + std::to_string(c) + " has two parents");
            }
            s->nodes[static_cast<size_t>(c)].parent = static_cast<int>(i);
            n.children.push_back(c);
        }
    }
    // A cycle among the parent links would leave some nodes without a root.
    for (int i = 0; i < nodeCount; ++i) {
        int steps = 0;
        for (int p = s->nodes[static_cast<size_t>(i)].parent; p >= 0;
             p = s->nodes[static_cast<size_t>(p)].parent) {
            // Each node has at most one parent, so a walk of more than nodeCount steps must have
            // met some node twice. With two nodes that are each other's parent, the third step
            // passes the limit.
            if (++steps > nodeCount)
                return rd.fail("node " + std::to_string(i) + ": its parents form a cycle");
        }
    }
    // The file's default scene, or else the first one, or -1 when there are no scenes.
    int scene = m.defaultScene >= 0 ? m.defaultScene : (m.scenes.empty() ? -1 : 0);
    if (scene >= static_cast<int>(m.scenes.size())) return rd.fail("no such default scene");
    if (scene >= 0) {
        for (int r : m.scenes[static_cast<size_t>(scene)].nodes) {
            if (r < 0 || r >= nodeCount) return rd.fail("scene: no such root node");
            s->roots.push_back(r);
        }
    } else {
        // With no scene to name them, the nodes without a parent become the roots.
        for (int i = 0; i < nodeCount; ++i) {
            if (s->nodes[static_cast<size_t>(i)].parent < 0) s->roots.push_back(i);
        }
    }

    for (size_t i = 0; i < m.images.size(); ++i) {
        const tinygltf::Image& src = m.images[i];
        GltfImage img;
        img.name = src.name;
        // A data: URI is the image itself written as text, not a path, so it is dropped and the
        // image counts as embedded.
        img.uri = src.uri.compare(0, 5, "data:") == 0 ? std::string() : src.uri;
        img.mimeType = src.mimeType;
        // Bytes are stored only for embedded images; one with a path keeps the path alone.
        if (img.uri.empty()) img.bytes = src.image;
        s->images.push_back(std::move(img));
    }

    for (size_t i = 0; i < m.materials.size(); ++i) {
        const tinygltf::Material& src = m.materials[i];
        GltfMaterial mat;
        mat.name = src.name;
        const std::vector<double>& f = src.pbrMetallicRoughness.baseColorFactor;
        // Any other length leaves the material's default factor in place.
        if (f.size() == 4) {
            for (size_t k = 0; k < 4; ++k) mat.baseColourFactor[k] = static_cast<float>(f[k]);
        }
        int tex = src.pbrMetallicRoughness.baseColorTexture.index;
        if (tex >= 0) {
            std::string where = "material " + std::to_string(i) + " \"" + src.name + "\"";
            if (tex >= static_cast<int>(m.textures.size()))
                return rd.fail(where + ": no such texture");
            int source = m.textures[static_cast<size_t>(tex)].source;
            // The image index is checked here because s->images is indexed with it just below;
            // that list has the same order and length as m.images.
            if (source < 0 || source >= static_cast<int>(m.images.size())) {
                return rd.fail(where + ": its texture has no image");
            }
            mat.baseColourImage = source;
            const GltfImage& img = s->images[static_cast<size_t>(source)];
            // An unnamed image at "tex/cloth.png" is called "cloth". An embedded image with no
            // name leaves this empty.
            mat.baseColourImageName = !img.name.empty() ? img.name : fileStem(img.uri);
        }
        mat.doubleSided = src.doubleSided;
        mat.alphaMode = src.alphaMode.empty() ? "OPAQUE" : src.alphaMode;
        mat.alphaCutoff = static_cast<float>(src.alphaCutoff);
        s->materials.push_back(std::move(mat));
    }

    for (size_t i = 0; i < m.lights.size(); ++i) {
        const tinygltf::Light& src = m.lights[i];
        const std::string where = "light " + std::to_string(i) + " \"" + src.name + "\"";
        GltfLight light;
        light.name = src.name;
        if (src.type == "directional")
            light.kind = LightKind::Directional;
        else if (src.type == "point")
            light.kind = LightKind::Point;
        else if (src.type == "spot")
            light.kind = LightKind::Spot;
        else
            return rd.fail(where + ": a light is directional, point or spot, not \"" + src.type +
                           "\"");
        if (src.color.size() == 3)
            for (size_t k = 0; k < 3; ++k) light.colour[k] = static_cast<float>(src.color[k]);
        light.intensity = static_cast<float>(src.intensity);
        light.range = static_cast<float>(src.range);
        light.innerConeAngle = static_cast<float>(src.spot.innerConeAngle);
        light.outerConeAngle = static_cast<float>(src.spot.outerConeAngle);
        // Tested after narrowing to float, so a double too large for a float is refused as not
        // finite. A range of 0 passes, which is what tinygltf holds when the file gives none.
        bool good = std::isfinite(light.intensity) && light.intensity >= 0.0f &&
                    std::isfinite(light.range) && light.range >= 0.0f;
        for (float c : light.colour) good = good && std::isfinite(c) && c >= 0.0f;
        if (!good)
            return rd.fail(where + ": its colour, intensity and range are numbers 0 or more");
        // The test is a negated "all is well" so that a NaN angle, which fails any comparison, is
        // refused. Other kinds of light skip it, as they have no cone.
        if (light.kind == LightKind::Spot &&
            !(light.innerConeAngle >= 0.0f && light.innerConeAngle < light.outerConeAngle &&
              light.outerConeAngle <= 1.5707964f))
            return rd.fail(where + ": a spot's cone angles hold 0 <= inner < outer <= pi/2");
        s->lights.push_back(std::move(light));
    }

    for (size_t i = 0; i < m.meshes.size(); ++i) {
        GltfMesh mesh;
        mesh.name = m.meshes[i].name;
        for (size_t p = 0; p < m.meshes[i].primitives.size(); ++p) {
            std::string where = "mesh " + std::to_string(i) + " \"" + mesh.name + "\" primitive " +
                                std::to_string(p);
            GltfPrimitive prim;
            if (!readPrimitive(rd, m.meshes[i].primitives[p], m.materials.size(), where, &prim))
                return false;
            mesh.primitives.push_back(std::move(prim));
        }
        s->meshes.push_back(std::move(mesh));
    }

    for (size_t i = 0; i < m.skins.size(); ++i) {
        const tinygltf::Skin& src = m.skins[i];
        std::string where = "skin " + std::to_string(i) + " \"" + src.name + "\"";
        GltfSkin skin;
        skin.name = src.name;
        if (src.skeleton >= nodeCount) return rd.fail(where + ": no such skeleton node");
        skin.skeleton = src.skeleton;
        for (int j : src.joints) {
            // The order of the joints is kept: JOINTS_0 values are positions in this list, not
            // node indices.
            if (j < 0 || j >= nodeCount) return rd.fail(where + ": no such joint node");
            skin.joints.push_back(j);
        }
        if (src.inverseBindMatrices >= 0) {
            std::vector<float> ibm;
            if (!rd.floats(src.inverseBindMatrices, 16, (where + " inverse bind matrices").c_str(),
                           &ibm))
                return false;
            // One matrix of 16 floats per joint, matched by position; too many are refused as well
            // as too few.
            if (ibm.size() != skin.joints.size() * 16) {
                return rd.fail(where + ": inverse bind matrix count differs from the joint count");
            }
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                Mat4 mm;
                std::copy(ibm.begin() + static_cast<long>(j * 16),
                          ibm.begin() + static_cast<long>(j * 16 + 16), mm.begin());
                skin.inverseBindMatrices.push_back(mm);
            }
        } else {
            // A skin without matrices gets identities, so joints and inverseBindMatrices have the
            // same length either way.
            skin.inverseBindMatrices.assign(skin.joints.size(),
                                            Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        }
        s->skins.push_back(std::move(skin));
    }

    for (size_t i = 0; i < m.animations.size(); ++i) {
        const tinygltf::Animation& src = m.animations[i];
        std::string where = "animation " + std::to_string(i) + " \"" + src.name + "\"";
        GltfAnimation anim;
        anim.name = src.name;
        // Samplers are converted before channels, which check their sampler index and value size
        // against the finished list.
        for (size_t k = 0; k < src.samplers.size(); ++k) {
            const tinygltf::AnimationSampler& ss = src.samplers[k];
            std::string sw = where + " sampler " + std::to_string(k);
            GltfSampler smp;
            if (ss.interpolation == "STEP")
                smp.interpolation = Interpolation::Step;
            else if (ss.interpolation == "CUBICSPLINE")
                smp.interpolation = Interpolation::CubicSpline;
            else if (ss.interpolation.empty() || ss.interpolation == "LINEAR")
                smp.interpolation = Interpolation::Linear;
            else
                return rd.fail(sw + ": unknown interpolation " + ss.interpolation);
            if (!rd.floats(ss.input, 1, (sw + " input").c_str(), &smp.times)) return false;
            for (size_t t = 1; t < smp.times.size(); ++t) {
                // Equal neighbouring times are allowed. Put as a negation, the test also refuses a
                // NaN next to another key.
                if (!(smp.times[t] >= smp.times[t - 1]))
                    return rd.fail(sw + ": key times go backwards");
            }
            int comps = rd.components(ss.output);
            if (comps != 1 && comps != 3 && comps != 4)
                return rd.fail(sw + " output: neither SCALAR, VEC3 nor VEC4");
            if (!rd.floats(ss.output, comps, (sw + " output").c_str(), &smp.values)) return false;
            smp.components = comps;
            // A cubic spline stores three values per key: the in-tangent, the value and the
            // out-tangent.
            size_t perKey = smp.interpolation == Interpolation::CubicSpline ? 3u : 1u;
            // Morph weights may carry several values per key: only require a whole multiple.
            if (smp.times.empty() || smp.values.size() % (smp.times.size() * perKey) != 0) {
                // The empty test runs first and keeps the remainder from dividing by zero.
                return rd.fail(sw + ": output count does not match its key count");
            }
            // Values per key, worked out from the totals instead of the accessor's type. Two morph
            // weights over 5 linear keys are 10 scalars, so 10 / 5 = 2 components; a cubic
            // rotation with 3 keys has 36 floats, and 36 / (3 * 3) = 4.
            smp.components = static_cast<int>(smp.values.size() / (smp.times.size() * perKey));
            anim.samplers.push_back(std::move(smp));
        }
        for (size_t k = 0; k < src.channels.size(); ++k) {
            const tinygltf::AnimationChannel& sc = src.channels[k];
            std::string cw = where + " channel " + std::to_string(k);
            GltfChannel ch;
            if (sc.sampler < 0 || sc.sampler >= static_cast<int>(anim.samplers.size()))
                return rd.fail(cw + ": no such sampler");
            if (sc.target_node < 0 || sc.target_node >= nodeCount)
                return rd.fail(cw + ": no such target node");
            ch.sampler = sc.sampler;
            ch.node = sc.target_node;
            // 0 means any size will do, which holds for weights, where it depends on the number of
            // morph targets.
            int want = 0;
            if (sc.target_path == "translation") {
                ch.path = AnimPath::Translation;
                want = 3;
            } else if (sc.target_path == "rotation") {
                ch.path = AnimPath::Rotation;
                want = 4;
            } else if (sc.target_path == "scale") {
                ch.path = AnimPath::Scale;
                want = 3;
            } else if (sc.target_path == "weights") {
                ch.path = AnimPath::Weights;
            } else
                return rd.fail(cw + ": unknown target path " + sc.target_path);
            // This also catches outputs that are a whole multiple too long: 10 VEC3 values over 5
            // linear keys passed the sampler's check as 6 components, but a translation needs 3.
            if (want != 0 && anim.samplers[static_cast<size_t>(ch.sampler)].components != want) {
                return rd.fail(cw + ": its sampler's values do not fit " + sc.target_path);
            }
            anim.channels.push_back(ch);
        }
        s->animations.push_back(std::move(anim));
    }
    return true;
}

}  // namespace

// The end time of the latest sampler, 0 when there are none. convert() has made sure times do not
// go backwards, so the last key is the largest. The start is not subtracted: keys from 1 s to 3 s
// give 3.
float GltfAnimation::duration() const {
    float d = 0;
    for (const GltfSampler& s : samplers) {
        if (!s.times.empty()) d = std::max(d, s.times.back());
    }
    return d;
}

// Returns a * b, which applies b to a point first and then a. Swapping the arguments gives a
// different transform.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k)
                v += a[static_cast<size_t>(k * 4 + row)] * b[static_cast<size_t>(c * 4 + k)];
            r[static_cast<size_t>(c * 4 + row)] = v;
        }
    }
    return r;
}

// Scales first, then rotates, then translates. q is in x, y, z, w order and must have unit length,
// as it is not normalised here.
Mat4 composeTrs(const std::array<float, 3>& t, const std::array<float, 4>& q,
                const std::array<float, 3>& s) {
    float x = q[0], y = q[1], z = q[2], w = q[3];
    Mat4 m{};
    // Each column is a turned axis times its own scale. For a quarter turn about z, z and w are
    // 0.707, so m[0] is 1 - 2 * 0.5 = 0 and m[1] is 2 * 0.5 = 1: the x axis now points along y.
    m[0] = (1 - 2 * (y * y + z * z)) * s[0];
    m[1] = (2 * (x * y + z * w)) * s[0];
    m[2] = (2 * (x * z - y * w)) * s[0];
    m[4] = (2 * (x * y - z * w)) * s[1];
    m[5] = (1 - 2 * (x * x + z * z)) * s[1];
    m[6] = (2 * (y * z + x * w)) * s[1];
    m[8] = (2 * (x * z + y * w)) * s[2];
    m[9] = (2 * (y * z - x * w)) * s[2];
    m[10] = (1 - 2 * (x * x + y * y)) * s[2];
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    m[15] = 1;
    return m;
}

// node must be a valid index, as it is not checked. The walk ends at a node with no parent, so
// hand-built scenes must be free of parent cycles too.
Mat4 GltfScene::worldMatrix(int node) const {
    Mat4 m = nodes[static_cast<size_t>(node)].matrix;
    for (int p = nodes[static_cast<size_t>(node)].parent; p >= 0;
         p = nodes[static_cast<size_t>(p)].parent) {
        // The parent goes on the left, so a point passes through the node's own matrix first and
        // the root's last.
        m = multiply(nodes[static_cast<size_t>(p)].matrix, m);
    }
    return m;
}

// Names need not be unique: the first match in node order wins. The comparison is exact, and -1
// means no such name.
int GltfScene::findNode(const std::string& name) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Whatever the scene held is gone from the first line on, even if the file then cannot be opened.
// error must point to a string, which is written only on failure.
bool GltfScene::load(const std::string& path, std::string* error) {
    *this = GltfScene();
    std::string err, warn;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open";
        return false;
    }
    // Starts as zeros, so a file shorter than four bytes does not match and goes to the text
    // loader, which reports it.
    char magic[4] = {0, 0, 0, 0};
    in.read(magic, 4);
    in.close();
    tinygltf::TinyGLTF loader;
    // Has to be set before loading, because the loader hands over image bytes while it parses.
    loader.SetImageLoader(keepImageBytes, nullptr);
    tinygltf::Model model;
    // The format is told by the first four bytes, not by the file's extension.
    bool ok = std::memcmp(magic, "glTF", 4) == 0
                  ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                  : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        *error = path + ": " + (err.empty() ? std::string("not a glTF file") : err);
        return false;
    }
    std::string why;
    if (!convert(model, this, &why)) {
        *this = GltfScene();
        *error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace gltf
