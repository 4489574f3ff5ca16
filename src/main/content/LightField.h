#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/world/Message.h"
#include "main/content/TandrelPlatform.h"

namespace game {

class Critter;

// Type 27: a light field tells a child who walks into it its colour; the
// child's control answers with the alarm (type 28, LightFieldAlarmMessage).
struct LightFieldTouchMessage : mud::Message {
    static constexpr mud::MessageType kType = 27;
    LightFieldTouchMessage(mud::Thing* field, const bent::Color4f& c)
        : Message(kType, field), colour(c) {}
    bent::Color4f colour;
};

// A searchlight's volume ("lightfield"): a child who walks into it, not
// hidden by a stealth zone, is told the light's colour; once the child's
// control answers that it was seen, the field catches that child: caught in
// the light, defeated ("defeat_caught"), drawn in the light's colour, and
// the game-state value "startSiren" goes to 1. A field catches once. Every
// message reaches the node first.
//
// Settled here:
// - The child caught is the one whose alarm names this field (the child
//   that walked into the light), not whichever child is active; alarms
//   naming another field, or sent by anything but a child, do nothing.
// - Destroying the field gives back the draw colours it set, and only to
//   the child it caught while that child lives; no other system's
//   overrides are touched.
// - A field whose node lacks any of the four colour attributes is white,
//   and says so.
class LightField : public TandrelPlatform {
public:
    static mud::Platform* newLightField(const mud::PlatformInit& init);

    explicit LightField(const mud::PlatformInit& init);
    ~LightField() override;

    void updateTask() override {}
    void onMessage(const mud::Message& message) override;

    bent::Color4f colour = bent::Color4f::WHITE;
    int32_t triggered = 0;
    // The child caught and the colours its body had before.
    bent::WeakPtr<Critter> caught;
    bent::Color4f savedDiffuse;
    bent::Color4f savedEmissive;
};

}  // namespace game
