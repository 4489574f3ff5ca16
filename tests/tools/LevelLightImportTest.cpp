#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/math/Euler.h"
#include "elem/bent/math/Mat4f.h"
#include "gltf/GltfScene.h"
#include "gltf/GltfWriter.h"
#include "gltf/LevelImporter.h"
#include "reswrite/MeshWriter.h"
#include "support/GltfSceneBuilding.h"

namespace {

using bent::Vec3f;

// Two floors along the engine's y (glTF -z), "room" 0..10 and "hall"
// 10..20, without normals; the room has an ambient of 0.25; a lamp (point)
// 2 above the room's middle, a sun (directional) in the hall shining
// straight down, and a spot in the hall. Written and read back as a file.
gltf::GltfScene litRooms(const std::filesystem::path& file) {
    gltf::GltfScene s;
    s.meshes.push_back(meshOf({-5, 0, 0, 5, 0, 0, 5, 0, -10, -5, 0, -10}, {0, 1, 2, 0, 2, 3}));
    s.meshes.push_back(meshOf({-5, 0, -10, 5, 0, -10, 5, 0, -20, -5, 0, -20}, {0, 1, 2, 0, 2, 3}));
    gltf::GltfMaterial stone;
    stone.name = "stone";
    stone.baseColourFactor = {0.5f, 0.4f, 0.2f, 1.0f};
    s.materials.push_back(stone);
    s.meshes[0].primitives[0].material = 0;
    s.nodes.reserve(8);
    s.nodes[size_t(addNode(s, "cell:room", 0))].numberExtras = {{"ambient", 0.25}};
    addNode(s, "cell:hall", 1);

    gltf::GltfLight lamp;
    lamp.name = "lamp";
    lamp.colour = {1.0f, 0.5f, 0.25f};
    lamp.intensity = 4.0f;  // reaches 6: the room, and the hall within 5 of it
    gltf::GltfLight sun;
    sun.name = "sun";
    sun.kind = gltf::LightKind::Directional;
    sun.intensity = 0.5f;
    gltf::GltfLight spot;
    spot.name = "spot";
    spot.kind = gltf::LightKind::Spot;
    spot.intensity = 1.0f;
    spot.range = 2.0f;
    spot.innerConeAngle = 0.25f;
    spot.outerConeAngle = 0.5f;
    s.lights = {lamp, sun, spot};
    const int l = addNode(s, "light:lamp", -1);
    s.nodes[size_t(l)].translation = {0, 2, -5};
    s.nodes[size_t(l)].light = 0;
    // A quarter turn about x turns -z (the way it shines) down.
    const int u = addNode(s, "light:sun", -1);
    s.nodes[size_t(u)].translation = {0, 0, -15};  // on the floor: the cell holds it
    s.nodes[size_t(u)].rotation = {-0.70710678f, 0, 0, 0.70710678f};
    s.nodes[size_t(u)].light = 1;
    const int p = addNode(s, "light:spot", -1);
    s.nodes[size_t(p)].translation = {0, 1, -18};
    s.nodes[size_t(p)].light = 2;

    std::string error;
    EXPECT_TRUE(gltf::writeGltf(s, file.string(), &error)) << error;
    gltf::GltfScene read;
    EXPECT_TRUE(read.load(file.string(), &error)) << error;
    return read;
}

// Moves a node of a scene read from a file (its matrix is what counts).
void moveTo(gltf::GltfScene& s, size_t node, float x, float y, float z) {
    gltf::GltfNode& n = s.nodes[node];
    n.translation = {x, y, z};
    n.matrix = gltf::composeTrs(n.translation, n.rotation, n.scale);
}

const reswrite::NodeDesc* named(const gltf::ImportedLevel& level, const std::string& name) {
    for (const reswrite::NodeDesc& n : level.nodes.nodes)
        if (n.name == name) return &n;
    return nullptr;
}

// The engine's z axis turned by a transform node's rotation attributes.
Vec3f turnedZ(const reswrite::NodeDesc& place) {
    const bent::Euler e(place.values[4], place.values[5], place.values[6]);
    bent::Mat4f m;
    bent::eulerToMatrix4(e, bent::Euler::XYZ, &m);
    return m.transformVector(Vec3f(0, 0, 1));
}

TEST(LevelLightImport, PunctualLightsAndAmbientBecomeLightNodesNamedByTheirCells) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "lit_rooms.gltf";
    const gltf::GltfScene scene = litRooms(file);
    std::filesystem::remove(file);
    ASSERT_EQ(scene.lights.size(), 3u);
    EXPECT_EQ(scene.lights[2].kind, gltf::LightKind::Spot);
    EXPECT_FLOAT_EQ(scene.lights[2].outerConeAngle, 0.5f);

