/*
 * Animates a water surface by rewriting the vertex arrays of a loaded mesh in place. Construction
 * copies the arrays, groups equal vertices into points and reads the waves; after that updateTask
 * runs each frame and either calls animate or just advances the wave clocks. Each frame is
 * computed from the kept copy and not from the last frame's output, so errors do not build up. The
 * destructor writes the copy back. A null positions pointer marks a platform without a usable
 * mesh.
 */
#include "main/content/WaterMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Allocator.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/render/RenderMeshInstance.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/GameCubeDisplayList.h"
#include "elem/resdata/GroundType.h"
#include "elem/resdata/RenderMeshData.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr int kTableSize = 16;

bent::DebugOption dbg_enableWater("enable water", 1, 0, 2);
mud::GameStateVar s_maxDistSq("* water mesh/maxDistSq from player", WaterMesh::kDefaultMaxDistSq);

struct SineEntry {
    float sine, cosine, dSine, dCosine;
};
SineEntry s_table[kTableSize];
bool s_tableBuilt = false;

// Sixteen steps of pi/8 cover one full turn. The differences need a second pass because entry 0
// takes its predecessor from entry 15, which must be filled first.
void buildTable() {
    if (s_tableBuilt) return;
    for (int i = 0; i < kTableSize; ++i) {
        const double a = i * 3.14159265358979323846 / 8.0;
        s_table[i].sine = static_cast<float>(std::sin(a));
        s_table[i].cosine = static_cast<float>(std::cos(a));
    }
    for (int i = 0; i < kTableSize; ++i) {
        const SineEntry& before = s_table[(i + kTableSize - 1) % kTableSize];
        s_table[i].dSine = s_table[i].sine - before.sine;
        s_table[i].dCosine = s_table[i].cosine - before.cosine;
    }
    s_tableBuilt = true;
}

// Interpolated between neighbouring table entries; a in [0, 2 pi).
inline void tableSinCos(float a, float* s, float* c) {
    // For a = 0.3 the scaled angle is 0.764, so k = 0 and f = 0.764, giving a sine of about 0.292
    // against the true 0.296. The clamp to 15 covers an angle just under 2 pi whose product rounds
    // up to 16; f is then about 1 and the result blends into entry 0.
    int k = static_cast<int>(std::floor(a * (kTableSize / kTwoPi)));
    if (k < 0) k = 0;
    if (k > kTableSize - 1) k = kTableSize - 1;
    const float f = (a - static_cast<float>(k) * (kTwoPi / kTableSize)) * (kTableSize / kTwoPi);
    const SineEntry& e0 = s_table[k];
    const SineEntry& e1 = s_table[(k + 1) % kTableSize];
    *s = e0.sine + f * (e1.sine - e0.sine);
    *c = e0.cosine + f * (e1.cosine - e0.cosine);
}

// Estimates 1/sqrt(x) from the float's bit pattern, then refines it with one Newton step, which
// leaves a relative error below 0.2 percent. That is finer than the 1/64 steps the normals are
// stored in. The argument must be above 0.
inline float fastInvSqrt(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5F3759DFu - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.5f * x * y * y);
}

// Packs a component with 6 fraction bits, so 1.0 becomes 64 and the range is -2 to 127/64. The
// first test is negated so that NaN also ends up at -128 and never reaches the cast. A byte read
// as n / 64 comes back as the same n.
inline int8_t normalByte(float v) {
    float s = std::round(v * 64.0f);
    if (!(s >= -128.0f)) s = -128.0f;
    if (s > 127.0f) s = 127.0f;
    return static_cast<int8_t>(s);
}

const char* nodeName(const mud::Node* node) {
    const char* n = node != nullptr ? node->name() : nullptr;
    return n != nullptr ? n : "";
}

}  // namespace

// The wavelength must be above 0, which readWaves checks before it builds a wave. Frequency is in
// cycles per second: speed 2 and wavelength 4 give 0.5, a period of 2 seconds. A zero direction is
// left at zero instead of being divided by its length.
Wave::Wave(const bent::Vec3f& dir, float s, float wavelength, float h)
    : direction(dir),
      speed(s),
      inverseWavelength(1.0f / wavelength),
      frequency(s / wavelength),
      height(h) {
    const float l = direction.length();
    if (l > 0.0f) direction = direction * (1.0f / l);
}

