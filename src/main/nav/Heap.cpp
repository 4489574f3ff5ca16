#include "main/nav/Heap.h"

#include "main/nav/Cell.h"
#include "main/nav/Mesh.h"

namespace game {
namespace nav {

uint16_t Heap::s_seshID = 0;
bent::Vec3f Heap::s_goal;
uint32_t Heap::s_allowedAttributes = 0;
Heap::NodeVector Heap::s_nodes;

namespace {

// Every entry that moves tells its cell where it now stands, so a cell's
// entry is found without a scan.
inline void place(Heap::NodeVector& h, size_t i, const Node& n) {
    h[i] = n;
    n.cell->heapSlot = static_cast<uint32_t>(i);
}

void moveUp(size_t i) {
    Heap::NodeVector& h = Heap::s_nodes;
    Node n = h[i];
    while (i > 0) {
        size_t parent = (i - 1) / 2;
        if (!(h[parent].total > n.total)) break;
        place(h, i, h[parent]);
        i = parent;
    }
    place(h, i, n);
}

}  // namespace

void Heap::newSession(const bent::Vec3f& goal, unsigned int allowedAttributes) {
    s_goal = goal;
    s_allowedAttributes = allowedAttributes;
    if (++s_seshID == 0) {
        for (Cell& c : Mesh::s_cells) c.session = 0;
        s_seshID = 1;
    }
}

// The vector's allocator is bound to heap -2, so its storage lies there
// whatever heap is current; switching the current heap per entry would
// only cost a lock.
void Heap::add(Cell* cell) {
    s_nodes.push_back(Node{cell, cell->costSoFar + cell->estimate});
    moveUp(s_nodes.size() - 1);
}

void Heap::adjust(Cell* cell) {
    NodeVector::iterator it = find(cell);
    if (it == s_nodes.end()) return;
    it->total = cell->costSoFar + cell->estimate;
    moveUp(size_t(it - s_nodes.begin()));
}

void Heap::popTop(Node& out) {
    out = s_nodes.front();
    Node last = s_nodes.back();
    s_nodes.pop_back();
    const size_t n = s_nodes.size();
    if (n == 0) return;
    // The hole at the front sinks to a leaf, then the last entry rises
    // from there.
    size_t hole = 0;
    for (;;) {
        size_t l = 2 * hole + 1, r = l + 1;
        if (l >= n) break;
        size_t child = r < n && !(s_nodes[l].total < s_nodes[r].total) ? r : l;
        place(s_nodes, hole, s_nodes[child]);
        hole = child;
    }
    place(s_nodes, hole, last);
    moveUp(hole);
}

Heap::NodeVector::iterator Heap::find(Cell* cell) {
    // A cell has at most one entry; its slot is trusted only where the entry
    // there is its own.
    const size_t slot = cell->heapSlot;
    if (slot < s_nodes.size() && s_nodes[slot].cell == cell)
        return s_nodes.begin() + ptrdiff_t(slot);
    return s_nodes.end();
}

}  // namespace nav
}  // namespace game
