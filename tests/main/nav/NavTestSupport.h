#pragma once

#include <utility>
#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/LevelResource.h"
#include "main/nav/Mesh.h"
#include "reswrite/LevelWriter.h"

namespace navtest {

// Unit squares of the ground by their lower-left corners, two triangles
// each, and the kind of each square.
struct Ground {
    std::vector<bent::Vec3f> corners;
    std::vector<uint32_t> kinds;

    Ground& square(int x, int y, uint32_t kind = 0, float z = 0.0f) {
        const float fx = float(x), fy = float(y);
        corners.insert(corners.end(), {bent::Vec3f(fx, fy, z), bent::Vec3f(fx, fy + 1, z),
                                       bent::Vec3f(fx + 1, fy, z), bent::Vec3f(fx + 1, fy, z),
                                       bent::Vec3f(fx, fy + 1, z), bent::Vec3f(fx + 1, fy + 1, z)});
        kinds.insert(kinds.end(), {kind, kind});
        return *this;
    }
    Ground& row(int x0, int x1, int y, uint32_t kind = 0) {
        for (int x = x0; x < x1; ++x) square(x, y, kind);
        return *this;
    }
};

// A level holding the mesh, set up as the current one while it lives.
class MeshFixture {
public:
    explicit MeshFixture(const reswrite::NavMeshDesc& mesh) {
        reswrite::LevelDesc d;
        d.cells.resize(1);
        d.cells[0].name = "room";
        d.navMesh = mesh;
        bytes = reswrite::makeLevel(d);
        game::nav::Mesh::setup(level()->getNavMeshData());
    }
    explicit MeshFixture(const Ground& g)
        : MeshFixture(reswrite::buildNavMesh(g.corners, g.kinds)) {}
    ~MeshFixture() { game::nav::Mesh::setup(nullptr); }

    const twig::LevelResource* level() const { return twig::LevelResource::at(bytes.bytes.data()); }
    // The cell under a point of the ground.
    game::nav::Cell* at(float x, float y, unsigned mask = ~0u) const {
        return game::nav::Mesh::findNearestCell(bent::Vec3f(x, y, 0), mask);
    }

    reswrite::Blob bytes;
};

}  // namespace navtest