void Wave::incrementTime(float seconds) {
    if (!(frequency != 0.0f) || !std::isfinite(seconds)) {
        time = 0.0f;
        return;
    }
    const float period = 1.0f / std::fabs(frequency);
    time += seconds;
    // Dropping a whole period changes the phase by a full turn, so the surface does not jump: with
    // a period of 2, 1.9 + 0.3 becomes 0.2. One subtraction is enough for short steps; fmod
    // handles a step longer than the period.
    if (time > period) time -= period;
    if (time > period || time < 0.0f) time = std::fmod(std::fabs(time), period);
}

mud::Platform* WaterMesh::newWaterMesh(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<WaterMesh>(*init.allocator, init);
}

WaterMesh::WaterMesh(const mud::PlatformInit& init) : TandrelPlatform(init) {
    buildTable();
    mud::Node* node = owner();
    if (!findSurface(init))
        OSReport("water \"%s\": no mesh to move; the surface stays still\n", nodeName(node));
    if (node != nullptr) activeAttr = node->lookupCustomNumericAttr("tandrelWaterActive");
    readWaves();
    // A scheduler already set is kept; otherwise the game's is used. With neither, updateTask is
    // not scheduled here and the surface stays as loaded.
    if (getScheduler() == nullptr && mud::g_sim != nullptr) setScheduler(mud::g_sim->gameScheduler);
    if (getScheduler() != nullptr) scheduleNextFrame();
}

WaterMesh::~WaterMesh() {
    // The arrays belong to the loaded mesh and outlive this object's use of them, so they get
    // their original contents back. A null pointer means findSurface failed and nothing was
    // written.
    if (positions == nullptr) return;
    for (size_t i = 0; i < rest.size(); ++i) {
        uint8_t* p = positions + 12 * i;
        bent::storeBEF32(p, rest[i].position.x);
        bent::storeBEF32(p + 4, rest[i].position.y);
        bent::storeBEF32(p + 8, rest[i].position.z);
        int8_t* n = normals + 3 * i;
        n[0] = normalByte(rest[i].normal.x);
        n[1] = normalByte(rest[i].normal.y);
        n[2] = normalByte(rest[i].normal.z);
    }
}

// All the checks come before the first member is set, so a failure leaves positions null and the
// vectors empty. The other methods rely on that.
bool WaterMesh::findSurface(const mud::PlatformInit& init) {
    if (init.meshCount <= 0 || init.meshes == nullptr) return false;
    const twig::RenderMeshResource* mesh = init.meshes->getLodMesh(0);
    if (mesh == nullptr || !mesh->hasGeometry()) return false;
    const twig::MeshPrimitive* prim = mesh->getPrimitive();
    const auto* header = static_cast<const twig::GameCubeDisplayList*>(prim->getVertices());
    if (header == nullptr || header->getPositionFormat() != 0) return false;
    auto* pos = static_cast<const uint8_t*>(header->getArray(twig::GameCubeDisplayList::POSITIONS));
    auto* nrm = static_cast<const uint8_t*>(header->getArray(twig::GameCubeDisplayList::NORMALS));
    const void* list = prim->getDisplayList();
    if (pos == nullptr || nrm == nullptr || list == nullptr) return false;
    // The arrays hold as many entries as the list names (checked at load).
    const unsigned count = twig::GameCubeDisplayList::listVertexCount(list);
    const uint8_t* tuples = twig::GameCubeDisplayList::listTuples(list);
    unsigned entries = 0;
    // Each tuple starts with a 16-bit position index and a 16-bit normal index. They must be
    // equal, because one entry of rest holds both. The highest index sets the array size: indices
    // 0, 1, 2, 2, 1, 3 give 4 entries.
    for (unsigned i = 0; i < count; ++i) {
        const unsigned p = bent::loadBE16(tuples + twig::GameCubeDisplayList::kTupleBytes * i);
        const unsigned n = bent::loadBE16(tuples + twig::GameCubeDisplayList::kTupleBytes * i + 2);
        if (p != n) return false;
        if (p + 1 > entries) entries = p + 1;
    }
    if (entries == 0) return false;
    // The level's loaded data are the game's to write.
    positions = const_cast<uint8_t*>(pos);
    normals = reinterpret_cast<int8_t*>(const_cast<uint8_t*>(nrm));
    localOffset =
        bent::Vec3f(prim->getLocalOffset(0), prim->getLocalOffset(1), prim->getLocalOffset(2));
    rest.resize(entries);
    quantised.resize(entries);
    const auto quantise = [](float c) { return std::trunc(c * 16384.0f) / 16384.0f; };
    for (unsigned i = 0; i < entries; ++i) {
        const uint8_t* p = positions + 12 * i;
        rest[i].position =
            bent::Vec3f(bent::loadBEF32(p), bent::loadBEF32(p + 4), bent::loadBEF32(p + 8));
        const int8_t* n = normals + 3 * i;
        rest[i].normal = bent::Vec3f(n[0] / 64.0f, n[1] / 64.0f, n[2] / 64.0f);
        const bent::Vec3f& r = rest[i].position;
        quantised[i] = bent::Vec3f(quantise(r.x), quantise(r.y), quantise(r.z));
    }
    findPoints();
    return true;
}

