#include "gltf/FigureGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gltf {

namespace {

struct Joint {
    const char* name;
    int parent;
    float at[3];  // relative to the parent
};

const Joint kJoints[] = {
    {"hips", -1, {0, 0, 1.0f}},
    {"spine", 0, {0, 0, 0.1f}},
    {"head", 1, {0, 0, 0.55f}},
    {"arm_l", 1, {0.28f, 0, 0.5f}},
    {"arm_r", 1, {-0.28f, 0, 0.5f}},
    {"leg_l", 0, {0.12f, 0, -0.05f}},
    {"leg_r", 0, {-0.12f, 0, -0.05f}},
    // Only the characters' figures have a jaw.
    {"jaw", 2, {0, 0.06f, 0.04f}},
};
constexpr int kJointCount = 7;

// A box per joint, from lo to hi around the joint's place.
struct Box {
    int joint;
    float lo[3], hi[3];
    int material;
};

const Box kBoxes[] = {
    {1, {-0.2f, -0.1f, 0}, {0.2f, 0.1f, 0.5f}, 0},
    {2, {-0.12f, -0.12f, 0}, {0.12f, 0.12f, 0.25f}, 1},
    {3, {0, -0.05f, -0.6f}, {0.1f, 0.05f, 0}, 0},
    {4, {-0.1f, -0.05f, -0.6f}, {0, 0.05f, 0}, 0},
    {5, {-0.07f, -0.07f, -0.95f}, {0.07f, 0.07f, 0}, 0},
    {6, {-0.07f, -0.07f, -0.95f}, {0.07f, 0.07f, 0}, 0},
    {0, {-0.18f, -0.09f, -0.1f}, {0.18f, 0.09f, 0.1f}, 0},
    {7, {-0.08f, 0, -0.05f}, {0.08f, 0.08f, 0}, 1},
};
constexpr int kBoxCount = 7;

// A figure's joints with their places already scaled.
struct Rig {
    std::vector<std::string> names;
    std::vector<int> parents;
    std::vector<std::array<float, 3>> at;
    int add(const std::string& name, int parent, float x, float y, float z) {
        names.push_back(name);
        parents.push_back(parent);
        at.push_back({x, y, z});
        return int(names.size()) - 1;
    }
};

void worldOf(const Rig& rig, int j, float* out) {
    out[0] = out[1] = out[2] = 0;
    for (int k = j; k >= 0; k = rig.parents[size_t(k)])
        for (int i = 0; i < 3; ++i) out[i] += rig.at[size_t(k)][size_t(i)];
}

// The chain from the lower spine up the back to the pack's seat, a child's
// (spine0 the joint a look-at turns) and the same chain in the pack, whose
// bones take the carrier's pose.
constexpr float kSpineStep = 0.25f;
const float kPackSeat[3] = {0, -0.2f, -0.25f};

void addBackChain(Rig& rig, int spine0, float k) {
    const int spine1 = rig.add("spine1", spine0, 0, 0, kSpineStep * k);
    const int end = rig.add("spineEnd", spine1, 0, 0, kSpineStep * k);
    rig.add("pimmet_backpack_root", end, kPackSeat[0] * k, kPackSeat[1] * k, kPackSeat[2] * k);
}

// Counter-clockwise faces seen from outside, four vertices each.
void addBox(GltfPrimitive& p, const Rig& rig, const Box& b, float scale) {
    float base[3];
    worldOf(rig, b.joint, base);
    float lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = base[i] + b.lo[i] * scale;
        hi[i] = base[i] + b.hi[i] * scale;
    }
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (side == 0) std::swap(u, v);
            float n[3] = {0, 0, 0};
            n[axis] = side ? 1.0f : -1.0f;
            uint32_t first = uint32_t(p.vertexCount);
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& c : corners) {
                float q[3];
                q[axis] = side ? hi[axis] : lo[axis];
                q[u] = c[0] ? hi[u] : lo[u];
                q[v] = c[1] ? hi[v] : lo[v];
                p.positions.insert(p.positions.end(), q, q + 3);
                p.normals.insert(p.normals.end(), n, n + 3);
                p.uvs.push_back(c[0]);
                p.uvs.push_back(c[1]);
                p.joints.insert(p.joints.end(), {uint16_t(b.joint), 0, 0, 0});
                p.weights.insert(p.weights.end(), {1, 0, 0, 0});
                ++p.vertexCount;
            }
            p.indices.insert(p.indices.end(),
                             {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
}

// A character's materials: its own colours, then the shared ones.
enum Role { kCloth, kSkin, kHair, kDark, kTrousers, kPack, kStilt, kRoleCount };

// A rounded part on one joint: a superellipsoid round the centre c with
// half sizes r (unscaled, in the joint's frame), its profile up and down
// (upward) and round about (around) 1 for an ellipse, smaller for a squarer
// one; fine parts take more facets.
struct Part {
    int joint;
    float c[3], r[3];
    float upward, around;
    Role role;
    bool fine;
};

float signedPow(float v, float e) {
    const float m = std::pow(std::fabs(v), e);
    return v < 0.0f ? -m : m;
}

// Counter-clockwise seen from outside, with smooth normals.
void addPart(GltfPrimitive& p, const Rig& rig, const Part& b, float scale) {
    float base[3];
    worldOf(rig, b.joint, base);
    const int rings = b.fine ? 6 : 4, segments = b.fine ? 10 : 6;
    const uint32_t first = uint32_t(p.vertexCount);
    const float pi = 3.14159265f;
    for (int i = 0; i <= rings; ++i) {
        const float lat = -pi / 2 + pi * float(i) / float(rings);
        const float cl = std::cos(lat), sl = std::sin(lat);
        for (int j = 0; j <= segments; ++j) {
            const float lon = -pi + 2 * pi * float(j) / float(segments);
            const float co = std::cos(lon), so = std::sin(lon);
            const float q[3] = {
                base[0] +
                    (b.c[0] + b.r[0] * signedPow(cl, b.upward) * signedPow(co, b.around)) * scale,
                base[1] +
                    (b.c[1] + b.r[1] * signedPow(cl, b.upward) * signedPow(so, b.around)) * scale,
                base[2] + (b.c[2] + b.r[2] * signedPow(sl, b.upward)) * scale};
            float n[3] = {signedPow(cl, 2 - b.upward) * signedPow(co, 2 - b.around) / b.r[0],
                          signedPow(cl, 2 - b.upward) * signedPow(so, 2 - b.around) / b.r[1],
                          signedPow(sl, 2 - b.upward) / b.r[2]};
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (len > 0.0f) {
                for (float& c : n) c /= len;
            } else {
                n[0] = n[1] = 0.0f;
                n[2] = sl < 0.0f ? -1.0f : 1.0f;
            }
            p.positions.insert(p.positions.end(), q, q + 3);
            p.normals.insert(p.normals.end(), n, n + 3);
            p.uvs.push_back(float(j) / float(segments));
            p.uvs.push_back(float(i) / float(rings));
            p.joints.insert(p.joints.end(), {uint16_t(b.joint), 0, 0, 0});
            p.weights.insert(p.weights.end(), {1, 0, 0, 0});
            ++p.vertexCount;
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (uint32_t i = 0; i < uint32_t(rings); ++i)
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            const uint32_t a = first + i * row + j, c = a + row;
            p.indices.insert(p.indices.end(), {a, a + 1, c + 1, a, c + 1, c});
        }
}

// A character's parts on its own joints (hips 0, spine 1, head 2, arms 3
// and 4, legs 5 and 6, jaw 7), in its size.
std::vector<Part> characterParts(const FigureStyle& style) {
    std::vector<Part> parts = {
        {0, {0, 0, 0}, {0.17f, 0.1f, 0.11f}, 0.6f, 0.7f, kTrousers, true},
        {1, {0, 0, 0.27f}, {0.19f, 0.11f, 0.26f}, 0.55f, 0.65f, kCloth, true},
        {1, {0, 0, 0.53f}, {0.05f, 0.05f, 0.05f}, 1, 1, kSkin, false},
        {2, {0, 0.01f, 0.13f}, {0.135f, 0.13f, 0.145f}, 1, 1, kSkin, true},
        {2, {0, 0.14f, 0.105f}, {0.018f, 0.022f, 0.022f}, 1, 1, kSkin, false},
        {7, {0, 0.03f, -0.02f}, {0.07f, 0.06f, 0.04f}, 1, 1, kSkin, false},
        {7, {0, 0.07f, 0.0f}, {0.035f, 0.01f, 0.01f}, 1, 1, kDark, false},
    };
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 1.0f : -1.0f;
        const int arm = 3 + side, leg = 5 + side;
        parts.push_back(
            {2, {0.048f * x, 0.125f, 0.15f}, {0.022f, 0.012f, 0.028f}, 1, 1, kDark, false});
        parts.push_back(
            {arm, {0.05f * x, 0, -0.17f}, {0.055f, 0.055f, 0.19f}, 0.45f, 1, kCloth, true});
        parts.push_back(
            {arm, {0.05f * x, 0, -0.44f}, {0.045f, 0.045f, 0.13f}, 0.5f, 1, kSkin, false});
        parts.push_back(
            {arm, {0.05f * x, 0.01f, -0.6f}, {0.05f, 0.045f, 0.055f}, 1, 1, kSkin, false});
        parts.push_back({leg, {0, 0, -0.42f}, {0.075f, 0.075f, 0.45f}, 0.4f, 1, kTrousers, true});
        parts.push_back(
            {leg, {0, 0.05f, -0.9f}, {0.075f, 0.12f, 0.055f}, 0.5f, 0.6f, kDark, false});
    }
    const Part cap{2, {0, -0.015f, 0.185f}, {0.148f, 0.14f, 0.125f}, 1, 1, kHair, true};
    switch (style.look) {
        case FigureLook::Plain:
            break;
        case FigureLook::Ponytail:
            parts.push_back(cap);
            parts.push_back({2, {0, -0.16f, 0.12f}, {0.05f, 0.05f, 0.13f}, 0.8f, 1, kHair, false});
            parts.push_back({2, {0, -0.15f, 0.24f}, {0.032f, 0.032f, 0.02f}, 1, 1, kDark, false});
            break;
        case FigureLook::Cap:
            parts.push_back({2, {0, 0, 0.2f}, {0.145f, 0.14f, 0.1f}, 0.8f, 1, kHair, true});
            parts.push_back(
                {2, {0, 0.13f, 0.19f}, {0.1f, 0.08f, 0.014f}, 0.5f, 0.8f, kHair, false});
            break;
        case FigureLook::Buns:
            parts.push_back(cap);
            for (float x : {1.0f, -1.0f})
                parts.push_back(
                    {2, {0.12f * x, -0.03f, 0.23f}, {0.055f, 0.055f, 0.055f}, 1, 1, kHair, false});
            break;
        case FigureLook::Horns:
            parts.push_back({2, {0, 0.12f, 0.195f}, {0.1f, 0.02f, 0.015f}, 1, 1, kDark, false});
            for (float x : {1.0f, -1.0f}) {
                parts.push_back(
                    {2, {0.15f * x, 0, 0.14f}, {0.06f, 0.02f, 0.035f}, 0.8f, 1, kSkin, false});
                parts.push_back(
                    {2, {0.07f * x, 0, 0.29f}, {0.025f, 0.025f, 0.07f}, 1.4f, 1, kHair, false});
            }
            break;
    }
    return parts;
}

std::array<float, 4> turn(int axis, float radians) {
    std::array<float, 4> q{0, 0, 0, std::cos(radians / 2)};
    q[size_t(axis)] = std::sin(radians / 2);
    return q;
}

void rotationChannel(GltfAnimation& a, int joint, const std::vector<float>& times,
                     const std::vector<std::array<float, 4>>& keys) {
    GltfSampler s;
    s.times = times;
    for (const auto& k : keys) s.values.insert(s.values.end(), k.begin(), k.end());
    s.components = 4;
    a.samplers.push_back(s);
    a.channels.push_back({int(a.samplers.size()) - 1, joint, AnimPath::Rotation});
}

// Moves a node along keys: places at times (its root motion when the node
// is the motion marker).
void moveChannel(GltfAnimation& a, int node, const std::vector<float>& times,
                 const std::vector<std::array<float, 3>>& places) {
    GltfSampler s;
    s.times = times;
    for (const auto& p : places) s.values.insert(s.values.end(), p.begin(), p.end());
    s.components = 3;
    a.samplers.push_back(s);
    a.channels.push_back({int(a.samplers.size()) - 1, node, AnimPath::Translation});
}

}  // namespace

