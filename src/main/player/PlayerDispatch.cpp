#include "main/player/PlayerDispatch.h"

#include "elem/bent/core/Scheduler.h"
#include "elem/mud/world/Sim.h"

namespace game {

namespace {
constexpr float kDefaultTick = 1.0f / 29.97f;
}

PlayerDispatch::PlayerDispatch() { controller.initControllerState(); }

PlayerDispatch::~PlayerDispatch() = default;

void PlayerDispatch::push(bent::DispatchFrame* frame) {
    if (dispatcher.currentThread != nullptr)
        dispatcher.push(frame);
    else
        dispatcher.spawn(frame);
}

float PlayerDispatch::frameLength() const {
    const bent::Scheduler* s = mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr;
    return s != nullptr && s->secondsPerTick > 0.0f ? s->secondsPerTick : kDefaultTick;
}

float PlayerDispatch::ticksPerSecond() const { return 1.0f / frameLength(); }

bool buttonFresh(const bent::ControllerState& c, int button) {
    if (button < 0 || button >= bent::kControllerButtonCount) return false;
    return c.buttons[button] > 0.0f && c.acknowledged[button] == 0;
}

}  // namespace game
