#pragma once

#include "main/enemies/Rat_KitchenMission.h"

namespace game {

// The rat level's biting rat ("rat_cellar"): runs the rat paths as the
// kitchen rat does, heading for the path's second point at once, and bites
// the active child within the bite distance instead of fleeing; a bite
// ends when its clip does or the child gets away, and then the rat runs
// for 180 updates without biting. Arguments (read only when longer than
// two characters): first path (counted from 1), last path.
//
// Settled here: a bite without an active child sends nothing and the rat
// runs on.
class Rat_CellarMission : public Rat_KitchenMission {
public:
    bent::DispatchResult update() override;
    void handleState() override;
    int updateAttack() override;
};

void rat_CellarMission(AIDispatch* dispatch, const char* args);

}  // namespace game