namespace {

// Turns a whole clip into channels of one joint: keys at times, one
// rotation axis and angle per key.
void swingClip(GltfAnimation& a, int joint, int axis, const std::vector<float>& times,
               const std::vector<float>& angles) {
    std::vector<std::array<float, 4>> keys;
    for (float angle : angles) keys.push_back(turn(axis, angle));
    rotationChannel(a, joint, times, keys);
}

// Where the corner clips leave him, in the frame he started in: past the
// edge and along the side face by the same amount.
constexpr float kCornerReach = 0.55f;
constexpr float kCornerSide = 0.75f;

// The henchman's weapon head in its right arm's frame, at the bind pose.
constexpr std::array<float, 3> kGunAt = {0.35f, 0.05f, -0.6f};
constexpr float kGunRadius = 0.25f;

// The shooting gallery's clips: crouched and hidden idles, peeks out of
// hiding, pop-up and surprise throws, its flinches and falls.
void galleryClip(GltfAnimation& a, const std::string& name) {
    const bool crouched = name.compare(0, 7, "crouch_") == 0;
    const float side = name.find("_r") != std::string::npos ? -1.0f : 1.0f;
    if (name == "crouch_idle" || name == "hide_idle") {
        const float bend = crouched ? 0.7f : 0.2f;
        swingClip(a, 1, 0, {0, 0.6f, 1.2f}, {bend, bend + 0.05f, bend});
    } else if (name == "crouch_peekup") {
        swingClip(a, 1, 0, {0, 0.4f, 0.8f, 1.2f}, {0.7f, 0, 0, 0.7f});
    } else if (name == "hide_peek_l" || name == "hide_peek_r") {
        swingClip(a, 1, 1, {0, 0.4f, 0.8f, 1.2f}, {0, 0.5f * side, 0.5f * side, 0});
    } else if (name == "attack_2" || name == "crouch_attack" ||
               name.compare(0, 9, "hide_jump") == 0 || name.compare(0, 13, "hide_surpris") == 0) {
        // Up out of hiding, the right arm over and forward.
        const float from = crouched ? 0.7f : 0.0f;
        const float lean = name.compare(0, 5, "hide_") == 0 ? 0.4f * side : 0.0f;
        swingClip(a, 4, 0, {0, 0.3f, 0.5f, 0.8f}, {0, 2.6f, 0.8f, 0});
        swingClip(a, 1, 0, {0, 0.3f, 0.5f, 0.8f}, {from, -0.15f, 0.3f, 0});
        if (lean != 0.0f) swingClip(a, 1, 1, {0, 0.3f, 0.8f}, {0, lean, 0});
    } else if (name == "ouch_pop" || name == "ouch_pop_2" || name == "chase_ouch") {
        const float way = name == "ouch_pop_2" ? -1.0f : 1.0f;
        swingClip(a, 1, 0, {0, 0.15f, 0.5f}, {0, 0.5f, 0});
        swingClip(a, 2, 1, {0, 0.15f, 0.5f}, {0, 0.4f * way, 0});
    } else if (name == "defeat_1" || name == "defeat_2") {
        swingClip(a, 0, 0, {0, 0.5f, 0.8f}, {0, name == "defeat_1" ? -1.2f : 1.2f, 0});
        swingClip(a, 0, 0, {0.8f, 1.0f},
                  {name == "defeat_1" ? -1.5f : 1.5f, name == "defeat_1" ? -1.5f : 1.5f});
    }
}

// The clips of a character beyond idle and walk, by name; joints are
// hips 0, spine 1, head 2, arm_l 3, arm_r 4, leg_l 5, leg_r 6, jaw 7.
// The finale's clips, for the names no clip above makes: the stage
// henchmen's run and poses, the carriers' sidles, idles and hurts, and the
// villain's peeks from the trap doors and his hiding places' clips (any
// name with a "_peek", "_wave", "_duck", "_look" or "_ouch" ending).
void stageClip(GltfAnimation& a, const std::string& name, int motion, float k) {
    auto endsWith = [&](const char* tail) {
        const size_t n = std::strlen(tail);
        return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
    };
    if (name == "wed_run" || name == "ouch_run" || name == "wed_ouch_run") {
        swingClip(a, 5, 0, {0, 0.2f, 0.4f}, {0.7f, -0.7f, 0.7f});
        swingClip(a, 6, 0, {0, 0.2f, 0.4f}, {-0.7f, 0.7f, -0.7f});
        if (name != "wed_run") swingClip(a, 2, 0, {0, 0.2f, 0.4f}, {0, 0.4f, 0});
    } else if (name.find("strike_pose") != std::string::npos || name == "wed_ouch_pose") {
        swingClip(a, 3, 1, {0, 0.3f, 0.6f}, {0, -2.2f, -1.6f});
        swingClip(a, 4, 1, {0, 0.3f, 0.6f}, {0, 1.2f, 0.8f});
    } else if (name.find("pose_idle") != std::string::npos) {
        const float way = endsWith("_2") ? -1.0f : 1.0f;
        swingClip(a, 3, 1, {0, 0.5f, 1.0f}, {-1.6f, -1.4f * way, -1.6f});
        swingClip(a, 1, 2, {0, 0.5f, 1.0f}, {0, 0.1f * way, 0});
    } else if (name == "sidle_l" || name == "sidle_r") {
        swingClip(a, 5, 1, {0, 0.3f, 0.6f}, {0, 0.4f, 0});
        swingClip(a, 6, 1, {0, 0.3f, 0.6f}, {0, -0.4f, 0});
        // A step sideways: the root motion carries the carrier.
        if (motion >= 0) {
            const float side = (name == "sidle_r" ? 0.5f : -0.5f) * k, ground = -1.0f * k;
            moveChannel(a, motion, {0, 0.6f}, {{0, 0, ground}, {side, 0, ground}});
        }
    } else if (name == "idle_2" || name == "idle_3" || name == "ouch_1" || name == "ouch_3") {
        const float lean = name == "idle_2" ? 0.1f : name == "idle_3" ? 0.2f : 0.5f;
        swingClip(a, 1, 0, {0, 0.25f, 0.5f}, {0, lean, 0});
    } else if (name.compare(0, 10, "trap_door_") == 0 || endsWith("_peek") || endsWith("_look")) {
        // Up from below and a look about.
        swingClip(a, 2, 2, {0, 0.4f, 0.8f, 1.2f}, {0, 0.6f, -0.6f, 0});
        swingClip(a, 1, 0, {0, 0.6f, 1.2f}, {0.3f, 0, 0.3f});
    } else if (endsWith("_wave")) {
        swingClip(a, 4, 1, {0, 0.25f, 0.5f}, {2.4f, 2.0f, 2.4f});
    } else if (endsWith("_duck") || endsWith("_ouch")) {
        swingClip(a, 1, 0, {0, 0.2f, 0.4f}, {0, 0.8f, 0});
    }
}

// The swordsmen's and the hook bosses' clips are the henchman's under
// their own names.
const char* swordClipShape(const std::string& name) {
    static const char* const kShapes[][2] = {
        {"sword_walk", "walk"},
        {"sword_run", "run"},
        {"sword_idle", "idle"},
        {"sword_idle_1", "detect"},
        {"sword_idle_2", "idle"},
        {"sword_attack_1", "attack"},
        {"sword_attack_2", "attack"},
        {"sword_attack_3", "attack"},
        {"sword_hit_flight_idle", "hit_flight_idle"},
        {"sword_hit_wall", "hit_wall"},
        {"sword_slump", "hit_slump"},
        {"sword_hit_slump", "hit_slump"},
        {"sword_hit_slump_idle", "hit_slump_idle"},
        {"sword_hit_getup", "hit_getup"},
        // The hook bosses' clips, in the shapes of the henchman's.
        {"trapdoor_up", "detect"},
        {"trapdoor_down", "crouch"},
        {"attack_3", "throw_right"},
        {"jump_side_l", "jump"},
        {"jump_side_r", "jump"},
        {"run_side_r", "run"},
        {"attack_close_range", "attack"},
        {"gloat", "gloating"},
    };
    for (const auto& s : kShapes)
        if (name == s[0]) return s[1];
    return nullptr;
}

GltfAnimation makeClip(const std::string& name, int motion, float k, int gun) {
    if (const char* shape = swordClipShape(name)) {
        GltfAnimation same = makeClip(shape, motion, k, gun);
        same.name = name;
        return same;
    }
    GltfAnimation a;
    a.name = name;
    // The motion marker rests at the body's origin, under the hips.
    const float ground = -1.0f * k;
    auto carry = [&](const std::vector<float>& times, const std::vector<float>& ahead) {
        if (motion < 0) return;
        std::vector<std::array<float, 3>> places;
        for (float y : ahead) places.push_back({0, y * k, ground});
        moveChannel(a, motion, times, places);
    };
    // The weapon's head follows the right arm's swing (markers keep the
    // bind pose of their joint and move by channels of their own).
    auto swingWeapon = [&](const std::vector<float>& times, const std::vector<float>& angles) {
        swingClip(a, 4, 0, times, angles);
        if (gun < 0) return;
        std::vector<std::array<float, 3>> places;
        for (float t : angles) {
            const float y = kGunAt[1] * k, z = kGunAt[2] * k;
            places.push_back({kGunAt[0] * k, y * std::cos(t) - z * std::sin(t),
                              y * std::sin(t) + z * std::cos(t)});
        }
        moveChannel(a, gun, times, places);
    };
    if (gun >= 0 && name == "attack") {
        // The club comes down in front: the right arm from above the
        // shoulder to forward and low, the body leaning in.
        swingWeapon({0, 0.15f, 0.35f, 0.6f}, {2.4f, 2.6f, 1.0f, 0.0f});
        swingClip(a, 1, 0, {0, 0.15f, 0.35f, 0.6f}, {-0.1f, -0.15f, 0.3f, 0.0f});
    } else if (name == "attack_windup") {
        swingWeapon({0, 0.4f}, {0.0f, 2.4f});
        swingClip(a, 1, 0, {0, 0.4f}, {0.0f, -0.1f});
    } else if (name == "detect") {
        // A start and a look.
        swingClip(a, 2, 0, {0, 0.15f, 0.6f}, {0, -0.4f, 0});
        swingClip(a, 3, 1, {0, 0.15f, 0.6f}, {0, -0.6f, 0});
        swingClip(a, 4, 1, {0, 0.15f, 0.6f}, {0, 0.6f, 0});
    } else if (name == "gloating") {
        swingClip(a, 3, 1, {0, 0.3f, 0.6f, 0.9f}, {0, -2.4f, -2.0f, 0});
        swingClip(a, 4, 1, {0, 0.3f, 0.6f, 0.9f}, {0, 2.4f, 2.0f, 0});
    } else if (name == "defeat") {
        // Falling back flat.
        swingClip(a, 0, 0, {0, 0.5f, 0.8f}, {0, -1.2f, -1.5f});
    } else if (name == "hit_flight_idle" || name == "hit_slump_idle") {
        const float lean = name == "hit_flight_idle" ? 0.8f : 1.2f;
        swingClip(a, 1, 0, {0, 0.5f, 1.0f}, {lean, lean + 0.1f, lean});
    } else if (name == "hit_wall") {
        swingClip(a, 1, 0, {0, 0.15f, 0.5f}, {0.8f, -0.4f, 0.6f});
    } else if (name == "idle_2") {
        // A look round, the arms settling.
        swingClip(a, 2, 2, {0, 0.6f, 1.2f}, {0, 0.7f, 0});
        swingClip(a, 1, 0, {0, 0.6f, 1.2f}, {0, 0.15f, 0});
    } else if (name == "throw_left" || name == "throw_right") {
        // One arm from behind the head over and forward.
        const int arm = name == "throw_left" ? 3 : 4;
        swingClip(a, arm, 0, {0, 0.3f, 0.5f, 0.8f}, {0, 2.6f, 0.8f, 0});
        swingClip(a, 1, 0, {0, 0.3f, 0.5f, 0.8f}, {0, -0.15f, 0.3f, 0});
    } else if (name == "crouch") {
        // Bent double, the arms over the head.
        swingClip(a, 1, 0, {0, 0.3f, 1.0f}, {0, 0.7f, 0.7f});
        swingClip(a, 3, 0, {0, 0.3f, 1.0f}, {0, 2.6f, 2.6f});
        swingClip(a, 4, 0, {0, 0.3f, 1.0f}, {0, 2.6f, 2.6f});
    } else if (name == "run_scared") {
        const std::vector<float> t = {0, 0.12f, 0.24f, 0.36f, 0.48f};
        const std::vector<float> swing = {1.0f, 0, -1.0f, 0, 1.0f};
        std::vector<float> back;
        for (float v : swing) back.push_back(-v);
        swingClip(a, 5, 0, t, swing);
        swingClip(a, 6, 0, t, back);
        swingClip(a, 3, 0, {0, 0.48f}, {2.8f, 2.8f});
        swingClip(a, 4, 0, {0, 0.48f}, {2.8f, 2.8f});
    } else if (name == "idle_1") {
        swingClip(a, 2, 2, {0, 0.5f, 1.5f, 2}, {0, 0.5f, -0.5f, 0});
    } else if (name == "run") {
        const std::vector<float> t = {0, 0.15f, 0.3f, 0.45f, 0.6f};
        const std::vector<float> swing = {0.9f, 0, -0.9f, 0, 0.9f};
        std::vector<float> back;
        for (float v : swing) back.push_back(-v);
        swingClip(a, 5, 0, t, swing);
        swingClip(a, 6, 0, t, back);
        swingClip(a, 3, 0, t, back);
        swingClip(a, 4, 0, t, swing);
        swingClip(a, 1, 0, {0, 0.6f}, {-0.3f, -0.3f});
    } else if (name == "jump") {
        swingClip(a, 3, 1, {0, 0.5f}, {0, -2.4f});
        swingClip(a, 4, 1, {0, 0.5f}, {0, 2.4f});
        swingClip(a, 5, 0, {0, 0.5f}, {0, -0.6f});
        swingClip(a, 6, 0, {0, 0.5f}, {0, -0.6f});
    } else if (name == "jumpland") {
        swingClip(a, 1, 0, {0, 0.2f, 0.4f}, {0, -0.5f, 0});
        swingClip(a, 5, 0, {0, 0.2f, 0.4f}, {0, -0.4f, 0});
        swingClip(a, 6, 0, {0, 0.2f, 0.4f}, {0, -0.4f, 0});
    } else if (name == "ouch") {
        swingClip(a, 1, 0, {0, 0.15f, 0.5f}, {0, 0.5f, 0});
        swingClip(a, 2, 0, {0, 0.15f, 0.5f}, {0, 0.4f, 0});
        swingClip(a, 3, 1, {0, 0.15f, 0.5f}, {0, -1.0f, 0});
        swingClip(a, 4, 1, {0, 0.15f, 0.5f}, {0, 1.0f, 0});
    } else if (name == "attack_1") {
        swingClip(a, 4, 0, {0, 0.15f, 0.3f, 0.5f}, {0, 1.6f, -0.6f, 0});
        swingClip(a, 1, 2, {0, 0.15f, 0.3f, 0.5f}, {0, -0.4f, 0.3f, 0});
        // A short lunge into the swing.
        carry({0, 0.15f, 0.3f, 0.5f}, {0, 0.05f, 0.2f, 0.2f});
    } else if (name == "wakeup") {
        // From lying face down to standing.
        swingClip(a, 0, 0, {0, 1.0f, 1.5f}, {1.5f, 0.6f, 0});
        swingClip(a, 2, 2, {0, 1.0f, 1.5f}, {0.6f, -0.6f, 0});
    } else if (name == "idle_reset" || name == "idle_reset_1") {
        // Settling into the stand: a last lean of the spine.
        swingClip(a, 1, 0, {0, 0.3f, 0.6f}, {-0.2f, 0.1f, 0});
    } else if (name == "fidget") {
        swingClip(a, 2, 2, {0, 0.4f, 0.8f, 1.2f}, {0, 0.6f, -0.6f, 0});
        swingClip(a, 4, 1, {0, 0.6f, 1.2f}, {0, 1.2f, 0});
    } else if (name == "skid") {
        // Leaning back against the slide, arms out.
        swingClip(a, 1, 0, {0, 0.2f, 0.6f}, {0, 0.45f, 0.3f});
        swingClip(a, 3, 1, {0, 0.2f, 0.6f}, {0, -1.2f, -1.0f});
        swingClip(a, 4, 1, {0, 0.2f, 0.6f}, {0, 1.2f, 1.0f});
    } else if (name == "jump_ant") {
        swingClip(a, 1, 0, {0, 0.15f}, {0, -0.4f});
        swingClip(a, 5, 0, {0, 0.15f}, {0, -0.5f});
        swingClip(a, 6, 0, {0, 0.15f}, {0, -0.5f});
    } else if (name == "jump_begin") {
        swingClip(a, 3, 1, {0, 0.25f}, {0, -2.4f});
        swingClip(a, 4, 1, {0, 0.25f}, {0, 2.4f});
        swingClip(a, 5, 0, {0, 0.25f}, {-0.5f, 0.2f});
        swingClip(a, 6, 0, {0, 0.25f}, {-0.5f, 0.2f});
    } else if (name == "jump_fall" || name == "jump_fall_idle") {
        const float t = name == "jump_fall" ? 0.3f : 0.8f;
        swingClip(a, 3, 1, {0, t}, {-2.0f, -1.4f});
        swingClip(a, 4, 1, {0, t}, {2.0f, 1.4f});
        swingClip(a, 5, 0, {0, t}, {-0.3f, -0.6f});
        swingClip(a, 6, 0, {0, t}, {0.2f, -0.2f});
    } else if (name == "jump_land") {
        swingClip(a, 1, 0, {0, 0.15f, 0.35f}, {0, -0.6f, 0});
        swingClip(a, 5, 0, {0, 0.15f, 0.35f}, {0, -0.5f, 0});
        swingClip(a, 6, 0, {0, 0.15f, 0.35f}, {0, -0.5f, 0});
    } else if (name == "umbrella_begin" || name == "prop_shoes_begin") {
        // The right arm up to hold the umbrella, or both out for balance.
        swingClip(a, 4, 1, {0, 0.3f}, {0, 2.9f});
        swingClip(a, 3, 1, {0, 0.3f}, {0, name == "umbrella_begin" ? -0.4f : -1.5f});
    } else if (name == "umbrella_idle" || name == "prop_shoes_idle") {
        swingClip(a, 4, 1, {0, 0.5f, 1.0f}, {2.9f, 2.7f, 2.9f});
        swingClip(a, 5, 0, {0, 0.5f, 1.0f}, {0.2f, -0.2f, 0.2f});
        swingClip(a, 6, 0, {0, 0.5f, 1.0f}, {-0.2f, 0.2f, -0.2f});
    } else if (name == "fall_ouch" || name == "ouch_2") {
        swingClip(a, 1, 0, {0, 0.2f, 0.6f}, {0, -0.6f, 0});
        swingClip(a, 2, 0, {0, 0.2f, 0.6f}, {0, -0.3f, 0});
    } else if (name == "caught") {
        swingClip(a, 3, 1, {0, 0.4f, 1.2f}, {0, -2.8f, -2.8f});
        swingClip(a, 4, 1, {0, 0.4f, 1.2f}, {0, 2.8f, 2.8f});
    } else if (name == "deactivate") {
        swingClip(a, 4, 0, {0, 0.25f, 0.5f}, {0, -1.4f, 0});
    } else if (name == "stilt_idle" || name == "sidle_idle") {
        // Balancing: small sways, arms out on stilts, flat to the wall else.
        const float arms = name == "stilt_idle" ? 1.2f : 0.3f;
        swingClip(a, 1, 1, {0, 1, 2}, {-0.05f, 0.05f, -0.05f});
        swingClip(a, 3, 1, {0, 1, 2}, {-arms, -arms - 0.1f, -arms});
        swingClip(a, 4, 1, {0, 1, 2}, {arms, arms + 0.1f, arms});
    } else if (name == "stilt_idle_reset_left" || name == "stilt_idle_reset_right") {
        const int leg = name == "stilt_idle_reset_left" ? 5 : 6;
        swingClip(a, leg, 0, {0, 0.2f, 0.4f}, {0.3f, 0.1f, 0});
    } else if (name.compare(0, 11, "stilt_step_") == 0) {
        // One long stride: the leg of the step forward (back when walking
        // backward), the other back.
        const bool left = name.find("left") != std::string::npos;
        const float way = name.find("back") != std::string::npos ? -1.0f : 1.0f;
        const int lead = left ? 5 : 6, trail = left ? 6 : 5;
        // Small angles: on stilts a leg reaches nearly twice as far.
        swingClip(a, lead, 0, {0, 0.3f, 0.6f}, {0, 0.35f * way, 0});
        swingClip(a, trail, 0, {0, 0.3f, 0.6f}, {0, -0.25f * way, 0});
        swingClip(a, 1, 1, {0, 0.3f, 0.6f}, {0, left ? 0.1f : -0.1f, 0});
        // The stride carries her: 0.6 forward, half that backward.
        carry({0, 0.6f}, {0, way > 0 ? 0.6f : -0.3f});
    } else if (name == "stilt_activate" || name == "stilt_deactivate") {
        const float from = name == "stilt_activate" ? 0.0f : 1.2f;
        swingClip(a, 3, 1, {0, 0.6f}, {-from, -1.2f + from});
        swingClip(a, 4, 1, {0, 0.6f}, {from, 1.2f - from});
    } else if (name == "stilt_ouch" || name == "sidle_ouch") {
        swingClip(a, 1, 0, {0, 0.15f, 0.5f}, {0, 0.4f, 0});
        swingClip(a, 2, 0, {0, 0.15f, 0.5f}, {0, 0.3f, 0});
    } else if (name == "sidle_fidget") {
        swingClip(a, 2, 2, {0, 0.5f, 1.0f}, {0, 0.8f, 0});
    } else if (name == "sidle_left" || name == "sidle_right") {
        // Shuffling sideways: the legs open and close.
        const float way = name == "sidle_left" ? 1.0f : -1.0f;
        swingClip(a, 5, 1, {0, 0.25f, 0.5f}, {0, 0.3f * way, 0});
        swingClip(a, 6, 1, {0, 0.25f, 0.5f}, {0, 0.3f * way, 0});
    } else if (name.compare(0, 12, "sidle_corner") == 0 ||
               name.compare(0, 11, "sidle_ledge") == 0) {
        // A look round the corner or down over the ledge, and back.
        const float way = name.find("left") != std::string::npos ? 1.0f : -1.0f;
        const bool ledge = name.compare(0, 11, "sidle_ledge") == 0;
        swingClip(a, 2, ledge ? 0 : 2, {0, 0.4f, 0.8f}, {0, ledge ? 0.5f : 0.9f * way, 0});
        swingClip(a, 1, 1, {0, 0.4f, 0.8f}, {0, 0.2f * way, 0});
        if (motion >= 0) {
            // Sideways is -X for the left clips. Round the corner: along the
            // wall past its edge, then a quarter turn onto its side face, his
            // back to it. At the ledge he leans out from the hips only and
            // steps back: the clip may be cut short at its middle, so its
            // motion only ever takes him away from the drop.
            const float side = -way;
            const std::vector<float> times = {0, 0.4f, 0.8f};
            std::vector<std::array<float, 3>> places;
            std::vector<std::array<float, 4>> turns;
            if (ledge) {
                places = {{0, 0, ground}, {-0.05f * side, 0, ground}, {-0.15f * side, 0, ground}};
                turns = {turn(2, 0), turn(2, 0), turn(2, 0)};
            } else {
                places = {{0, 0, ground},
                          {kCornerReach * side, -0.05f, ground},
                          {kCornerSide * side, -kCornerSide, ground}};
                turns = {turn(2, 0), turn(2, 0), turn(2, way * 1.5707964f)};
            }
            moveChannel(a, motion, times, places);
            rotationChannel(a, motion, times, turns);
        }
    } else if (name == "idle_hidden_begin" || name == "idle_hidden" || name == "idle_hidden_end") {
        // Ducking into the pack, crouched there, and up again.
        const float in = name == "idle_hidden_end" ? 1.3f : 0.0f;
        const float out = name == "idle_hidden" ? 1.3f : 1.3f - in;
        const float t = name == "idle_hidden" ? 1.0f : 0.3f;
        swingClip(a, 1, 0, {0, t}, {in, out});
        swingClip(a, 2, 0, {0, t}, {in * 0.5f, out * 0.5f});
    } else if (name.compare(0, 13, "fidget_hidden") == 0) {
        // A peek over the rim.
        swingClip(a, 1, 0, {0, 0.4f, 0.8f}, {1.3f, 0.6f, 1.3f});
        swingClip(a, 2, 2, {0, 0.4f, 0.8f}, {0, name == "fidget_hidden_1" ? -0.7f : 0.7f, 0});
    } else if (name == "grab") {
        swingClip(a, 4, 0, {0, 0.2f, 0.5f}, {0, 2.2f, 0});
        swingClip(a, 3, 0, {0, 0.2f, 0.5f}, {0, 2.2f, 0});
    } else if (name == "conduct_begin" || name == "conduct") {
        // Both arms up, waving in time.
        if (name == "conduct_begin") {
            swingClip(a, 3, 1, {0, 0.3f}, {0, -2.4f});
            swingClip(a, 4, 1, {0, 0.3f}, {0, 2.4f});
        } else {
            swingClip(a, 3, 1, {0, 0.25f, 0.5f}, {-2.4f, -2.0f, -2.4f});
            swingClip(a, 4, 1, {0, 0.25f, 0.5f}, {2.4f, 2.0f, 2.4f});
        }
    } else if (name == "hop" || name == "stuck_jump") {
        swingClip(a, 5, 0, {0, 0.15f, 0.3f}, {0, -0.7f, 0});
        swingClip(a, 6, 0, {0, 0.15f, 0.3f}, {0, -0.7f, 0});
    } else if (name.compare(0, 7, "fidget_") == 0) {
        // A look about, a different way each.
        const float way = (name == "fidget_1" || name == "fidget_3") ? 1.0f : -1.0f;
        swingClip(a, 2, name < "fidget_3" ? 2 : 0, {0, 0.5f, 1.0f}, {0, 0.6f * way, 0});
    } else if (name == "fall" || name == "jump_down" || name == "slide_jump_down") {
        // Arms out for balance.
        swingClip(a, 3, 1, {0, 0.4f}, {-1.1f, -1.1f});
        swingClip(a, 4, 1, {0, 0.4f}, {1.1f, 1.1f});
    } else if (name == "attack") {
        // The bite: head forward and back.
        swingClip(a, 2, 0, {0, 0.1f, 0.3f}, {0, 0.6f, 0});
    } else if (name == "attack_2" || name == "attack_3") {
        // The bounce: knees tucked in the air, then the slam.
        const float from = name == "attack_2" ? 0.0f : -1.2f;
        swingClip(a, 5, 0, {0, 0.25f}, {from, name == "attack_2" ? -1.2f : 0.0f});
        swingClip(a, 6, 0, {0, 0.25f}, {from, name == "attack_2" ? -1.2f : 0.0f});
    } else if (name == "use") {
        swingClip(a, 4, 0, {0, 0.3f, 0.6f}, {0, 1.5f, 0});
    } else if (name == "stuck_idle") {
        // Wriggling in the goo.
        swingClip(a, 1, 2, {0, 0.25f, 0.5f}, {-0.25f, 0.25f, -0.25f});
    } else if (name == "hit_flight" || name == "hit_slump" || name == "hit_getup") {
        // Thrown back, lying, and up again.
        const float lean = 1.2f;
        const float from = name == "hit_getup" ? lean : name == "hit_slump" ? lean * 0.7f : 0.0f;
        const float to = name == "hit_getup" ? 0.0f : lean * (name == "hit_slump" ? 1.0f : 0.7f);
        swingClip(a, 1, 0, {0, 0.4f}, {from, to});
        swingClip(a, 3, 1, {0, 0.4f}, {0, name == "hit_getup" ? 0.0f : -1.4f});
        swingClip(a, 4, 1, {0, 0.4f}, {0, name == "hit_getup" ? 0.0f : 1.4f});
    } else if (name.compare(0, 5, "slide") == 0) {
        // On her back, feet first; the arms tell faster, slower, up and a landing.
        const float arms = name == "slide_speedup"    ? -1.0f
                           : name == "slide_slowdown" ? 1.0f
                           : name == "slide_jump"     ? -2.4f
                                                      : 0.3f;
        swingClip(a, 1, 0, {0, 0.5f}, {1.1f, 1.1f});
        swingClip(a, 5, 0, {0, 0.5f}, {1.1f, 1.1f});
        swingClip(a, 6, 0, {0, 0.5f}, {1.1f, 1.1f});
        swingClip(a, 3, 0, {0, 0.5f}, {arms, arms});
        swingClip(a, 4, 0, {0, 0.5f}, {arms, arms});
        if (name == "slide_spin") swingClip(a, 0, 2, {0, 0.25f, 0.5f}, {0, 3.1415927f, 6.2831853f});
        if (name == "slide_tumble")
            swingClip(a, 0, 1, {0, 0.3f, 0.6f}, {0, 3.1415927f, 6.2831853f});
        if (name == "slide_jumpland") swingClip(a, 2, 0, {0, 0.15f, 0.3f}, {0, 0.5f, 0});
    } else if (name.compare(0, 4, "push") == 0) {
        // Hands on the crate; a stroke walks the legs.
        const float reach = name == "push_finish" || name == "push_anim_reset" ? 0.0f : 1.4f;
        swingClip(a, 3, 0, {0, 0.3f}, {name == "push_start" ? 0.0f : 1.4f, reach});
        swingClip(a, 4, 0, {0, 0.3f}, {name == "push_start" ? 0.0f : 1.4f, reach});
        if (name == "push") {
            swingClip(a, 5, 0, {0, 0.3f, 0.6f}, {0.5f, -0.5f, 0.5f});
            swingClip(a, 6, 0, {0, 0.3f, 0.6f}, {-0.5f, 0.5f, -0.5f});
        }
    } else if (name == "talk") {
        swingClip(a, 7, 0, {0, 0.1f, 0.2f, 0.3f, 0.4f}, {0, 0.4f, 0, 0.4f, 0});
    } else if (name == "climb_mount_1" || name.compare(0, 14, "climb_dismount") == 0) {
        // Onto a ladder (a reach up and a step onto its rungs), over its top
        // (_1) or down off its foot (_2); the root motion carries her, ahead
        // and up.
        const bool mount = name == "climb_mount_1", top = name == "climb_dismount_1";
        const float reach = mount ? 2.6f : 0.0f, from = mount ? 0.0f : 2.6f;
        swingClip(a, 3, 1, {0, 0.3f, 0.6f}, {-from, -(from + reach) * 0.5f - 0.3f, -reach});
        swingClip(a, 4, 1, {0, 0.3f, 0.6f}, {from, (from + reach) * 0.5f + 0.3f, reach});
        swingClip(a, 5, 0, {0, 0.3f, 0.6f}, {0, 0.8f, 0});
        if (motion >= 0) {
            const float ahead = mount ? 0.05f : top ? 0.6f : -0.3f;
            const float up = mount ? 0.4f : top ? 1.2f : -0.4f;
            moveChannel(a, motion, {0, 0.3f, 0.6f},
                        {{0, 0, ground},
                         {0, 0.3f * ahead * k, ground + 0.6f * up * k},
                         {0, ahead * k, ground + up * k}});
        }
    }
    if (a.channels.empty()) galleryClip(a, name);
    if (a.channels.empty()) stageClip(a, name, motion, k);
    return a;
}

GltfScene buildFigure(const FigureStyle& style, bool character);

// The stilts, in the legs' frames: drawn up inside the leg at rest, out
// below the foot on stilts, with the hips lifted so the tips stand a
// little into the ground (where the snap holds them on it).
constexpr float kStiltIn = -0.03f;
constexpr float kStiltOut = -0.95f;
constexpr float kStiltLength = 0.9f;
constexpr float kStiltSection = 0.8f;
constexpr float kStiltHips = 1.88f;

// The stilt clips hold the stilts out and the hips up; raising and lowering
// move between that and the rest.
void addStiltChannels(GltfAnimation& a, const int stilt[2], float k) {
    if (a.name.compare(0, 6, "stilt_") != 0 || stilt[0] < 0) return;
    const float end = std::max(a.duration(), 0.1f);
    std::array<float, 3> hipsDown{0, 0, k}, hipsUp{0, 0, kStiltHips * k};
    std::array<float, 3> in{0, 0, kStiltIn * k}, out{0, 0, kStiltOut * k};
    std::array<float, 3> hips0 = hipsUp, hips1 = hipsUp, stilt0 = out, stilt1 = out;
    if (a.name == "stilt_activate") {
        hips0 = hipsDown;
        stilt0 = in;
    } else if (a.name == "stilt_deactivate") {
        hips1 = hipsDown;
        stilt1 = in;
    }
    moveChannel(a, 0, {0, end}, {hips0, hips1});
    for (int side = 0; side < 2; ++side) moveChannel(a, stilt[side], {0, end}, {stilt0, stilt1});
}

}  // namespace

