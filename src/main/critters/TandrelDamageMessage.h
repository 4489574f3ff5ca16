#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"

namespace game {

// The game's damage message (type 3). A typed record: receivers read the
// amount and the sender as fields, and those that keep the message later
// copy the record whole.
struct TandrelDamageMessage : mud::Message {
    static constexpr mud::MessageType kType = mud::kDamageMessageType;
    // Amounts from this one up pass invulnerability.
    static constexpr int32_t kPassesInvulnerability = 100;

    TandrelDamageMessage(mud::Thing* from, const bent::Vec3f& where, int32_t howMuch,
                         int32_t hit = -1, int32_t kind = 4,
                         const bent::Vec3f& towards = bent::Vec3f(0, 0, 0))
        : mud::Message(kType, from),
          position(where),
          amount(howMuch),
          hitId(hit),
          damageType(kind),
          direction(towards) {}

    // Where the hit happened.
    bent::Vec3f position;
    int32_t amount;
    // The attack that caused it; -1 for none.
    int32_t hitId;
    int32_t damageType;
    // Not necessarily of unit length; zero when unknown.
    bent::Vec3f direction;
};

}  // namespace game
