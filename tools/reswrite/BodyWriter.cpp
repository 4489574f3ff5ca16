/*
 * Serialises skeletal bodies, their meshes and their animations into binary blobs and adds them to
 * a resource file. The make functions build a blob; the add functions call them, add the result
 * and link it to other resources by number. Inside a blob a pointer is an offset from its own
 * field, with 1 for none, so records are reserved first and their pointers set once the data
 * behind them is placed. The offsets used for linking in the add functions must match the layouts
 * written by the make functions.
 */
#include "reswrite/BodyWriter.h"

#include <algorithm>
#include <cmath>

#include "reswrite/GameShaderWriter.h"

namespace reswrite {

namespace {

// The step of one stored unit, by attribute number. Attributes 0 to 3 reach about 1.024 either
// way, 4 to 6 about 128, the rest about 32.
const float kValueScale[12] = {3.125e-05f,    3.125e-05f,    3.125e-05f,    3.125e-05f,
                               0.00390625f,   0.00390625f,   0.00390625f,   0.0009765625f,
                               0.0009765625f, 0.0009765625f, 0.0009765625f, 0.0009765625f};

// The curve's first attribute sets the step for all its values, so values sharing a curve need the
// same step. With first = 0, 1.0 is stored as 32000 and -1.0 as 0x8300. Clamping comes before the
// cast because converting an out-of-range float to an integer is undefined.
uint16_t quantise(float v, unsigned first) {
    float q = std::round(v / kValueScale[first < 12 ? first : 11]);
    q = std::max(-32768.0f, std::min(32767.0f, q));
    return static_cast<uint16_t>(static_cast<int16_t>(q));
}

// Names go at the end of a blob, each a rel from its field.
struct Names {
    std::vector<std::pair<size_t, std::string>> fields;
    // Keeps the field's offset, not an address, so it stays valid while the blob grows.
    void add(size_t field, const std::string& s) { fields.push_back({field, s}); }
    void put(Blob& b) {
        for (const auto& f : fields) b.selfRel(f.first, b.putString(f.second));
        b.align(4);
    }
};

// Layout: name pointer, segment count, packed counts, end times, constants, then samples. Returns
// the offset of the curve's start for the channel list to point at.
size_t putCurve(Blob& b, const CurveDesc& c, Names& names) {
    b.align(4);
    size_t at = b.put32(0);
    names.add(at, c.name);
    unsigned consts = 0, animated = 0, mask = 0;
    for (size_t i = 0; i < c.values.size(); ++i) {
        if (c.values[i].animated) {
            ++animated;
            mask |= 1u << i;
        } else {
            ++consts;
        }
    }
    b.put16(static_cast<uint16_t>(c.endTimes.size()));
    // Four bits each: first attribute, number of constants, number animated, and a mask of which
    // values are animated. Three animated values from attribute 4 give 0x4037. The mask has room
    // for four values per curve.
    b.put16(static_cast<uint16_t>((c.first & 0xF) << 12 | (consts & 0xF) << 8 |
                                  (animated & 0xF) << 4 | (mask & 0xF)));
    for (uint16_t t : c.endTimes) b.put16(t);
    for (const CurveDesc::Value& v : c.values) {
        if (!v.animated) b.put16(quantise(v.constant, c.first));
    }
    // Neighbouring segments share their boundary sample, so 2 segments take 7. Samples are
    // interleaved: all animated values of one sample, then the next. A short list repeats its last
    // sample, an empty one gives 0.
    size_t samples = 3 * c.endTimes.size() + 1;
    for (size_t j = 0; j < samples; ++j) {
        for (const CurveDesc::Value& v : c.values) {
            if (!v.animated) continue;
            float s = v.samples.empty() ? 0.0f : v.samples[std::min(j, v.samples.size() - 1)];
            b.put16(quantise(s, c.first));
        }
    }
    return at;
}

void putChannelList(Blob& b, size_t field, const std::vector<CurveDesc>& channels, Names& names) {
    b.align(4);
    size_t list = b.size();
    b.selfRel(field, list);
    // The pointers are reserved in one run before any curve is written, so entry i stays at list +
    // 4 * i.
    b.putZeros(4 * channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        size_t at = putCurve(b, channels[i], names);
        b.selfRel(list + 4 * i, at);
    }
}

}  // namespace

CurveDesc sampledCurve(const std::string& name, unsigned first,
                       const std::vector<std::vector<float>>& valuesBySample, unsigned step) {
    CurveDesc c;
    c.name = name;
    c.first = first;
    size_t n = valuesBySample.size();
    size_t values = n > 0 ? valuesBySample[0].size() : 0;
    // Rounds up to whole segments: 5 samples need 2 segments and so 7 samples, the last two
    // repeating sample 4. With a step of 2 the end times are 6 and 12.
    size_t segments = n > 1 ? (n - 1 + 2) / 3 : 1;
    for (size_t k = 0; k < segments; ++k)
        c.endTimes.push_back(static_cast<uint16_t>(std::min<size_t>(3 * step * (k + 1), 65535)));
    // With no input samples there are no values either, so the loop is skipped and n - 1 cannot
    // wrap. Each row must hold at least as many values as the first.
    for (size_t v = 0; v < values; ++v) {
        CurveDesc::Value val;
        val.animated = true;
        for (size_t j = 0; j < 3 * segments + 1; ++j)
            val.samples.push_back(valuesBySample[std::min(j, n - 1)][v]);
        c.values.push_back(val);
    }
    return c;
}

// No end times are set, so the curve is written with zero segments and no samples.
CurveDesc constantCurve(const std::string& name, unsigned first, const std::vector<float>& values) {
    CurveDesc c;
    c.name = name;
    c.first = first;
    for (float f : values) {
        CurveDesc::Value v;
        v.constant = f;
        c.values.push_back(v);
    }
    return c;
}

Blob makeBodyMaterial(const BodyMaterialDesc& m) {
    GameShaderDesc d;
    for (int i = 0; i < 3; ++i) {
        d.diffuse[i] = m.diffuse[size_t(i)];
        // The ambient colour is the diffuse one; the description has none of its own.
        d.ambient[i] = m.diffuse[size_t(i)];
        d.emissive[i] = m.emissive[size_t(i)];
    }
    d.opacity = m.alpha;
    d.blend = m.blend;
    return makeGameShader(d);
}

Blob makeBodyMesh(const BodyMeshDesc& d) {
    Blob b;
    b.put32(static_cast<uint32_t>(d.pieces.size()));
    b.put32(1);
    b.putF32(d.vertexScale);
    // Puts the piece records at offset 16, which addBodyMesh counts on when it links materials.
    b.align(16);
    size_t pieces = b.size();
    if (!d.pieces.empty()) b.selfRel(4, pieces);
    b.putZeros(kBodyMeshPieceSize * d.pieces.size());
    for (size_t i = 0; i < d.pieces.size(); ++i) {
        const BodyPieceDesc& p = d.pieces[i];
        size_t r = pieces + kBodyMeshPieceSize * i;
        b.set32(r + 4, static_cast<uint32_t>(p.palette.size()));
        b.selfRelNull(r + 8);
        if (!p.palette.empty()) {
            b.selfRel(r + 8, b.size());
            for (int32_t e : p.palette) b.putS32(e);
        }
        // The material pointer, empty until addBodyMesh links it.
        b.selfRelNull(r + 36);
        b.align(32);
        size_t mesh = b.size();
        Blob skin = makeSkinnedMesh(p.vertices, p.indices, p.groups, p.fractionBits);
        // The mesh is copied whole. Its inner pointers survive because they are relative, and the
        // 32-byte start preserves the alignment inside it.
        b.putBytes(skin.bytes.data(), skin.bytes.size());
        // The primitive words and pointers as the mesh writer made them.
        b.set32(r + 12, b.get32(mesh + 4));
        if (b.get32(mesh + 8) != 1)
            b.selfRel(r + 16,
                      mesh + 8 + static_cast<size_t>(static_cast<int32_t>(b.get32(mesh + 8))));
        else
            b.selfRelNull(r + 16);
        b.set32(r + 20, b.get32(mesh + 12));
        b.selfRel(r + 24,
                  mesh + 20 + static_cast<size_t>(static_cast<int32_t>(b.get32(mesh + 20))));
    }
    b.align(32);
    return b;
}

Blob makeBody(const BodyDesc& d, size_t lodCount) {
    Blob b;
    Names names;
    b.put32(static_cast<uint32_t>(d.bones.size()));
    b.put32(1);
    b.put32(static_cast<uint32_t>(lodCount));
    b.put32(1);
    b.put32(static_cast<uint32_t>(d.markers.size()));
    b.put32(1);
    b.put32(1);
    b.align(32);
    if (!d.bones.empty()) b.selfRel(4, b.size());
    for (const BoneDesc& bone : d.bones) {
        size_t r = b.size();
        b.putZeros(kBoneRecordSize);
        names.add(r, bone.name);
        // A parent of -1 is stored as 0xFFFF.
        b.set16(r + 8, static_cast<uint16_t>(static_cast<int16_t>(bone.parent)));
        b.set8(r + 10, bone.noBlend ? 1 : 0);
        b.set8(r + 11, bone.scaleCompensate ? 1 : 0);
        for (size_t k = 0; k < 4; ++k) {
            b.setF32(r + 16 + 4 * k, bone.axis[k]);
            b.setF32(r + 32 + 4 * k, bone.orientation[k]);
        }
        for (size_t k = 0; k < 12; ++k) b.setF32(r + 48 + 4 * k, bone.bind[k]);
        for (size_t k = 0; k < 16; ++k) b.setF32(r + 96 + 4 * k, bone.inverseBind[k]);
    }
    size_t markers = b.size();
    if (!d.markers.empty()) b.selfRel(20, markers);
    for (const MarkerDesc& m : d.markers) {
        size_t r = b.size();
        b.putZeros(52);
        names.add(r, m.name);
        for (size_t k = 0; k < 12; ++k) b.setF32(r + 4 + 4 * k, m.defaults[k]);
    }
    // An index outside the markers leaves the pointer empty; index 1 points 52 bytes into the
    // marker records.
    if (d.motionMarker >= 0 && size_t(d.motionMarker) < d.markers.size())
        b.selfRel(24, markers + 52 * size_t(d.motionMarker));
    b.align(4);
    if (lodCount > 0) b.selfRel(12, b.size());
    // One empty pointer per level of detail, for addBody to fill.
    for (size_t i = 0; i < lodCount; ++i) b.put32(1);
    names.put(b);
    b.align(32);
    return b;
}

Blob makeBodyAnim(const AnimDesc& d) {
    Blob b;
    Names names;
    b.put32(static_cast<uint32_t>(d.boneChannels.size()));
    b.put32(1);
    b.put32(static_cast<uint32_t>(d.markerChannels.size()));
    b.put32(1);
    b.putF32(d.duration);
    putChannelList(b, 4, d.boneChannels, names);
    putChannelList(b, 12, d.markerChannels, names);
    // Runs after both lists, since they share one set of names and its strings must follow all
    // curves.
    names.put(b);
    b.align(32);
    return b;
}

int addBodyMesh(ResourceFileWriter& w, const std::string& name, const BodyMeshDesc& d) {
    std::vector<int> mats;
    // Materials go in first so that their resource numbers are known when the pieces are linked.
    for (size_t i = 0; i < d.materials.size(); ++i)
        mats.push_back(w.addResource(name + "_mat" + std::to_string(i), tag("gshd"),
                                     makeBodyMaterial(d.materials[i])));
    Blob mesh = makeBodyMesh(d);
    int res = w.addResource(name, tag("bmsh"), mesh);
    size_t pieces = d.pieces.empty() ? 0 : 16;
    for (size_t i = 0; i < d.pieces.size(); ++i) {
        int m = d.pieces[i].material;
        // A piece whose material index is out of range keeps its empty pointer.
        if (m >= 0 && size_t(m) < mats.size())
            w.link(res, pieces + kBodyMeshPieceSize * i + 36, mats[size_t(m)]);
    }
    return res;
}

int addBody(ResourceFileWriter& w, const std::string& name, const BodyDesc& d,
            const std::vector<int>& meshes) {
    Blob body = makeBody(d, meshes.size());
    int res = w.addResource(name, tag("body"), body);
    if (!meshes.empty()) {
        // Finds the list makeBody wrote by resolving the pointer at offset 12.
        size_t list = 12 + static_cast<size_t>(static_cast<int32_t>(body.get32(12)));
        for (size_t i = 0; i < meshes.size(); ++i) {
            // A negative number leaves its level empty without moving the others: {5, -1, 7} links
            // entries 0 and 2 of three.
            if (meshes[i] >= 0) w.link(res, list + 4 * i, meshes[i]);
        }
    }
    return res;
}

int addBodyAnim(ResourceFileWriter& w, const std::string& name, const AnimDesc& d) {
    return w.addResource(name, tag("banm"), makeBodyAnim(d));
}

}  // namespace reswrite
