#pragma once

#include "main/menu/MenuItem.h"

namespace game {

class BobbleHeadBG;
class BobbleHeadItem;
class TargetZoneItem;

// The bobble-head minigame's gauge: a head swinging along a rail from 0 to
// -1.5, a target zone on the same rail and the shelf behind them, three
// HUD items the in-game HUD owns through this meter. The player fires while
// the head is inside the zone.
//
// Settled here: the meter is given the HUD's cell by its maker, so this
// family needs nothing of the HUD's.
class BobbleHeadMeter {
public:
    static constexpr float kRail = -1.5f;

    explicit BobbleHeadMeter(twig::CellID cell);
    ~BobbleHeadMeter();
    BobbleHeadMeter(const BobbleHeadMeter&) = delete;
    BobbleHeadMeter& operator=(const BobbleHeadMeter&) = delete;

    // Flies every item off or on in the direction.
    void flyOff(MenuItemDirection direction);

    // A round: the head's speed, and the zone's centre as a fraction of the
    // rail (0 to 1).
    void setupRound(float speed, float zoneCentre);
    bool isZoneBusy() const;
    // 0 for a hit (the head within the zone, edges included); 1 past the
    // zone toward 0; else the head's distance beyond the zone's far edge
    // (negative).
    float score() const;
    void showHit();
    void showMiss();
    // One swing step of the head, one step of the zone.
    void swingStep();
    void zoneStep();

    BobbleHeadItem* getHead() const { return m_head; }
    TargetZoneItem* getZone() const { return m_zone; }
    BobbleHeadBG* getShelf() const { return m_shelf; }

private:
    BobbleHeadItem* m_head = nullptr;
    TargetZoneItem* m_zone = nullptr;
    BobbleHeadBG* m_shelf = nullptr;
};

}  // namespace game
