#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "main/content/TandrelPlatform.h"

namespace game {

// A field that hurts whatever touches it and passes its node's touch
// filter ("damagefield N"; "damagegeometry N" is the same, "touchable").
// Whether and how hard it hurts is read from the node at each touch, so
// node graphs switch it with "tandrelDamageActive" (exactly 0 is off) and
// set its strength with "tandrelDamageValue". Every message reaches the
// node first.
//
// Settled here:
// - N is read as a whole number within int range, else 0; attribute values
//   that are not finite count as 0.
// - Only amounts above 0 are sent: a negative value would heal the toucher
//   past its maximum.
class DamageFieldPlatform : public TandrelPlatform {
public:
    static mud::Platform* newDamageFieldPlatform(const mud::PlatformInit& init);
    static mud::Platform* newDamageGeometryPlatform(const mud::PlatformInit& init);

    explicit DamageFieldPlatform(const mud::PlatformInit& init);
    ~DamageFieldPlatform() override = default;

    void onMessage(const mud::Message& message) override;

    // The amount a touch sends now (0: none).
    int currentAmount() const;

    int32_t damage = 0;
    int32_t activeAttr = -1;
    int32_t valueAttr = -1;
    int32_t stiltsAttr = -1;
    bent::Vec3f direction;
    int32_t responseType = 0;
};

// The number after the first blank of a type string, or 0.
int32_t typeStringNumber(const char* type);

}  // namespace game
