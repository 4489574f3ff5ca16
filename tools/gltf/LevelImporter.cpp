/*
 * Turns a glTF scene into a game level and writes it through a resource writer. importLevel reads
 * nodes by the prefix of their names and fills an ImportedLevel with drawn meshes, collision
 * corners, a node graph, lights, portals and a navigation mesh; addLevel then writes that as
 * linked resources, and importLevelFile wraps both with loading, textures and scripts. importLevel
 * sweeps the nodes several times because later sweeps look up cells, cameras and spots that
 * earlier ones made. Graph nodes refer to each other by index, so the node list is only appended
 * to. Failures return false with a message in *error, and what was filled by then stays partly
 * filled.
 */
#include "gltf/LevelImporter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "elem/bent/geometry/BoundingBox.h"
#include "elem/bent/math/Euler.h"
#include "elem/bent/math/Quat4f.h"

#include "reswrite/CollisionWriter.h"
#include "reswrite/GameShaderWriter.h"
#include "reswrite/MeshWriter.h"
#include "reswrite/NavMeshWriter.h"

namespace gltf {

namespace {

using bent::Vec3f;

// A scene point in engine axes.
Vec3f toEngine(const Mat4& m, const float* p) {
    // The matrix is column-major: m[12..14] is the translation. The return swaps axes, since glTF
    // has y up and the engine z up: under the identity, glTF (1, 2, 3) becomes (1, -3, 2). The
    // swap is a pure rotation, so triangle winding survives it.
    float g[3];
    for (int r = 0; r < 3; ++r) g[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    return Vec3f(g[0], -g[2], g[1]);
}

// Turns a direction into engine axes at unit length. It leaves out the translation column that
// toEngine adds, so a node's place has no effect on its normals or on the way its light points.
Vec3f directionToEngine(const Mat4& m, const float* n) {
    float g[3];
    for (int r = 0; r < 3; ++r) g[r] = m[r] * n[0] + m[4 + r] * n[1] + m[8 + r] * n[2];
    Vec3f v(g[0], -g[2], g[1]);
    v.normalize();
    return v;
}

// On a match *rest takes what follows the prefix, which is empty when s is the prefix alone, so
// callers that need a name test for that themselves. On a mismatch *rest is left as it was; the
// marker branch of importLevel relies on this when it tries several prefixes with one name
// variable.
bool startsWith(const std::string& s, const char* prefix, std::string* rest) {
    size_t n = std::char_traits<char>::length(prefix);
    if (s.compare(0, n, prefix) != 0) return false;
    *rest = s.substr(n);
    return true;
}

// A camera node's attributes from the node's extras: "enable",
// "freezePlayer", "followPlayer" and "fov" (radians) for the node type's
// own, names beginning "tandrelCam" for the custom ones (numbers or
// strings), and "viewPitch" (degrees, into *pitch; *levelled set) for a
// camera that looks along -z tipped up by it. Anything else is refused, so
// a misspelt name is not lost.
bool cameraFromExtras(const GltfNode& n, reswrite::CameraNodeDesc* camera, float* pitch,
                      bool* levelled, std::string* error) {
    // 10 is the length of "tandrelCam"; change both together. A key shorter than that compares
    // unequal, so it is not custom.
    auto isCustom = [](const std::string& key) { return key.compare(0, 10, "tandrelCam") == 0; };
    for (const auto& e : n.numberExtras) {
        const float v = static_cast<float>(e.second);
        if (e.first == "enable")
            camera->enable = v;
        else if (e.first == "freezePlayer")
            camera->freezePlayer = v;
        else if (e.first == "followPlayer")
            camera->followPlayer = v;
        else if (e.first == "fov")
            camera->fov = v;
        else if (e.first == "viewPitch") {
            *pitch = v;
            *levelled = true;
        } else if (isCustom(e.first))
            camera->numeric.emplace_back(e.first, v);
        else {
            *error = n.name + ": a camera has no attribute \"" + e.first + "\"";
            return false;
        }
    }
    // String extras can only be custom ones: "fov" given as a string is refused here, since the
    // plain attributes are read from the number extras above.
    for (const auto& e : n.stringExtras) {
        if (!isCustom(e.first)) {
            *error = n.name + ": a camera has no attribute \"" + e.first + "\"";
            return false;
        }
        camera->strings.push_back(e);
    }
    return true;
}

// A generator's own name and switch from its extras: "name" (the node's
// name instead of the glTF node's) and "enable" (0 or 1). Anything else is
// refused.
bool generatorFromExtras(const GltfNode& n, std::string* name, float* enable, std::string* error) {
    for (const auto& e : n.numberExtras) {
        const float v = static_cast<float>(e.second);
        // NaN fails both comparisons and so takes the error branch, as 2 or 0.5 would. *enable is
        // written only with an accepted value, so the caller's default stays when the extra is
        // absent.
        if (e.first == "enable" && (v == 0.0f || v == 1.0f)) {
            *enable = v;
        } else {
            *error = n.name + (e.first == "enable"
                                   ? ": enable is 0 or 1"
                                   : ": a generator has no attribute \"" + e.first + "\"");
            return false;
        }
    }
    // The name replaces the whole node name, prefix included: a glTF node "generator:item:health"
    // with the extra name "medkit" yields a graph node called "medkit".
    for (const auto& e : n.stringExtras) {
        if (e.first == "name" && !e.second.empty()) {
            *name = e.second;
        } else {
            *error =
                n.name + (e.first == "name" ? ": name is not empty"
                                            : ": a generator has no attribute \"" + e.first + "\"");
            return false;
        }
    }
    return true;
}

// A marker's radius and switch from its extras: "radius" (0 or more) and
// "enabled" (0 or 1). Anything else is refused.
bool markerFromExtras(const GltfNode& n, float* radius, bool* enabled, std::string* error) {
    for (const auto& e : n.numberExtras) {
        const float v = static_cast<float>(e.second);
        // The radius is tested after narrowing to float, so a double too large for one shows up as
        // not finite and is refused. *radius and *enabled keep the caller's defaults when their
        // extras are absent.
        if (e.first == "radius" && std::isfinite(v) && v >= 0.0f) {
            *radius = v;
        } else if (e.first == "enabled" && (v == 0.0f || v == 1.0f)) {
            *enabled = v != 0.0f;
        } else if (e.first == "radius" || e.first == "enabled") {
            *error = n.name + ": " + e.first +
                     (e.first == "radius" ? " is a number 0 or more" : " is 0 or 1");
            return false;
        } else {
            *error = n.name + ": a marker has no attribute \"" + e.first + "\"";
            return false;
        }
    }
    // A marker takes no strings at all, so the first one found is enough to name in the error.
    if (!n.stringExtras.empty()) {
        *error = n.name + ": a marker has no attribute \"" + n.stringExtras[0].first + "\"";
        return false;
    }
    return true;
}

// A surface's collision class from its extras: "collisionClass", a whole
// number 1 to 0x7FFF (the collision bit is the reader's own).
bool collisionClassOf(const GltfNode& n, uint32_t* classBits, std::string* error) {
    // Tells a missing class from a given one. Unlike the other readers of extras here there is no
    // default to fall back on: with no extras the loop passes and the test at the end fails the
    // node.
    bool found = false;
    for (const auto& e : n.numberExtras) {
        if (e.first != "collisionClass") {
            *error = n.name + ": a surface has no attribute \"" + e.first + "\"";
            return false;
        }
        // The range is written as a negated "inside" test so that NaN, which fails each
        // comparison, is refused too. The floor test then turns down fractions: 12 passes, 12.5
        // does not. After both, the cast to an unsigned integer is exact.
        if (!(e.second >= 1.0 && e.second <= 32767.0) || e.second != std::floor(e.second)) {
            *error = n.name + ": collisionClass is a whole number 1 to 0x7FFF";
            return false;
        }
        *classBits = static_cast<uint32_t>(e.second);
        found = true;
    }
    if (!n.stringExtras.empty()) {
        *error = n.name + ": a surface has no attribute \"" + n.stringExtras[0].first + "\"";
        return false;
    }
    if (!found) *error = n.name + ": a surface needs its collisionClass";
    return found;
}

// A platform's attributes from its extras: "solid" (0 or 1, 1 unless
// given), "pushX", "pushY", "pushZ" (glTF axes; any of them makes it push),
// "collide" and "touch" (feature names), "moves" (0 or 1), and custom
// attributes whose names begin "tandrel" (numbers or strings). Anything
// else is refused. movable: "moves" is 1, or "tandrelPushable" or
// "tandrelInhalable" or "tandrelPickupEnable" is given.
bool platformFromExtras(const GltfNode& n, reswrite::PlatformNodeDesc* p, bool* movable,
                        std::string* error) {
    // These attributes make a platform movable by being present, whatever their value:
    // "tandrelPushable" set to 0 still counts. "moves" differs, since it counts only when it is 1.
    auto isMoving = [](const std::string& key) {
        return key == "tandrelPushable" || key == "tandrelInhalable" ||
               key == "tandrelPickupEnable";
    };
    auto isCustom = [](const std::string& key) { return key.compare(0, 7, "tandrel") == 0; };
    float push[3] = {0, 0, 0};
    for (const auto& e : n.numberExtras) {
        const float v = static_cast<float>(e.second);
        if (!std::isfinite(v)) {
            *error = n.name + ": " + e.first + " is not a finite number";
            return false;
        }
        // Any value but 0 means solid here, while "moves" insists on exactly 0 or 1.
        if (e.first == "solid") {
            p->solid = v != 0.0f;
        } else if (e.first == "moves") {
            if (v != 0.0f && v != 1.0f) {
                *error = n.name + ": moves is 0 or 1";
                return false;
            }
            *movable = *movable || v == 1.0f;
        } else if (e.first == "pushX" || e.first == "pushY" || e.first == "pushZ") {
            // The fifth letter picks the slot: 'X' - 'X' is 0, 'Y' gives 1 and 'Z' gives 2. Giving
            // an axis sets pushing even when its value is 0.
            push[e.first[4] - 'X'] = v;
            p->pushing = true;
        } else if (isCustom(e.first)) {
            // The order of this list matters: importLevel later finds the pickup attribute's
            // number from its position in it, so entries must stay in the order they are added.
            p->numeric.emplace_back(e.first, v);
            *movable = *movable || isMoving(e.first);
        } else {
            *error = n.name + ": a platform has no attribute \"" + e.first + "\"";
            return false;
        }
    }
    // The same axis swap as in toEngine, but without the node's matrix: the push is in scene axes
    // and does not turn with the node. pushY = 3 alone becomes (0, 0, 3), straight up in the
    // engine.
    p->push = Vec3f(push[0], -push[2], push[1]);
    for (const auto& e : n.stringExtras) {
        if (e.first == "collide")
            p->collide = e.second;
        else if (e.first == "touch")
            p->touch = e.second;
        else if (isCustom(e.first)) {
            p->strings.push_back(e);
            *movable = *movable || isMoving(e.first);
        } else {
            *error = n.name + ": a platform has no attribute \"" + e.first + "\"";
            return false;
        }
    }
    return true;
}

// Triangles of a primitive as index triples.
std::vector<uint32_t> triangles(const GltfPrimitive& p) {
    std::vector<uint32_t> t;
    const std::vector<uint32_t>& i = p.indices;
    if (p.mode == PrimitiveMode::Triangles) {
        // Leaves out an unfinished last triangle: of 8 indices the first 6 are kept.
        t.assign(i.begin(), i.end() - (i.size() % 3));
    } else if (p.mode == PrimitiveMode::TriangleStrip) {
        // Each second triangle of a strip has its last two corners swapped so that all face the
        // same way. Indices 0, 1, 2, 3 give (0, 1, 2) at k = 2 and (1, 3, 2) at k = 3. Fewer than
        // three indices give nothing.
        for (size_t k = 2; k < i.size(); ++k) {
            bool even = k % 2 == 0;
            t.insert(t.end(), {i[k - 2], even ? i[k - 1] : i[k], even ? i[k] : i[k - 1]});
        }
    } else if (p.mode == PrimitiveMode::TriangleFan) {
        for (size_t k = 2; k < i.size(); ++k) t.insert(t.end(), {i[0], i[k - 1], i[k]});
    }
    return t;
}

// Stores a message and returns false, so a failing check can be a single return statement. It
// holds the caller's pointer, so the string must outlive it.
struct Fail {
    std::string* error;
    bool operator()(const std::string& why) const {
        *error = why;
        return false;
    }
};

// The polygon of a portal node: its first primitive's distinct vertices in
// index order.
bool polygonOf(const GltfScene& scene, int node, size_t most, std::vector<Vec3f>* out,
               std::string* error) {
    // The node index must be valid; it is not checked here. Only the first primitive is read and
    // its index list is used directly, without triangles(), because just the corners matter.
    const GltfNode& n = scene.nodes[size_t(node)];
    Fail fail{error};
    if (n.mesh < 0 || scene.meshes[size_t(n.mesh)].primitives.empty())
        return fail(n.name + ": a portal needs a mesh");
    const GltfPrimitive& p = scene.meshes[size_t(n.mesh)].primitives[0];
    const Mat4 m = scene.worldMatrix(node);
    out->clear();
    // The order of first use becomes the order around the outline. A quad drawn as 0, 1, 2, 0, 2,
    // 3 gives corners 0, 1, 2, 3. Corners within about 0.00001 of each other are taken as one, so
    // a mesh that repeats vertices for normals or texture coordinates still gives each corner
    // once.
    for (uint32_t i : p.indices) {
        Vec3f v = toEngine(m, &p.positions[3 * i]);
        bool seen = false;
        for (const Vec3f& w : *out) seen |= bent::distanceSquared(v, w) < 1e-10f;
        if (!seen) out->push_back(v);
    }
    if (out->size() < 3 || out->size() > most)
        return fail(n.name + ": " + std::to_string(out->size()) + " vertices; 3 to " +
                    std::to_string(most) + " make a portal");
    Vec3f a = (*out)[0];
    // normalOf takes the plane from these same three corners, and importLevel uses its sign to
    // order a portal. With the three in a line the normal would be zero and the side could not be
    // told.
    if (bent::cross((*out)[1] - a, (*out)[2] - a).lengthSquared() == 0.0f)
        return fail(n.name + ": its first three vertices lie in a line");
    return true;
}

// A level material from a glTF one: single texture, lit, double-sided as
// it says, its base colour image by name and the factor's alpha as opacity.
reswrite::Blob materialOf(const GltfMaterial& g, bool lit) {
    reswrite::GameShaderDesc s;
    // Bit 0x20 marks a double-sided material; 0x10 is set on all of them.
    s.flags = 0x10 | (g.doubleSided ? 0x20 : 0);
    // In a lit level the base colour lives here, halved, and addMeshes writes black vertex
    // colours. In an unlit one this step is skipped and addMeshes puts the halved base colour into
    // the vertices instead. Both must be given the same lit, or the colour would be applied twice
    // or not at all.
    if (lit)
        for (int c = 0; c < 3; ++c)
            s.diffuse[c] = s.ambient[c] = 0.5f * g.baseColourFactor[size_t(c)];
    s.opacity = g.baseColourFactor[3];
    // The texture is referred to by name, the same name under which importLevelFile adds the
    // "surf" resource. An image without a name leaves the material untextured.
    if (g.baseColourImage >= 0 && !g.baseColourImageName.empty()) {
        s.textureCount = 1;
        s.slots[0].surfaceName = g.baseColourImageName;
        // Repeating; a blended or masked material's texture says it has alpha.
        s.slots[0].options = g.alphaMode == "OPAQUE" ? 0 : 0x20000000;
    }
    return reswrite::makeGameShader(s);
}

// Corners closer than this to an edge lie on it; to either end, are it.
constexpr float kWeld = 1e-4f;

// The corner (of corners, sorted by x) that lies inside the edge a-b, as
// its place along the edge (0..1); false when none does.
bool cornerOnEdge(const std::vector<Vec3f>& corners, const Vec3f& a, const Vec3f& b, Vec3f* at,
                  float* along) {
    const Vec3f ab = b - a;
    const float len2 = ab.lengthSquared();
    // An edge no longer than kWeld has no inside. Written as a negation, the test also turns away
    // a NaN length, and it keeps the division by len2 below from dividing by zero.
    if (!(len2 > kWeld * kWeld)) return false;
    const float len = std::sqrt(len2);
    // A corner on the edge must have its x between those of the ends, give or take kWeld. As
    // corners is sorted by x, the binary search finds the first candidate and the loop stops at
    // the first one past hi, so a short edge looks at a small part of the level.
    const float lo = std::min(a.x, b.x) - kWeld, hi = std::max(a.x, b.x) + kWeld;
    auto it = std::lower_bound(corners.begin(), corners.end(), lo,
                               [](const Vec3f& c, float x) { return c.x < x; });
    for (; it != corners.end() && it->x <= hi; ++it) {
        const Vec3f ap = *it - a;
        // Projects the corner onto the edge. With a at the origin, b at (2, 0, 0) and the corner
        // at (0.5, 0, 0), the dot product is 1 and len2 is 4, so t is 0.25.
        const float t = bent::dot(ap, ab) / len2;
        // t * len is the distance from a and (1 - t) * len that from b. Corners at the ends are
        // passed over, which keeps splitTJunctions from splitting a half again at the corner that
        // made it. Corners beyond the ends fail here too, as one of the two is negative.
        if (t * len <= kWeld || (1.0f - t) * len <= kWeld) continue;
        // What is left of ap after taking away its part along the edge is its distance from the
        // line.
        if ((ap - ab * t).lengthSquared() >= kWeld * kWeld) continue;
        *at = *it;
        *along = t;
        // Returns the first match by x, not the one nearest to a. That is enough, because the
        // caller tests both halves again and so finds the others.
        return true;
    }
    return false;
}

// Splits the triangles (index triples into vs) where a corner lies inside
// one of their edges, a T-junction: the rasteriser covers a shared edge
// exactly once only when both sides have the same two ends. The new vertex
// sits on the corner itself with the edge's attributes at that place.
// Triangles keep their winding and order.
void splitTJunctions(std::vector<reswrite::MeshVertex>& vs, std::vector<uint32_t>& tris,
                     const std::vector<Vec3f>& corners) {
    auto pos = [&](uint32_t i) { return Vec3f(vs[i].pos[0], vs[i].pos[1], vs[i].pos[2]); };
    std::vector<uint32_t> out;
    std::vector<std::array<uint32_t, 3>> work;
    // Loaded from the last triangle to the first, so that popping from the back gives them in
    // their original order. The length of tris must be a multiple of three, or the triples would
    // be cut at the wrong places.
    for (size_t t = tris.size(); t >= 3; t -= 3)
        work.push_back({tris[t - 3], tris[t - 2], tris[t - 1]});
    while (!work.empty()) {
        const std::array<uint32_t, 3> t = work.back();
        work.pop_back();
        bool split = false;
        for (int e = 0; e < 3 && !split; ++e) {
            // i and j are the ends of the edge under test and k is the corner opposite. Taking
            // them in cyclic order keeps the winding whichever edge is split.
            const uint32_t i = t[size_t(e)], j = t[size_t((e + 1) % 3)], k = t[size_t((e + 2) % 3)];
            Vec3f at;
            float s = 0.0f;
            if (!cornerOnEdge(corners, pos(i), pos(j), &at, &s)) continue;
            // These refer into vs, which the push_back below may reallocate, so m has to be
            // complete before it is added.
            const reswrite::MeshVertex &a = vs[i], &b = vs[j];
            reswrite::MeshVertex m;
            // Takes the corner's own position instead of interpolating one, so that both sides of
            // the seam hold identical coordinates. The other attributes are blended at s.
            m.pos[0] = at.x, m.pos[1] = at.y, m.pos[2] = at.z;
            Vec3f n(a.nrm[0] + (b.nrm[0] - a.nrm[0]) * s, a.nrm[1] + (b.nrm[1] - a.nrm[1]) * s,
                    a.nrm[2] + (b.nrm[2] - a.nrm[2]) * s);
            // Blending two unit normals shortens the result, and opposite ones meet in zero
            // halfway, which must not be divided by.
            if (n.length() > 0.0f) n = n * (1.0f / n.length());
            m.nrm[0] = n.x, m.nrm[1] = n.y, m.nrm[2] = n.z;
            for (int c = 0; c < 4; ++c)
                m.rgba[c] = uint8_t(std::lround(a.rgba[c] + (b.rgba[c] - a.rgba[c]) * s));
            for (int c = 0; c < 2; ++c) {
                m.uv0[c] = a.uv0[c] + (b.uv0[c] - a.uv0[c]) * s;
                m.uv1[c] = a.uv1[c] + (b.uv1[c] - a.uv1[c]) * s;
            }
            // Triangle (i, j, k) becomes (i, mid, k) and (mid, j, k). Both go back on the stack
            // because the halves, and the new edge from mid to k, may hold further corners. A
            // triangle reaches out only when none of its edges has one.
            const uint32_t mid = uint32_t(vs.size());
            vs.push_back(m);
            // The second half first: the first is taken next.
            work.push_back({mid, j, k});
            work.push_back({i, mid, k});
            split = true;
        }
        if (!split) out.insert(out.end(), t.begin(), t.end());
    }
    tris = std::move(out);
}

// Lit levels are lit per vertex, so a big face under a lamp would take the
// light only at its far corners: faces are cut along a world grid this
// wide. A grid cuts an edge that two triangles share at the same places on
// both sides, so the cut mesh keeps its edges shared.
constexpr float kLightGrid = 1.5f;

// The vertex at s of the way from a to b, s being 0 to 1, with all attributes blended and the
// normal brought back to unit length. Depends on the order of its ends in rounding, which is why
// cutAlongGrid sets the coordinate on the cut plane itself.
reswrite::MeshVertex between(const reswrite::MeshVertex& a, const reswrite::MeshVertex& b,
                             float s) {
    reswrite::MeshVertex m;
    for (int c = 0; c < 3; ++c) m.pos[c] = a.pos[c] + (b.pos[c] - a.pos[c]) * s;
    Vec3f n(a.nrm[0] + (b.nrm[0] - a.nrm[0]) * s, a.nrm[1] + (b.nrm[1] - a.nrm[1]) * s,
            a.nrm[2] + (b.nrm[2] - a.nrm[2]) * s);
    if (n.length() > 0.0f) n = n * (1.0f / n.length());
    m.nrm[0] = n.x, m.nrm[1] = n.y, m.nrm[2] = n.z;
    for (int c = 0; c < 4; ++c)
        m.rgba[c] = uint8_t(std::lround(a.rgba[c] + (b.rgba[c] - a.rgba[c]) * s));
    for (int c = 0; c < 2; ++c) {
        m.uv0[c] = a.uv0[c] + (b.uv0[c] - a.uv0[c]) * s;
        m.uv1[c] = a.uv1[c] + (b.uv1[c] - a.uv1[c]) * s;
    }
    return m;
}

// Cuts the triangles along the planes x, y, z = k * grid; each piece is
// fanned from its first corner. Corners within kWeld of a plane count as on
// it, so no sliver is made. Triangles keep their winding.
void cutAlongGrid(std::vector<reswrite::MeshVertex>& vs, std::vector<uint32_t>& tris, float grid) {
    using Polygon = std::vector<reswrite::MeshVertex>;
    std::vector<reswrite::MeshVertex> outVs;
    std::vector<uint32_t> outTris;
    // Maps a vertex's full contents to its place in outVs, so that pieces sharing a corner share
    // the vertex. The match is exact: the same position with another normal or texture coordinate
    // stays a vertex of its own, which keeps hard edges and texture seams.
    std::map<std::array<float, 12>, uint32_t> known;
    auto keep = [&](const reswrite::MeshVertex& v) {
        // The four colour bytes are packed in pairs to fit the float key. A pair is at most
        // 65,535, which a float holds exactly, so no two colours fall together.
        const std::array<float, 12> key{v.pos[0],
                                        v.pos[1],
                                        v.pos[2],
                                        v.nrm[0],
                                        v.nrm[1],
                                        v.nrm[2],
                                        v.uv0[0],
                                        v.uv0[1],
                                        v.uv1[0],
                                        v.uv1[1],
                                        float(v.rgba[0] | v.rgba[1] << 8),
                                        float(v.rgba[2] | v.rgba[3] << 8)};
        auto found = known.emplace(key, uint32_t(outVs.size()));
        if (found.second) outVs.push_back(v);
        return found.first->second;
    };
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        // Each triangle starts as one polygon; the three axes in turn cut every piece the axis
        // before left. A plane cuts a convex polygon into convex ones, and that is what allows the
        // pieces to be fanned at the end.
        std::vector<Polygon> pieces = {{vs[tris[t]], vs[tris[t + 1]], vs[tris[t + 2]]}};
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<Polygon> next;
            for (Polygon& poly : pieces) {
                float lo = poly[0].pos[axis], hi = lo;
                for (const reswrite::MeshVertex& v : poly) {
                    lo = std::min(lo, v.pos[axis]);
                    hi = std::max(hi, v.pos[axis]);
                }
                // Starts at the first plane above lo. With a grid of 1.5 and a piece from 0.2 to
                // 3.4, floor(0.13) + 1 is 1, so the planes are 1.5 and 3.0; 4.5 lies past hi.
                // Three pieces come out.
                for (float k = std::floor(lo / grid) + 1.0f; k * grid < hi - kWeld; k += 1.0f) {
                    const float plane = k * grid;
                    // The first plane can lie almost at lo: from 1.49995 the plane at 1.5 is only
                    // 0.00005 away. Cutting there would give a sliver.
                    if (plane <= lo + kWeld) continue;
                    Polygon below, above;
                    for (size_t i = 0; i < poly.size(); ++i) {
                        const reswrite::MeshVertex& a = poly[i];
                        const reswrite::MeshVertex& b = poly[(i + 1) % poly.size()];
                        const float da = a.pos[axis] - plane, db = b.pos[axis] - plane;
                        // Sorts each end into below (-1), on the plane (0) or above (1). A corner
                        // on the plane goes to both pieces, and an edge gets a new vertex only
                        // when its ends are strictly on opposite sides, so a corner that lies on
                        // the plane is not doubled.
                        const int sa = da < -kWeld ? -1 : (da > kWeld ? 1 : 0);
                        const int sb = db < -kWeld ? -1 : (db > kWeld ? 1 : 0);
                        if (sa <= 0) below.push_back(a);
                        if (sa >= 0) above.push_back(a);
                        if (sa * sb < 0) {
                            // The distances give the place along the edge: da = -1 and db = 3 make
                            // -1 / -4, a quarter of the way from a to b.
                            reswrite::MeshVertex m = between(a, b, da / (da - db));
                            // Set exactly on the plane, as the blend may miss it by a rounding
                            // error. The vertex then counts as on the plane, and neighbouring
                            // pieces agree on this coordinate.
                            m.pos[axis] = plane;
                            below.push_back(m);
                            above.push_back(m);
                        }
                    }
                    // The lower part is finished for this axis, as the planes rise; the upper part
                    // becomes poly and meets the next plane. lo and hi stay those of the whole
                    // piece, which remains right because the planes left to try are all above the
                    // last cut.
                    next.push_back(std::move(below));
                    poly = std::move(above);
                }
                next.push_back(std::move(poly));
            }
            pieces = std::move(next);
        }
        for (const Polygon& poly : pieces) {
            if (poly.size() < 3) continue;
            const uint32_t first = keep(poly[0]);
            for (size_t i = 1; i + 1 < poly.size(); ++i) {
                const Vec3f a(poly[0].pos[0], poly[0].pos[1], poly[0].pos[2]);
                const Vec3f b(poly[i].pos[0], poly[i].pos[1], poly[i].pos[2]);
                const Vec3f c(poly[i + 1].pos[0], poly[i + 1].pos[1], poly[i + 1].pos[2]);
                // The cross product's length is twice the triangle's area, so this drops triangles
                // whose area is next to nothing, such as a fan step along three corners in a line.
                // The comparison is between squares, hence the fourth power of kWeld.
                if (bent::cross(b - a, c - a).lengthSquared() < kWeld * kWeld * kWeld * kWeld)
                    continue;
                outTris.insert(outTris.end(), {first, keep(poly[i]), keep(poly[i + 1])});
            }
        }
    }
    vs = std::move(outVs);
    tris = std::move(outTris);
}

// A primitive without normals as glTF draws it, flat: each triangle gets
// vertices of its own with its face's normal (up for a degenerate one).
GltfPrimitive withFlatNormals(const GltfPrimitive& p) {
    GltfPrimitive out;
    // The result is a plain triangle list, whatever the mode of p, since triangles() has already
    // unrolled strips and fans.
    out.mode = PrimitiveMode::Triangles;
    out.material = p.material;
    const std::vector<uint32_t> tris = triangles(p);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const float* c[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            // Once one index is out of range, inside stays false and the remaining corners are not
            // looked up. The whole triangle is then left out, so c is read below only with all
            // three pointers set.
            inside = inside && tris[t + size_t(k)] < p.vertexCount;
            if (inside) c[k] = &p.positions[3 * tris[t + size_t(k)]];
        }
        if (!inside) continue;
        const Vec3f a(c[0][0], c[0][1], c[0][2]), b(c[1][0], c[1][1], c[1][2]),
            d(c[2][0], c[2][1], c[2][2]);
        // The normal is worked out in the mesh's own glTF axes, like normals read from a file,
        // because addMeshes later turns both with directionToEngine. Turning it here as well would
        // turn it twice.
        Vec3f nrm = bent::cross(b - a, d - a);
        nrm = nrm.length() > 0.0f ? nrm * (1.0f / nrm.length()) : Vec3f(0, 1, 0);
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = tris[t + size_t(k)];
            out.positions.insert(out.positions.end(), c[k], c[k] + 3);
            out.normals.insert(out.normals.end(), {nrm.x, nrm.y, nrm.z});
            // Texture coordinates are two floats to a vertex and colours four. They are copied
            // only when the source has them, so that an empty array still tells addMeshes to use
            // its defaults.
            if (!p.uvs.empty()) out.uvs.insert(out.uvs.end(), &p.uvs[2 * i], &p.uvs[2 * i] + 2);
            if (!p.colours.empty())
                out.colours.insert(out.colours.end(), &p.colours[4 * i], &p.colours[4 * i] + 4);
            // No vertex is shared, so the indices simply count up and the vertex count is three
            // times the number of triangles kept.
            out.indices.push_back(uint32_t(out.vertexCount++));
        }
    }
    return out;
}

