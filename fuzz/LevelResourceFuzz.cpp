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
#include "reswrite/ResourceWriter.h"

namespace {

void buildAndQuery(const twig::LevelResource* level) {
    mud::CellPortalGraph graph;
    graph.initializeGraph(level, 8);
    graph.createSpecialCell();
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    loadAsResource(data, size, "level", twig::makeTag('l', 'e', 'v', 'l'),
                   [](const void* r) { buildAndQuery(twig::LevelResource::at(r)); });
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    // Three cells in a row joined by two portals, with an anti-portal in
    // the middle one and lights in the first.
    reswrite::Blob b;
    b.putZeros(64);
    b.selfRelNull(0);
    b.selfRelNull(4);
    b.set16(38, 1);
    const char* names[] = {"west", "middle", "east"};
    b.set32(40, 3);
    b.set32(48, 3);
    b.set32(56, 1);
    size_t cells = b.putZeros(68 * 3);
    size_t portals = b.putZeros(40 * 3);
    size_t meshes = b.putZeros(44);
    b.selfRel(44, cells);
    b.selfRel(52, portals);
    b.selfRel(60, meshes);
    for (size_t i = 0; i < 3; ++i) {
        b.selfRel(cells + 68 * i, b.putString(names[i]));
        b.set32(cells + 68 * i + 4, 1);
    }
    b.align(2);
    size_t lights = b.put16(0);
    b.put16(1);
    b.set32(cells + 60, 2);
    b.selfRel(cells + 64, lights);
    b.align(4);
    const uint16_t sides[3][2] = {{1, 0}, {2, 1}, {1, 0xFFFF}};
    const float at[3] = {0, 10, 5};
    for (size_t i = 0; i < 3; ++i) {
        size_t rec = portals + 40 * i;
        b.set16(rec, sides[i][0]);
        b.set16(rec + 2, sides[i][1]);
        b.set32(rec + 4, 4);
        size_t v = b.size();
        const float corners[4][2] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
        for (const auto& c : corners) {
            b.putF32(at[i]);
            b.putF32(c[0]);
            b.putF32(c[1]);
        }
        b.selfRel(rec + 8, v);
        b.set32(rec + 12, i == 2 ? 0x8 : 0x2);
        b.setF32(rec + 32, 10.0f);
        b.setF32(rec + 36, 20.0f);
    }
    out.push_back(b.bytes);
}
