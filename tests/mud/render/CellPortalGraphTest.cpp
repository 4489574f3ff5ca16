/*
 * Builds a graph of cells and portals from level bytes made in memory and checks lookup,
 * registration and movement between cells. The fixture uses a row of three cells, west, middle and
 * east, numbered 0 to 2. The CellPortalGraphLevel tests feed in damaged levels instead and catch
 * the fatal message, once from building the graph directly and once from the check made at load.
 */
#include "elem/mud/render/CellPortalGraph.h"

#include <gtest/gtest.h>

#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/LevelResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "mud/render/TestLevel.h"
#include "support/DieTrap.h"

namespace {

using bent::Vec3f;

struct Drawable : mud::Renderable {
    explicit Drawable(const bent::BoundingBox& b) : box(b) {}
    const bent::BoundingBox& getRenderExtents() const override { return box; }
    bent::BoundingBox box;
};

class CellPortalGraphTest : public ::testing::Test {
protected:
    CellPortalGraphTest() : level(makeRowLevel()) {
        // The second argument is the number of entries for renderables, shared by the cells. Two
        // is small enough for the registering test to exhaust it.
        graph.initializeGraph(twig::LevelResource::at(level.data()), 2);
    }

    // Declared before graph, so the bytes exist before the graph is built from them and outlive
    // it.
    AlignedBytes level;
    mud::CellPortalGraph graph;
};

TEST_F(CellPortalGraphTest, BuildsCellsAndPortalsFromTheLevel) {
    ASSERT_EQ(graph.cellCount, 3);
    ASSERT_EQ(graph.portalCount, 3);
    EXPECT_STREQ(graph.cells[1].name, "middle");
    EXPECT_EQ(graph.cells[1].flag, 1u);
    EXPECT_EQ(graph.cells[1].value, 0.5f);
    EXPECT_EQ(graph.cells[0].portals.size(), 1u);
    EXPECT_EQ(graph.cells[1].portals.size(), 2u);
    ASSERT_EQ(graph.cells[1].antiPortals.size(), 1u);
    // Portal 2 has no front cell and carries flag 0x80. It is listed here and not among the middle
    // cell's portals, which is why those number two although the level has three.
    EXPECT_EQ(graph.cells[1].antiPortals[0], &graph.portals[2]);
    const mud::Portal& p = graph.portals[0];
    EXPECT_EQ(p.frontCell, &graph.cells[1]);
    EXPECT_EQ(p.backCell, &graph.cells[0]);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(graph.portals[2].flags, 0x80u);
    EXPECT_EQ(graph.portals[2].frontCell, nullptr);
    EXPECT_EQ(p.renderPassMask, 0x84u);
    // The portal is a square in the plane x = 0, so its box has no thickness in x.
    EXPECT_EQ(p.extents, bent::BoundingBox(Vec3f(0, -5, -5), Vec3f(0, 5, 5)));
    EXPECT_EQ(p.nearFade, 10.0f);
    EXPECT_EQ(p.farFade, 20.0f);
}

TEST_F(CellPortalGraphTest, CellsByIdAndIdsByCell) {
    EXPECT_EQ(graph.getCell(0xFFFF), nullptr);
    EXPECT_EQ(graph.getCell(2), &graph.cells[2]);
    // Special cells are numbered on from the level's own: with cells 0 to 2 the first gets id 3
    // and sits at index 3 - 3 = 0 of specialCells. Id 4 is then past the end.
    twig::CellID special = graph.createSpecialCell();
    EXPECT_EQ(special.id, 3);
    ASSERT_NE(graph.getCell(3), nullptr);
    EXPECT_EQ(graph.getCell(3), graph.specialCells[0]);
    EXPECT_EQ(graph.getCell(4), nullptr);
    EXPECT_EQ(graph.getCellID(&graph.cells[1]).id, 1);
    EXPECT_EQ(graph.getCellID(graph.getCell(3)).id, 3);
    EXPECT_EQ(graph.getCellID(nullptr), twig::CellID::INVALID);
    // A cell that belongs to neither array must give INVALID and not an index worked out from its
    // address.
    mud::Cell stranger;
    EXPECT_EQ(graph.getCellID(&stranger), twig::CellID::INVALID);
}

TEST_F(CellPortalGraphTest, RegisteringDrawsEntriesFromThePool) {
    Drawable a(bent::BoundingBox(Vec3f(1, 1, 1), Vec3f(2, 2, 2)));
    Drawable b(a.box), c(a.box);
    mud::Cell& middle = graph.cells[1];
    graph.registerRenderable(&a, twig::CellID{1});
    graph.registerRenderable(&b, twig::CellID{1});
    graph.registerRenderable(&c, twig::CellID{1});  // the pool of two is empty
    graph.registerRenderable(&c, twig::CellID::INVALID);
    EXPECT_EQ(middle.renderableCount, 2);
    // Newest first, each with its extents in the cell's tree.
    auto* front = static_cast<mud::CellEntry::Node*>(middle.entries.next)->entry;
    EXPECT_EQ(front->renderable, &b);
    EXPECT_EQ(front->leaf.getBooBounds(), a.box);
    EXPECT_EQ(front->leaf.getTree(), &middle.renderables);

    graph.unregisterRenderable(&c, twig::CellID{1});  // not there: nothing
    graph.unregisterRenderable(&a, twig::CellID{1});
    EXPECT_EQ(middle.renderableCount, 1);
    // This succeeds where c failed before, because unregistering a gave its entry back to the
    // pool, and another cell may take it.
    graph.registerRenderable(&c, twig::CellID{2});
    EXPECT_EQ(graph.cells[2].renderableCount, 1);
    graph.unregisterRenderable(&b, twig::CellID{1});
    graph.unregisterRenderable(&c, twig::CellID{2});
    EXPECT_EQ(middle.renderableCount, 0);
    // An empty list is a head linked to no other node.
    EXPECT_TRUE(middle.entries.alone());
}

TEST_F(CellPortalGraphTest, SegmentsFollowThePortalsTheyCross) {
    mud::Cell* west = &graph.cells[0];
    mud::Cell* middle = &graph.cells[1];
    mud::Cell* east = &graph.cells[2];
    struct Case {
        const char* what;
        mud::Cell* start;
        Vec3f from, to;
        mud::Cell* end;
    };
    // Portal 0 spans y and z from -5 to 5 at x = 0. The segment beside the polygon meets that
    // plane at y = 10 and so stays in the west, while the one at y = z = 5 runs through the
    // corner, which counts as inside. A segment may cross several portals in one call, and going
    // back west must not lead through the same portal again.
    const Case cases[] = {
        {"into the middle", west, Vec3f(-5, 0, 0), Vec3f(5, 0, 0), middle},
        {"through two portals", west, Vec3f(-5, 0, 0), Vec3f(15, 1, 1), east},
        {"back west without bouncing", middle, Vec3f(5, 0, 0), Vec3f(-5, 0, 0), west},
        {"beside the polygon", west, Vec3f(-5, 0, 0), Vec3f(5, 20, 0), west},
        {"staying inside", middle, Vec3f(2, 0, 0), Vec3f(8, 0, 0), middle},
        {"along the edge", west, Vec3f(-5, 5, 5), Vec3f(5, 5, 5), middle},
    };
    for (const Case& c : cases) EXPECT_EQ(c.start->getNextCell(c.from, c.to), c.end) << c.what;
}

TEST(CellPortalGraphLevel, PortalRecordsOutsideTheModelAreFatal) {
    std::vector<Vec3f> many(17, Vec3f(0, 0, 0));
    struct Case {
        reswrite::Blob level;
        const char* message;
    };
    // These records go straight to initializeGraph without the check at load, so the graph must
    // refuse them itself. The first has one vertex more than the 16 allowed; the others name a
    // cell beyond the last id, which is the count less one.
    const Case cases[] = {
        {makeTestLevel({"a", "b"}, {{1, 0, many, 0}}),
         "Bad level: portal 0 has 17 vertices; a portal has 3 to 16."},
        {makeTestLevel({"a", "b"}, {{1, 0, portalSquareAt(0), 0}, {1, 5, portalSquareAt(1), 0}}),
         "Bad level: portal 1 names cell 5 of 2."},
        {makeTestLevel({"a", "b"}, {{0xFFFF, 0, portalSquareAt(0), 0}}),
         "Bad level: portal 0 names cell 65535 of 2."},
        {makeTestLevel({"a"}, {{3, 0xFFFF, portalSquareAt(0), 0x8}}),
         "Bad level: portal 0 names cell 3 of 1."},
    };
    for (const Case& c : cases) {
        AlignedBytes bytes(c.level);
        auto msg = catchDie([&] {
            mud::CellPortalGraph graph;
            graph.initializeGraph(twig::LevelResource::at(bytes.data()), 4);
        });
        // msg is empty when nothing died, so this must stop the test before the message is
        // dereferenced.
        ASSERT_TRUE(msg) << c.message;
        EXPECT_EQ(*msg, c.message);
    }
}

// A level is checked against its record as its file loads, before a graph
// trusts its counts, names and records.
TEST(CellPortalGraphLevel, LevelRecordsAreCheckedAtLoad) {
    const uint32_t levl = twig::makeTag('l', 'e', 'v', 'l');
    using Edit = void (*)(reswrite::Blob&);
    struct Case {
        const char* expect;
        Edit edit;
    };
    // Offsets of the row level: cells from 64, portals after them.
    constexpr size_t kCells = 64, kPortals = 64 + 3 * 68;
    // Each edit damages one thing in a level that is otherwise good. Cell records are 68 bytes and
    // portal records 40, so portals start at 64 + 3 * 68 = 268 and the vertex count of portal 1 is
    // at 268 + 40 + 4 = 312. Signed counts are covered as well: 0xFFFFFFFE reads as -2.
    const Case cases[] = {
        {"too few for the header", [](reswrite::Blob& b) { b.bytes.resize(40); }},
        {"30000000 cells are too many", [](reswrite::Blob& b) { b.set32(40, 30000000); }},
        {"the 300 cell records", [](reswrite::Blob& b) { b.set32(40, 300); }},
        {"65535 cells are too many", [](reswrite::Blob& b) { b.set32(40, 0xFFFF); }},
        {"the 5000 portal records", [](reswrite::Blob& b) { b.set32(48, 5000); }},
        {"the 2 render mesh records",
         [](reswrite::Blob& b) {
             // Both fields are set: the count makes the table matter and the offset puts it far
             // outside the file.
             b.set32(56, 2);
             b.set32(60, 0x40000000);
         }},
        {"the sky cell 3", [](reswrite::Blob& b) { b.set16(38, 3); }},
        {"the name of cell 1", [](reswrite::Blob& b) { b.set32(kCells + 68, 0x40000000); }},
        {"the name of cell 2",
         [](reswrite::Blob& b) {
             // A name that runs to the end without its NUL.
             b.set32(kCells + 2 * 68, static_cast<uint32_t>(b.size() - 1 - (kCells + 2 * 68)));
             b.bytes.back() = 'x';
         }},
        {"the 5000 lights of cell 0",
         [](reswrite::Blob& b) {
             // The offset of 4 points inside the file, so a check of the start alone would pass;
             // it is the length of 5000 records that runs past the end.
             b.set32(kCells + 60, 5000);
             b.set32(kCells + 64, 4);
         }},
        {"cell 1 has -2 lights", [](reswrite::Blob& b) { b.set32(kCells + 68 + 60, 0xFFFFFFFE); }},
        {"portal 1 has 17 vertices", [](reswrite::Blob& b) { b.set32(kPortals + 40 + 4, 17); }},
        {"portal 0 has 2 vertices", [](reswrite::Blob& b) { b.set32(kPortals + 4, 2); }},
        {"the vertices of portal 2",
         [](reswrite::Blob& b) { b.set32(kPortals + 80 + 8, 0x40000000); }},
        {"portal 0 names cell 3 of 3", [](reswrite::Blob& b) { b.set16(kPortals, 3); }},
        {"portal 1 names cell 65535 of 3",
         [](reswrite::Blob& b) { b.set16(kPortals + 40 + 2, 0xFFFF); }},
        {"portal 2 names cell 9 of 3", [](reswrite::Blob& b) { b.set16(kPortals + 80 + 2, 9); }},
    };
    for (const Case& c : cases) {
        // A fresh level for each case keeps one edit from leaking into the next, and the edit must
        // come before the bytes are copied for loading.
        reswrite::Blob b = makeRowLevel();
        c.edit(b);
        AlignedBytes bytes(b);
        auto msg = catchDie([&] { mud::noteLoad(levl, bytes.data(), int(bytes.size())); });
        ASSERT_TRUE(msg) << c.expect;
        // rfind with position 0 can match only at the start, so this tests for a prefix. The next
        // line looks for its fragment anywhere in the message.
        EXPECT_EQ(msg->rfind("Bad level: ", 0), 0u) << *msg;
        EXPECT_NE(msg->find(c.expect), std::string::npos) << *msg;
    }
    // The cases differ from a sound level only in what they test.
    AlignedBytes good(makeRowLevel());
    EXPECT_FALSE(catchDie([&] { mud::noteLoad(levl, good.data(), int(good.size())); }));
}

}  // namespace
