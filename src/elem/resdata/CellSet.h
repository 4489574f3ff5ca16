#pragma once

#include <cstdint>

namespace twig {

// A cell of the level's cell-portal graph.
struct CellID {
    uint16_t id;

    static CellID INVALID;

    bool operator==(const CellID& o) const { return id == o.id; }
    bool operator!=(const CellID& o) const { return id != o.id; }
};

// The cells something occupies: at most four, kept in the object.
class CellSet {
public:
    static constexpr int kMaxCells = 4;

    CellSet() : m_end(m_cells) {}
    CellSet(const CellSet& other);
    CellSet& operator=(const CellSet& other);

    // False, changing nothing, when the set is full.
    bool add(CellID id);
    void clear() { m_end = m_cells; }

    int size() const { return static_cast<int>(m_end - m_cells); }
    bool empty() const { return m_end == m_cells; }
    const CellID* begin() const { return m_cells; }
    const CellID* end() const { return m_end; }
    CellID operator[](int i) const { return m_cells[i]; }
    bool contains(CellID id) const;

private:
    CellID m_cells[kMaxCells];
    CellID* m_end;
};

}  // namespace twig