// The rotation that turns the engine's z axis onto d (a unit vector).
bent::Quat4f turnZOnto(const Vec3f& d) {
    // At the exact opposite of z the formula below would give a quaternion of length zero, so a
    // half turn about the x axis is used instead.
    if (d.z < -0.999999f) return bent::Quat4f(1, 0, 0, 0);
    // The vector part is the cross product of z and d, and w is 1 plus their dot product; at unit
    // length that is the shortest turn from one to the other. For d = (0, 0, 1) it gives (0, 0, 0,
    // 2), the identity after scaling. For d = (1, 0, 0) it gives (0, 1, 0, 1), a quarter turn
    // about y.
    bent::Quat4f q(-d.y, d.x, 0.0f, 1.0f + d.z);
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return bent::Quat4f(q.x / len, q.y / len, q.z / len, q.w / len);
}

// The meshes a platform draws itself, in the frame of its pivot.
struct OwnMeshes {
    Vec3f pivot;
    std::vector<reswrite::PlatformMeshDesc> meshes;
    std::vector<reswrite::Blob> materials;
    std::map<int, int> materialOf;
};

// Not of unit length; its sign and direction are what count. Needs at least three corners, the
// first three not in a line, which polygonOf has made sure of.
Vec3f normalOf(const std::vector<Vec3f>& poly) {
    return bent::cross(poly[1] - poly[0], poly[2] - poly[0]);
}

