#include "elem/resdata/CellSet.h"

namespace twig {

CellID CellID::INVALID = {0xFFFF};

CellSet::CellSet(const CellSet& other) : m_end(m_cells) { *this = other; }

CellSet& CellSet::operator=(const CellSet& other) {
    if (this == &other) return *this;
    // The end pointer points into its own object: copy entries, not it.
    int n = other.size();
    for (int i = 0; i < n; ++i) m_cells[i] = other.m_cells[i];
    m_end = m_cells + n;
    return *this;
}

bool CellSet::add(CellID id) {
    if (m_end == m_cells + kMaxCells) return false;
    *m_end++ = id;
    return true;
}

bool CellSet::contains(CellID id) const {
    for (const CellID* p = m_cells; p != m_end; ++p)
        if (*p == id) return true;
    return false;
}

}  // namespace twig