    gltf::ImportedLevel level;
    std::string error;
    ASSERT_TRUE(gltf::importLevel(scene, &level, &error)) << error;
    const struct {
        const char* name;
        uint8_t mode;
        uint16_t index;
        float colour[3], intensity;
        Vec3f at;
        Vec3f towardLight;  // zero: a light without a direction
        std::vector<uint16_t> cellsNaming;
    } cases[] = {
        {"room.ambient", 0, 0, {0.25f, 0.25f, 0.25f}, 1.0f, Vec3f(0, 0, 0), Vec3f(), {0}},
        // Candela times 10,000: the renderer's falloff over the distance squared.
        {"lamp", 2, 1, {1, 0.5f, 0.25f}, 40000.0f, Vec3f(0, 5, 2), Vec3f(), {0, 1}},
        {"sun", 1, 2, {0.5f, 0.5f, 0.5f}, 1.0f, Vec3f(0, 15, 0), Vec3f(0, 0, 1), {1}},
        // Shining along glTF -z, the engine's y; its range, 2, keeps it
        // out of the room.
        {"spot", 2, 3, {1, 1, 1}, 10000.0f, Vec3f(0, 18, 1), Vec3f(0, -1, 0), {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const reswrite::NodeDesc* light = named(level, c.name);
        const reswrite::NodeDesc* place =
            named(level, std::string(c.name) + gltf::kLightPlaceSuffix);
        ASSERT_NE(light, nullptr);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(light->type, "light");
        EXPECT_EQ(place->type, "transform");
        ASSERT_GE(light->values.size(), 10u);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(light->values[size_t(4 + k)], c.colour[k]);
        EXPECT_FLOAT_EQ(light->values[7], c.intensity);
        // Mode at 40 and index at 44 of the record, 12 and 16 of its data.
        const std::vector<uint8_t>& data = light->typeData.data.bytes;
        ASSERT_GE(data.size(), 18u);
        EXPECT_EQ(data[12], c.mode);
        EXPECT_EQ((data[16] << 8) | data[17], c.index);
        EXPECT_EQ(Vec3f(place->values[1], place->values[2], place->values[3]), c.at);
        if (c.towardLight.lengthSquared() > 0.0f) {
            EXPECT_NEAR(bent::dot(turnedZ(*place), c.towardLight), 1.0f, 1e-5f);
        }
        for (size_t cell = 0; cell < level.desc.cells.size(); ++cell) {
            const std::vector<uint16_t>& l = level.desc.cells[cell].lights;
            const bool names = std::find(l.begin(), l.end(), c.index) != l.end();
            const bool should = std::find(c.cellsNaming.begin(), c.cellsNaming.end(),
                                          uint16_t(cell)) != c.cellsNaming.end();
            EXPECT_EQ(names, should) << "cell " << cell;
        }
    }
    const reswrite::NodeDesc* spot = named(level, "spot");
    ASSERT_EQ(spot->customNumeric.size(), 2u);
    EXPECT_EQ(spot->customNumeric[0], "tandrelSpotLightConeAngle");
    EXPECT_FLOAT_EQ(spot->values[10], 0.5f);
    EXPECT_FLOAT_EQ(spot->values[11], 0.25f);
}

// The arrays of a level mesh's render mesh (float positions): the header
// after its primitive record holds self-relative offsets to them.
struct MeshArrays {
    explicit MeshArrays(const std::vector<uint8_t>& b) : bytes(b) {
        const size_t rec = reswrite::kRenderMeshPrimitive;
        header = rel(rec + 20);
        count = (rel(header + 4) - rel(header)) / 12;
    }
    size_t rel(size_t field) const { return field + size_t(bent::loadBES32(bytes.data() + field)); }
    Vec3f normal(size_t v) const {
        const uint8_t* n = bytes.data() + rel(header + 4) + 3 * v;
        return Vec3f(int8_t(n[0]), int8_t(n[1]), int8_t(n[2])) * (1.0f / 64.0f);
    }
    const uint8_t* colour(size_t v) const { return bytes.data() + rel(header + 8) + 4 * v; }
    const std::vector<uint8_t>& bytes;
    size_t header = 0, count = 0;
};

TEST(LevelLightImport, FacesWithoutNormalsGetVerticesOfTheirOwnFacingTheirWay) {
    // A floor and a wall along its far edge, sharing two corners, without
    // normals; then the same in a lit level.
    for (bool lit : {false, true}) {
        SCOPED_TRACE(lit);
        gltf::GltfScene s;
        // Inside one square of the light grid, so that a lit level does
        // not cut it.
        s.meshes.push_back(
            meshOf({0.25f, 0, -0.25f, 1.25f, 0, -0.25f, 1.25f, 0, -1.25f, 1.25f, 1, -1.25f},
                   {0, 1, 2, 2, 1, 3}));
        gltf::GltfMaterial m;
        m.baseColourFactor = {0.5f, 0.4f, 0.2f, 0.75f};
        s.materials.push_back(m);
        s.meshes[0].primitives[0].material = 0;
        addNode(s, "cell:room", 0);
        if (lit) s.nodes[0].numberExtras = {{"ambient", 0.5}};
        gltf::ImportedLevel level;
        std::string error;
        ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
        ASSERT_EQ(level.desc.meshes.size(), 1u);
        const MeshArrays mesh(level.desc.meshes[0].lods[0].mesh.bytes);
        ASSERT_EQ(mesh.count, 6u);
        for (size_t v = 0; v < 6; ++v) {
            SCOPED_TRACE(v);
            // The floor faces up, the wall (at x 1.25) back into the room.
            EXPECT_EQ(mesh.normal(v), v < 3 ? Vec3f(0, 0, 1) : Vec3f(-1, 0, 0));
            // Unlit, the vertices carry half the colour; lit, the
            // material does and they carry only its opacity.
            const uint8_t* c = mesh.colour(v);
            EXPECT_EQ(c[0], lit ? 0 : 64);
            EXPECT_EQ(c[2], lit ? 0 : 26);
            EXPECT_EQ(c[3], 191);
        }
        EXPECT_EQ(level.desc.cells[0].lights.size(), lit ? 1u : 0u);
    }
}

// A render mesh's triangles as its vertices' places, normals and first
// texture coordinates, from its display list (five indices a vertex).
struct MeshCorner {
    Vec3f at, normal;
    float u, v;
};
std::vector<MeshCorner> meshCorners(const std::vector<uint8_t>& bytes) {
    const MeshArrays arrays(bytes);
    const size_t rec = reswrite::kRenderMeshPrimitive;
    const uint32_t count = bent::loadBE32(bytes.data() + rec + 12);
    // A no-op, then the command and its count, so the vertices are aligned.
    const uint8_t* list = bytes.data() + arrays.rel(rec + 8) + 4;
    const uint8_t* pos = bytes.data() + arrays.rel(arrays.header);
    const uint8_t* uv = bytes.data() + arrays.rel(arrays.header + 12);
    std::vector<MeshCorner> out;
    for (uint32_t k = 0; k < count; ++k) {
        const size_t i = bent::loadBE16(list + 10 * k);
        out.push_back({Vec3f(bent::loadBEF32(pos + 12 * i), bent::loadBEF32(pos + 12 * i + 4),
                             bent::loadBEF32(pos + 12 * i + 8)),
                       arrays.normal(i), bent::loadBEF32(uv + 8 * i),
                       bent::loadBEF32(uv + 8 * i + 4)});
    }
    return out;
}

// Lit per vertex, a big floor would take its light at its far corners
// only: a lit level's faces are cut along a 1.5-unit grid, each piece with
// the face's normal and texture coordinates at its place, edges shared
// whole (no corner of one piece inside another's edge); collision keeps
// the two whole triangles. Unlit, the quad stays two triangles.
TEST(LevelLightImport, LitFacesAreCutAlongTheLightGridKeepingTheirNormalsAndTextureCoordinates) {
    for (bool lit : {false, true}) {
        SCOPED_TRACE(lit);
        gltf::GltfScene s;
        // 0..3 x 0..-3 (glTF), texture coordinates 0..1 across it.
        s.meshes.push_back(meshOf({0, 0, 0, 3, 0, 0, 3, 0, -3, 0, 0, -3}, {0, 1, 2, 0, 2, 3}));
        gltf::GltfPrimitive& p = s.meshes[0].primitives[0];
        p.normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
        p.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
        addNode(s, "cell:room", 0);
        if (lit) s.nodes[0].numberExtras = {{"ambient", 0.5}};
        gltf::ImportedLevel level;
        std::string error;
        ASSERT_TRUE(gltf::importLevel(s, &level, &error)) << error;
        ASSERT_EQ(level.desc.meshes.size(), 1u);
        EXPECT_EQ(level.collisionTriangles.size(), 6u);
        const std::vector<MeshCorner> corners =
            meshCorners(level.desc.meshes[0].lods[0].mesh.bytes);
        ASSERT_EQ(corners.size() % 3, 0u);
        // Unlit two triangles; lit the four squares of the grid, two
        // triangles each, and the diagonal's pieces where it crosses them.
        if (lit) {
            EXPECT_GE(corners.size(), 24u);
        } else {
            EXPECT_EQ(corners.size(), 6u);
        }
        float area = 0.0f;
        for (size_t t = 0; t < corners.size(); t += 3) {
            const Vec3f& a = corners[t].at;
            const Vec3f n = bent::cross(corners[t + 1].at - a, corners[t + 2].at - a);
            // Wound as the face: counter-clockwise seen from above.
            EXPECT_GT(n.z, 0.0f);
            area += 0.5f * n.length();
            // Lit, each triangle lies in one square of the grid.
            const Vec3f middle = (a + corners[t + 1].at + corners[t + 2].at) * (1.0f / 3.0f);
            const float squareX = 1.5f * std::floor(middle.x / 1.5f);
            const float squareY = 1.5f * std::floor(middle.y / 1.5f);
            for (size_t c = t; c < t + 3; ++c) {
                const MeshCorner& k = corners[c];
                if (lit) {
                    EXPECT_GE(k.at.x, squareX - 1e-4f);
                    EXPECT_LE(k.at.x, squareX + 1.5f + 1e-4f);
                    EXPECT_GE(k.at.y, squareY - 1e-4f);
                    EXPECT_LE(k.at.y, squareY + 1.5f + 1e-4f);
                }
                EXPECT_EQ(k.normal, Vec3f(0, 0, 1));
                // glTF (x, -z) is the engine's (x, y): u = x / 3, v = y / 3.
                EXPECT_NEAR(k.u, k.at.x / 3.0f, 1e-5f);
                EXPECT_NEAR(k.v, k.at.y / 3.0f, 1e-5f);
            }
        }
        EXPECT_NEAR(area, 9.0f, 1e-4f);
        // No corner lies inside another triangle's edge.
        for (size_t t = 0; t < corners.size(); t += 3)
            for (int e = 0; e < 3; ++e) {
                const Vec3f a = corners[t + size_t(e)].at, b = corners[t + size_t(e + 1) % 3].at;
                for (const MeshCorner& c : corners) {
                    const Vec3f ab = b - a, ap = c.at - a;
                    const float along = bent::dot(ap, ab) / ab.lengthSquared();
                    if (along <= 1e-4f || along >= 1.0f - 1e-4f) continue;
                    EXPECT_GT((ap - ab * along).length(), 1e-4f)
                        << "a corner inside an edge of triangle " << t / 3;
                }
            }
    }
}

TEST(LevelLightImport, LightsThatBreakTheRulesAreRefused) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "lit_rooms_bad.gltf";
    const struct {
        const char* what;
        void (*change)(gltf::GltfScene&);
        const char* error;
    } cases[] = {
        {"sun outside every cell", [](gltf::GltfScene& s) { moveTo(s, 3, 50, 0, -15); },
         "light:sun: a directional light shines into the cells that hold it; this one lies in "
         "none"},
        {"lamp too far", [](gltf::GltfScene& s) { moveTo(s, 2, 50, 2, -5); },
         "light:lamp: its light reaches no cell"},
        {"ambient above 1",
         [](gltf::GltfScene& s) {
             s.nodes[0].numberExtras = {{"ambient", 2.0}};
         },
         "cell:room: ambient is a grey level 0 to 1"},
        {"a dark cell",
         [](gltf::GltfScene& s) {
             s.nodes[0].numberExtras.clear();
             moveTo(s, 2, 0, 2, -15);
             s.lights[0].intensity = 1.0f;
         },
         "cell:room: in a level with lights every cell needs one (a light that reaches it or "
         "its \"ambient\"), else it is drawn black"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gltf::GltfScene s = litRooms(file);
        c.change(s);
        EXPECT_EQ(importError(s), c.error);
    }
    std::filesystem::remove(file);
}

}  // namespace
