/*
 * Builds, loads and owns the three gauge items, and judges a shot by comparing the head's rail
 * position with the zone's. Both positions use the same negative rail units, so the two can be
 * compared directly.
 */
#include "main/minigames/BobbleHeadMeter.h"

#include <cmath>

#include "main/minigames/BobbleHeadBG.h"
#include "main/minigames/BobbleHeadItem.h"
#include "main/minigames/TargetZoneItem.h"

namespace game {

namespace {
const bent::Vec3f kOrigin(0.0f, 0.0f, 0.0f);
}

BobbleHeadMeter::BobbleHeadMeter(twig::CellID cell)
    : m_head(new BobbleHeadItem(cell)),
      m_zone(new TargetZoneItem(cell)),
      m_shelf(new BobbleHeadBG(cell)) {
    m_head->load(MENUITEM_FLY_PLUS, kOrigin);
    m_zone->load(MENUITEM_FLY_PLUS, kOrigin);
    m_shelf->load(MENUITEM_FLY_PLUS, kOrigin);
}

BobbleHeadMeter::~BobbleHeadMeter() {
    delete m_head;
    delete m_zone;
    delete m_shelf;
}

void BobbleHeadMeter::flyOff(MenuItemDirection direction) {
    if (m_head != nullptr) m_head->flyOff(direction);
    if (m_zone != nullptr) m_zone->flyOff(direction);
    if (m_shelf != nullptr) m_shelf->flyOff(direction);
}

void BobbleHeadMeter::setupRound(float speed, float zoneCentre) {
    m_head->setSpeed(speed);
    // Turns the fraction into a rail position: 0.5 becomes -0.75. A centre that is not finite
    // leaves the zone's old goal in place.
    if (std::isfinite(zoneCentre)) m_zone->setGoal(kRail * zoneCentre);
}

bool BobbleHeadMeter::isZoneBusy() const { return m_zone->isBusy(); }

float BobbleHeadMeter::score() const {
    const float z = m_zone->getCurrent();
    const float w = m_zone->getZoneSize();
    const float p = m_head->getCurrent();
    if (p >= z - w && p <= z + w) return 0.0f;
    if (p > z + w) return 1.0f;
    return p - (z - w);
}

void BobbleHeadMeter::showHit() {
    m_zone->showHit();
    m_head->showResult(true);
}

void BobbleHeadMeter::showMiss() { m_head->showResult(false); }

void BobbleHeadMeter::swingStep() { m_head->update(); }

void BobbleHeadMeter::zoneStep() { m_zone->update(); }

}  // namespace game