// Sorts vertex indices by position and normal so that equal vertices become neighbours, then
// starts a new point wherever the key changes. Two vertices at one place with different normals
// stay separate points, which keeps hard edges. Afterwards pointOf maps each array entry to its
// point.
void WaterMesh::findPoints() {
    const size_t count = rest.size();
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) order[i] = static_cast<uint32_t>(i);
    const auto key = [this](uint32_t i) {
        const bent::Vec3f& p = quantised[i];
        const bent::Vec3f& n = rest[i].normal;
        return std::make_tuple(p.x, p.y, p.z, n.x, n.y, n.z);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&key](uint32_t a, uint32_t b) { return key(a) < key(b); });
    points.clear();
    pointOf.assign(count, 0);
    for (size_t k = 0; k < count; ++k) {
        const uint32_t i = order[k];
        if (k == 0 || key(order[k - 1]) != key(i)) {
            Point pt{};
            pt.position = quantised[i];
            pt.normal = rest[i].normal;
            points.push_back(pt);
        }
        pointOf[i] = static_cast<uint32_t>(points.size() - 1);
    }
}

void WaterMesh::readWaves() {
    mud::Node* node = owner();
    mud::ConfigTable all("waterMesh");
    for (int n = 1; n <= kMaxWaves && static_cast<int>(waves.size()) < kMaxWaves; ++n) {
        char key[24];
        std::snprintf(key, sizeof key, "tandrelWaveName%d", n);
        const char* name = node != nullptr ? node->getCustomStringAttr(key) : nullptr;
        if (name == nullptr) {
            // Names must be numbered without gaps: a missing first name falls back to "default",
            // and a missing later one ends the list.
            if (n > 1) break;
            name = "default";
        }
        mud::ConfigTable table(all, name);
        float v[6];
        const char* keys[6] = {"x", "y", "z", "speed", "wavelength", "height"};
        const float defs[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
        bool finite = true;
        for (int i = 0; i < 6; ++i) {
            // Present but unreadable (not finite): the wave is refused.
            const bool present = table.getString(keys[i], nullptr) != nullptr;
            // NAN as the fallback separates the cases: a key that is absent takes its default,
            // while one that is present but comes back as NaN refuses the wave.
            v[i] = table.getFloat(keys[i], NAN);
            if (std::isnan(v[i])) {
                finite = finite && !present;
                v[i] = defs[i];
            }
        }
        if (!finite || !(v[4] > 0.0f)) {
            OSReport(
                "water \"%s\": wave \"%s\" is refused (numbers not finite, or a wavelength "
                "not above 0)\n",
                nodeName(node), name);
            continue;
        }
        // This test follows the refusal, so a refused wave is skipped and the next name is still
        // read, whereas an accepted one without a direction ends the list. Leaving out x, y and z
        // has the same effect, as they default to 0.
        if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f) break;
        waves.emplace_back(bent::Vec3f(v[0], v[1], v[2]), v[3], v[4], v[5]);
    }
    if (waves.empty()) OSReport("water \"%s\": no wave; the surface stays flat\n", nodeName(node));
}

// The ground passed in is ignored: water keeps its own flags whatever the caller asks for.
void WaterMesh::setGroundType(const twig::GroundType&) {
    groundType.reset();
    groundType.flags = 0x8100;
}

bool WaterMesh::wantsAnimation() const {
    mud::Node* node = owner();
    const bool active = activeAttr < 0 || (node != nullptr && node->attributes[activeAttr] > 0.0f);
    const mud::RenderMeshInstance* first = meshCount > 0 ? meshInstances : nullptr;
    const bool visible = first != nullptr && first->renderer != nullptr &&
                         first->frameStamp == first->renderer->frame;
    mud::CameraStack* stack = mud::g_sim != nullptr ? mud::g_sim->cameraStack : nullptr;
    const mud::Camera* cam = stack != nullptr ? stack->getActiveCamera() : nullptr;
    if (!active || !visible || cam == nullptr) return false;
    const bent::BoundingBox& bounds = getBooBounds();
    const bent::Vec3f eye = cam->getPos();
    // Clamping the eye to the bounds gives the nearest point of the box, so a camera inside it is
    // at distance 0. With the box spanning 0 to 4 in x and the eye level with it at x = 10, the
    // squared distance is 36, within the default 400 (20 units).
    const bent::Vec3f near(std::fmin(std::fmax(eye.x, bounds.min.x), bounds.max.x),
                           std::fmin(std::fmax(eye.y, bounds.min.y), bounds.max.y),
                           std::fmin(std::fmax(eye.z, bounds.min.z), bounds.max.z));
    const bent::Vec3f d = eye - near;
    const float limit = mud::checkedFloat(s_maxDistSq.get(), kDefaultMaxDistSq, 0.0f, FLT_MAX);
    return d.x * d.x + d.y * d.y + d.z * d.z <= limit;
}

