#pragma once

#include <cstdint>

#include "elem/bent/core/Dispatcher.h"
#include "elem/mud/world/Message.h"

namespace game {

class AIDispatch;
class Critter;

// One frame of a critter's behaviour on a thread of its dispatch. Made by
// a factory, owned by its thread and deleted when popped.
class AIMission : public bent::DispatchFrame {
public:
    void setDispatch(AIDispatch* d) { dispatch = d; }
    // The dispatch's critter, null once it died.
    Critter* getCritter() const;

    AIDispatch* dispatch = nullptr;
    int32_t state = 0;
};

// A mission that is also a message handler; the player's control modes
// build on it.
class TandrelAIBase : public AIMission, public mud::MessageHandler {
public:
    void onMessage(const mud::Message&) override {}
};

}  // namespace game
