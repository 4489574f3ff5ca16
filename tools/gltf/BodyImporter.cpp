/*
 * Turns a loaded, skinned glTF scene into a body, its mesh and its animations for a resource
 * writer. importBody works in passes that lean on each other: a walk of the node tree numbers the
 * bones, then come bind poses and markers, then mesh pieces grouped by joint, then animation
 * channels sampled into curves. The node-to-bone and node-to-marker maps from the early passes
 * decide where palette entries and channels go later. The writer is touched only after the last
 * check has passed, so a refused model adds no resources.
 */
#include "gltf/BodyImporter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/Quat4f.h"
#include "reswrite/BodyWriter.h"
#include "reswrite/DiscBuilder.h"

namespace gltf {

namespace {

bent::Mat4f toMat(const Mat4& m) {
    // glTF's column-major, column-vector matrix is, float for float, the
    // engine's row-major, row-vector one.
    bent::Mat4f r;
    // Float 12, the x of the translation, lands in m[3][0]: translations sit in the fourth row,
    // where decompose reads them.
    for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = m[size_t(i)];
    return r;
}

bent::Mat4f inverse(const bent::Mat4f& m) {
    bent::Mat4f r;
    bent::invert4x4f(&m.m[0][0], &r.m[0][0]);
    return r;
}

struct Trs {
    float t[3], r[4], s[3];
};

// Splits a row-vector matrix: the fourth row is the place, the lengths of the first three rows are
// the scales, and those rows divided by their lengths give the rotation. A row of zero length is
// replaced by the identity's, which avoids a division by zero.
Trs decompose(const bent::Mat4f& m) {
    Trs out;
    bent::Mat4f rot = m;
    for (int i = 0; i < 3; ++i) {
        out.t[i] = m.m[3][i];
        float len =
            std::sqrt(m.m[i][0] * m.m[i][0] + m.m[i][1] * m.m[i][1] + m.m[i][2] * m.m[i][2]);
        out.s[i] = len;
        for (int k = 0; k < 3; ++k)
            rot.m[i][k] = len != 0 ? m.m[i][k] / len : (i == k ? 1.0f : 0.0f);
    }
    bent::Quat4f q;
    q.setFromMatrix(rot);
    out.r[0] = q.x;
    out.r[1] = q.y;
    out.r[2] = q.z;
    out.r[3] = q.w;
    return out;
}

// The value of a sampler at a time, components wide.
std::vector<float> sample(const GltfSampler& s, float t) {
    int c = s.components;
    size_t keys = s.times.size();
    bool cubic = s.interpolation == Interpolation::CubicSpline;
    auto value = [&](size_t k) {
        // A cubic-spline key stores three values, in-tangent, value and out-tangent, and the
        // middle one is taken. Key 2 of a three-wide cubic sampler therefore starts at float (3 *
        // 2 + 1) * 3 = 21, against 6 for the other modes.
        size_t at = cubic ? (3 * k + 1) * size_t(c) : k * size_t(c);
        return std::vector<float>(s.values.begin() + long(at), s.values.begin() + long(at) + c);
    };
    if (keys == 0) return std::vector<float>(size_t(c), 0.0f);
    // Times outside the keys hold the end values. These two returns also guarantee that the search
    // below finds a key on both sides of t, so k + 1 stays in range.
    if (t <= s.times[0]) return value(0);
    if (t >= s.times[keys - 1]) return value(keys - 1);
    // upper_bound gives the first key later than t, and the one before it starts the span. With
    // keys at 0, 0.25 and 0.5 and t = 0.3, k is 1 and u is 0.05 / 0.25 = 0.2.
    size_t k = size_t(std::upper_bound(s.times.begin(), s.times.end(), t) - s.times.begin()) - 1;
    std::vector<float> a = value(k), b = value(k + 1);
    if (s.interpolation == Interpolation::Step) return a;
    float span = s.times[k + 1] - s.times[k];
    float u = span > 0 ? (t - s.times[k]) / span : 0.0f;
    // Four components are taken to be a quaternion. q and -q are the same rotation, so a negative
    // dot product means b is flipped to keep the blend from going the long way round.
    if (c == 4) {
        // The nearer way round, normalised.
        float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
        if (d < 0)
            for (float& f : b) f = -f;
    }
    std::vector<float> r(static_cast<size_t>(c), 0.0f);
    for (size_t i = 0; i < size_t(c); ++i) r[i] = a[i] + (b[i] - a[i]) * u;
    if (c == 4) {
        // A straight blend of two unit quaternions comes out short: half way between rotations 90
        // degrees apart its length is about 0.92.
        float n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
        if (n > 0)
            for (float& f : r) f /= n;
    }
    return r;
}

bool fits(const std::vector<float>& v, float limit) {
    for (float f : v) {
        // Written as a negated <= so that a NaN, which fails every comparison, is refused too.
        if (!(std::fabs(f) <= limit)) return false;
    }
    return true;
}

// importBody spells out the same three limits for bone channels; a change here belongs there as
// well.
float limitOf(AnimPath path) {
    return path == AnimPath::Translation ? 32.0f : path == AnimPath::Scale ? 128.0f : 1.0f;
}

bool fitsAll(const std::vector<std::vector<float>>& samples, AnimPath path) {
    for (const std::vector<float>& v : samples)
        if (!fits(v, limitOf(path))) return false;
    return true;
}

// A marker's channel in the body's frame, as markers are kept: its local
// transform with the channel's part animated, under its joint at the bind
// pose. Returns the first attribute the samples fill.
unsigned markerSamples(const GltfScene& scene, int node, int joint, const GltfAnimation& a,
                       const GltfChannel& c, size_t frames, unsigned step,
                       std::vector<std::vector<float>>* out) {
    const GltfNode& n = scene.nodes[size_t(node)];
    // Taken once, outside the loop: the joint's own animation has no part in a marker's curve.
    const bent::Mat4f parent = toMat(scene.worldMatrix(joint));
    const GltfSampler& s = a.samplers[size_t(c.sampler)];
    for (size_t f = 0; f < frames; ++f) {
        const std::vector<float> v = sample(s, float(f * step) / 60.0f);
        // Each frame starts again from the node's rest values, so the two parts the channel does
        // not animate stay at rest.
        std::array<float, 3> t = n.translation, sc = n.scale;
        std::array<float, 4> r = n.rotation;
        for (size_t i = 0; i < v.size(); ++i) {
            if (c.path == AnimPath::Translation && i < 3) t[i] = v[i];
            if (c.path == AnimPath::Rotation && i < 4) r[i] = v[i];
            if (c.path == AnimPath::Scale && i < 3) sc[i] = v[i];
        }
        // With row vectors the local transform comes first and the parent second. The product is
        // split again because even a single animated part changes under the parent's rotation and
        // scale.
        const Trs model = decompose(toMat(composeTrs(t, r, sc)) * parent);
        if (c.path == AnimPath::Rotation)
            out->push_back({model.r[0], model.r[1], model.r[2], model.r[3]});
        else if (c.path == AnimPath::Scale)
            out->push_back({model.s[0], model.s[1], model.s[2]});
        else
            out->push_back({model.t[0], model.t[1], model.t[2]});
    }
    // The same layout as a bone's bind values: rotation from 0, scale from 4, translation from 8.
    return c.path == AnimPath::Rotation ? 0 : c.path == AnimPath::Scale ? 4 : 8;
}

}  // namespace

// Returns false with a message in error, which must not be null, when the model cannot be used.
bool importBody(reswrite::ResourceFileWriter& w, const std::string& name, const GltfScene& scene,
                std::string* error) {
    if (scene.skins.empty()) {
        *error = name + ": the model has no skin";
        return false;
    }
    const GltfSkin& skin = scene.skins[0];
    if (skin.joints.empty() || skin.joints.size() > 128) {
        *error = name + ": a skin has 1 to 128 joints";
        return false;
    }
    // Bones in a walk of the node tree, so parents come first.
    std::map<int, int> boneOf;  // node -> bone
    std::vector<int> order;
    // Roots and children are pushed in reverse so that they pop in their listed order: children 5
    // and 6 go on as 6, 5 and come off as 5, 6. A node is numbered before its children are pushed,
    // which puts a parent bone at a lower index than its descendants.
    std::vector<int> stack(scene.roots.rbegin(), scene.roots.rend());
    std::vector<bool> isJoint(scene.nodes.size(), false);
    for (int j : skin.joints) isJoint[size_t(j)] = true;
    while (!stack.empty()) {
        int n = stack.back();
        stack.pop_back();
        if (isJoint[size_t(n)]) {
            boneOf[n] = int(order.size());
            order.push_back(n);
        }
        const std::vector<int>& ch = scene.nodes[size_t(n)].children;
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    // The walk starts at the scene's roots, so a joint not reachable from them is never numbered.
    // A joint listed twice is numbered once and fails this test too.
    if (order.size() != skin.joints.size()) {
        *error = name + ": a joint of the skin is outside the scene";
        return false;
    }
    // Climbs past nodes that are not joints to the nearest one that is, or gives -1 for a bone
    // with no joint above it.
    auto jointParent = [&](int node) {
        for (int p = scene.nodes[size_t(node)].parent; p >= 0; p = scene.nodes[size_t(p)].parent) {
            if (isJoint[size_t(p)]) return p;
        }
        return -1;
    };

    reswrite::BodyDesc body;
    for (size_t b = 0; b < order.size(); ++b) {
        int n = order[b];
        reswrite::BoneDesc bone;
        bone.name = scene.nodes[size_t(n)].name.empty() ? "bone" + std::to_string(b)
                                                        : scene.nodes[size_t(n)].name;
        int pj = jointParent(n);
        bone.parent = pj >= 0 ? boneOf[pj] : -1;
        bent::Mat4f world = toMat(scene.worldMatrix(n));
        // World is rel times the parent's world, so multiplying by the parent's inverse leaves
        // rel, including whatever plain nodes lie between. A joint at height 1.1 under one at 1.0,
        // both unturned and unscaled, gets 0.1. A root bone keeps its whole world transform.
        bent::Mat4f rel = pj >= 0 ? world * inverse(toMat(scene.worldMatrix(pj))) : world;
        Trs trs = decompose(rel);
        for (int i = 0; i < 4; ++i) bone.bind[size_t(i)] = trs.r[i];
        for (int i = 0; i < 3; ++i) {
            bone.bind[size_t(4 + i)] = trs.s[i];
            bone.bind[size_t(8 + i)] = trs.t[i];
        }
        // Inverse bind matrices follow the skin's joint order, not the bone order of the walk, so
        // the node's place in the skin's list has to be looked up.
        size_t j =
            size_t(std::find(skin.joints.begin(), skin.joints.end(), n) - skin.joints.begin());
        for (size_t k = 0; k < 16; ++k) bone.inverseBind[k] = skin.inverseBindMatrices[j][k];
        body.bones.push_back(bone);
    }
    std::map<int, int> markerOf;  // marker node -> its joint
    for (size_t n = 0; n < scene.nodes.size(); ++n) {
        const GltfNode& node = scene.nodes[n];
        // Only a direct child of a joint can be a marker; joints, mesh nodes and deeper
        // descendants are passed over.
        if (isJoint[n] || node.mesh >= 0 || node.parent < 0 || !isJoint[size_t(node.parent)])
            continue;
        reswrite::MarkerDesc m;
        m.name = node.name;
        // The world transform, not the one relative to the joint: markerSamples gives its curves
        // in the same frame.
        Trs trs = decompose(toMat(scene.worldMatrix(int(n))));
        for (int i = 0; i < 4; ++i) m.defaults[size_t(i)] = trs.r[i];
        for (int i = 0; i < 3; ++i) m.defaults[size_t(8 + i)] = trs.t[i];
        // A marker's "radius" (its hit zone's) rides in its fourth place.
        for (const auto& e : node.numberExtras)
            if (e.first == "radius" && std::isfinite(e.second) && e.second >= 0.0)
                m.defaults[11] = float(e.second);
        // The index is read before the push below, so it is this marker's own. If several nodes
        // have the name, the last one wins.
        if (node.name == "motion") body.motionMarker = int(body.markers.size());
        markerOf[int(n)] = node.parent;
        body.markers.push_back(m);
    }

    // Palette entry j is skin joint j.
    std::vector<int32_t> palette;
    // Vertices can keep the skin's own joint numbers. If the skin lists nodes 7 and 3 but the walk
    // meets 3 first, the palette is 1, 0.
    for (int j : skin.joints) palette.push_back(boneOf[j]);
    reswrite::BodyMeshDesc mesh;
    // From glTF material index to index in this mesh's list, so pieces share materials. A
    // primitive without a material uses a negative key and gets the descriptor's default colours.
    std::map<int, int> materialOf;
    for (const GltfNode& node : scene.nodes) {
        if (node.mesh < 0 || node.skin != 0) continue;
        float reach = 0.0f;
        for (const auto& e : node.numberExtras)
            if (e.first == "reach" && std::isfinite(e.second) && e.second > 0.0 && e.second < 1e4)
                reach = float(e.second);
        for (const GltfPrimitive& p : scene.meshes[size_t(node.mesh)].primitives) {
            if (p.mode != PrimitiveMode::Triangles) {
                *error = name + ": a skinned primitive is not a triangle list";
                return false;
            }
            // Sorted positions and indices are held in 16 bits.
            if (p.joints.empty() || p.vertexCount > 65535) {
                *error = name + ": a skinned primitive needs joints and at most 65535 vertices";
                return false;
            }
            reswrite::BodyPieceDesc piece;
            piece.palette = palette;
            std::vector<uint16_t> entryOf(p.vertexCount);
            float extent = std::max(reach, 1e-6f);
            for (size_t v = 0; v < p.vertexCount; ++v) {
                size_t best = 0;
                // The comparison is strict, so equal weights go to the earlier influence; without
                // weights the first joint is used.
                for (size_t k = 1; k < 4; ++k) {
                    if (!p.weights.empty() && p.weights[v * 4 + k] > p.weights[v * 4 + best])
                        best = k;
                }
                entryOf[v] = p.joints[v * 4 + best];
                if (entryOf[v] >= palette.size()) {
                    *error = name + ": a vertex names a joint past the skin's";
                    return false;
                }
                // The largest single coordinate counts, not the distance from the origin, since
                // each coordinate is stored on its own.
                for (int k = 0; k < 3; ++k)
                    extent = std::max(extent, std::fabs(p.positions[v * 3 + size_t(k)]));
            }
            // Vertices sorted by their palette entry, one group per entry.
            std::vector<uint32_t> byEntry(p.vertexCount);
            for (size_t v = 0; v < p.vertexCount; ++v) byEntry[v] = uint32_t(v);
            // Sorting makes each entry's vertices contiguous, so the loop below opens exactly one
            // group per entry used. For entries 2, 0, 2, 1 the order becomes 1, 3, 0, 2, newIndex
            // is 2, 0, 3, 1, and the groups hold 1, 1 and 2 vertices.
            std::stable_sort(byEntry.begin(), byEntry.end(),
                             [&](uint32_t a, uint32_t b) { return entryOf[a] < entryOf[b]; });
            std::vector<uint16_t> newIndex(p.vertexCount);
            for (size_t i = 0; i < byEntry.size(); ++i) {
                uint32_t v = byEntry[i];
                newIndex[v] = uint16_t(i);
                reswrite::MeshVertex mv = {};
                for (int k = 0; k < 3; ++k) {
                    mv.pos[k] = p.positions[v * 3 + size_t(k)];
                    mv.nrm[k] = p.normals.empty() ? 0.0f : p.normals[v * 3 + size_t(k)];
                }
                if (!p.uvs.empty()) {
                    mv.uv0[0] = p.uvs[v * 2];
                    mv.uv0[1] = p.uvs[v * 2 + 1];
                }
                piece.vertices.push_back(mv);
                // The group's bone is a palette entry, not a body bone index.
                if (piece.groups.empty() || piece.groups.back().bone != entryOf[v])
                    piece.groups.push_back({entryOf[v], uint16_t(i), 0});
                ++piece.groups.back().count;
            }
            // Indices still name vertices by their old places; the triangles keep their order and
            // winding.
            for (uint32_t i : p.indices) piece.indices.push_back(newIndex[i]);
            // Picks the most fraction bits, up to 14, that keep the scaled extent under 32000,
            // within a signed 16-bit value. An extent of 2 gives 13: 2 * 8192 = 16384 fits, while
            // 2 * 16384 = 32768 does not.
            int frac = 0;
            while (frac < 14 && extent * float(1 << (frac + 1)) < 32000.0f) ++frac;
            piece.fractionBits = unsigned(frac);
            if (!materialOf.count(p.material)) {
                reswrite::BodyMaterialDesc md;
                if (p.material >= 0) {
                    const GltfMaterial& gm = scene.materials[size_t(p.material)];
                    for (int k = 0; k < 3; ++k)
                        md.diffuse[size_t(k)] = 0.5f * gm.baseColourFactor[size_t(k)];
                    md.alpha = gm.baseColourFactor[3];
                }
                // Lit materials combine twice the lit colour: half the base
                // colour gives it in full light, and the emissive half of
                // that keeps a body half bright where no light falls.
                md.flags = 0x10;
                // Diffuse is already halved, so a base colour of 0.8 gives diffuse 0.4 and
                // emissive 0.2.
                for (int k = 0; k < 3; ++k) md.emissive[size_t(k)] = 0.5f * md.diffuse[size_t(k)];
                materialOf[p.material] = int(mesh.materials.size());
                mesh.materials.push_back(md);
            }
            piece.material = materialOf[p.material];
            mesh.pieces.push_back(piece);
        }
    }
    if (mesh.pieces.empty()) {
        *error = name + ": no mesh is drawn with the skin";
        return false;
    }

    std::vector<reswrite::AnimDesc> anims;
    for (const GltfAnimation& a : scene.animations) {
        reswrite::AnimDesc d;
        d.duration = a.duration();
        const unsigned step = 2;
        // Rounded up, plus one for the sample at time 0. One second gives 31 samples, the last at
        // exactly 1 s; 0.15 s gives 6, the last slightly past the end, where sample holds the
        // final key.
        size_t frames = size_t(std::ceil(d.duration * 60.0f / float(step))) + 1;
        for (const GltfChannel& c : a.channels) {
            if (c.path == AnimPath::Weights) continue;
            auto marker = markerOf.find(c.node);
            if (marker != markerOf.end()) {
                std::vector<std::vector<float>> samples;
                const unsigned first =
                    markerSamples(scene, c.node, marker->second, a, c, frames, step, &samples);
                // The limit applies after the move into the body's frame: a local offset of 3
                // under an unturned, unscaled joint 30 units out along the same axis makes 33 and
                // is refused.
                if (!fitsAll(samples, c.path)) {
                    *error = name + ": animation \"" + a.name + "\" moves " +
                             scene.nodes[size_t(c.node)].name + " past what a curve holds";
                    return false;
                }
                d.markerChannels.push_back(
                    reswrite::sampledCurve(scene.nodes[size_t(c.node)].name, first, samples, step));
                continue;
            }
            auto bone = boneOf.find(c.node);
            // Channels of nodes that are neither bones nor markers are dropped without an error.
            if (bone == boneOf.end()) continue;
            const GltfSampler& s = a.samplers[size_t(c.sampler)];
            unsigned first = c.path == AnimPath::Rotation ? 0 : c.path == AnimPath::Scale ? 4 : 8;
            float limit = c.path == AnimPath::Translation ? 32.0f
                          : c.path == AnimPath::Scale     ? 128.0f
                                                          : 1.0f;
            std::vector<std::vector<float>> samples;
            for (size_t f = 0; f < frames; ++f) {
                std::vector<float> v = sample(s, float(f * step) / 60.0f);
                if (!fits(v, limit)) {
                    *error = name + ": animation \"" + a.name + "\" moves " +
                             scene.nodes[size_t(c.node)].name + " past what a curve holds";
                    return false;
                }
                samples.push_back(v);
            }
            // The name comes from the bone, not the node, so an unnamed joint's curve carries the
            // same made-up name as its bone.
            d.boneChannels.push_back(reswrite::sampledCurve(body.bones[size_t(bone->second)].name,
                                                            first, samples, step));
        }
        // Added even when no channel was kept, because the writing loop pairs anims[i] with
        // scene.animations[i] for its name.
        anims.push_back(d);
    }

    // The mesh goes first because the body refers to it by the resource number returned here.
    int meshRes = reswrite::addBodyMesh(w, name + "/lod0", mesh);
    reswrite::addBody(w, name, body, {meshRes});
    for (size_t i = 0; i < anims.size(); ++i) {
        std::string an = scene.animations[i].name.empty() ? "anim" + std::to_string(i)
                                                          : scene.animations[i].name;
        reswrite::addBodyAnim(w, name + "/" + an, anims[i]);
    }
    return true;
}

bool importBodySource(reswrite::ResourceFileWriter& w, const reswrite::DiscSource& src,
                      std::string* error) {
    GltfScene scene;
    // load receives the same error string, so a failed load passes its result on without a message
    // added here.
    if (!scene.load(src.path.string(), error)) return false;
    return importBody(w, src.name, scene, error);
}

}  // namespace gltf
