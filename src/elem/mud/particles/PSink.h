#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/particles/PLocator.h"

namespace mud {

// Sinks remove particles in the simulation step, before the manipulators,
// closing the gaps in order. Each counts what it removed in its last pass
// and in all.
class PSinkBase : public PComponent {
public:
    bool isSink() const override { return true; }

    mutable uint32_t justSunk = 0;
    mutable uint32_t totalSunk = 0;

protected:
    template <class Match>
    void removeIf(PBlock* block, Match match) const;
};

// Older than max age; with max distance > 0 only within that sphere.
class PSink : public PSinkBase {
public:
    PSink();
    void sink(PBlock* block, const PSystem* system) const override;

    float maxAge, maxDistance;
};

// Inside the box of size centred on its origin (bounds included).
class PBoxSink : public PSinkBase {
public:
    PBoxSink();
    void sink(PBlock* block, const PSystem* system) const override;

    bent::Vec3f size;
};

}  // namespace mud