// True when the two triangles, in one plane with unit normal n, overlap
// over more than a sliver: no edge normal of either separates them.
bool overlapInPlane(const Vec3f* a, const Vec3f* b, const Vec3f& n) {
    constexpr float kSliver = 1e-3f;
    for (const Vec3f* t : {a, b})
        for (int k = 0; k < 3; ++k) {
            // The in-plane normal of one edge. If the two triangles' extents along it do not
            // overlap, a line parallel to that edge lies between them.
            const Vec3f axis = bent::cross(n, t[(k + 1) % 3] - t[k]);
            float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
            for (int s = 0; s < 2; ++s)
                for (int c = 0; c < 3; ++c) {
                    const float d = bent::dot(axis, (s == 0 ? a : b)[c]);
                    lo[s] = std::min(lo[s], d);
                    hi[s] = std::max(hi[s], d);
                }
            // As n is a unit vector, axis is as long as the edge and the extents are scaled by
            // that length. Scaling kSliver the same way makes the limit 0.001 in real distance for
            // long and short edges alike, so triangles that merely touch along an edge count as
            // apart. An edge of zero length tells nothing and is skipped.
            const float len = axis.length();
            if (!(len > 0.0f)) continue;
            if (std::min(hi[0], hi[1]) - std::max(lo[0], lo[1]) <= kSliver * len) return false;
        }
    return true;
}

}  // namespace