GltfScene makeFigure() { return buildFigure(FigureStyle(), false); }

const std::vector<std::string>& figureClipNames() {
    static const std::vector<std::string> names = {"idle",
                                                   "idle_1",
                                                   "walk",
                                                   "run",
                                                   "jump",
                                                   "jumpland",
                                                   "ouch",
                                                   "attack_1",
                                                   "wakeup",
                                                   "talk",
                                                   "idle_reset",
                                                   "idle_reset_1",
                                                   "fidget",
                                                   "skid",
                                                   "jump_ant",
                                                   "jump_begin",
                                                   "jump_fall",
                                                   "jump_fall_idle",
                                                   "jump_land",
                                                   "umbrella_begin",
                                                   "umbrella_idle",
                                                   "prop_shoes_begin",
                                                   "prop_shoes_idle",
                                                   "fall_ouch",
                                                   "ouch_2",
                                                   "caught",
                                                   "deactivate",
                                                   "stilt_idle",
                                                   "stilt_idle_reset_left",
                                                   "stilt_idle_reset_right",
                                                   "stilt_step_left",
                                                   "stilt_step_right",
                                                   "stilt_step_back_left",
                                                   "stilt_step_back_right",
                                                   "stilt_activate",
                                                   "stilt_deactivate",
                                                   "stilt_ouch",
                                                   "sidle_ouch",
                                                   "sidle_idle",
                                                   "sidle_fidget",
                                                   "sidle_left",
                                                   "sidle_corner_left",
                                                   "sidle_ledge_left",
                                                   "sidle_right",
                                                   "sidle_corner_right",
                                                   "sidle_ledge_right",
                                                   "idle_hidden_begin",
                                                   "idle_hidden",
                                                   "fidget_hidden",
                                                   "fidget_hidden_1",
                                                   "fidget_hidden_2",
                                                   "grab",
                                                   "conduct_begin",
                                                   "conduct",
                                                   "idle_hidden_end",
                                                   "fidget_9",
                                                   "climb_mount_1",
                                                   "climb_dismount_1",
                                                   "climb_dismount_2",
                                                   "hop",
                                                   "fidget_1",
                                                   "fidget_2",
                                                   "fidget_3",
                                                   "fidget_4",
                                                   "fall",
                                                   "attack",
                                                   "attack_2",
                                                   "attack_3",
                                                   "jump_down",
                                                   "use",
                                                   "stuck_idle",
                                                   "stuck_jump",
                                                   "hit_flight",
                                                   "hit_slump",
                                                   "hit_getup",
                                                   "slide",
                                                   "slide_speedup",
                                                   "slide_slowdown",
                                                   "slide_jump",
                                                   "slide_jump_down",
                                                   "slide_jumpland",
                                                   "slide_spin",
                                                   "slide_tumble",
                                                   "push_start",
                                                   "push",
                                                   "push_finish",
                                                   "push_idle",
                                                   "push_anim_reset",
                                                   "detect",
                                                   "attack_windup",
                                                   "defeat",
                                                   "gloating",
                                                   "hit_flight_idle",
                                                   "hit_wall",
                                                   "hit_slump_idle"};
    return names;
}

