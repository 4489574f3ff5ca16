/*
 * Turns a scene into one glTF 2.0 JSON text, with vertex, skin and animation data embedded in it
 * as a single base64 buffer, and saves that text to disk. The JSON is assembled by hand as
 * strings. As the mesh, skin and animation sections are formatted, they hand their number streams
 * to one shared Builder, which appends the bytes and gives back the accessor index to print. The
 * accessor, view and buffer sections must therefore come last, once nothing more can be added.
 */
#include "gltf/GltfWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace gltf {

namespace {

// Three bytes become four characters of six bits each. The loop takes whole triples, and the one
// or two bytes left over are padded with '=' to a full group. Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& b) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < b.size(); i += 3) {
        uint32_t v = (uint32_t(b[i]) << 16) | (uint32_t(b[i + 1]) << 8) | b[i + 2];
        // No mask is needed here, because v holds 24 bits and the shift leaves just the top six.
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += k[v & 63];
    }
    // The missing low bytes count as zero. A single byte 0x4D makes v 0x4D0000, whose first two
    // groups are 19 and 16, so the result is "TQ==". With two bytes left, the third character
    // carries data and just the last is '='.
    if (i < b.size()) {
        uint32_t v = uint32_t(b[i]) << 16;
        if (i + 1 < b.size()) v |= uint32_t(b[i + 1]) << 8;
        out += k[v >> 18];
        out += k[(v >> 12) & 63];
        out += i + 1 < b.size() ? k[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Nine significant digits are enough for a finite float to read back as exactly the same value.
std::string num(float f) {
    std::ostringstream s;
    s.precision(9);
    s << f;
    return s.str();
}

// Also used for index lists, which pass through float: whole numbers stay exact up to 16777216,
// and nine digits print those without an exponent.
template <typename C>
std::string list(const C& c) {
    std::string out = "[";
    for (size_t i = 0; i < c.size(); ++i) out += (i ? "," : "") + num(static_cast<float>(c[i]));
    return out + "]";
}

// Collects the binary buffer together with the JSON of its views and accessors. An entry's
// position in its vector is the index other JSON uses for it, so entries may be appended but never
// reordered or removed.
class Builder {
public:
    // Appends data as one buffer view and accessor; returns the accessor.
    int floats(const std::vector<float>& v, int comps, bool minMax) {
        // The bytes go in before the view is made, since the view needs the offset that put
        // returns after padding.
        size_t off = put(v.data(), v.size() * 4);
        // Counts elements, not floats, so comps must not be zero. A cubic spline with 2 keys of 3
        // components holds 18 floats and gets a count of 6, three elements per key, as glTF
        // expects.
        size_t count = v.size() / static_cast<size_t>(comps);
        std::ostringstream a;
        a << "{\"bufferView\":" << view(off, v.size() * 4)
          << ",\"componentType\":5126,\"count\":" << count << ",\"type\":\"" << type(comps) << "\"";
        // Bounds are taken per component: (1,2,3) and (-1,5,0) give min [-1,2,0] and max [1,5,3].
        // The count test keeps the seeding from the first element from reading past the end of an
        // empty vector.
        if (minMax && count > 0) {
            std::vector<float> lo(v.begin(), v.begin() + comps), hi = lo;
            for (size_t i = 0; i < count; ++i) {
                for (int c = 0; c < comps; ++c) {
                    lo[size_t(c)] = std::min(lo[size_t(c)], v[i * size_t(comps) + size_t(c)]);
                    hi[size_t(c)] = std::max(hi[size_t(c)], v[i * size_t(comps) + size_t(c)]);
                }
            }
            a << ",\"min\":" << list(lo) << ",\"max\":" << list(hi);
        }
        a << "}";
        accessors.push_back(a.str());
        return static_cast<int>(accessors.size()) - 1;
    }
    int ushorts(const std::vector<uint16_t>& v, int comps) {
        size_t off = put(v.data(), v.size() * 2);
        std::ostringstream a;
        a << "{\"bufferView\":" << view(off, v.size() * 2)
          << ",\"componentType\":5123,\"count\":" << v.size() / size_t(comps) << ",\"type\":\""
          << type(comps) << "\"}";
        accessors.push_back(a.str());
        return static_cast<int>(accessors.size()) - 1;
    }
    int uints(const std::vector<uint32_t>& v) {
        size_t off = put(v.data(), v.size() * 4);
        std::ostringstream a;
        a << "{\"bufferView\":" << view(off, v.size() * 4)
          << ",\"componentType\":5125,\"count\":" << v.size() << ",\"type\":\"SCALAR\"}";
        accessors.push_back(a.str());
        return static_cast<int>(accessors.size()) - 1;
    }

    std::vector<uint8_t> bytes;
    std::vector<std::string> views, accessors;

private:
    static const char* type(int comps) {
        switch (comps) {
            case 1:
                return "SCALAR";
            case 2:
                return "VEC2";
            case 3:
                return "VEC3";
            case 4:
                return "VEC4";
            default:
                return "MAT4";
        }
    }
    // Little-endian on the host that runs the tools, as glTF wants.
    size_t put(const void* p, size_t n) {
        while (bytes.size() % 4) bytes.push_back(0);
        // Taken after the padding, so each view starts on a multiple of four, as float and 32-bit
        // accessors need. With 6 bytes held, two zeros are added and off is 8; the padding belongs
        // to no view.
        size_t off = bytes.size();
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return off;
    }
    size_t view(size_t off, size_t len) {
        std::ostringstream v;
        v << "{\"buffer\":0,\"byteOffset\":" << off << ",\"byteLength\":" << len << "}";
        views.push_back(v.str());
        return views.size() - 1;
    }
};

const char* pathName(AnimPath p) {
    switch (p) {
        case AnimPath::Translation:
            return "translation";
        case AnimPath::Rotation:
            return "rotation";
        case AnimPath::Scale:
            return "scale";
        default:
            return "weights";
    }
}

const char* interpName(Interpolation i) {
    switch (i) {
        case Interpolation::Step:
            return "STEP";
        case Interpolation::CubicSpline:
            return "CUBICSPLINE";
        default:
            return "LINEAR";
    }
}

// Calls item once per index, in rising order. Callers rely on this, because several of their
// callbacks append to the Builder or to the texture list as they format.
template <typename F>
std::string array(size_t n, F item) {
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item(i);
    return out + "]";
}

}  // namespace

std::string gltfText(const GltfScene& s) {
    Builder b;
    std::ostringstream j;
    j << "{\"asset\":{\"version\":\"2.0\"";
    if (!s.generator.empty()) j << ",\"generator\":" << quoted(s.generator);
    j << "},\"scene\":0,\"scenes\":[{\"nodes\":" << list(s.roots) << "}]";
    j << ",\"nodes\":" << array(s.nodes.size(), [&](size_t i) {
        // The hierarchy is written through children alone, and the transform through translation,
        // rotation and scale. The parent and matrix fields are not read, so a scene built by hand
        // must have the other fields filled in.
        const GltfNode& n = s.nodes[i];
        std::string o = "{\"name\":" + quoted(n.name);
        if (!n.children.empty()) o += ",\"children\":" + list(n.children);
        o += ",\"translation\":" + list(n.translation) + ",\"rotation\":" + list(n.rotation) +
             ",\"scale\":" + list(n.scale);
        // Negative indices mean "none" and are left out, since glTF has no negative index.
        if (n.mesh >= 0) o += ",\"mesh\":" + std::to_string(n.mesh);
        if (n.skin >= 0) o += ",\"skin\":" + std::to_string(n.skin);
        if (n.light >= 0)
            o += ",\"extensions\":{\"KHR_lights_punctual\":{\"light\":" + std::to_string(n.light) +
                 "}}";
        if (!n.numberExtras.empty()) {
            o += ",\"extras\":{";
            for (size_t e = 0; e < n.numberExtras.size(); ++e)
                o += (e ? "," : "") + quoted(n.numberExtras[e].first) + ":" +
                     num(static_cast<float>(n.numberExtras[e].second));
            o += "}";
        }
        return o + "}";
    });
    j << ",\"meshes\":" << array(s.meshes.size(), [&](size_t i) {
        const GltfMesh& m = s.meshes[i];
        return "{\"name\":" + quoted(m.name) + ",\"primitives\":" +
               array(m.primitives.size(),
                     [&](size_t k) {
                         // Each stream present gets its own accessor, even if another primitive
                         // holds the same data. Positions are written unconditionally and with
                         // bounds, which glTF requires for POSITION.
                         const GltfPrimitive& p = m.primitives[k];
                         std::string a =
                             "{\"POSITION\":" + std::to_string(b.floats(p.positions, 3, true));
                         if (!p.normals.empty())
                             a += ",\"NORMAL\":" + std::to_string(b.floats(p.normals, 3, false));
                         if (!p.uvs.empty())
                             a += ",\"TEXCOORD_0\":" + std::to_string(b.floats(p.uvs, 2, false));
                         if (!p.colours.empty())
                             a += ",\"COLOR_0\":" + std::to_string(b.floats(p.colours, 4, false));
                         if (!p.joints.empty())
                             a += ",\"JOINTS_0\":" + std::to_string(b.ushorts(p.joints, 4));
                         if (!p.weights.empty())
                             a += ",\"WEIGHTS_0\":" + std::to_string(b.floats(p.weights, 4, false));
                         a += "}";
                         std::string o =
                             "{\"attributes\":" + a + ",\"mode\":" + std::to_string(int(p.mode));
                         if (!p.indices.empty())
                             o += ",\"indices\":" + std::to_string(b.uints(p.indices));
                         if (p.material >= 0) o += ",\"material\":" + std::to_string(p.material);
                         return o + "}";
                     }) +
               "}";
    });
    // One texture per material that has an image.
    std::vector<int> textures;
    j << ",\"materials\":" << array(s.materials.size(), [&](size_t i) {
        const GltfMaterial& m = s.materials[i];
        std::string pbr = "{\"baseColorFactor\":" + list(m.baseColourFactor);
        if (m.baseColourImage >= 0) {
            // Materials without an image take no slot, so the texture index differs from the
            // material index: images 5, none and 2 give textures [5,2], and the third material
            // refers to texture 1.
            textures.push_back(m.baseColourImage);
            pbr += ",\"baseColorTexture\":{\"index\":" + std::to_string(textures.size() - 1) + "}";
        }
        pbr += "}";
        return "{\"name\":" + quoted(m.name) + ",\"pbrMetallicRoughness\":" + pbr +
               ",\"doubleSided\":" + (m.doubleSided ? "true" : "false") +
               ",\"alphaMode\":" + quoted(m.alphaMode) + ",\"alphaCutoff\":" + num(m.alphaCutoff) +
               "}";
    });
    // Must follow the materials, whose callback fills the list.
    j << ",\"textures\":" << array(textures.size(), [&](size_t i) {
        return "{\"source\":" + std::to_string(textures[i]) + "}";
    });
    j << ",\"images\":" << array(s.images.size(), [&](size_t i) {
        const GltfImage& m = s.images[i];
        // An image with no uri is referred to as a side file, so "wall" becomes "wall.png";
        // putting that file beside the output is left to the caller.
        return "{\"name\":" + quoted(m.name) +
               ",\"uri\":" + quoted(m.uri.empty() ? m.name + ".png" : m.uri) + "}";
    });
    j << ",\"skins\":" << array(s.skins.size(), [&](size_t i) {
        const GltfSkin& k = s.skins[i];
        std::vector<float> ibm;
        // Flattens the matrices in joint order, 16 floats each and already column-major as glTF
        // wants. Two joints give 32 floats and a MAT4 accessor with a count of 2.
        for (const Mat4& m : k.inverseBindMatrices) ibm.insert(ibm.end(), m.begin(), m.end());
        std::string o = "{\"name\":" + quoted(k.name) + ",\"joints\":" + list(k.joints);
        if (!ibm.empty())
            o += ",\"inverseBindMatrices\":" + std::to_string(b.floats(ibm, 16, false));
        if (k.skeleton >= 0) o += ",\"skeleton\":" + std::to_string(k.skeleton);
        return o + "}";
    });
    j << ",\"animations\":" << array(s.animations.size(), [&](size_t i) {
        const GltfAnimation& a = s.animations[i];
        std::string samplers = array(a.samplers.size(), [&](size_t k) {
            const GltfSampler& sm = a.samplers[k];
            // Separate statements fix the buffer order as times, then values; inside one +
            // expression the compiler could run the two calls either way round. The times carry
            // bounds because glTF requires them on animation inputs.
            int in = b.floats(sm.times, 1, true);
            int out = b.floats(sm.values, sm.components, false);
            return "{\"input\":" + std::to_string(in) + ",\"output\":" + std::to_string(out) +
                   ",\"interpolation\":\"" + interpName(sm.interpolation) + "\"}";
        });
        std::string channels = array(a.channels.size(), [&](size_t k) {
            const GltfChannel& c = a.channels[k];
            // The sampler index counts within this animation, not across the file.
            return "{\"sampler\":" + std::to_string(c.sampler) +
                   ",\"target\":{\"node\":" + std::to_string(c.node) + ",\"path\":\"" +
                   pathName(c.path) + "\"}}";
        });
        return "{\"name\":" + quoted(a.name) + ",\"samplers\":" + samplers +
               ",\"channels\":" + channels + "}";
    });
    if (!s.lights.empty()) {
        // Indexed by the value of LightKind, so the order here must match that enum.
        static const char* const kKinds[] = {"directional", "point", "spot"};
        j << ",\"extensionsUsed\":[\"KHR_lights_punctual\"]";
        j << ",\"extensions\":{\"KHR_lights_punctual\":{\"lights\":"
          << array(s.lights.size(),
                   [&](size_t i) {
                       const GltfLight& l = s.lights[i];
                       std::string o = "{\"name\":" + quoted(l.name) + ",\"type\":\"" +
                                       kKinds[int(l.kind)] + "\",\"color\":" + list(l.colour) +
                                       ",\"intensity\":" + num(l.intensity);
                       // Zero stands for no range given, which glTF expresses by leaving the
                       // member out.
                       if (l.range > 0.0f) o += ",\"range\":" + num(l.range);
                       if (l.kind == LightKind::Spot)
                           o += ",\"spot\":{\"innerConeAngle\":" + num(l.innerConeAngle) +
                                ",\"outerConeAngle\":" + num(l.outerConeAngle) + "}";
                       return o + "}";
                   })
          << "}}";
    }
    j << ",\"accessors\":[";
    for (size_t i = 0; i < b.accessors.size(); ++i) j << (i ? ",\n" : "\n") << b.accessors[i];
    j << "],\"bufferViews\":[";
    for (size_t i = 0; i < b.views.size(); ++i) j << (i ? ",\n" : "\n") << b.views[i];
    j << "],\"buffers\":[";
    // With no data the buffers array stays empty, since glTF does not allow a buffer of zero
    // length. byteLength is the decoded size: 4 bytes are stated as 4 though they take 8
    // characters.
    if (!b.bytes.empty()) {
        j << "{\"byteLength\":" << b.bytes.size()
          << ",\"uri\":\"data:application/octet-stream;base64," << base64(b.bytes) << "\"}";
    }
    j << "]}\n";
    return j.str();
}

bool writeGltf(const GltfScene& scene, const std::string& path, std::string* error) {
    std::string text = gltfText(scene);
    // Binary mode keeps line ends as written on every platform. A failed open leaves the stream in
    // a failed state and the output below does nothing, so the one test after it covers that case
    // too. On failure error is written through, so it must not be null.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        *error = path + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace gltf