// Finds pairs of triangles that lie in one plane, face opposite ways and overlap, as two rooms'
// sides of a thin wall do, and moves each by gap along its own normal, so a pair ends up 2 * gap
// apart. corners holds three points to a triangle. Each triangle is compared with all later ones,
// so the time grows with the square of their number.
void separateBackToBackFaces(std::vector<Vec3f>* corners, float gap) {
    constexpr float kOpposite = -0.999f, kSamePlane = 1e-3f;
    std::vector<Vec3f>& c = *corners;
    const size_t count = c.size() / 3;
    std::vector<Vec3f> normals(count);
    for (size_t i = 0; i < count; ++i) {
        normals[i] = bent::cross(c[3 * i + 1] - c[3 * i], c[3 * i + 2] - c[3 * i]);
        const float len = normals[i].length();
        // A triangle without area gets a zero normal. Its dot product with any other is 0, above
        // kOpposite, so it is never paired or moved.
        normals[i] = len > 0.0f ? normals[i] * (1.0f / len) : Vec3f(0, 0, 0);
    }
    std::vector<bool> moves(count, false);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j) {
            // Goes on only when the normals are within about 2.5 degrees of opposite. Faces that
            // look the same way are left alone.
            if (bent::dot(normals[i], normals[j]) > kOpposite) continue;
            // The plane's distance from the origin along the normal. All three corners of the
            // other triangle must be within kSamePlane of it, since one or two can be there when
            // the planes cross.
            const float plane = bent::dot(normals[i], c[3 * i]);
            bool same = true;
            for (int k = 0; k < 3 && same; ++k)
                same = std::fabs(bent::dot(normals[i], c[3 * j + k]) - plane) <= kSamePlane;
            if (!same || !overlapInPlane(&c[3 * i], &c[3 * j], normals[i])) continue;
            // Only marked here and moved after the search: a triangle moved at once would no
            // longer lie in the plane of its other partners. The mark also means a triangle moves
            // once, however many partners it has.
            moves[i] = moves[j] = true;
        }
    for (size_t i = 0; i < count; ++i)
        if (moves[i])
            for (int k = 0; k < 3; ++k) c[3 * i + k] = c[3 * i + k] + normals[i] * gap;
}

