/*
 * Checks a render mesh instance from its record to its pixels: the choice of mesh by distance, the
 * pass lists, the shared shader entries, the cells and the drawing. The fixture builds a small
 * level and its graph, and writes records whose meshes point at its materials. A test gives a
 * record to init, then calls setup, which runs setupRender; only after that do the current mesh,
 * the shader handle and the pass mask tell anything about a distance. The shader manager, the
 * frame number and the draw flags are global, so tests compare with an earlier count or set the
 * value first.
 */
#include "elem/mud/render/RenderMeshInstance.h"

#include <gtest/gtest.h>

#include <memory>

#include "elem/mud/render/Cell.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/render/ShaderResourceMap.h"
#include "elem/mud/render/Shadow.h"
#include "elem/resdata/LevelResource.h"
#include "elem/resdata/RenderMeshData.h"
#include "mud/render/ShaderTestSupport.h"
#include "mud/render/TestLevel.h"
#include "reswrite/MeshWriter.h"

using mud::RenderMeshInstance;
using mud::UniqueShaderManager;
using reswrite::GameShaderDesc;
using shadertest::Material;

namespace {

GameShaderDesc desc(int kind, float glow = 0.0f) {
    GameShaderDesc d;
    d.kind = kind;
    d.glow = glow;
    d.flags = 0x20;
    return d;
}

// Meshes and their instance records in one block; each mesh's material
// is linked once the block is in place.
class Meshes : public testing::Test {
protected:
    Meshes()
        : level(makeRowLevel()),
          plain(desc(0)),
          other(desc(0)),
          glowing(desc(0, 1.0f)),
          glowOnly(desc(26)),
          water(desc(19)) {
        graph.initializeGraph(twig::LevelResource::at(level.data()), 64);
        renderer.cellPortalGraph = &graph;
        mud::g_currentFrame = 500;
    }
    // The renderer only borrows the graph, which is a member of this fixture, so the pointer is
    // taken back before either is destroyed.
    ~Meshes() override { renderer.cellPortalGraph = nullptr; }

    // A record over one mesh of this material per switch distance.
    const twig::RenderMeshData* record(const twig::GameShaderResource* material,
                                       std::vector<float> distances,
                                       std::vector<uint16_t> cells = {0}, uint32_t flags = 0,
                                       bool geometry = true) {
        // Each distance gets its own copy of the mesh: {10, 20} writes two meshes and a record
        // whose two levels name their offsets with 10 and 20. An empty list gives a record with no
        // mesh.
        reswrite::Blob b;
        reswrite::DisplayListMeshDesc d;
        reswrite::Blob mesh = reswrite::makeRenderMesh(
            rancidtest::quad(100, 100, 200, 200, -1, 255, 255, 255), rancidtest::quadIndices(), d);
        std::vector<size_t> at;
        for (size_t i = 0; i < distances.size(); ++i) {
            at.push_back(reswrite::putRenderMesh(b, mesh));
            // The word at 16 is the mesh's vertex count. Zero leaves a mesh that the record still
            // names but that has nothing to draw.
            if (!geometry) b.set32(at.back() + 16, 0);
        }
        reswrite::RenderMeshRecordDesc r;
        r.flags = flags;
        r.boxMax[0] = r.boxMax[1] = r.boxMax[2] = 1.0f;
        r.cells = cells;
        for (size_t i = 0; i < distances.size(); ++i) r.lods.push_back({at[i], distances[i]});
        size_t rec = reswrite::putRenderMeshRecord(b, r);
        // Held by pointer, so a growing vector does not move the block objects, and records handed
        // out earlier stay valid until the fixture goes.
        blocks.emplace_back(new rancidtest::ArenaBytes(b.bytes));
        uint8_t* base = blocks.back()->data();
        for (size_t m : at) bent::storeSelfRel(base + m, material);
        return twig::RenderMeshData::at(base + rec);
    }
    void setup(RenderMeshInstance& r, float distance) {
        // The handle here is the one from before this set-up. Tests read the new one from the
        // instance afterwards.
        mud::RenderableInfo info = {&r, r.getShaderHandle(), distance, distance};
        r.setupRender(info);
    }
    int refs(const RenderMeshInstance& r) const {
        return r.sharedMaterial != nullptr ? r.sharedMaterial->refCount : 0;
    }

