#pragma once

#include <cstdint>

#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace mud {
class EffectNode;
class PlayerLocationNode;
}  // namespace mud

namespace game {

class Critter;

// The hook boss's small missions, each pushed on the boss's own thread.

// Drops count barrels, delay seconds apart, on the grid's effect nodes
// (attribute 4 raised for one frame): each on a cell next to the last one
// (a step of at most one row and one column, never the same cell) nearest
// to where the active child will be leadTime seconds on.
//
// Settled here:
// - The child is read at every update; without one the prediction is its
//   last known place.
// - Empty cells (a node the level lacks) are never chosen nor triggered.
// - A barrel that finds no cell (an empty or 1 x 1 grid, every cell far
//   away) is skipped and counted as dropped; after such a barrel, or when
//   the start found no cell, the next one is sought over the whole grid.
class QRMBossBarrelDropper : public AIMission {
public:
    // Cells at this squared distance or more are out of reach.
    static constexpr float kReachSquared = 1000000.0f;

    QRMBossBarrelDropper(Critter* player, mud::EffectNode** cells, int gridRows, int gridCols,
                         int barrels, float pause, float lead);
    bent::DispatchResult update() override;

    mud::EffectNode* getEffect(int c, int r) const;
    // The cell nearest to `at` among rows r0..r1 and columns c0..c1, other
    // than (skipCol, skipRow); false when none is within reach.
    bool nearestCell(const bent::Vec3f& at, int r0, int r1, int c0, int c1, int skipCol,
                     int skipRow, int* outCol, int* outRow) const;

    bent::Vec3f lastPlayerPos;
    bent::Vec3f lastPlayerVelocity;
    mud::EffectNode** grid;
    int32_t rows;
    int32_t cols;
    int32_t count;
    int32_t dropped = 0;
    int32_t col = -1;
    int32_t row = -1;
    float delay;
    float timer = 0.0f;
    float leadTime;

private:
    void readPlayer();
};

// Opens the trap door of spot (its "trap_doors%d" is spot + 1) and, with
// closeAll, shuts every door of the live boss 0.4 s later.
class QRMTrapdoorMission : public AIMission {
public:
    static constexpr float kOpenTime = 0.4f;
    QRMTrapdoorMission(int spotIndex, bool closeAllDoors)
        : spot(spotIndex), closeAll(closeAllDoors) {}
    bent::DispatchResult update() override;

    int32_t step = 0;
    float timer = 0.0f;
    int32_t spot;
    bool closeAll;
};

// The boss's retreat: after a hit he flashes untargetable through his
// "defeat" clip; then he is targetable again, the doors shut and he
// crouches.
class QRMBossPopdownMission : public AIMission {
public:
    explicit QRMBossPopdownMission(bool afterHit) : defeated(afterHit) {}
    bent::DispatchResult update() override;

    int32_t step = 0;
    bool defeated;
};

// Puts the critter on the node, raised by its half height, in the node's
// (first) cell, so a boss waiting in a room of his own comes out of it;
// in his own cell when the node names none. Nothing for a null critter or
// node.
void warpToLocator(Critter* critter, const mud::PlayerLocationNode* node);

}  // namespace game