bool importLevel(const GltfScene& scene, ImportedLevel* out, std::string* error) {
    // From here to the end a false return leaves *out half filled, so callers must not use the
    // level after a failure.
    Fail fail{error};
    reswrite::LevelDesc& d = out->desc;
    d = reswrite::LevelDesc();
    out->collisionTriangles.clear();
    // A cell's id is its index in d.cells and in cellBoxes, which grow together. Surfaces, portals
    // and the sky find their cells by name through cellIds, so the sweep that fills it has to come
    // before theirs.
    std::map<std::string, uint16_t> cellIds;
    std::vector<bent::BoundingBox> cellBoxes;
    std::map<int, int> materials;  // glTF material -> level material
    // A lit level's colours come from its lights.
    bool lit = !scene.lights.empty();
    for (const GltfNode& n : scene.nodes)
        for (const auto& e : n.numberExtras)
            lit = lit || (n.name.compare(0, 5, "cell:") == 0 && e.first == "ambient");

    // The node's triangles (scene space) as level meshes registered in the
    // cell, their corners added to the collision list and the box. With
    // own, they become the meshes a platform draws itself instead, less
    // its pivot, with materials of their own.
    // The corners of the cells' and surfaces' triangles, sorted by x: their
    // edges are split where one of them lies inside.
    std::vector<Vec3f> levelCorners;
    // This sweep has to finish before the first call of addMeshes: a cell must be split at the
    // corners of cells that come after it as well. Platforms are left out, so their corners split
    // nothing.
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string rest;
        if (n.mesh < 0 ||
            (!startsWith(n.name, "cell:", &rest) && !startsWith(n.name, "surface:", &rest)))
            continue;
        const Mat4 m = scene.worldMatrix(int(k));
        for (const GltfPrimitive& p : scene.meshes[size_t(n.mesh)].primitives)
            for (uint32_t i : triangles(p))
                if (size_t(i) < p.vertexCount)
                    levelCorners.push_back(toEngine(m, &p.positions[3 * i]));
    }
    // Sorted by x first, as cornerOnEdge needs, then by y and z so that equal corners stand next
    // to each other and unique can drop them.
    std::sort(levelCorners.begin(), levelCorners.end(), [](const Vec3f& a, const Vec3f& b) {
        return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
    });
    levelCorners.erase(std::unique(levelCorners.begin(), levelCorners.end()), levelCorners.end());

    // With weld, own has to be null: levelCorners holds scene positions, and a pivot would shift
    // the vertices away from them. A node without a mesh succeeds and adds nothing, so callers
    // that need a mesh test for one first. For platforms cell is a placeholder that the caller
    // replaces.
    auto addMeshes = [&](size_t k, uint16_t cell, bent::BoundingBox* box,
                         std::vector<Vec3f>* collision, OwnMeshes* own = nullptr,
                         bool weld = false) {
        const GltfNode& n = scene.nodes[k];
        if (n.mesh < 0) return true;
        const Mat4 m = scene.worldMatrix(int(k));
        const Vec3f shift = own != nullptr ? own->pivot : Vec3f(0, 0, 0);
        for (const GltfPrimitive& given : scene.meshes[size_t(n.mesh)].primitives) {
            // flat is named so that p can refer to it for the whole pass; it stays empty when the
            // primitive has normals of its own.
            const GltfPrimitive flat =
                given.normals.empty() ? withFlatNormals(given) : GltfPrimitive();
            const GltfPrimitive& p = given.normals.empty() ? flat : given;
            std::vector<uint32_t> tris = triangles(p);
            if (tris.empty()) continue;
            // Indices are stored in 16 bits further down. A primitive that went through
            // withFlatNormals has three vertices to a triangle and so reaches the limit at 21,845
            // triangles. The count is tested again after splitting and after cutting, since both
            // add vertices.
            if (p.vertexCount > 0xFFFF)
                return fail(n.name + ": a primitive holds at most 65,535 vertices");
            std::vector<reswrite::MeshVertex> vs(p.vertexCount);
            reswrite::LevelMeshDesc mesh;
            // Lit materials combine twice the vertex colour: half the
            // base colour (times COLOR_0) gives the base colour.
            std::array<float, 4> base{1, 1, 1, 1};
            if (p.material >= 0 && size_t(p.material) < scene.materials.size())
                base = scene.materials[size_t(p.material)].baseColourFactor;
            for (size_t v = 0; v < p.vertexCount; ++v) {
                reswrite::MeshVertex& x = vs[v];
                Vec3f at = toEngine(m, &p.positions[3 * v]) - shift;
                x.pos[0] = at.x, x.pos[1] = at.y, x.pos[2] = at.z;
                Vec3f nrm = directionToEngine(m, &p.normals[3 * v]);
                x.nrm[0] = nrm.x, x.nrm[1] = nrm.y, x.nrm[2] = nrm.z;
                for (int c = 0; c < 4; ++c) {
                    float f = p.colours.empty() ? 1.0f : p.colours[4 * v + size_t(c)];
                    // Lit, the vertex colour would add to the light as
                    // if it were ambient: the material carries the colour.
                    f *= c < 3 ? (lit ? 0.0f : 0.5f * base[size_t(c)]) : base[3];
                    x.rgba[c] = uint8_t(std::min(255.0f, std::max(0.0f, f * 255.0f + 0.5f)));
                }
                x.uv0[0] = p.uvs.empty() ? 0.0f : p.uvs[2 * v];
                x.uv0[1] = p.uvs.empty() ? 0.0f : p.uvs[2 * v + 1];
                x.uv1[0] = x.uv1[1] = 0.0f;
                // Takes all vertices, also those no triangle uses. This box decides which cell
                // holds a point, so it has to be complete before cellsAt is called.
                if (box != nullptr) box->addPoint(at);
            }
            if (weld) {
                splitTJunctions(vs, tris, levelCorners);
                if (vs.size() > 0xFFFF)
                    return fail(n.name +
                                ": a primitive holds at most 65,535 vertices once "
                                "split where its edges meet other corners");
            }
            // The bounds are taken before the cut for lights, which adds points only inside the
            // existing triangles and so cannot make them wrong. They come after the split, whose
            // new corners are on the edges.
            bent::BoundingBox meshBox;
            for (uint32_t i : tris) {
                Vec3f at(vs[i].pos[0], vs[i].pos[1], vs[i].pos[2]);
                meshBox.addPoint(at);
                collision->push_back(at);
            }
            // Collision keeps the faces whole; only drawing needs the cuts.
            if (lit) {
                cutAlongGrid(vs, tris, kLightGrid);
                if (vs.size() > 0xFFFF)
                    return fail(n.name +
                                ": a primitive holds at most 65,535 vertices once cut "
                                "for its lights");
            }
            std::vector<uint16_t> idx(tris.begin(), tris.end());
            mesh.boundsMin = meshBox.min;
            mesh.boundsMax = meshBox.max;
            mesh.cells = {cell};
            // Only ground takes the shadows cast on it: a projection falls
            // along its whole line, so on a wall or ceiling it would show as
            // a streak or on the side toward the light.
            Vec3f facing;
            // Adds up the cross products, so big triangles weigh more than small ones. The flag is
            // set when the sum leans less than 60 degrees from straight up, as cos 60 is 0.5: a
            // ramp of 45 degrees has 0.71 and gets it, a wall has 0 and does not. It holds for the
            // whole primitive, so floor and walls need separate primitives to be told apart.
            for (size_t t = 0; t + 2 < tris.size(); t += 3) {
                const auto corner = [&](size_t c) {
                    const reswrite::MeshVertex& x = vs[tris[t + c]];
                    return Vec3f(x.pos[0], x.pos[1], x.pos[2]);
                };
                facing = facing + bent::cross(corner(1) - corner(0), corner(2) - corner(0));
            }
            const float len = facing.length();
            mesh.flags = len > 0.0f && facing.z > 0.5f * len ? 1 : 0;
            reswrite::LevelMeshLodDesc lod;
            lod.mesh = reswrite::makeRenderMesh(vs, idx, {});
            // The same steps serve both cases; only the lists differ. A material is made the first
            // time a primitive uses it and its index is reused after that. Without a valid
            // material lod.material keeps its default.
            std::map<int, int>& known = own != nullptr ? own->materialOf : materials;
            std::vector<reswrite::Blob>& made = own != nullptr ? own->materials : d.materials;
            if (p.material >= 0 && size_t(p.material) < scene.materials.size()) {
                auto found = known.find(p.material);
                if (found == known.end()) {
                    found = known.emplace(p.material, int(made.size())).first;
                    made.push_back(materialOf(scene.materials[size_t(p.material)], lit));
                }
                lod.material = found->second;
            }
            // Moved into own and not added to d.meshes: a platform that moves is drawn by its own
            // node, and a copy in the level would stay behind.
            if (own != nullptr) {
                reswrite::PlatformMeshDesc pm;
                pm.flags = mesh.flags;
                pm.boxMin = mesh.boundsMin;
                pm.boxMax = mesh.boundsMax;
                pm.lods.push_back({std::move(lod.mesh), lod.material, lod.switchDistance});
                own->meshes.push_back(std::move(pm));
                continue;
            }
            mesh.lods.push_back(std::move(lod));
            d.meshes.push_back(std::move(mesh));
        }
        return true;
    };

    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string name;
        if (!startsWith(n.name, "cell:", &name)) continue;
        if (name.empty() || cellIds.count(name)) return fail(n.name + ": cell names are unique");
        // Ids run from 0 to 0xFFFD at most, leaving the top two 16-bit values free.
        if (d.cells.size() >= 0xFFFE) return fail("too many cells");
        uint16_t id = uint16_t(d.cells.size());
        cellIds[name] = id;
        reswrite::LevelCellDesc cell;
        cell.name = name;
        d.cells.push_back(cell);
        bent::BoundingBox box;
        // A cell without a mesh is allowed. Its box then stays empty, which is why later uses of
        // cellBoxes ask isEmpty first.
        if (!addMeshes(k, id, &box, &out->collisionTriangles, nullptr, true)) return false;
        cellBoxes.push_back(box);
    }
    if (d.cells.empty()) return fail("the scene names no cell (a node \"cell:NAME\")");
    // Runs after all cells are in, because the two sides of a wall usually belong to different
    // rooms. The surfaces below are collected separately and are not moved. Neither are the drawn
    // meshes, which were built from the corners as they were.
    separateBackToBackFaces(&out->collisionTriangles, kBackToBackGap);

    // Surfaces of their own collision class, drawn in their cells.
    out->surfaceTriangles.clear();
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string name;
        if (!startsWith(n.name, "surface:", &name)) continue;
        auto c = cellIds.find(name);
        if (c == cellIds.end()) return fail(n.name + ": no cell \"" + name + "\"");
        if (n.mesh < 0) return fail(n.name + ": a surface needs a mesh");
        uint32_t classBits = 0;
        if (!collisionClassOf(n, &classBits, error)) return false;
        // Surfaces with the same class share one list, whichever cell they are drawn in.
        // collisionMeshes later makes separate meshes for each class.
        if (!addMeshes(k, c->second, nullptr, &out->surfaceTriangles[classBits], nullptr, true))
            return false;
    }

    // The cells whose floor plan holds the point.
    auto cellsAt = [&](const Vec3f& at) {
        std::vector<uint16_t> in;
        for (size_t c = 0; c < cellBoxes.size(); ++c) {
            const bent::BoundingBox& b = cellBoxes[c];
            if (!b.isEmpty() && at.x >= b.min.x && at.x <= b.max.x && at.y >= b.min.y &&
                at.y <= b.max.y && at.z >= b.min.z - 0.5f && at.z <= b.max.z)
                in.push_back(uint16_t(c));
        }
        return in;
    };

    // Trigger volumes: their platform's place and the camera they enable.
    struct Trigger {
        size_t platform;
        std::string camera, spot, node;
    };
    std::vector<Trigger> triggers;

    // Navigation cells and paths.
    std::vector<Vec3f> navCorners;
    std::vector<uint32_t> navKinds;
    // The main sweep, one branch to each kind of node. A node whose name matches no prefix is
    // passed over without an error, which is how the children that mark the points of paths and
    // generators get by.
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string rest;
        if (startsWith(n.name, "nav:", &rest)) {
            char* end = nullptr;
            unsigned long kind = std::strtoul(rest.c_str(), &end, 10);
            // The end pointer must have reached the end of the text, so "nav:3" passes and
            // "nav:3a" does not.
            if (rest.empty() || *end != '\0' || kind > 63)
                return fail(n.name + ": a navigation node is nav:KIND, KIND 0 to 63");
            if (n.mesh < 0) return fail(n.name + ": a navigation node needs a mesh");
            const Mat4 m = scene.worldMatrix(int(k));
            for (const GltfPrimitive& p : scene.meshes[size_t(n.mesh)].primitives)
                for (uint32_t i : triangles(p)) {
                    // An index out of range is an error here and not skipped: one missing corner
                    // would shift all later triples and pair triangles with the wrong kinds.
                    if (i >= p.vertexCount) return fail(n.name + ": an index past its vertices");
                    navCorners.push_back(toEngine(m, &p.positions[3 * i]));
                    // One kind is added on each third corner, so navKinds[t] belongs to the
                    // corners from 3 * t on.
                    if (navCorners.size() % 3 == 0) navKinds.push_back(uint32_t(kind));
                }
        } else if (startsWith(n.name, "path:", &rest)) {
            std::vector<Vec3f> points;
            const float origin[3] = {0, 0, 0};
            // The children's order is the path's order. Their world places count, so moving the
            // path node moves all its points.
            for (int c : n.children) points.push_back(toEngine(scene.worldMatrix(c), origin));
            if (points.size() < 2) return fail(n.name + ": a path needs two points (children)");
            out->nodes.nodes.push_back(reswrite::generatorNode(n.name, n.name, points));
        } else if (startsWith(n.name, "generator:", &rest)) {
            // KIND[:MAXGENERATED:MAXALIVE:EMITDELAY]; KIND may hold colons
            // ("item:health"), so the numbers are read from the right, and
            // only when all three are numbers. A kind never ends in a
            // number or an empty part, so a short or bad list is refused.
            std::vector<std::string> parts;
            for (size_t from = 0;;) {
                // Splits at each colon and keeps empty parts: "item:health:5:2:1.5" gives five
                // parts, and "item:" gives "item" and an empty one. There is always at least one
                // part, so parts.back() and parts[kindParts - 1] are valid.
                size_t colon = rest.find(':', from);
                parts.push_back(rest.substr(from, colon - from));
                if (colon == std::string::npos) break;
                from = colon + 1;
            }
            auto number = [](const std::string& s, float* v) {
                char* end = nullptr;
                *v = std::strtof(s.c_str(), &end);
                // The whole part has to be a number, not just its start. strtof also accepts "inf"
                // and "nan", which is why the limits are tested with isfinite afterwards.
                return !s.empty() && *end == '\0';
            };
            reswrite::GeneratorOptions options;
            float* limits[3] = {&options.maxGenerated, &options.maxAlive, &options.emitDelay};
            size_t kindParts = parts.size();
            float v = 0.0f;
            bool good = true;
            // With "item:health:5:2:1.5" the last three parts are numbers, kindParts drops from 5
            // to 2 and the kind is "item:health". At least four parts are needed, so that one is
            // left for the kind.
            if (parts.size() >= 4 && number(parts[parts.size() - 3], &v) &&
                number(parts[parts.size() - 2], &v) && number(parts.back(), &v)) {
                kindParts -= 3;
                for (size_t i = 0; i < 3; ++i) {
                    number(parts[kindParts + i], limits[i]);
                    good = good && std::isfinite(*limits[i]);
                }
            }
            std::string kind;
            for (size_t i = 0; i < kindParts; ++i) kind += (i ? ":" : "") + parts[i];
            // Catches a short list: "item:5:2" has only three parts, so none is read as a limit,
            // and the kind would end in "2". It is refused instead of becoming an odd kind with no
            // limits.
            good = good && !parts[kindParts - 1].empty() && !number(parts[kindParts - 1], &v);
            if (!good)
                return fail(n.name +
                            ": a generator is generator:KIND or "
                            "generator:KIND:MAXGENERATED:MAXALIVE:EMITDELAY");
            const float origin[3] = {0, 0, 0};
            std::vector<Vec3f> points;
            for (int c : n.children) points.push_back(toEngine(scene.worldMatrix(c), origin));
            options.position = toEngine(scene.worldMatrix(int(k)), origin);
            // A generator without children emits at its own place. The cells come from the first
            // point, not from the node, as the two can lie in different rooms.
            if (points.empty()) points.push_back(options.position);
            options.cells = cellsAt(points[0]);
            std::string nodeName = n.name;
            std::string error;
            // Writes to the local error, which hides the function's own; fail then copies the text
            // out to the caller.
            if (!generatorFromExtras(n, &nodeName, &options.enable, &error)) return fail(error);
            out->nodes.nodes.push_back(reswrite::generatorNode(nodeName, kind, points, options));
        } else if (startsWith(n.name, "locator:", &rest)) {
            if (rest.empty()) return fail(n.name + ": a locator is locator:NAME");
            const float origin[3] = {0, 0, 0};
            const Vec3f at = toEngine(scene.worldMatrix(int(k)), origin);
            double facing = 0.0;
            bool faces = false;
            for (const auto& e : n.numberExtras) {
                if (e.first != "facing")
                    return fail(n.name + ": a locator has no \"" + e.first + "\"");
                facing = e.second;
                faces = true;
            }
            if (!faces) {
                // Without a facing the location stands by itself at its place. The node's own
                // rotation is not read in either case: the facing comes from the extra alone.
                out->nodes.nodes.push_back(reswrite::playerLocationNode(rest, at, cellsAt(at)));
            } else {
                // The squad takes the spot's facing from its parent.
                reswrite::NodeDesc turn;
                turn.type = "transform";
                turn.name = rest + kLocatorFacingSuffix;
                // The values are a switch, the place, three turns in radians and three scales. The
                // facing turns about the engine's upright z axis: 90 degrees becomes about 1.571.
                turn.values = {1, at.x, at.y, at.z, 0, 0, float(facing * 0.017453292519943295),
                               1, 1,    1};
                turn.typeData = reswrite::transformData(-1);
                const int parent = int(out->nodes.nodes.size());
                out->nodes.nodes.push_back(std::move(turn));
                // The location sits at its parent's origin, so its local place is zero; giving it
                // the scene place as well would count that twice. The cells still have to be asked
                // for with the scene place.
                out->nodes.nodes.push_back(
                    reswrite::playerLocationNode(rest, Vec3f(0, 0, 0), cellsAt(at), parent));
            }
        } else if (startsWith(n.name, "effect:", &rest)) {
            // An effect node at the point that starts its child graph (the
            // extra "effect") while its loadEffect is raised.
            if (rest.empty()) return fail(n.name + ": an effect is effect:NAME");
            std::string child;
            for (const auto& e : n.stringExtras) {
                if (e.first != "effect")
                    return fail(n.name + ": an effect has no attribute \"" + e.first + "\"");
                // The child graph's name is optional to this code: without the extra an empty
                // string is written.
                child = e.second;
            }
            if (!n.numberExtras.empty())
                return fail(n.name + ": an effect has no attribute \"" + n.numberExtras[0].first +
                            "\"");
            const float origin[3] = {0, 0, 0};
            const Vec3f at = toEngine(scene.worldMatrix(int(k)), origin);
            reswrite::NodeDesc fx;
            fx.type = "effect";
            fx.name = rest;
            // lodVisibility, the local position, then loadEffect and the rest off.
            fx.values.assign(kEffectAttrs, 0.0f);
            fx.values[0] = 1;
            fx.values[1] = at.x;
            fx.values[2] = at.y;
            fx.values[3] = at.z;
            reswrite::DataBlock name;
            name.str(child);
            fx.typeData = reswrite::locatorData(-1, cellsAt(at), name);
            out->nodes.nodes.push_back(std::move(fx));
        } else if (startsWith(n.name, "transform:", &rest)) {
            if (rest.empty()) return fail(n.name + ": a transform is transform:NAME");
            const float origin[3] = {0, 0, 0};
            const Vec3f at = toEngine(scene.worldMatrix(int(k)), origin);
            reswrite::NodeDesc t;
            t.type = "transform";
            t.name = rest;
            // Only the place is taken over. A rotation or scale on the glTF node is not carried
            // across.
            t.values = {1, at.x, at.y, at.z, 0, 0, 0, 1, 1, 1};
            t.typeData = reswrite::transformData(-1);
            out->nodes.nodes.push_back(std::move(t));
        } else if (startsWith(n.name, "marker:", &rest)) {
            static const char* const kinds[][2] = {
                {"avoid:", "Avoid"}, {"lookatme:", "LookAtMe"}, {"safespot:", "SafeSpot"}};
            std::string name;
            const char* kind = nullptr;
            // startsWith writes name only for the prefix that matches, and no text matches two of
            // them, so name still holds the right text after the loop. "marker:avoid:" has an
            // empty name and leaves kind null.
            for (const auto& kk : kinds)
                if (startsWith(rest, kk[0], &name) && !name.empty()) kind = kk[1];
            if (kind == nullptr)
                return fail(n.name +
                            ": a marker is marker:avoid:NAME, marker:lookatme:NAME or "
                            "marker:safespot:NAME");
            float radius = kDefaultMarkerRadius;
            bool enabled = true;
            if (!markerFromExtras(n, &radius, &enabled, error)) return false;
            const float origin[3] = {0, 0, 0};
            const Vec3f at = toEngine(scene.worldMatrix(int(k)), origin);
            out->nodes.nodes.push_back(
                reswrite::markerNode(name, kind, at, cellsAt(at), radius, enabled));
        } else if (startsWith(n.name, "camera:", &rest)) {
            if (rest.empty()) return fail(n.name + ": a camera is camera:NAME");
            reswrite::CameraNodeDesc camera;
            float pitch = 0.0f;
            bool levelled = false;
            // levelled tells a given viewPitch of 0 from none at all. Only a given one adds the
            // parent transform; otherwise the camera keeps the engine's own view direction.
            if (!cameraFromExtras(n, &camera, &pitch, &levelled, error)) return false;
            const float origin[3] = {0, 0, 0};
            const Vec3f at = toEngine(scene.worldMatrix(int(k)), origin);
            if (!levelled) {
                out->nodes.nodes.push_back(reswrite::cameraNode(rest, at, cellsAt(at), camera));
            } else {
                // A camera node looks down its parent's -z: the parent turns
                // that onto the engine's y (glTF -z), tipped up by the pitch.
                reswrite::NodeDesc view;
                view.type = "transform";
                view.name = rest + kCameraViewSuffix;
                // Turning about x by 90 degrees takes -z to +y, level ahead. A viewPitch of 10
                // makes it 100 degrees, and the view gains an upward part of sin 10, about 0.17;
                // -10 looks down by as much.
                const float turn = (90.0f + pitch) * 0.017453293f;
                view.values = {1, at.x, at.y, at.z, turn, 0, 0, 1, 1, 1};
                view.typeData = reswrite::transformData(-1);
                const int parent = int(out->nodes.nodes.size());
                out->nodes.nodes.push_back(std::move(view));
                reswrite::NodeDesc node =
                    reswrite::cameraNode(rest, Vec3f(0, 0, 0), cellsAt(at), camera);
                // Replaces the data cameraNode made, to attach the camera to the transform just
                // added. As with a facing locator, the camera's own place is zero and its cells
                // come from the scene place.
                node.typeData = reswrite::locatorData(parent, cellsAt(at));
                out->nodes.nodes.push_back(std::move(node));
            }
        } else if (startsWith(n.name, "platform:", &rest)) {
            if (rest.empty() || rest[0] == ' ')
                return fail(n.name + ": a platform is platform:TYPE");
            if (n.mesh < 0) return fail(n.name + ": a platform needs a mesh");
            reswrite::PlatformNodeDesc platform;
            platform.type = rest;
            bool movable = false;
            // movable starts false and the reader only ever raises it, so one extra that asks for
            // it is enough.
            if (!platformFromExtras(n, &platform, &movable, error)) return false;
            std::vector<Vec3f> corners;
            bent::BoundingBox box;
            const Mat4 m = scene.worldMatrix(int(k));
            for (const GltfPrimitive& p : scene.meshes[size_t(n.mesh)].primitives)
                for (size_t v = 0; v < p.vertexCount; ++v)
                    box.addPoint(toEngine(m, &p.positions[3 * v]));
            const std::vector<uint16_t> in =
                box.isEmpty() ? std::vector<uint16_t>() : cellsAt((box.min + box.max) * 0.5f);
            if (!movable) {
                // Drawn with the level in the cell that holds its middle.
                const size_t first = d.meshes.size();
                if (!addMeshes(k, 0, nullptr, &corners)) return false;
                if (corners.empty() || in.empty())
                    return fail(n.name + ": a platform lies in no cell");
                for (size_t i = first; i < d.meshes.size(); ++i) d.meshes[i].cells = {in[0]};
            } else {
                // Drawn by itself under a transform at its middle, which
                // moves it, in the cells its bounds meet.
                OwnMeshes own;
                // Has to be set before addMeshes, which subtracts it. Drawn vertices and collision
                // corners both come out relative to the mover, so they follow it together.
                own.pivot = (box.min + box.max) * 0.5f;
                if (!addMeshes(k, 0, nullptr, &corners, &own)) return false;
                if (corners.empty() || in.empty())
                    return fail(n.name + ": a platform lies in no cell");
                // The cell with the middle comes first, and is therefore kept even when more boxes
                // overlap than kMaxPlatformCells allows.
                std::vector<uint16_t> cells = {in[0]};
                for (size_t c = 0; c < cellBoxes.size() && cells.size() < size_t(kMaxPlatformCells);
                     ++c)
                    if (c != in[0] && !cellBoxes[c].isEmpty() && cellBoxes[c].overlaps(box))
                        cells.push_back(uint16_t(c));
                for (reswrite::PlatformMeshDesc& pm : own.meshes) pm.cells = cells;
                platform.meshes = std::move(own.meshes);
                platform.materials = std::move(own.materials);
                // The index the mover is about to get. Nothing may be added to the node list
                // between this and its push_back.
                platform.parent = int(out->nodes.nodes.size());
                reswrite::NodeDesc mover;
                mover.type = "transform";
                mover.name = rest + kPlatformMoverSuffix;
                mover.values = {1, own.pivot.x, own.pivot.y, own.pivot.z, 0, 0, 0, 1, 1, 1};
                mover.typeData = reswrite::transformData(-1);
                out->nodes.nodes.push_back(std::move(mover));
            }
            platform.collision =
                reswrite::makeCollisionSection(reswrite::splitIntoMeshes(corners, 0x8000));
            // Taken after the mover, if there is one, was added. The platform is node at and a
            // pickup's latch is at + 1, so the latch must follow directly.
            const size_t at = out->nodes.nodes.size();
            out->nodes.nodes.push_back(reswrite::platformNode(rest, platform));
            // A pickup: its first press (the only one its platform passes
            // on) feeds a latch that hides it, lets children through and
            // takes its offer back.
            const auto pickup = std::find_if(
                platform.numeric.begin(), platform.numeric.end(),
                [](const auto& c) { return c.first == "tandrelPickupEnable" && c.second > 0.0f; });
            if (pickup != platform.numeric.end()) {
                reswrite::ConnectionDesc pressed;
                pressed.sourceAttr = reswrite::kPlatformActionAttr;
                pressed.destNode = unsigned(at + 1);
                pressed.destAttr = 1;  // update
                out->nodes.nodes[at].connections.push_back(pressed);
                reswrite::NodeDesc latch = reswrite::latchNode(rest + ".latch", 0.0f);
                latch.values[2] = 1.0f;  // shown until then
                // Custom attributes are numbered after the type's own, in the order of
                // platform.numeric: as the second entry the pickup attribute is kPlatformAttrs +
                // 1.
                const unsigned custom =
                    reswrite::kPlatformAttrs + unsigned(pickup - platform.numeric.begin());
                // The latch's one output drives all three attributes. It starts at 1, so the
                // platform is visible, solid and on offer; the press makes it 0 and switches them
                // off together.
                for (unsigned attr :
                     {reswrite::kPlatformVisibleAttr, reswrite::kPlatformSolidAttr, custom}) {
                    reswrite::ConnectionDesc gone;
                    gone.sourceAttr = 2;  // output
                    gone.destNode = unsigned(at);
                    gone.destAttr = attr;
                    latch.connections.push_back(gone);
                }
                out->nodes.nodes.push_back(std::move(latch));
            }
        } else if (startsWith(n.name, "trigger:", &rest)) {
            if (rest.empty()) return fail(n.name + ": a trigger is trigger:NAME");
            if (n.mesh < 0) return fail(n.name + ": a trigger needs a mesh");
            std::string touch = "player", enables, disables, teleports, switches;
            for (const auto& e : n.stringExtras) {
                if (e.first == "touch")
                    touch = e.second;
                else if (e.first == "switches")
                    switches = e.second;
                else if (e.first == "enables")
                    enables = e.second;
                else if (e.first == "disables")
                    disables = e.second;
                else if (e.first == "teleports")
                    teleports = e.second;
                else
                    return fail(n.name + ": a trigger has no attribute \"" + e.first + "\"");
            }
            if (!n.numberExtras.empty())
                return fail(n.name + ": a trigger has no attribute \"" + n.numberExtras[0].first +
                            "\"");
            // Counts how many of the four are given, an empty string counting as not given. Both
            // none and two are refused, so the code below can take it that exactly one is set.
            if (int(!enables.empty()) + int(!disables.empty()) + int(!teleports.empty()) +
                    int(!switches.empty()) !=
                1)
                return fail(n.name +
                            ": a trigger either enables or disables a camera, teleports to a "
                            "spot or switches to a level");
            // The volume is the mesh's bounding box along the engine's axes. A mesh turned by 45
            // degrees therefore triggers in its larger upright box, not in its own shape.
            bent::BoundingBox box;
            const Mat4 m = scene.worldMatrix(int(k));
            for (const GltfPrimitive& p : scene.meshes[size_t(n.mesh)].primitives)
                for (size_t v = 0; v < p.vertexCount; ++v)
                    box.addPoint(toEngine(m, &p.positions[3 * v]));
            // Strict comparisons, so a flat plane is refused: it has no extent on one axis.
            if (box.isEmpty() ||
                !(box.min.x < box.max.x && box.min.y < box.max.y && box.min.z < box.max.z))
                return fail(n.name + ": a trigger's mesh has no volume");
            if (!switches.empty()) {
                // "cave entrance" gives the level "cave" and the locator "entrance"; "cave" alone
                // gives an empty locator. A second space is refused, and so is a leading one,
                // since the level would be empty.
                const size_t space = switches.find(' ');
                const std::string level = switches.substr(0, space);
                const std::string locator =
                    space == std::string::npos ? std::string() : switches.substr(space + 1);
                if (level.empty() || locator.find(' ') != std::string::npos)
                    return fail(n.name + ": a trigger switches to \"LEVEL\" or \"LEVEL LOCATOR\"");
                reswrite::NodeDesc volume =
                    reswrite::triggerVolumeNode(rest, box.min, box.max, touch);
                reswrite::ConnectionDesc touched;
                touched.sourceAttr = 1;  // touch
                // The volume will take the index size() and the switch the one after, so the two
                // must be added in this order with nothing in between. Both ends being known
                // already, the trigger needs no entry in triggers.
                touched.destNode = unsigned(out->nodes.nodes.size() + 1);
                touched.destAttr = 0;  // activate
                volume.connections.push_back(touched);
                out->nodes.nodes.push_back(volume);
                out->nodes.nodes.push_back(
                    reswrite::levelSwitchNode(rest + ".switch", level, locator, 0.5f));
                continue;
            }
            const std::string camera = enables.empty() ? disables : enables;
            // The index is read before the volume is added, so it is the volume's own. For a
            // camera the latch goes right behind it, where the later loop expects it at platform +
            // 1. A teleport has no latch.
            triggers.push_back({out->nodes.nodes.size(), camera, teleports, n.name});
            out->nodes.nodes.push_back(reswrite::triggerVolumeNode(rest, box.min, box.max, touch));
            if (!camera.empty())
                out->nodes.nodes.push_back(
                    reswrite::latchNode(rest + ".latch", enables.empty() ? 0.0f : 1.0f));
        } else if (startsWith(n.name, "script:", &rest)) {
            // The name is used to build the name of a file beside the scene, so it may not contain
            // a slash.
            if (rest.empty() || rest.find('/') != std::string::npos)
                return fail(n.name + ": a script is script:NAME");
            reswrite::NodeDesc script;
            script.type = "luaScript";
            script.name = rest;
            // run: set, so that the task starts with the graph.
            script.values = {1};
            // Stores the index because the script's text is not read here; importLevelFile fills
            // in that node's typeData afterwards.
            out->scripts.push_back({rest, out->nodes.nodes.size()});
            out->nodes.nodes.push_back(script);
        }
    }
    // Each touch of a volume updates its latch, which turns the camera on
    // (or off) and keeps it so; or each touch teleports the squad to the
    // spot.
    auto nodeNamed = [&](const char* type, const std::string& name) {
        return size_t(std::find_if(out->nodes.nodes.begin(), out->nodes.nodes.end(),
                                   [&](const reswrite::NodeDesc& c) {
                                       return c.type == type && c.name == name;
                                   }) -
                      out->nodes.nodes.begin());
    };
    // For a camera the signal takes two steps: with the volume at 7, its latch at 8 and the camera
    // at 3, a touch goes from 7 to 8 and the latch's output from 8 to 3. For a spot it goes
    // straight from the volume to the location.
    for (const Trigger& t : triggers) {
        reswrite::ConnectionDesc touched;
        touched.sourceAttr = 1;  // touch
        if (!t.spot.empty()) {
            touched.destNode = unsigned(nodeNamed("playerLocation", t.spot));
            if (touched.destNode == out->nodes.nodes.size())
                return fail(t.node + ": no spot \"" + t.spot + "\" (a node \"locator:" + t.spot +
                            "\")");
            touched.destAttr = reswrite::kLocationTeleportAttr;
            out->nodes.nodes[t.platform].connections.push_back(touched);
            continue;
        }
        const size_t camera = nodeNamed("camera", t.camera);
        if (camera == out->nodes.nodes.size())
            return fail(t.node + ": no camera \"" + t.camera + "\" (a node \"camera:" + t.camera +
                        "\")");
        touched.destNode = unsigned(t.platform + 1);
        touched.destAttr = 1;  // update
        out->nodes.nodes[t.platform].connections.push_back(touched);
        reswrite::ConnectionDesc latched;
        latched.sourceAttr = 2;  // output
        latched.destNode = unsigned(camera);
        latched.destAttr = reswrite::kCameraEnableAttr;
        out->nodes.nodes[t.platform + 1].connections.push_back(latched);
    }
    // Lights: each a light node under a transform that holds its place and
    // turns the engine's z axis toward where the light comes from (glTF
    // lights shine along their node's -z); the cells it reaches name it by
    // its index. A cell's ambient (its extras' "ambient", a grey level) is
    // an ambient light of its own.
    uint16_t lightCount = 0;
    auto addLight = [&](const std::string& name, const Mat4& m, uint8_t mode,
                        const std::array<float, 3>& colour, float intensity,
                        const std::vector<std::pair<std::string, float>>& custom,
                        const std::vector<uint16_t>& cells) {
        // back is the node's +z, the opposite of the way a glTF light shines. Turned into engine
        // axes it points to where the light comes from.
        const float origin[3] = {0, 0, 0}, back[3] = {0, 0, 1};
        const Vec3f at = toEngine(m, origin);
        const bent::Euler turn(turnZOnto(directionToEngine(m, back)), bent::Euler::XYZ);
        reswrite::NodeDesc place;
        place.type = "transform";
        place.name = name + kLightPlaceSuffix;
        place.values = {1, at.x, at.y, at.z, turn[0], turn[1], turn[2], 1, 1, 1};
        place.typeData = reswrite::transformData(-1);
        const int parent = int(out->nodes.nodes.size());
        out->nodes.nodes.push_back(std::move(place));
        reswrite::NodeDesc light;
        light.type = "light";
        light.name = name;
        light.values = {1, 0, 0, 0, colour[0], colour[1], colour[2], intensity, 0, 0};
        // Values and names of custom attributes are added side by side: the values go behind the
        // ten fixed ones, and the names follow the same order.
        for (const auto& c : custom) {
            light.values.push_back(c.second);
            light.customNumeric.push_back(c.first);
        }
        reswrite::DataBlock more;
        more.u8(mode).u8(0).u8(0).u8(0).u16(lightCount).u16(0);
        light.typeData = reswrite::locatorData(parent, {}, more);
        out->nodes.nodes.push_back(std::move(light));
        for (uint16_t c : cells) d.cells[c].lights.push_back(lightCount);
        ++lightCount;
    };
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string cell;
        if (!startsWith(n.name, "cell:", &cell)) continue;
        for (const auto& e : n.numberExtras) {
            if (e.first != "ambient") continue;
            // Negated so that NaN is refused as well.
            if (!(e.second >= 0.0 && e.second <= 1.0))
                return fail(n.name + ": ambient is a grey level 0 to 1");
            const float a = float(e.second);
            // Lights one cell only. The mode is 0 for ambient; the calls below pass 1 for a
            // directional light and 2 for a point or spot light.
            addLight(cell + kAmbientSuffix, scene.worldMatrix(int(k)), 0, {a, a, a}, 1.0f, {},
                     {cellIds[cell]});
        }
    }
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        if (n.light < 0) continue;
        const GltfLight& l = scene.lights[size_t(n.light)];
        const Mat4 m = scene.worldMatrix(int(k));
        const float origin[3] = {0, 0, 0};
        const Vec3f at = toEngine(m, origin);
        const std::string name = !l.name.empty() ? l.name : n.name;
        const std::array<float, 3> colour = l.colour;
        if (l.kind == LightKind::Directional) {
            // Through the openings of the cells that hold its node.
            const std::vector<uint16_t> cells = cellsAt(at);
            if (cells.empty())
                return fail(n.name +
                            ": a directional light shines into the cells that hold it; "
                            "this one lies in none");
            // The strength is multiplied into the colour and the intensity passed as 1, unlike the
            // other lights, which keep colour and intensity apart.
            addLight(name, m, 1,
                     {colour[0] * l.intensity, colour[1] * l.intensity, colour[2] * l.intensity},
                     1.0f, {}, cells);
            continue;
        }
        // The renderer's point light falls off as intensity / 10,000 over
        // the distance squared, as candela do, and reaches three times the
        // square root of that (or the light's range, when nearer).
        const float intensity = l.intensity * 10000.0f;
        // An intensity of 4 reaches 6 units, where 4 / 36 leaves a ninth. With a range of 5 it
        // stops at 5; a range of 0 means none was given.
        float reach = 3.0f * std::sqrt(l.intensity);
        if (l.range > 0.0f) reach = std::min(reach, l.range);
        std::vector<uint16_t> cells;
        for (size_t c = 0; c < cellBoxes.size(); ++c) {
            const bent::BoundingBox& b = cellBoxes[c];
            if (b.isEmpty()) continue;
            // Clamping the light's place to the box gives the box's nearest point, which is the
            // light itself when it is inside. The cell is lit if that point is within reach. Walls
            // are not considered, nor is the direction of a spot light's cone.
            const Vec3f nearest(std::min(std::max(at.x, b.min.x), b.max.x),
                                std::min(std::max(at.y, b.min.y), b.max.y),
                                std::min(std::max(at.z, b.min.z), b.max.z));
            if (bent::distanceSquared(nearest, at) <= reach * reach) cells.push_back(uint16_t(c));
        }
        if (cells.empty()) return fail(n.name + ": its light reaches no cell");
        std::vector<std::pair<std::string, float>> cone;
        // glTF gives an inner and an outer angle; here the second value is the width of the soft
        // edge between them. Outer 0.8 and inner 0.6 give 0.8 and 0.2. A point light leaves the
        // list empty.
        if (l.kind == LightKind::Spot)
            cone = {{"tandrelSpotLightConeAngle", l.outerConeAngle},
                    {"tandrelSpotLightPenumbraAngle", l.outerConeAngle - l.innerConeAngle}};
        addLight(name, m, 2, colour, intensity, cone, cells);
    }
    // Can only be asked once all lights are placed, since each one adds itself to its cells'
    // lists.
    if (lit)
        for (size_t c = 0; c < d.cells.size(); ++c)
            if (d.cells[c].lights.empty())
                return fail("cell:" + d.cells[c].name +
                            ": in a level with lights every cell needs one (a light that "
                            "reaches it or its \"ambient\"), else it is drawn black");

    // Rooms made apart meet at their doorways only: join their navigation there.
    std::vector<std::vector<Vec3f>> doorways;
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        // True for names that begin with "portal:", so an antiportal, which joins no rooms, is not
        // taken for a doorway.
        if (scene.nodes[k].name.rfind("portal:", 0) != 0) continue;
        doorways.emplace_back();
        if (!polygonOf(scene, int(k), 16, &doorways.back(), error)) return false;
    }
    // Changes the corners and kinds in place, so it has to run before the mesh is built from them.
    // The size limits are tested afterwards, on the finished mesh.
    reswrite::joinNavAcrossDoorways(&navCorners, &navKinds, doorways);
    d.navMesh = reswrite::buildNavMesh(navCorners, navKinds);
    if (d.navMesh.cells.size() > 32767) return fail("more than 32,767 navigation cells");
    if (d.navMesh.vertices.size() > 0xFFFF) return fail("more than 65,535 navigation vertices");

    auto cellOf = [&](const std::string& name, const std::string& node, uint16_t* id) {
        auto c = cellIds.find(name);
        if (c == cellIds.end()) return fail(node + ": no cell \"" + name + "\"");
        *id = c->second;
        return true;
    };
    for (size_t k = 0; k < scene.nodes.size(); ++k) {
        const GltfNode& n = scene.nodes[k];
        std::string rest;
        if (startsWith(n.name, "portal:", &rest)) {
            // The first colon parts the names, so the front cell's name cannot contain one while
            // the back cell's can.
            size_t colon = rest.find(':');
            if (colon == std::string::npos) return fail(n.name + ": a portal is portal:FRONT:BACK");
            reswrite::LevelPortalDesc p;
            if (!cellOf(rest.substr(0, colon), n.name, &p.front) ||
                !cellOf(rest.substr(colon + 1), n.name, &p.back) ||
                !polygonOf(scene, int(k), 16, &p.vertices, error))
                return false;
            // The front cell on the front side.
            const bent::BoundingBox& fb = cellBoxes[p.front];
            if (!fb.isEmpty()) {
                Vec3f centre = (fb.min + fb.max) * 0.5f;
                // The normal should point into the front cell. A negative dot product with the way
                // to that cell's middle means it points away, and reversing the corners flips it.
                // If the front cell has no mesh there is no middle, and the order stays as drawn.
                if (bent::dot(normalOf(p.vertices), centre - p.vertices[0]) < 0.0f)
                    std::reverse(p.vertices.begin(), p.vertices.end());
            }
            d.portals.push_back(p);
        } else if (startsWith(n.name, "antiportal:", &rest)) {
            reswrite::LevelPortalDesc p;
            p.flags = reswrite::PORTAL_ANTI;
            // Has one cell and no back, and may have one corner fewer than a portal.
            if (!cellOf(rest, n.name, &p.front) ||
                !polygonOf(scene, int(k), 15, &p.vertices, error))
                return false;
            d.portals.push_back(p);
        } else if (startsWith(n.name, "sky:", &rest)) {
            // If several nodes name a sky, the last one counts.
            if (!cellOf(rest, n.name, &d.skyCell)) return false;
        }
    }
    return true;
}