void WaterMesh::animate(float seconds) {
    if (positions == nullptr) return;
    for (Point& pt : points) {
        bent::Vec3f p = pt.position;
        bent::Vec3f n = pt.normal;
        // Taken before the wave loop, so each wave's phase comes from the resting position and not
        // from a height already raised by another wave. The offset affects the phase alone; the
        // stored position stays in the mesh's space.
        const bent::Vec3f at = p + localOffset;
        for (const Wave& w : waves) {
            // The bracket counts turns. With wavelength 4, speed 2, a point 1 unit along the
            // direction and time 0.5, it is 0.25 + 0.25 = half a turn, so the angle is pi.
            float a = ((at.x * w.direction.x + at.y * w.direction.y + at.z * w.direction.z) *
                           w.inverseWavelength +
                       w.time * w.frequency) *
                      kTwoPi;
            a = std::fmod(a, kTwoPi);
            if (a < 0.0f) a += kTwoPi;
            // Adding 2 pi to a tiny negative angle can round to 2 pi itself, outside the table's
            // range. This test catches that as well as NaN.
            if (!(a >= 0.0f && a < kTwoPi)) a = 0.0f;
            float s, c;
            tableSinCos(a, &s, &c);
            p.z += w.height * s;
            // The normal leans along the wave's direction by the cosine alone, so the wave's
            // height does not enter into it.
            n = n + w.direction * c;
        }
        const float len2 = n.x * n.x + n.y * n.y + n.z * n.z;
        // Waves can cancel the normal out completely; a zero vector is then left as it is, since
        // the inverse root needs a positive argument.
        if (len2 > 0.0f) n = n * fastInvSqrt(len2);
        bent::storeBEF32(pt.bytes, p.x);
        bent::storeBEF32(pt.bytes + 4, p.y);
        bent::storeBEF32(pt.bytes + 8, p.z);
        pt.bytes[12] = static_cast<uint8_t>(normalByte(n.x));
        pt.bytes[13] = static_cast<uint8_t>(normalByte(n.y));
        pt.bytes[14] = static_cast<uint8_t>(normalByte(n.z));
    }
    const size_t count = pointOf.size();
    // The results are already packed, so shared vertices cost two copies each and get identical
    // bytes, which keeps neighbouring triangles joined.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* from = points[pointOf[i]].bytes;
        std::memcpy(positions + 12 * i, from, 12);
        std::memcpy(normals + 3 * i, from + 12, 3);
    }
    // Clocks advance after the surface is written, so the first frame shows time 0.
    for (Wave& w : waves) w.incrementTime(seconds);
}

WaterMesh::Vertex WaterMesh::vertexAt(int i) const {
    Vertex v{};
    if (positions == nullptr || i < 0 || i >= vertexCount()) return v;
    const uint8_t* p = positions + 12 * i;
    v.position = bent::Vec3f(bent::loadBEF32(p), bent::loadBEF32(p + 4), bent::loadBEF32(p + 8));
    const int8_t* n = normals + 3 * i;
    v.normal = bent::Vec3f(n[0] / 64.0f, n[1] / 64.0f, n[2] / 64.0f);
    return v;
}

void WaterMesh::updateTask() {
    bent::Scheduler* s = getScheduler();
    // Rescheduling comes before the early returns; otherwise one frame without animation would
    // stop the task for good.
    if (s != nullptr) scheduleNextFrame();
    const float dt = s != nullptr ? s->secondsPerTick : 0.0f;
    if (positions == nullptr) return;
    if (wantsAnimation()) {
        // With the option at 0 a surface that would animate holds still and its clocks stop too,
        // so it resumes from the same phase.
        if (dbg_enableWater.get() == 0) return;
        animate(dt);
        return;
    }
    for (Wave& w : waves) w.incrementTime(dt);
}

}  // namespace game