    // Declared before the graph and so destroyed after it, since the graph is initialized from
    // these bytes. In the same way the blocks, declared last, go before the materials their meshes
    // point at.
    AlignedBytes level;
    mud::CellPortalGraph graph;
    mud::Renderer renderer;
    Material plain, other, glowing, glowOnly, water;
    std::vector<std::unique_ptr<rancidtest::ArenaBytes>> blocks;
};

TEST_F(Meshes, SharedShadersAndTheirCounts) {
    UniqueShaderManager& mgr = UniqueShaderManager::instance();
    // The manager is shared by the whole process, so the test counts from whatever it holds now.
    const int before = mgr.size();
    auto a = std::make_unique<RenderMeshInstance>();
    auto b = std::make_unique<RenderMeshInstance>();
    RenderMeshInstance c;
    a->init(*record(plain.resource(), {50}), &renderer, true);
    b->init(*record(plain.resource(), {50}), &renderer, true);
    c.init(*record(other.resource(), {50}), &renderer, true);
    for (RenderMeshInstance* r : {a.get(), b.get(), &c}) setup(*r, 5);
    EXPECT_EQ(a->sharedMaterial, b->sharedMaterial);
    EXPECT_EQ(refs(*a), 2);
    EXPECT_EQ(a->getShaderHandle(), b->getShaderHandle());
    EXPECT_NE(a->getShaderHandle(), c.getShaderHandle());
    EXPECT_GT(a->getShaderHandle(), 0);
    // Three instances but two materials: a and b share one entry, c has its own.
    EXPECT_EQ(mgr.size(), before + 2);

    // A shadow falling on one moves it to an entry of its own at its next
    // listing.
    mud::Shadow s;
    ASSERT_TRUE(a->addShadow(&s));
    // Adding the shadow only marks the instance dirty; it is the next setup that changes its
    // entry.
    EXPECT_NE(a->renderPassMask & mud::RENDER_PASS_DIRTY, 0u);
    setup(*a, 5);
    EXPECT_NE(a->sharedMaterial, b->sharedMaterial);
    EXPECT_EQ(refs(*a), 1);
    EXPECT_EQ(refs(*b), 1);
    EXPECT_EQ(a->sharedMaterial->gameShader->shadowCount, 1);
    EXPECT_EQ(mgr.size(), before + 3);
    // The last reference takes its entry and game shader with it.
    a->removeShadow(&s);
    a.reset();
    EXPECT_EQ(mgr.size(), before + 2);
    b.reset();
    // Only c's entry is left of those made here.
    EXPECT_EQ(mgr.size(), before + 1);
}

TEST_F(Meshes, LevelOfDetailByDistance) {
    RenderMeshInstance r;
    r.init(*record(plain.resource(), {10, 20}), &renderer, false);
    EXPECT_EQ(r.getMaxDistance(), 20.0f);
    EXPECT_EQ(r.getShaderHandle(), -2);
    const struct {
        float distance;
        int lod;  // -1: not listed
    } cases[] = {{0, 0}, {10, 0}, {10.5f, 1}, {35, 1}, {35.5f, -1}};
    // A switch distance still belongs to its own mesh: 10 gives mesh 0, 10.5 gives mesh 1. The
    // last distance is no cut-off, as mesh 1 stays listed at 35, past its 20, and is dropped at
    // 35.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        setup(r, c.distance);
        if (c.lod < 0) {
            EXPECT_EQ(r.currentMesh, nullptr);
            EXPECT_EQ(r.getShaderHandle(), -2);
            // The mask 0x1FD leaves bit 0x2 out, so this says nothing about that bit.
            EXPECT_EQ(r.renderPassMask & 0x1FDu, 0u);
        } else {
            EXPECT_EQ(r.currentMesh, r.lods[c.lod].mesh);
            // 0xB without 0x2 is 0x9. The mask 0xF does include bit 0x2, so that bit must be
            // clear.
            EXPECT_EQ(r.renderPassMask & 0xFu, 0xBu & ~0x2u);
        }
    }
    // Distance 0 alone would pick mesh 0, so it is the zero alpha that leaves the instance without
    // a mesh.
    r.setAlpha(0.0f);
    setup(r, 0);
    EXPECT_EQ(r.currentMesh, nullptr);
}