GltfScene makeFigure(const FigureStyle& style) { return buildFigure(style, true); }

namespace {

// A character's mesh, one primitive a material: its rounded parts, the
// stilts (a pole down from each top, and the tip's section, which slides up
// into the pole as the snap telescopes it), the jet pack's two tanks, and
// the pack round a carried child's legs.
void addCharacterMesh(GltfScene& s, GltfMesh& mesh, const Rig& rig, const FigureStyle& style,
                      int seat, int tank, const int stilt[2], const int stiltSection[2]) {
    const float k = style.size, kc = style.carrierSize;
    std::vector<GltfPrimitive> prims(kRoleCount);
    for (const Part& part : characterParts(style)) addPart(prims[part.role], rig, part, k);
    for (int side = 0; side < 2 && stilt[side] >= 0; ++side) {
        const float bottom = kStiltSection - kStiltLength;
        addBox(prims[kStilt], rig,
               Box{stilt[side], {-0.03f, -0.03f, -kStiltSection}, {0.03f, 0.03f, 0}, 0}, k);
        addBox(prims[kStilt], rig,
               Box{stiltSection[side], {-0.022f, -0.022f, bottom}, {0.022f, 0.022f, 0.1f}, 0}, k);
    }
    if (tank >= 0)
        for (float x : {1.0f, -1.0f})
            addPart(prims[kDark], rig,
                    Part{tank, {0.045f * x, 0, 0}, {0.045f, 0.05f, 0.12f}, 0.35f, 1, kDark, true},
                    k);
    if (seat >= 0) {
        const Part bag[] = {
            {seat, {0, -0.01f, -0.125f}, {0.2f, 0.11f, 0.175f}, 0.35f, 0.45f, kPack, true},
            {seat, {0, -0.02f, 0.035f}, {0.19f, 0.115f, 0.035f}, 0.5f, 0.45f, kCloth, true},
            {seat, {0, -0.125f, -0.16f}, {0.12f, 0.03f, 0.09f}, 0.4f, 0.4f, kPack, false},
            {seat, {0.12f, 0.12f, 0}, {0.028f, 0.14f, 0.018f}, 0.5f, 1, kDark, false},
            {seat, {-0.12f, 0.12f, 0}, {0.028f, 0.14f, 0.018f}, 0.5f, 1, kDark, false},
        };
        for (const Part& part : bag) addPart(prims[part.role], rig, part, kc);
    }
    // Trousers a shade of the cloth half way to denim blue; the dark parts
    // (eyes, mouth, shoes, straps) dark but never black, which the display
    // would show as nothing drawn.
    std::array<float, 3> trousers;
    const float denim[3] = {0.25f, 0.32f, 0.55f};
    for (size_t c = 0; c < 3; ++c) trousers[c] = 0.35f * style.cloth[c] + 0.5f * denim[c];
    const struct {
        const char* name;
        std::array<float, 3> colour;
    } colours[kRoleCount] = {
        {"cloth", style.cloth},          {"skin", style.skin},   {"hair", style.hair},
        {"dark", {0.32f, 0.25f, 0.22f}}, {"trousers", trousers}, {"pack", {0.42f, 0.26f, 0.12f}},
        {"stilt", {0.45f, 0.3f, 0.15f}},
    };
    for (int r = 0; r < kRoleCount; ++r) {
        if (prims[size_t(r)].vertexCount == 0) continue;
        GltfMaterial m;
        m.name = colours[r].name;
        m.baseColourFactor = {colours[r].colour[0], colours[r].colour[1], colours[r].colour[2], 1};
        prims[size_t(r)].material = int(s.materials.size());
        s.materials.push_back(m);
        mesh.primitives.push_back(std::move(prims[size_t(r)]));
    }
}

GltfScene buildFigure(const FigureStyle& style, bool character) {
    GltfScene s;
    s.generator = "makefigure";
    const float k = style.size;
    const bool pack = character && style.carrierSize > 0.0f;
    const float kc = style.carrierSize;
    const int ownJoints = character ? kJointCount + 1 : kJointCount;
    Rig rig;
    for (int j = 0; j < ownJoints; ++j) {
        // A character's torso is its lower spine; in a pack that name is the
        // carrier's, and hers is the one the pack's reach turns.
        std::string name = kJoints[j].name;
        if (character && j == 1) name = pack ? "pimmet_spine1" : "spine0";
        rig.add(name, kJoints[j].parent, kJoints[j].at[0] * k, kJoints[j].at[1] * k,
                kJoints[j].at[2] * k);
    }
    int seat = -1;
    int motionNode = -1;
    int gunNode = -1;
    std::array<float, 4> hipsTurn{0, 0, 0, 1};
    if (pack) {
        // The pack's root sits one spine step below its origin, so the
        // carrier's lower spine, copied onto spine0 with its place, lands
        // on the origin, where the pack is put.
        const int root = rig.add("pack", -1, 0, 0, -kJoints[1].at[2] * kc);
        const int spine0 = rig.add("spine0", root, 0, 0, kJoints[1].at[2] * kc);
        addBackChain(rig, spine0, kc);
        seat = int(rig.names.size()) - 1;
        // She sits in the pack, her hips a little under its seat, facing
        // away from the carrier to watch behind her.
        rig.parents[0] = seat;
        rig.at[0] = {0, 0, -0.15f * k};
        hipsTurn = turn(2, 3.14159265f);
    } else if (character) {
        addBackChain(rig, 1, k);
    }
    const int tank = style.jetPack && !pack ? rig.add("tank", 1, 0, -0.16f * k, 0.25f * k) : -1;
    int stilt[2] = {-1, -1}, stiltSection[2] = {-1, -1};
    if (style.stilts && character && !pack) {
        for (int side = 0; side < 2; ++side) {
            const std::string n = side == 0 ? "L_stilt_" : "R_stilt_";
            stilt[side] = rig.add(n + "1", side == 0 ? 5 : 6, 0, 0, kStiltIn * k);
            stiltSection[side] = rig.add(n + "5", stilt[side], 0, 0, -kStiltSection * k);
            rig.add(n + "6", stilt[side], 0, 0, -kStiltLength * k);
        }
    }
    const int joints = int(rig.names.size());
    for (int j = 0; j < joints; ++j) {
        GltfNode n;
        n.name = rig.names[size_t(j)];
        n.parent = rig.parents[size_t(j)];
        n.translation = rig.at[size_t(j)];
        if (j == 0) n.rotation = hipsTurn;
        s.nodes.push_back(n);
    }
    for (int j = 0; j < joints; ++j)
        if (s.nodes[size_t(j)].parent >= 0)
            s.nodes[size_t(s.nodes[size_t(j)].parent)].children.push_back(j);
    GltfNode grip;
    grip.name = "grip";
    grip.parent = 4;
    grip.translation = {-0.05f * k, 0, -0.6f * k};
    s.nodes.push_back(grip);
    s.nodes[4].children.push_back(int(s.nodes.size()) - 1);
    if (character) {
        // The anchor between the feet (the body's origin), the head's top.
        GltfNode anchor;
        anchor.name = "m_anchor";
        anchor.parent = 0;
        anchor.translation = {0, 0, -1.0f * k};
        s.nodes.push_back(anchor);
        s.nodes[0].children.push_back(int(s.nodes.size()) - 1);
        if (!pack) {
            GltfNode motion;
            motion.name = "motion";
            motion.parent = 0;
            motion.translation = {0, 0, -1.0f * k};
            s.nodes.push_back(motion);
            s.nodes[0].children.push_back(int(s.nodes.size()) - 1);
            motionNode = int(s.nodes.size()) - 1;
        }
        GltfNode head;
        head.name = "m_head";
        head.parent = 2;
        head.translation = {0, 0, 0.25f * k};
        s.nodes.push_back(head);
        s.nodes[2].children.push_back(int(s.nodes.size()) - 1);
    }
    if (character && style.henchman) {
        // The weapon's head across the right hand, the chest where effects
        // play, the mouth.
        struct MarkerAt {
            const char* name;
            int parent;
            std::array<float, 3> at;
        };
        std::vector<MarkerAt> markers = {
            {"m_gun", 4, kGunAt}, {"m_fx", 1, {0, 0.15f, 0.3f}}, {"mouth", 2, {0, 0.12f, 0.1f}}};
        // The yard's henchmen: hooks for hands and an egg carton at the hip.
        if (style.hooks)
            markers.insert(markers.end(), {{"L_hook", 3, {-kGunAt[0], kGunAt[1], kGunAt[2]}},
                                           {"R_hook", 4, kGunAt},
                                           {"m_eggcarton", 1, {0.3f, 0.15f, -0.1f}}});
        for (const auto& m : markers) {
            GltfNode n;
            n.name = m.name;
            n.parent = m.parent;
            n.translation = {m.at[0] * k, m.at[1] * k, m.at[2] * k};
            s.nodes.push_back(n);
            s.nodes[size_t(m.parent)].children.push_back(int(s.nodes.size()) - 1);
            if (m.name == std::string("m_gun")) {
                gunNode = int(s.nodes.size()) - 1;
                // The weapon head's reach as a hit zone.
                s.nodes.back().numberExtras.emplace_back("radius", double(kGunRadius * k));
            }
        }
    }
    GltfNode body;
    body.name = "figure";
    body.mesh = 0;
    body.skin = 0;
    // On stilts the hips rise: a pose reaches that much above the head.
    if (style.stilts && character && !pack)
        body.numberExtras.emplace_back("reach", double((1.9f + kStiltHips - 1.0f) * k));
    s.nodes.push_back(body);
    s.roots = {pack ? ownJoints : 0, int(s.nodes.size()) - 1};
    const int boxes = character ? kBoxCount + 1 : kBoxCount;
    const bool rounded = character && !style.boxes;

    GltfMesh mesh;
    mesh.name = "figure";
    if (rounded) {
        addCharacterMesh(s, mesh, rig, style, seat, tank, stilt, stiltSection);
    }
    const int materials = rounded ? 0 : 2;
    for (int m = 0; m < materials; ++m) {
        GltfPrimitive p;
        p.material = m;
        for (int i = 0; i < boxes; ++i)
            if (kBoxes[i].material == m) addBox(p, rig, kBoxes[i], k);
        mesh.primitives.push_back(p);
    }
    s.meshes.push_back(mesh);
    if (!rounded) {
        GltfMaterial cloth;
        cloth.name = "cloth";
        cloth.baseColourFactor = {style.cloth[0], style.cloth[1], style.cloth[2], 1};
        GltfMaterial skinColour;
        skinColour.name = "skin";
        skinColour.baseColourFactor = {style.skin[0], style.skin[1], style.skin[2], 1};
        s.materials = {cloth, skinColour};
    }

    GltfSkin skin;
    skin.name = "figure";
    skin.skeleton = 0;
    for (int j = 0; j < joints; ++j) {
        skin.joints.push_back(j);
        float w[3];
        worldOf(rig, j, w);
        skin.inverseBindMatrices.push_back(
            Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -w[0], -w[1], -w[2], 1});
    }
    s.skins.push_back(skin);

