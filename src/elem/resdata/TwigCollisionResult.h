#pragma once

#include <cstdint>

#include "elem/bent/geometry/CollisionResult.h"
#include "elem/resdata/GroundType.h"

namespace twig {

// What a collision-section query found: the contact, the ground type of the
// surface hit, and the caller's query flags.
struct TwigCollisionResult : bent::CollisionResult {
    // Box and sphere queries average every contact instead of stopping at
    // the first.
    static constexpr uint32_t kAverageContacts = 0x2;
    // Box and sphere queries skip faces of class 0x10, 0x20 and 0x40.
    static constexpr uint32_t kSkipFaceClass10 = 0x4;
    static constexpr uint32_t kSkipFaceClass20 = 0x8;
    static constexpr uint32_t kSkipFaceClass40 = 0x10;

    GroundType groundType;
    // Set by the caller before a query.
    uint32_t queryFlags = 0;
};

}  // namespace twig
