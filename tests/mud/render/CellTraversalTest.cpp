/*
 * Builds small levels in memory and checks what the cell graph lists from them and which level
 * records are refused. The graph tests share a fixture: load makes the level bytes and the graph,
 * boxes are registered in cells, traverse sets up the camera and fills the render lists, and the
 * test reads the result. Load has to come first, since it creates the cells. The level checks stop
 * at the bytes and need neither graph nor camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/Renderable.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/resdata/LevelResource.h"
#include "elem/resdata/RenderMeshData.h"
#include "mud/render/TestLevel.h"
#include "rancid/RancidTestSupport.h"
#include "reswrite/LevelWriter.h"
#include "reswrite/MeshWriter.h"
#include "support/DieTrap.h"

namespace {

using bent::Vec3f;

struct Box : mud::Renderable {
    explicit Box(const Vec3f& at, float half = 0.5f)
        : box(at - Vec3f(half, half, half), at + Vec3f(half, half, half)) {}
    const bent::BoundingBox& getRenderExtents() const override { return box; }
    bent::BoundingBox box;
};

// Three cells along x as in the row level of TestLevel.h: "west" (x below
// 0), "middle" (0 to 10) and "east", portals of half size 5 at x = 0 and
// x = 10, fronts towards +x.
reswrite::LevelDesc row(uint32_t eastFlags = 0) {
    reswrite::LevelDesc d;
    d.cells = {{"west"}, {"middle"}, {"east"}};
    reswrite::LevelPortalDesc a, b;
    a.front = 1, a.back = 0, a.vertices = reswrite::squareAtX(0, 5);
    // The flags go to the middle-east portal alone, so the way from west to middle stays plain
    // whatever a test asks for.
    b.front = 2, b.back = 1, b.vertices = reswrite::squareAtX(10, 5), b.flags = eastFlags;
    d.portals = {a, b};
    return d;
}

class Traversal : public ::testing::Test {
protected:
    // pool is the number of registrations the graph can hold, one for each box in each cell.
    void load(const reswrite::LevelDesc& d, int pool = 16) {
        bytes.reset(new AlignedBytes(reswrite::makeLevel(d)));
        twig::LevelResource::validate(bytes->data(), bytes->size());
        graph.reset(new mud::CellPortalGraph());
        graph->initializeGraph(twig::LevelResource::at(bytes->data()), pool);
    }
    // Looking along +x from eye, 90 degrees across.
    void traverse(const Vec3f& eye, int cell) {
        rancid::setPerspProjectionAndFrustum(-1, 1, -1, 1, 0.5f, 500.0f);
        // Camera -z to world +x, camera +y to world +z.
        rancid::setViewMatrixFromCamera(bent::Quat4f(0.5f, -0.5f, -0.5f, 0.5f), eye);
        // The frustum is read after the projection and view above are set. Raising frame first
        // gives each walk a new stamp, without which a box listed by the walk before would count
        // as already listed.
        graph->traverseGraph(++frame, eye, rancid::getWorldFrustum(), graph->getCell(cell), lists);
    }
    bool listed(const mud::Renderable* r, int list = mud::LIST_OPAQUE) const {
        const mud::RenderList& l = lists.lists[list];
        return std::any_of(l.begin(), l.end(),
                           [r](const mud::RenderableInfo& i) { return i.renderable == r; });
    }

    // Members are destroyed in reverse, so the graph goes before the level bytes it was built
    // from, and the backend goes last.
    rancidtest::Backend backend;
    std::unique_ptr<AlignedBytes> bytes;
    std::unique_ptr<mud::CellPortalGraph> graph;
    mud::RenderLists lists;
    int frame = 100;
};

TEST_F(Traversal, PortalsLeadOnwardOnlyFromTheirSeenSide) {
    load(row());
    Box middle(Vec3f(5, 0, 0)), east(Vec3f(15, 0, 0)), beside(Vec3f(30, 28, 0));
    graph->cells[1].addRenderable(&middle);
    graph->cells[2].addRenderable(&east);
    // From the eye at x = -5 this box is 35 ahead and 28 across, inside a 45 degree half angle.
    // Seen through the portal at x = 10, 15 ahead with half size 5, the view reaches only 35 * 5 /
    // 15, about 11.7, across at that depth.
    graph->cells[2].addRenderable(&beside);  // in view, outside the portals
    traverse(Vec3f(-5, 0, 0), 0);
    EXPECT_TRUE(listed(&middle));
    EXPECT_TRUE(listed(&east));
    EXPECT_FALSE(listed(&beside));
    // Just past the portal plane while the cell is still the middle one:
    // within 0.1 both sides are crossed, beyond it the portal is behind.
    traverse(Vec3f(10.05f, 0, 0), 1);
    EXPECT_TRUE(listed(&east));
    traverse(Vec3f(10.2f, 0, 0), 1);
    // The lists start empty at each traversal, so the east box listed by the call before does not
    // linger.
    EXPECT_FALSE(listed(&east));
    // Not traversing any more: cells and portals are unmarked.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(graph->cells[i].traversing, 0);
    EXPECT_EQ(graph->portals[0].flags & 1u, 0u);
}

TEST_F(Traversal, AClosedPortalIsNeverCrossed) {
    load(row(reswrite::PORTAL_CLOSED));
    Box east(Vec3f(15, 0, 0));
    graph->cells[2].addRenderable(&east);
    traverse(Vec3f(-5, 0, 0), 0);
    EXPECT_FALSE(listed(&east));
}

TEST_F(Traversal, ADrawableInTwoCellsIsListedOnceAndRefittedInBoth) {
    load(row());
    // Half size 1 makes it span x = 9 to 11, across the portal plane, so it belongs to both cells.
    Box wide(Vec3f(10, 0, 0), 1.0f);
    graph->cells[1].addRenderable(&wide);
    graph->cells[2].addRenderable(&wide);
    traverse(Vec3f(-5, 0, 0), 0);
    // Both cells are visited in one frame; the stamp set at the first listing keeps the second
    // cell from listing it again.
    EXPECT_EQ(lists.lists[mud::LIST_OPAQUE].size(), 1u);
    EXPECT_EQ(wide.frameStamp, frame);
    // It moves: the first cell updated refits its leaf in both cells.
    wide.box = bent::BoundingBox(Vec3f(11, 0, 0), Vec3f(12, 1, 1));
    // The field was changed directly, so the flag has to be raised by hand for the traversal to
    // notice the move.
    wide.renderPassMask |= mud::RENDER_PASS_EXTENTS_CHANGED;
    traverse(Vec3f(-5, 0, 0), 0);
    EXPECT_EQ(wide.renderPassMask & mud::RENDER_PASS_EXTENTS_CHANGED, 0u);
    for (int c : {1, 2}) {
        auto* e = static_cast<mud::CellEntry::Node*>(graph->cells[c].entries.next)->entry;
        // The moved box lies wholly in the east cell, yet its leaf in the middle cell follows too:
        // moving does not change which cells it is registered in.
        EXPECT_EQ(e->leaf.getBooBounds(), wide.box) << c;
    }
}

TEST_F(Traversal, AFullPoolRegistersNothingFurtherAndCountsIt) {
    load(row(), 2);
    Box a(Vec3f(5, 0, 0)), b(Vec3f(6, 0, 0));
    EXPECT_TRUE(graph->cells[1].addRenderable(&a));
    // The same box in a second cell takes a second place, which fills the pool of 2.
    EXPECT_TRUE(graph->cells[2].addRenderable(&a));
    EXPECT_FALSE(graph->cells[1].addRenderable(&b));
    EXPECT_EQ(graph->droppedRegistrations, 1);
    traverse(Vec3f(-5, 0, 0), 0);
    EXPECT_TRUE(listed(&a));
    EXPECT_FALSE(listed(&b));
    graph->cells[1].removeRenderable(&a);
    // Removing one registration gives its place back, so the box refused before now fits.
    EXPECT_TRUE(graph->cells[1].addRenderable(&b));
}

TEST_F(Traversal, ASpecialCellListsEverythingWithoutPlanes) {
    load(row());
    twig::CellID id = graph->createSpecialCell();
    Box far(Vec3f(0, 0, -400));
    graph->getCell(id)->addRenderable(&far);
    far.renderPassMask = mud::RENDER_PASS_OPAQUE | mud::RENDER_PASS_GLOW_OPAQUE;
    // A default frustum has no planes, so nothing is culled, not even a box 400 below the eye.
    graph->traverseGraph(++frame, Vec3f(), bent::ClipFrustum(), graph->getCell(id), lists);
    EXPECT_TRUE(listed(&far));
    EXPECT_TRUE(listed(&far, mud::LIST_GLOW_OPAQUE));
    EXPECT_NE(far.renderPassMask & mud::RENDER_PASS_GUARD_BAND, 0u);
    // The same frame lists it only once.
    graph->traverseGraph(frame, Vec3f(), bent::ClipFrustum(), graph->getCell(id), lists);
    // The frame number equals the box's stamp, so it is skipped, while the lists themselves were
    // emptied.
    EXPECT_FALSE(listed(&far));
}

TEST_F(Traversal, NarrowingKeepsTheFrustumWhenTheOutlineWouldNotFit) {
    load(row());
    // A 16-corner polygon that the frustum's planes cut into more corners.
    mud::Portal& p = graph->portals[1];
    // At 5 ahead the view is 5 wide to each side. The corners at 0, 90, 180 and 270 degrees stick
    // out at 5.3, while their neighbours at 5.3 * cos(22.5), about 4.9, stay in. Each of the four
    // side planes thus swaps one corner for two, giving 20.
    p.polygon.count = 16;
    for (int i = 0; i < 16; ++i) {
        float a = 6.2831853f * i / 16;
        p.polygon.vertices[i] = Vec3f(10, 5.3f * std::cos(a), 5.3f * std::sin(a));
    }
    p.polygon.plane.initFromTriangle(p.polygon.vertices[0], p.polygon.vertices[1],
                                     p.polygon.vertices[2]);
    rancid::setPerspProjectionAndFrustum(-1, 1, -1, 1, 0.5f, 500.0f);
    rancid::setViewMatrixFromCamera(bent::Quat4f(0.5f, -0.5f, -0.5f, 0.5f), Vec3f(5, 0, 0));
    const bent::ClipFrustum& world = rancid::getWorldFrustum();
    graph->eye = Vec3f(5, 0, 0);
    bent::ClipFrustum out;
    ASSERT_TRUE(graph->clipPortalToFrustum(&p, world, false, &out));
    // Keeping the incoming frustum is the wide answer: it may list too much but loses nothing in
    // view.
    EXPECT_EQ(out.numPlanes, world.numPlanes);
    for (int i = 0; i < out.numPlanes; ++i) EXPECT_EQ(out.planes[i].d, world.planes[i].d);
    // The square one narrows to 2 + 4 planes.
    graph->eye = Vec3f(-5, 0, 0);
    rancid::setViewMatrixFromCamera(bent::Quat4f(0.5f, -0.5f, -0.5f, 0.5f), graph->eye);
    ASSERT_TRUE(
        graph->clipPortalToFrustum(&graph->portals[0], rancid::getWorldFrustum(), true, &out));
    // With half size 5 at 5 ahead the square just fills the view, so four corners remain and each
    // edge gives one plane beside the two kept.
    EXPECT_EQ(out.numPlanes, 6);
    // Fewer than two planes in: nothing to keep, nothing narrowed.
    ASSERT_TRUE(graph->clipPortalToFrustum(&graph->portals[0], bent::ClipFrustum(), true, &out));
    EXPECT_EQ(out.numPlanes, 0);
}

// Level records the graph cannot use are fatal at load, with what is wrong.
TEST(LevelChecks, RecordsOutsideTheModelAreRefused) {
    struct Case {
        const char* expect;
        void (*edit)(reswrite::LevelDesc&);
    };
    const Case cases[] = {
        {"first three vertices of portal 0 lie in a line",
         [](reswrite::LevelDesc& d) { d.portals[0].vertices[2] = Vec3f(0, 15, -5); }},
        {"portal 2 has 16 vertices; an anti-portal has 3 to 15",
         [](reswrite::LevelDesc& d) {
             reswrite::LevelPortalDesc a;
             a.front = 1, a.flags = reswrite::PORTAL_ANTI;
             // Steps of 0.39 end at 5.85, short of a full turn, so no corner repeats and the count
             // alone is at fault.
             for (int i = 0; i < 16; ++i)
                 a.vertices.push_back(Vec3f(5, std::cos(i * 0.39f), std::sin(i * 0.39f)));
             d.portals.push_back(a);
         }},
        {"fade portal 1 fades from 5 to 5",
         [](reswrite::LevelDesc& d) {
             d.portals[1].flags = reswrite::PORTAL_FADE_FRONT_TO_BACK;
             d.portals[1].nearFade = d.portals[1].farFade = 5;
         }},
        {"vertex 1 of portal 0 is not finite",
         [](reswrite::LevelDesc& d) { d.portals[0].vertices[1].y = NAN; }},
        {"mesh 0 names cell 7 of 3",
         [](reswrite::LevelDesc& d) {
             reswrite::LevelMeshDesc m;
             m.cells = {1, 7};
             d.meshes.push_back(m);
         }},
    };
    for (const Case& c : cases) {
        // A fresh row for each case keeps one case's fault out of the next.
        reswrite::LevelDesc d = row();
        c.edit(d);
        AlignedBytes b(reswrite::makeLevel(d));
        auto msg = catchDie([&] { twig::LevelResource::validate(b.data(), b.size()); });
        ASSERT_TRUE(msg) << c.expect;
        EXPECT_NE(msg->find(c.expect), std::string::npos) << *msg;
    }
}

TEST(LevelChecks, AWrittenLevelReadsBackWhole) {
    reswrite::LevelDesc d = row(reswrite::PORTAL_FADE_BACK_TO_FRONT);
    d.portals[1].nearFade = 2, d.portals[1].farFade = 6;
    d.cells[1].lights = {3, 4};
    d.cells[2].skyColor[1] = 0.5f;
    d.skyCell = 2;
    d.skyEye = Vec3f(100, 200, 300);
    reswrite::LevelMeshDesc m;
    m.flags = 1;
    m.boundsMin = Vec3f(1, 1, 1), m.boundsMax = Vec3f(2, 2, 2);
    m.cells = {1, 2};
    std::vector<reswrite::MeshVertex> vs = {
        {{1, 1, 1}, {0, 0, 1}, {255, 0, 0, 255}, {0, 0}, {0, 0}},
        {{2, 1, 1}, {0, 0, 1}, {0, 255, 0, 255}, {1, 0}, {0, 0}},
        {{2, 2, 1}, {0, 0, 1}, {0, 0, 255, 255}, {1, 1}, {0, 0}}};
    m.lods = {{reswrite::makeRenderMesh(vs, {0, 1, 2}, {}), 10.0f},
              {reswrite::makeRenderMesh(vs, {0, 1, 2}, {}), 30.0f}};
    d.meshes = {m};
    reswrite::LevelLinks links;
    AlignedBytes b(reswrite::makeLevel(d, &links));
    ASSERT_EQ(twig::LevelResource::findFault(b.data(), b.size()), nullptr);
    const twig::LevelResource* level = twig::LevelResource::at(b.data());
    EXPECT_EQ(level->getSkyCell().id, 2);
    EXPECT_EQ(level->getSkyEye(), Vec3f(100, 200, 300));
    EXPECT_EQ(level->getCell(2)->getSkyColor(1), 0.5f);
    ASSERT_EQ(level->getCell(1)->getLightCount(), 2);
    EXPECT_EQ(level->getCell(1)->getLightIndex(1), 4);
    EXPECT_EQ(level->getPortal(1)->getFarFade(), 6.0f);
    ASSERT_EQ(level->getRenderMeshCount(), 1u);
    const auto* mesh = twig::RenderMeshData::at(level->getRenderMesh(0));
    EXPECT_EQ(mesh->getLodCount(), 2);
    EXPECT_EQ(mesh->getCellID(1), 2);
    EXPECT_EQ(mesh->getLodDistance(1), 30.0f);
    EXPECT_EQ(mesh->getLodMaterial(0), nullptr);
    ASSERT_EQ(links.materialFields.size(), 1u);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(mesh->getLodMesh(1)) - b.data(),
              ptrdiff_t(links.materialFields[0][1]));
}

TEST(LevelChecks, MeshCountsAndLevelsOfDetailMustLieInside) {
    reswrite::LevelDesc d = row();
    reswrite::LevelMeshDesc m;
    m.cells = {1};
    d.meshes.push_back(m);
    reswrite::Blob good = reswrite::makeLevel(d);
    {
        // The unpatched level must pass, or a refusal below would prove nothing about the patched
        // field.
        AlignedBytes b(good);
        EXPECT_EQ(twig::LevelResource::findFault(b.data(), b.size()), nullptr);
    }
    struct Case {
        size_t field;
        uint32_t value;
        const char* expect;
    };
    // The mesh record follows the cell and portal records.
    const size_t mesh = 64 + 3 * 68 + 2 * 40;
    // Counts are read as signed: all bits set is -1 and 0x80000000 is the lowest int. 5000 and 3
    // are possible counts that need more data than is there, and 0x7FC00000 is a float NaN.
    const Case cases[] = {
        {mesh + 28, 0xFFFFFFFFu, "mesh 0 has -1 cells"},
        {mesh + 36, 0x80000000u, "levels of detail"},
        {mesh + 28, 5000, "the cells of mesh 0 run outside"},
        {mesh + 36, 3, "the levels of detail of mesh 0 run outside"},
        {mesh + 4, 0x7FC00000u, "the bounds of mesh 0 are not finite"},
    };
    for (const Case& c : cases) {
        reswrite::Blob b = good;
        b.set32(c.field, c.value);
        AlignedBytes bytes(b);
        const char* why = twig::LevelResource::findFault(bytes.data(), bytes.size());
        ASSERT_NE(why, nullptr) << c.expect;
        EXPECT_NE(std::string(why).find(c.expect), std::string::npos) << why;
    }
}

}  // namespace
