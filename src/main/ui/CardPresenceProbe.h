#pragma once

#include "elem/mud/gamecube/MemoryCard.h"

namespace game {

// Whether a card (or another device) is in card slot A, asked without
// waiting: a probe is queued on the card worker and its answer picked up on
// a later frame, so a page that watches the slot keeps drawing its frames.
//
// A probe is started only while no other card operation is pending (a
// queued operation would first wait for that one), so it never takes
// another operation's result.
//
// Settled here: the worker writes the answer into the probe, so a probe
// destroyed while its question is still out waits for the answer first.
class CardPresenceProbe {
public:
    CardPresenceProbe() = default;
    CardPresenceProbe(const CardPresenceProbe&) = delete;
    CardPresenceProbe& operator=(const CardPresenceProbe&) = delete;
    ~CardPresenceProbe();
    // Queues a probe; false (nothing queued) while one runs or another card
    // operation is pending.
    bool start();
    // True once the running probe has answered; present is then set.
    bool poll(bool* present);
    bool running() const { return m_running; }
    // Forgets a running probe's answer (its result is left to the worker).
    void cancel() { m_running = false; }

private:
    mud::mc::SlotStatus m_status = mud::mc::SLOT_EMPTY;
    bool m_running = false;
    // Queued and not yet seen answered: the worker may still write m_status.
    bool m_queued = false;
};

}  // namespace game
