/*
 * Flies the critter by stick and jump presses while the cheat button is held. Each tick builds a
 * fresh velocity from the stick and the lift count, probes the move without gravity and goes where
 * the probe ended. On release it pushes a non-lethal fall, which starts from the velocity stored
 * here.
 */
#include "main/player/modes/CheatMode.h"

#include <cmath>

#include "elem/bent/math/Vec2f.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/FallMode.h"

namespace game {

CheatMode::CheatMode(PlayerDispatch* owner)
    : ControlMode(owner), liftTimer(owner->ticksPerSecond()) {}

CheatMode* cheatMode(PlayerDispatch* dispatch) {
    CheatMode* m = new CheatMode(dispatch);
    dispatch->push(m);
    return m;
}

bent::DispatchResult CheatMode::update() {
    bent::ControllerState& c = dispatch->controller;
    if (!(c.buttons[BUTTON_CHEAT_FLY] > 0.0f)) {
        fallMode(dispatch, false);
        return bent::DISPATCH_POP;
    }
    if (buttonPressed(&c, BUTTON_JUMP)) ++lift;
    // Counts ticks, starting from one second's worth, so one step of lift goes each second. The
    // count may pass below zero, and then she sinks.
    liftTimer -= 1.0f;
    if (liftTimer <= 0.0f) {
        --lift;
        liftTimer = dispatch->ticksPerSecond();
    }
    Critter* critter = getCritter();
    const bent::Vec2f stick = c.mainStick;
    float m = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (!std::isfinite(m)) m = 0.0f;
    // A diagonal such as (1, 1) has length 1.41 and would outrun runSpeed.
    if (m > 1.0f) m = 1.0f;
    const float run = critter->species != nullptr ? critter->species->runSpeed : 0.0f;
    const float h = mud::coords::heading(stick) + dispatch->cameraHeading;
    bent::Vec3f v = mud::coords::forwardAxis(h, 0.0f) * (run * m);
    // Three steps of lift climb at 1.5 units a second.
    v.z = kLiftStep * float(lift);
    TryMoveInfo probe;
    tryMoveP(probe, v, critter->getPos(), 0.0f, false);
    dispatch->setVelocity(v);
    critter->move(frameLength(), probe.newPos, mud::coords::orient(h, 0.0f, 0.0f));
    return bent::DISPATCH_YIELD;
}

}  // namespace game
