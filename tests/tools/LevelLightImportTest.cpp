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
        s.meshes.push_back(meshOf({-5, 0, 0, 5, 0, 0, 5, 0, -10, 5, 3, -10}, {0, 1, 2, 2, 1, 3}));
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
            // The floor faces up, the wall (at x 5) back into the room.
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