TEST_F(Meshes, NothingToListOrDraw) {
    // Two ways to have nothing: a record without meshes, and a record whose mesh has no vertices.
    // Both must end without a current mesh, even at distance 0.
    RenderMeshInstance none, empty;
    none.init(*record(plain.resource(), {}), &renderer, false);
    EXPECT_EQ(none.getMaxDistance(), 0.0f);
    setup(none, 0);
    EXPECT_EQ(none.currentMesh, nullptr);
    empty.init(*record(plain.resource(), {10}, {0}, 0, false), &renderer, false);
    setup(empty, 0);
    EXPECT_EQ(empty.currentMesh, nullptr);
}

TEST_F(Meshes, ListsByMaterial) {
    const struct {
        Material* m;
        float lodAlpha;
        uint32_t lists;
    } cases[] = {
        {&plain, 1.0f, 0xB},    {&plain, 0.5f, 0x104 | 0x2}, {&glowing, 1.0f, 0x13},
        {&glowing, 0.5f, 0x26}, {&glowOnly, 1.0f, 0x12},     {&glowOnly, 0.5f, 0x22},
    };
    // Bit 0x2 is taken out of the table's values before comparing. Half alpha thus moves the plain
    // material from 0x9 to 0x104, the glowing one from 0x11 to 0x24 and the glow-only one from
    // 0x10 to 0x20. The alpha is set before setup because setup picks the lists.
    for (const auto& c : cases) {
        RenderMeshInstance r;
        r.init(*record(c.m->resource(), {50}), &renderer, false);
        r.setLODAlpha(c.lodAlpha);
        setup(r, 1);
        EXPECT_EQ(r.renderPassMask & 0x1FFu, c.lists & ~0x2u) << std::hex << c.lists;
    }
    // Cleared first because it is global; listing the water is enough to raise it, with nothing
    // drawn.
    mud::g_needOpaqueBuffer = 0;
    RenderMeshInstance w;
    w.init(*record(water.resource(), {50}), &renderer, false);
    setup(w, 1);
    EXPECT_EQ(mud::g_needOpaqueBuffer, 1);
}

TEST_F(Meshes, CellsFromTheRecordAndSetCells) {
    RenderMeshInstance r;
    // The invalid ID and one past the cells are skipped.
    r.init(*record(plain.resource(), {50}, {0, 0xFFFF, 7, 2}), &renderer, true);
    ASSERT_EQ(r.cellCount, 2);
    EXPECT_EQ(r.cells[0], graph.getCell(0));
    EXPECT_EQ(r.cells[1], graph.getCell(2));
    mud::Cell** list = nullptr;
    EXPECT_EQ(r.getCells(&list), 2);
    EXPECT_EQ(list, r.cells);
    int held = graph.getCell(0)->renderableCount;
    mud::Cell* same[2] = {graph.getCell(0), graph.getCell(2)};
    // Setting the cells it already has must not count the instance twice in cell 0.
    r.setCells(same, 2);
    EXPECT_EQ(graph.getCell(0)->renderableCount, held);
    // The null is skipped and the order of the rest kept, giving cells 2 and 1. Cell 0 is no
    // longer named, so it loses one renderable.
    mud::Cell* swapped[3] = {graph.getCell(2), nullptr, graph.getCell(1)};
    r.setCells(swapped, 3);
    ASSERT_EQ(r.cellCount, 2);
    EXPECT_EQ(r.cells[0], graph.getCell(2));
    EXPECT_EQ(r.cells[1], graph.getCell(1));
    EXPECT_EQ(graph.getCell(0)->renderableCount, held - 1);
}

