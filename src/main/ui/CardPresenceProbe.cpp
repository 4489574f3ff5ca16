#include "main/ui/CardPresenceProbe.h"

namespace game {

bool CardPresenceProbe::start() {
    if (m_running || mud::mc::getResult() == mud::mc::RESULT_PENDING) return false;
    m_status = mud::mc::SLOT_EMPTY;
    mud::mc::probeSlot(0, &m_status);
    m_running = true;
    return true;
}

bool CardPresenceProbe::poll(bool* present) {
    if (!m_running) return false;
    const mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING) return false;
    m_running = false;
    *present = r == mud::mc::RESULT_DONE && m_status != mud::mc::SLOT_EMPTY;
    return true;
}

}  // namespace game
