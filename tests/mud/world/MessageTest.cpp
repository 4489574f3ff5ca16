/*
 * Checks how controller and touch messages carry their data, and how a receiver gets that data
 * back from a plain Message reference. A handler is called through its base class, reads the type
 * code and then uses as<> to view the message as the matching struct. The cast is chosen by the
 * type code alone, so each case must name the struct whose kType it tests.
 */
#include "elem/mud/world/Message.h"

#include <gtest/gtest.h>

#include <vector>

#include "elem/resdata/GroundType.h"

namespace {

TEST(ActionButtonMessage, PressedStates) {
    struct Case {
        float value;
        int changed;
        bool pressed, justPressed, justReleased;
    };
    const Case cases[] = {
        {0.5f, 1, true, true, false},   {0.5f, 0, true, false, false},
        {0.0f, 1, false, false, true},  {0.0f, 0, false, false, false},
        {-1.0f, 1, false, false, true},
    };
    for (const Case& c : cases) {
        // Down means a value above zero, so -1 counts as released just like 0. The changed flag
        // turns a state into an event: 0.5 with 1 is a fresh press, while 0.5 with 0 is a button
        // still held.
        mud::ActionButtonMessage m(nullptr, c.value, c.changed);
        EXPECT_EQ(m.type, 0);
        EXPECT_EQ(m.isPressed(), c.pressed) << c.value << ' ' << c.changed;
        EXPECT_EQ(m.justPressed(), c.justPressed) << c.value << ' ' << c.changed;
        EXPECT_EQ(m.justReleased(), c.justReleased) << c.value << ' ' << c.changed;
    }
}

// Records what arrives, reading each payload by its type code.
struct Recorder : mud::MessageHandler {
    void onMessage(const mud::Message& m) override;
    std::vector<int> types;
    bent::Vec3f touchedAt;
    uint32_t touchFlags = 0;
    float outputW = 0.0f;
    int stickOn = 0;
};

// Kept out of line: a receiver does not know what its callers send.
__attribute__((noinline)) void Recorder::onMessage(const mud::Message& m) {
    types.push_back(m.type);
    switch (m.type) {
        case mud::TouchMessage::kType: {
            const auto& touch = m.as<mud::TouchMessage>();
            touchedAt = touch.point;
            // The message holds a pointer to the ground type, so the flags are copied out while
            // the sender's object is still alive.
            touchFlags = touch.groundType->flags;
            break;
        }
        case mud::GameOutputMessage::kType:
            outputW = m.as<mud::GameOutputMessage>().w;
            break;
        case mud::JoystickMessage::kType:
            stickOn = m.as<mud::JoystickMessage>().on;
            break;
    }
}

TEST(MessageHandler, DeliversTypedPayloadsThroughTheVirtualCall) {
    Recorder r;
    mud::MessageHandler& h = r;
    twig::GroundType ground;
    // A new GroundType already has 0x8000 set, so adding 0x100 gives the 0x8100 expected below.
    ground.flags |= 0x100;
    h.onMessage(mud::TouchMessage(nullptr, bent::Vec3f(1, 2, 3), &ground));
    h.onMessage(mud::GameOutputMessage(nullptr, 1, 2, 3, 4));
    h.onMessage(mud::JoystickMessage(nullptr, 0.5f, -0.5f, 1));
    // A bare Message has no payload. Its type is recorded, but no case in the switch reads
    // further.
    h.onMessage(mud::Message(mud::kDamageMessageType, nullptr));
    EXPECT_EQ(r.types, (std::vector<int>{2, 12, 1, 3}));
    EXPECT_EQ(r.touchedAt, bent::Vec3f(1, 2, 3));
    EXPECT_EQ(r.touchFlags, 0x8100u);
    EXPECT_EQ(r.outputW, 4.0f);
    EXPECT_EQ(r.stickOn, 1);
    EXPECT_EQ(h.getContainingEffect(), nullptr);
}

}  // namespace
