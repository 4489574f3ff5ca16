#pragma once

#include <cstdint>

#include "main/content/TandrelPlatform.h"

namespace game {

// An object the children pick up with the action button ("pickup NAME"):
// the first press collects one of the inventory component NAME (the text
// after the type string's first blank; "pickup" alone collects nothing),
// and the pickup is spent, unless its node's "tandrelPickupReAttainability"
// is above 0. A spent pickup passes no action-button message on to its
// node, nor does any pickup pass a release; every other message reaches
// the platform's node. A node with no type string collects nothing.
class PickupPlatform : public TandrelPlatform {
public:
    // The "pickup" kind: a pickup marked "look_at_me"; null when the
    // allocator has no room.
    static mud::Platform* newPickupPlatform(const mud::PlatformInit& init);

    explicit PickupPlatform(const mud::PlatformInit& init) : TandrelPlatform(init) {}
    ~PickupPlatform() override = default;

    void onMessage(const mud::Message& message) override;

    // The type string is read cut to this many characters, less one.
    static constexpr unsigned kMaxTypeString = 260;

    int32_t picked = 0;
};

}  // namespace game
