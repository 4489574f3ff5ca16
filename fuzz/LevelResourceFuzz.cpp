// Level records ("levl") from random bytes, loaded through the real reader
// in a well-formed file: every malformed level must end in a fatal error at
// load, and every level that loads must build its cell-portal graph and
// answer its queries without a crash or a read out of range.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/resdata/LevelResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "reswrite/LevelWriter.h"
#include "reswrite/MeshWriter.h"
#include "reswrite/ResourceWriter.h"

namespace {

struct Probe : mud::Renderable {
    const bent::BoundingBox& getRenderExtents() const override { return box; }
    bent::BoundingBox box = bent::BoundingBox(bent::Vec3f(-1, -1, -1), bent::Vec3f(1, 1, 1));
};

void buildAndQuery(const twig::LevelResource* level) {
    mud::CellPortalGraph graph;
    graph.initializeGraph(level, 8);
    graph.createSpecialCell();
    graph.initializeLights(level);
    Probe probes[4];
    for (int i = 0; i < 4; ++i) graph.registerRenderable(&probes[i], twig::CellID{uint16_t(i)});
    // Every cell as the camera's, from a few eyes, with a frustum that
    // looks along +x and one without planes.
    bent::ClipFrustum looking;
    looking.planes[0] = bent::Plane4f(1, 0, 0, 20);
    looking.planes[1] = bent::Plane4f(-1, 0, 0, 100);
    looking.planes[2] = bent::Plane4f(1, 1, 0, 20);
    looking.planes[3] = bent::Plane4f(1, -1, 0, 20);
    looking.numPlanes = 4;
    mud::RenderLists lists;
    int frame = 100;
    for (int i = 0; i <= graph.cellCount; ++i)
        for (const bent::Vec3f& eye : {bent::Vec3f(-5, 0, 0), bent::Vec3f(9.95f, 0, 0)}) {
            graph.traverseGraph(++frame, eye, looking, graph.getCell(i), lists);
            graph.traverseGraph(++frame, eye, bent::ClipFrustum(), graph.getCell(i), lists);
        }
    const bent::Vec3f points[] = {bent::Vec3f(-20, 0, 0), bent::Vec3f(5, 1, 1),
                                  bent::Vec3f(25, -1, 2), bent::Vec3f(0, 0, 0)};
    for (int i = 0; i <= graph.cellCount; ++i) {
        mud::Cell* c = graph.getCell(i);
        if (c == nullptr) continue;
        graph.getCellID(c);
        for (const bent::Vec3f& from : points)
            for (const bent::Vec3f& to : points) c->getNextCell(from, to);
    }
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    loadAsResource(data, size, "level", twig::makeTag('l', 'e', 'v', 'l'),
                   [](const void* r) { buildAndQuery(twig::LevelResource::at(r)); });
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    // Three cells in a row joined by a portal and a fade portal, with an
    // anti-portal in the middle one, lights in the first, the sky in the
    // last and a mesh of two levels of detail in two cells.
    reswrite::LevelDesc d;
    d.cells = {{"west"}, {"middle"}, {"east"}};
    d.cells[0].lights = {0, 1};
    d.skyCell = 2;
    reswrite::LevelPortalDesc a, b, anti;
    a.front = 1, a.back = 0, a.vertices = reswrite::squareAtX(0, 5);
    b.front = 2, b.back = 1, b.vertices = reswrite::squareAtX(10, 5);
    b.flags = reswrite::PORTAL_FADE_FRONT_TO_BACK | reswrite::PORTAL_FADE_BACK_TO_FRONT;
    b.nearFade = 10, b.farFade = 20;
    anti.front = 1, anti.vertices = reswrite::squareAtX(5, 2), anti.flags = reswrite::PORTAL_ANTI;
    d.portals = {a, b, anti};
    reswrite::LevelMeshDesc m;
    m.boundsMin = bent::Vec3f(1, -1, -1), m.boundsMax = bent::Vec3f(11, 1, 1);
    m.cells = {1, 2};
    std::vector<reswrite::MeshVertex> vs = {
        {{1, 0, 0}, {0, 0, 1}, {255, 0, 0, 255}, {0, 0}, {0, 0}},
        {{11, 0, 0}, {0, 0, 1}, {0, 255, 0, 255}, {1, 0}, {0, 0}},
        {{11, 0, 1}, {0, 0, 1}, {0, 0, 255, 255}, {1, 1}, {0, 0}}};
    reswrite::DisplayListMeshDesc desc;
    m.lods.push_back({reswrite::makeRenderMesh(vs, {0, 1, 2}, desc), 20.0f});
    desc.posFormat = 1;
    m.lods.push_back({reswrite::makeRenderMesh(vs, {0, 1, 2}, desc), 60.0f});
    d.meshes.push_back(m);
    out.push_back(reswrite::makeLevel(d).bytes);
    // The least level: one cell, nothing else.
    reswrite::LevelDesc least;
    least.cells = {{"only"}};
    out.push_back(reswrite::makeLevel(least).bytes);
}