    auto wanted = [&](const char* clip) {
        if (!character) return true;
        for (const std::string& c : style.clips)
            if (c == clip) return true;
        return false;
    };
    GltfAnimation idle;
    idle.name = "idle";
    rotationChannel(idle, 1, {0, 1, 2}, {turn(1, -0.09f), turn(1, 0.09f), turn(1, -0.09f)});
    if (wanted("idle")) s.animations.push_back(idle);

    GltfAnimation walk;
    walk.name = "walk";
    const std::vector<float> t = {0, 0.25f, 0.5f, 0.75f, 1};
    const float swing[5] = {0.5f, 0, -0.5f, 0, 0.5f};
    for (int joint : {5, 6, 3, 4}) {
        float sign = (joint == 5 || joint == 4) ? 1.0f : -1.0f;
        std::vector<std::array<float, 4>> keys;
        for (float a : swing) keys.push_back(turn(0, sign * a));
        rotationChannel(walk, joint, t, keys);
    }
    if (wanted("walk")) s.animations.push_back(walk);
    // As a loaded scene has them, so the scene imports the same unwritten.
    for (GltfNode& n : s.nodes) n.matrix = composeTrs(n.translation, n.rotation, n.scale);
    if (character) {
        for (const std::string& c : style.clips)
            if (c != "idle" && c != "walk") {
                const char* shape = swordClipShape(c);
                if (shape != nullptr &&
                    (std::string(shape) == "idle" || std::string(shape) == "walk")) {
                    s.animations.push_back(std::string(shape) == "idle" ? idle : walk);
                    s.animations.back().name = c;
                    continue;
                }
                s.animations.push_back(makeClip(c, motionNode, k, gunNode));
                addStiltChannels(s.animations.back(), stilt, k);
            }
    }
    return s;
}

}  // namespace

}  // namespace gltf
