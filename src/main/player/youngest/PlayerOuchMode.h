#pragma once

#include "elem/bent/math/Vec3f.h"

namespace game {

class AIDispatch;
class PlayerDispatch;
class Projectile_Goo;

// The player's reaction to damage: the squad's shared health drops (the
// level restarts when it runs out), the youngest child on foot is thrown
// back, the sliding youngest is braked and tumbles, and the player is
// invulnerable for three seconds.
void playerOuchMode(PlayerDispatch* dispatch, int amount, const bent::Vec3f& direction);

// Slows the velocity by the impulse, keeping its direction.
//
// Settled here: a negative impulse counts as 0, and a speed too small to
// divide by stops.
void applyBrakeImpulse(AIDispatch* dispatch, float impulse);

// Stuck in goo: the youngest on foot struggles free, the older children
// wince. The dispatch has suspended its other threads.
void stuckInGoo(PlayerDispatch* dispatch, Projectile_Goo* goo);

// Callbacks of the options "cheater cheater/god mode" and "cheater
// cheater/full health".
void setGodMode(int);
void setFullHealth(int);

}  // namespace game
