#pragma once

#include "elem/bent/math/Vec3f.h"

namespace game {

class AIDispatch;
class Critter;
class PlayerDispatch;

// The youngest child's shared movement: the stick reading with its
// side-scroller rule, her placement on her own path network, the forward
// direction of the nearest path, the slide direction on a slope, the
// incline acceleration with friction and the jet-pack tank that shows only
// while she owns the "jumper".
//
// Settled here:
// - Outside side-scroller play the stick's camera-relative direction is the
//   returned direction and no turn-around is asked for, so callers always
//   get a direction that something set.
// - calcSlideDirection gives zero for a plane within kFlatEpsilon of
//   vertical: no slide along a wall.
// - The forward direction of a path point divides by the length stored at
//   the next point (lengths are kept per point, from the previous one); a
//   segment too short to divide by is normalised, and one of no length
//   gives her facing.

// Side-scroller play: non-zero holds her on her paths.
float pimmetSideScroller();
// The inventory's "jumper" or the game-state value "jumper".
bool pimmetHasJumper();

void readPimmetStickState(PlayerDispatch* dispatch, const bent::Vec3f& dirIn, bent::Vec3f& dirOut,
                          float& speed, bool& turnAround, float scale);
bool orientAndMovePimmetToPath(AIDispatch* dispatch, Critter* critter, const bent::Vec3f& dirIn,
                               bent::Vec3f& dirOut);
bent::Vec3f findPimmetFwdDirection(Critter* critter);
bent::Vec3f calcSlideDirection(bent::Vec3f normal, const bent::Vec3f& dir);
float calcSlideAccelaration(float s, float c, float mu, float g);
void setupPimmetJetPack(Critter* critter);

constexpr float kFlatEpsilon = 1e-4f;

}  // namespace game