// A level unloaded before its platforms: the instance outlives its graph
// and must not touch the freed cells (the sanitizer build sees it).
TEST_F(Meshes, CellsOfAGoneGraphAreLeftAlone) {
    auto gone = std::make_unique<mud::CellPortalGraph>();
    gone->initializeGraph(twig::LevelResource::at(level.data()), 8);
    mud::Renderer owner;
    owner.cellPortalGraph = gone.get();
    auto m = std::make_unique<RenderMeshInstance>();
    m->init(*record(plain.resource(), {50}, {0, 1}), &owner, true);
    EXPECT_EQ(m->cellCount, 2);
    gone.reset();
    // Left set, this would point at the destroyed graph while the instance is torn down.
    owner.cellPortalGraph = nullptr;
    m.reset();
}

TEST_F(Meshes, CharacterLightingLightsAndMaps) {
    RenderMeshInstance r;
    r.init(*record(plain.resource(), {50}), &renderer, false);
    r.setLightAsCritter(true);
    EXPECT_TRUE(r.isACritter());
    for (rancid::Light* l : r.privateLights) EXPECT_NE(l, nullptr);
    r.setLightAsCritter(false);
    for (rancid::Light* l : r.privateLights) EXPECT_EQ(l, nullptr);
    EXPECT_FALSE(r.isACritter());

    mud::ShaderResourceMap map;
    map.insert(plain.resource(), other.resource());
    r.useShaderResourceMap(map, false);
    EXPECT_EQ(r.lods[0].material, other.resource());
    map.insert(other.resource(), glowing.resource());
    // The map now sends other on to glowing, yet with true the level keeps other. With false the
    // lookup starts from the material in use, so it becomes glowing; starting from the record's
    // plain would give other again.
    r.useShaderResourceMap(map, true);
    EXPECT_EQ(r.lods[0].material, other.resource());
    r.useShaderResourceMap(map, false);
    EXPECT_EQ(r.lods[0].material, glowing.resource());
}

// Two meshes of one entry drawn in a row: the second reuses the state.
TEST_F(Meshes, DrawsThroughTheSharedShader) {
    rancidtest::DrawFrame frame;
    RenderMeshInstance a, b;
    a.init(*record(plain.resource(), {50}), &renderer, false);
    b.init(*record(plain.resource(), {50}), &renderer, false);
    setup(a, 1);
    setup(b, 1);
    ASSERT_EQ(a.sharedMaterial, b.sharedMaterial);
    mud::RenderableInfo info = {&a, a.getShaderHandle(), 1, 1};
    // Zero makes a set up its state in full. The order matters: b is drawn with the flag at 1 and
    // relies on what a left behind.
    mud::g_handleIDMatches = 0;
    a.renderSelf(mud::RENDER_PASS_OPAQUE, info);
    EXPECT_EQ(a.sharedMaterial->drawnFrame, mud::g_currentFrame);
    // White: the untextured, unlit material draws its material colour.
    EXPECT_EQ(gx::efbColor(150, 330), rancidtest::rgb(255, 255, 255));
    // Wiped to black so that the white pixel below can only come from b.
    rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
    mud::g_handleIDMatches = 1;
    b.renderSelf(mud::RENDER_PASS_OPAQUE, info);
    EXPECT_EQ(gx::efbColor(150, 330), rancidtest::rgb(255, 255, 255));
    // The draws that follow must set up their own state again.
    mud::g_handleIDMatches = 0;

    // A shadow-casting pass draws only the instances whose flag is on.
    const int shadowPass = mud::RENDER_PASS_OPAQUE | mud::RENDER_PASS_CASTS_SHADOW;
    // With the flag on the pixel turns white (1 * 255); with it off the cleared black stays (0 *
    // 255).
    for (int on : {1, 0}) {
        SCOPED_TRACE(on);
        rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        a.castsShadow = on;
        a.renderSelf(shadowPass, info);
        EXPECT_EQ(gx::efbColor(150, 330), rancidtest::rgb(on * 255, on * 255, on * 255));
        // Other passes draw it either way.
        rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
        a.renderSelf(mud::RENDER_PASS_OPAQUE, info);
        EXPECT_EQ(gx::efbColor(150, 330), rancidtest::rgb(255, 255, 255));
    }
}

}  // namespace
