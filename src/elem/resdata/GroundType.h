#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"

namespace twig {

// The surface a collision met: class and surface bits, the velocity a
// pushing surface imparts and the surface's type name.
struct GroundType {
    // Every ground type that collision produces carries this bit.
    static constexpr uint32_t kCollision = 0x8000;

    uint32_t flags = kCollision;
    bent::Vec3f push;
    const char* name = nullptr;

    // The default: collision bit only, no push, no name.
    void reset() {
        flags = kCollision;
        push = bent::Vec3f();
        name = nullptr;
    }
};

}  // namespace twig
