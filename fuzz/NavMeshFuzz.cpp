// Navigation blocks from random bytes inside a level, loaded through the
// real reader: a malformed block must end in the level's fatal error at
// load, and every block that loads must set up a mesh that answers its
// searches and queries without a crash, a read out of range or a walk
// that never ends.
#include <string>

#include "FuzzSupport.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/resdata/LevelResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "main/nav/Mesh.h"
#include "main/nav/Path.h"
#include "reswrite/LevelWriter.h"

namespace {

void setUpAndQuery(const twig::LevelResource* level) {
    using game::nav::Mesh;
    // As a game level does; the graph's file also holds the level's load
    // check.
    mud::CellPortalGraph graph;
    graph.initializeGraph(level, 8);
    Mesh::setup(level->getNavMeshData());
    const bent::Vec3f points[] = {bent::Vec3f(0.2f, 0.2f, 0), bent::Vec3f(2.7f, 0.6f, 0.5f),
                                  bent::Vec3f(-3, 9, 1)};
    const int n = Mesh::getCellCount() < 8 ? Mesh::getCellCount() : 8;
    for (int i = 0; i < n; ++i) {
        game::nav::Cell* c = Mesh::getCell(short(i));
        for (const bent::Vec3f& p : points) {
            bent::Vec2f q(p.x, p.y), to(p.x + 5, p.y - 3);
            game::nav::Path path;
            Mesh::buildPath(&path, c, p, Mesh::findNearestCell(p, ~0u), p, ~0u, ~0u);
            path.setFurthestReachablePosn(c, q, 0.2f, ~0u);
            path.getPoint(path.current);
            Mesh::findNextCell(c, q, &to, ~0u);
            Mesh::testDirectMove(c, q, to, 0.3f, ~0u);
            Mesh::testLineOfSight(c, q, to);
            bent::CollisionResult r;
            Mesh::testCollision(c, p, bent::Vec3f(to.x, to.y, -1), ~0u, &r, Mesh::COLLIDE_ALL);
            game::nav::getCellDistanceSquared(c, p);
        }
    }
    Mesh::setup(nullptr);
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    loadAsResource(data, size, "level", twig::makeTag('l', 'e', 'v', 'l'),
                   [](const void* r) { setUpAndQuery(twig::LevelResource::at(r)); });
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    // A strip of squares of every kind, and a mesh of one cell.
    std::vector<bent::Vec3f> corners;
    std::vector<uint32_t> kinds;
    for (int x = 0; x < 6; ++x) {
        const float f = float(x);
        corners.insert(corners.end(), {bent::Vec3f(f, 0, 0), bent::Vec3f(f, 1, 0),
                                       bent::Vec3f(f + 1, 0, 0), bent::Vec3f(f + 1, 0, 0),
                                       bent::Vec3f(f, 1, 0), bent::Vec3f(f + 1, 1, 0.5f)});
        kinds.insert(kinds.end(), {uint32_t(x), 0});
    }
    reswrite::LevelDesc d;
    d.cells.resize(1);
    d.navMesh = reswrite::buildNavMesh(corners, kinds);
    out.push_back(reswrite::makeLevel(d).bytes);
    d.navMesh = reswrite::buildNavMesh(
        {bent::Vec3f(0, 0, 0), bent::Vec3f(0, 4, 0), bent::Vec3f(4, 0, 0)}, {0});
    out.push_back(reswrite::makeLevel(d).bytes);
}
