/*
 * Runs one background slot probe at a time: start() hands the worker m_status to fill, and poll()
 * turns the result code and that status into a yes or no.
 */
#include "main/ui/CardPresenceProbe.h"

namespace game {

CardPresenceProbe::~CardPresenceProbe() {
    // cancel() clears m_running but not m_queued, so a cancelled probe is still waited for.
    if (m_queued && mud::mc::getResult() == mud::mc::RESULT_PENDING) mud::mc::getResultBlocking();
}

bool CardPresenceProbe::start() {
    if (m_running || mud::mc::getResult() == mud::mc::RESULT_PENDING) return false;
    m_status = mud::mc::SLOT_EMPTY;
    mud::mc::probeSlot(0, &m_status);
    m_running = true;
    m_queued = true;
    return true;
}

bool CardPresenceProbe::poll(bool* present) {
    if (!m_running) return false;
    const mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING) return false;
    m_running = false;
    m_queued = false;
    *present = r == mud::mc::RESULT_DONE && m_status != mud::mc::SLOT_EMPTY;
    return true;
}

}  // namespace game
