#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/math/Vec3f.h"
#include "elem/bent/memory/Heap.h"

namespace game {
namespace nav {

struct Cell;

// An open-list entry: the cell and its cost so far plus estimate.
struct Node {
    Cell* cell;
    float total;
};

// The path search's state: one search at a time, never re-entered. Cells
// keep their own search fields, marked with the session number.
class Heap {
public:
    using NodeVector = std::vector<Node, bent::heap_allocator<Node, -2>>;

    // Never 0 during a search: when the count wraps, every cell's session is
    // cleared and 0 skipped, so no cell keeps a number from 65,536 searches
    // ago.
    static uint16_t s_seshID;
    static bent::Vec3f s_goal;
    static uint32_t s_allowedAttributes;
    // Smallest total at the front.
    static NodeVector s_nodes;

    static void newSession(const bent::Vec3f& goal, unsigned int allowedAttributes);
    static void add(Cell* cell);
    // Re-sorts the cell's entry after its cost fell.
    static void adjust(Cell* cell);
    // Not called on an empty heap.
    static void popTop(Node& out);
    static NodeVector::iterator find(Cell* cell);
};

}  // namespace nav
}  // namespace game