// Cells' triangles come first under the level's common class, then each surface class in meshes of
// its own, so triangles of different classes never share a mesh.
std::vector<reswrite::CollisionMeshDesc> collisionMeshes(const ImportedLevel& level) {
    std::vector<reswrite::CollisionMeshDesc> meshes =
        reswrite::splitIntoMeshes(level.collisionTriangles, kLevelCollisionClass);
    for (const auto& [classBits, corners] : level.surfaceTriangles) {
        std::vector<reswrite::CollisionMeshDesc> more =
            reswrite::splitIntoMeshes(corners, classBits);
        meshes.insert(meshes.end(), more.begin(), more.end());
    }
    return meshes;
}

// Adds the parts of a level under one name, told apart by their tags. The links need the numbers
// that addResource returns, so both ends are added before they are joined. A level with no graph
// nodes gets no "node" resource, and that link is left unset.
void addLevel(reswrite::ResourceFileWriter& writer, const std::string& name,
              const ImportedLevel& level) {
    const std::vector<reswrite::CollisionMeshDesc> meshes = collisionMeshes(level);
    int tern =
        writer.addResource(name, reswrite::tag("tern"), reswrite::makeCollisionSection(meshes));
    int levl = writer.addResource(name, reswrite::tag("levl"), reswrite::makeLevel(level.desc));
    writer.link(levl, reswrite::LevelLinks::kCollisionField, tern);
    if (!level.nodes.nodes.empty()) {
        int graph =
            writer.addResource(name, reswrite::tag("node"), reswrite::makeNodeGraph(level.nodes));
        writer.link(levl, reswrite::LevelLinks::kNodeGraphField, graph);
    }
}

