#pragma once

#include "elem/bent/math/Vec3f.h"

namespace game {
namespace nav {

struct Cell;

// A search for the cell under a point, spread over several calls: the
// usable, non-vert cell whose column holds the point at the smallest
// height difference below the maximum distance. Idle until started; a
// new mesh set-up sends a running or finished search back to idle, so
// found never names a cell of an older mesh.
class CellSearch {
public:
    CellSearch();
    CellSearch(const bent::Vec3f& p, unsigned int attributes, float maxDistance);

    void start(const bent::Vec3f& p, unsigned int attributes, float maxDistance);
    void searchSomeCells(unsigned int count);
    bool isFinished() const;

    int next;
    Cell* found;
    float best;
    bent::Vec3f point;
    unsigned int attributes;
    // The mesh set-up this search runs over.
    unsigned generation;

private:
    void forgetOlderMesh();
};

}  // namespace nav
}  // namespace game
