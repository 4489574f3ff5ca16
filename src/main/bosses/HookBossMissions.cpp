/*
 * Runs the boss's side jobs as small missions whose update() is called until it returns
 * DISPATCH_POP, plus a helper that warps a critter onto a locator. The barrel dropper carries its
 * state from one update to the next: the last read position and velocity of the child, the current
 * cell and the wait timer. The trap door and popdown missions work in two steps, with step telling
 * which half comes next, and both reach the boss's doors through static functions of
 * QRMBossMission.
 */
#include "main/bosses/HookBossMissions.h"

#include <algorithm>

#include "elem/mud/nodes/EffectNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "main/bosses/HookBoss.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/enemies/EnemyKit.h"

namespace game {

// The start cell is the one nearest to the player and gets no barrel itself: the first update
// skips it and picks a neighbour. A null grid gives zero rows and columns, so each search fails
// and each lookup returns null.
QRMBossBarrelDropper::QRMBossBarrelDropper(Critter* player, mud::EffectNode** cells, int gridRows,
                                           int gridCols, int barrels, float pause, float lead)
    : lastPlayerPos(player != nullptr ? player->position : bent::Vec3f(0, 0, 0)),
      lastPlayerVelocity(0, 0, 0),
      grid(cells),
      rows(cells != nullptr ? std::max(gridRows, 0) : 0),
      cols(cells != nullptr ? std::max(gridCols, 0) : 0),
      count(barrels),
      delay(pause),
      leadTime(lead) {
    int c = -1, r = -1;
    if (nearestCell(lastPlayerPos, 0, rows - 1, 0, cols - 1, -1, -1, &c, &r)) {
        col = c;
        row = r;
    }
}

mud::EffectNode* QRMBossBarrelDropper::getEffect(int c, int r) const {
    if (grid == nullptr || c < 0 || r < 0 || c >= cols || r >= rows) return nullptr;
    // Cells lie row by row: with 4 columns, column 1 of row 2 is entry 2 * 4 + 1 = 9.
    return grid[r * cols + c];
}

bool QRMBossBarrelDropper::nearestCell(const bent::Vec3f& at, int r0, int r1, int c0, int c1,
                                       int skipCol, int skipRow, int* outCol, int* outRow) const {
    // Starting at the reach limit with a strict comparison leaves out cells at or past it, and of
    // two equally near cells keeps the one scanned first.
    float best = kReachSquared;
    bool found = false;
    for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r)
        for (int c = std::max(c0, 0); c <= std::min(c1, cols - 1); ++c) {
            // Both loops start at 0 or above, so a skip cell of (-1, -1) excludes nothing.
            if (c == skipCol && r == skipRow) continue;
            const mud::EffectNode* n = getEffect(c, r);
            if (n == nullptr) continue;
            const float d = (n->getWorldPosition() - at).lengthSquared();
            if (d < best) {
                best = d;
                *outCol = c;
                *outRow = r;
                found = true;
            }
        }
    return found;
}

void QRMBossBarrelDropper::readPlayer() {
    const Critter* p = getActiveChild();
    // Velocity is kept along with position, so the last prediction stands while there is no child.
    if (p == nullptr) return;
    lastPlayerPos = p->position;
    lastPlayerVelocity = p->getVelocity();
}

bent::DispatchResult QRMBossBarrelDropper::update() {
    timer -= kitFrameSeconds(dispatch);
    readPlayer();
    if (timer > 0.0f) {
        mud::EffectNode* n = getEffect(col, row);
        // Lowers the trigger that the last drop raised; the test avoids writing it again on later
        // updates of the wait.
        if (n != nullptr && n->attributes[mud::EffectNode::LOAD_EFFECT] > 0.0f)
            n->setInputAttr(mud::EffectNode::LOAD_EFFECT, 0.0f);
        return bent::DISPATCH_YIELD;
    }
    // Tested after the wait, so the mission also sits out the delay that follows the last barrel.
    if (dropped >= count) return bent::DISPATCH_POP;
    const int prevCol = col, prevRow = row;
    // Cleared before the search: if it fails, the wait triggers nothing and the next barrel
    // searches the whole grid.
    col = -1;
    row = -1;
    const bent::Vec3f predicted = lastPlayerPos + lastPlayerVelocity * leadTime;
    int c = -1, r = -1;
    // Without a previous cell the chain starts anew from the whole grid.
    const bool near = prevCol >= 0
                          ? nearestCell(predicted, prevRow - 1, prevRow + 1, prevCol - 1,
                                        prevCol + 1, prevCol, prevRow, &c, &r)
                          : nearestCell(predicted, 0, rows - 1, 0, cols - 1, -1, -1, &c, &r);
    if (near) {
        col = c;
        row = r;
        // nearestCell() reports cells that have a node, so the lookup can't be null here.
        getEffect(col, row)->setInputAttr(mud::EffectNode::LOAD_EFFECT, 1.0f);
    }
    ++dropped;
    timer = delay;
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult QRMTrapdoorMission::update() {
    if (step == 0) {
        QRMBossMission::setTrapdoor(spot, 1.0f);
        step = 1;
        timer = kOpenTime;
        return bent::DISPATCH_YIELD;
    }
    timer -= kitFrameSeconds(dispatch);
    if (timer > 0.0f) return bent::DISPATCH_YIELD;
    // Shuts the doors of all spots, not just the one opened here.
    if (closeAll) QRMBossMission::setAllTrapdoors(0.0f);
    return bent::DISPATCH_POP;
}

bent::DispatchResult QRMBossPopdownMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (step == 0) {
        if (defeated) {
            c->targetable = 0;
            c->invulnerable = 1;
            c->flashWhenInvulnerable = 1;
            startAnimMission(dispatch, "defeat", false, true, false, 1.0f, -1.0f, false);
        }
        // Set before the return, so the update after the clip takes the second half. Without a hit
        // the flags stay as they are until then.
        step = 1;
        return bent::DISPATCH_RUN;
    }
    c->targetable = 1;
    c->invulnerable = 0;
    c->flashWhenInvulnerable = 1;
    QRMBossMission::setAllTrapdoors(0.0f);
    dispatch->setAnim("crouch", AIBase::kLoopAnim);
    return bent::DISPATCH_POP;
}

void warpToLocator(Critter* critter, const mud::PlayerLocationNode* node) {
    if (critter == nullptr || node == nullptr) return;
    const Species* s = critter->species;
    // A radius of 0.5 with a ratio of 2 raises him by 1; without a species he is put on the node
    // itself.
    const float lift = s != nullptr ? s->baseCollisionRadius * s->collisionAspectRatio : 0.0f;
    mud::Cell* cell = mud::g_sim != nullptr ? mud::g_sim->getCell(node->getFirstCell()) : nullptr;
    critter->warp(node->getWorldPosition() + bent::Vec3f(0.0f, 0.0f, lift),
                  node->getWorldOrientation(), cell != nullptr ? cell : critter->getThingCell());
}

}  // namespace game