// Bytes held in the scene are used first; failing that, the uri is taken as a path relative to
// folder. Either way the bytes have to decode as a PNG. *error gets the image's uri, or its number
// when it has none, in front of the decoder's message.
bool readImagePicture(const GltfScene& scene, int image, const std::string& folder,
                      reswrite::Picture* out, std::string* error) {
    if (image < 0 || size_t(image) >= scene.images.size()) {
        *error = "no image " + std::to_string(image);
        return false;
    }
    const GltfImage& img = scene.images[size_t(image)];
    std::vector<uint8_t> bytes = img.bytes;
    const std::string where = img.uri.empty() ? "image " + std::to_string(image) : img.uri;
    if (bytes.empty()) {
        std::ifstream in(std::filesystem::path(folder) / img.uri, std::ios::binary);
        // An empty uri would make the path the folder itself, so it is refused along with a file
        // that does not open.
        if (img.uri.empty() || !in) {
            *error = "cannot read the image " + where;
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!reswrite::decodePng(bytes.data(), bytes.size(), out, error)) {
        *error = where + ": " + *error;
        return false;
    }
    return true;
}

// Loads, converts and then adds the textures, the scripts and the level. The textures go to the
// writer as they are read, so after a failure it may already hold some of them.
bool importLevelFile(reswrite::ResourceFileWriter& writer, const std::string& name,
                     const std::string& path, std::string* error) {
    GltfScene scene;
    if (!scene.load(path, error)) return false;
    ImportedLevel level;
    if (!importLevel(scene, &level, error)) {
        *error = path + ": " + *error;
        return false;
    }
    // The materials' textures, once each.
    std::map<std::string, int> surfaces;
    for (const GltfMaterial& m : scene.materials) {
        if (m.baseColourImage < 0 || m.baseColourImageName.empty() ||
            surfaces.count(m.baseColourImageName))
            continue;
        surfaces[m.baseColourImageName] = m.baseColourImage;
        reswrite::Picture picture;
        const std::string folder = std::filesystem::path(path).parent_path().string();
        if (!readImagePicture(scene, m.baseColourImage, folder, &picture, error)) {
            *error = path + ": " + m.name + ": " + *error;
            return false;
        }
        // A power of two has a single bit set, so n & (n - 1) is 0: 64 & 63 is 0, while 96 & 95 is
        // 64 and is refused.
        const auto powerOfTwo = [](int n) { return n >= 8 && n <= 1024 && (n & (n - 1)) == 0; };
        if (!powerOfTwo(picture.width) || !powerOfTwo(picture.height)) {
            *error =
                path + ": " + m.name + ": a texture is 8 to 1024 texels a side, a power of two";
            return false;
        }
        reswrite::SurfaceDesc desc;
        // An opaque material's texture is compressed; a masked or blended one is kept in full
        // colour with alpha. This follows the same alphaMode test as the texture options in
        // materialOf.
        desc.format = m.alphaMode == "OPAQUE" ? 0xE : 0x6;  // GX_TF_CMPR, GX_TF_RGBA8
        desc.mipLevels = 0;
        writer.addResource(m.baseColourImageName, reswrite::tag("surf"),
                           reswrite::makeSurface({picture}, desc));
    }
    // Has to be done before addLevel, which turns the nodes into their final form. The stored
    // index is still right because no node has been added or removed since importLevel.
    for (const auto& [scriptName, index] : level.scripts) {
        const std::filesystem::path file =
            std::filesystem::path(path).parent_path() / (scriptName + ".levelscript");
        // Opened as binary so that the bytes, and with them the length written in front of the
        // chunk, are exactly those of the file.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            *error = path + ": script:" + scriptName + ": cannot read " + file.string();
            return false;
        }
        const std::string chunk((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        // Laid out as a script record: the length, the chunk's offset, the chunk.
        reswrite::DataBlock blob;
        blob.u32(static_cast<uint32_t>(chunk.size())).u32(4).bytes(chunk.data(), chunk.size());
        reswrite::DataBlock data;
        data.ptr(blob);
        level.nodes.nodes[index].typeData = data;
    }
    addLevel(writer, name, level);
    return true;
}

bool importLevelSource(reswrite::ResourceFileWriter& writer, const reswrite::DiscSource& src,
                       std::string* error) {
    return importLevelFile(writer, src.name, src.path.string(), error);
}

}  // namespace gltf
