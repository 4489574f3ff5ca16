#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"

namespace twig {
struct GroundType;
}

namespace mud {

class Thing;
class EffectGraph;

// Message type codes are plain integers: the engine's are 0 action button,
// 1 joystick, 2 touch, 3 damage and 12 game output; the game's lie above 12.
using MessageType = int32_t;

// A record on the sender's stack, delivered by a direct call of the
// receiver's onMessage. Types with a payload derive from it; a receiver
// that knows the type reads the payload through as().
struct Message {
    Message(MessageType t, Thing* from) : type(t), sender(from) {}

    template <class T>
    const T& as() const {
        return static_cast<const T&>(*this);
    }

    MessageType type;
    Thing* sender;
};

// Type 0: the action button's pressure and whether its pressed state
// differs from the previous message's.
struct ActionButtonMessage : Message {
    static constexpr MessageType kType = 0;

    ActionButtonMessage(Thing* from, float v, int32_t c)
        : Message(kType, from), value(v), changed(c) {}

    bool isPressed() const { return value > 0.0f; }
    bool justPressed() const { return value > 0.0f && changed != 0; }
    bool justReleased() const { return !(value > 0.0f) && changed != 0; }

    float value;
    int32_t changed;
};

// Type 1: the stick position and whether it is held.
struct JoystickMessage : Message {
    static constexpr MessageType kType = 1;

    JoystickMessage(Thing* from, float x_, float y_, int32_t on_)
        : Message(kType, from), x(x_), y(y_), on(on_) {}

    float x;
    float y;
    int32_t on;
};

// Type 2: the sender touches the receiver at point; the ground type is that
// of the touching contact and lives only for the call.
struct TouchMessage : Message {
    static constexpr MessageType kType = 2;

    TouchMessage(Thing* from, const bent::Vec3f& p, twig::GroundType* ground)
        : Message(kType, from), point(p), groundType(ground) {}

    bent::Vec3f point;
    twig::GroundType* groundType;
};

// Type 3: damage; the game defines its record as a Message of this type.
constexpr MessageType kDamageMessageType = 3;

// Type 12: four values for the receiver's game outputs.
struct GameOutputMessage : Message {
    static constexpr MessageType kType = 12;

    GameOutputMessage(Thing* from, float x_, float y_, float z_, float w_)
        : Message(kType, from), x(x_), y(y_), z(z_), w(w_) {}

    float x, y, z, w;
};

// Receives messages without being a thing (platform nodes, control modes,
// missions, the handlers of items).
class MessageHandler {
public:
    virtual ~MessageHandler();
    virtual void onMessage(const Message& message) = 0;
    // The effect graph the handler belongs to; none by default.
    virtual EffectGraph* getContainingEffect();
};

// Type 16: a suction pulls at the receiver, which answers the handler.
struct SuctionMessage : Message {
    static constexpr MessageType kType = 16;

    SuctionMessage(Thing* from, MessageHandler* answerTo)
        : Message(kType, from), handler(answerTo) {}

    MessageHandler* handler;
};

// Type 19: the answer to a suction; the sender is the thing drawn in.
constexpr MessageType kSuctionAnswerType = 19;

}  // namespace mud
