/*
 * Runs the ammunition panel by turning game state into flights of one counter item. update looks
 * at the inventory, the active child, the pause state and the held invention, in that order, and
 * calls flyOff when the panel is on the wrong side. m_direction records the last flight asked for,
 * and so tells whether the panel is on or off. The shared in/out control handles the timed states.
 */
#include "main/ui/hud/HUD_Gun.h"

#include <cstring>

#include "main/critters/Critter.h"
#include "main/critters/LevelHooks.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Inventory.h"
#include "main/player/SquadController.h"
#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/Hud_CounterItem.h"

namespace game {

bool HUD_Gun::activeChildCarries(const char* invention) {
    SquadController* squad = SquadController::getController();
    Critter* child = squad != nullptr ? squad->getActivePlayer() : nullptr;
    Invention* held = child != nullptr ? child->getInvention() : nullptr;
    const char* name = held != nullptr ? held->getName() : nullptr;
    // Compares the text of the names, not their addresses; a missing squad, child, invention or
    // name gives false.
    return name != nullptr && invention != nullptr && std::strcmp(name, invention) == 0;
}

void HUD_Gun::loadMenuItems() {
    m_flyOnDone = 0;
    if (m_ammoItem == nullptr) {
        m_ammoItem = new Hud_CounterItem(kPath, hudCell(), true, true);
        // Loaded in the off direction to agree with the m_direction set by the constructor.
        m_ammoItem->load(MENUITEM_FLY_MINUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
        m_ammoItem->select(0, true, false);
    }
    setMainItem(m_ammoItem);
}

void HUD_Gun::unloadMenuItems() {
    // The base class lets go of the item before it is deleted, so it keeps no dangling pointer.
    clearMainItem();
    delete m_ammoItem;
    m_ammoItem = nullptr;
}

bool HUD_Gun::readyToTransition() { return m_ammoItem != nullptr && m_ammoItem->isIdle(); }

bool HUD_Gun::updateFlyOnDone() {
    m_flyOnDone = readyToTransition() ? 1 : 0;
    return m_flyOnDone != 0;
}

void HUD_Gun::setFlyOff() {
    // Changes the state only, and not while the active child holds the inhaler; no flight starts
    // here.
    if (!activeChildCarries(kInhaler)) m_state = STATE_FLY_OFF;
}

void HUD_Gun::setPopIn(float seconds) {
    if (activeChildCarries(kInhaler)) Hud_InOutControl::setPopIn(seconds);
}

void HUD_Gun::flyOff(MenuItemDirection direction) {
    // Without this test a repeated request would restart the flight and reset m_flyOnDone.
    if (direction == m_direction) return;
    m_flyOnDone = 0;
    m_direction = direction;
    if (m_ammoItem != nullptr) m_ammoItem->flyOff(direction);
}

void HUD_Gun::update() {
    const Inventory* inventory = Inventory::getGlobalInventory();
    // With no inhaler in the inventory nothing advances, not even a flight under way.
    if (inventory == nullptr || inventory->getItemQuantity(kInhaler) == 0) return;
    if (m_ammoItem == nullptr) return;
    m_ammoItem->update();
    // While the item is moving only the in/out control runs, so a flight ends before another is
    // chosen below.
    if (!m_ammoItem->isIdle()) {
        Hud_InOutControl::update();
        return;
    }
    SquadController* squad = SquadController::getController();
    const int active = squad != nullptr ? squad->getActiveIndex() : 0;
    // This return and the pause return below skip the in/out control, so its update does not run
    // in those cases.
    if (active != kEldest) {
        if (m_direction == MENUITEM_FLY_PLUS) flyOff(MENUITEM_FLY_MINUS);
        return;
    }
    if (runninglevel::gamePaused()) {
        if (m_direction == MENUITEM_FLY_MINUS) flyOff(MENUITEM_FLY_PLUS);
        return;
    }
    if (!activeChildCarries(kInhaler)) {
        // States from STATE_FLY_IN upward are left to the in/out control; below it, a panel still
        // on is sent off.
        if (m_state < STATE_FLY_IN && m_direction == MENUITEM_FLY_PLUS) flyOff(MENUITEM_FLY_MINUS);
    } else if (m_direction == MENUITEM_FLY_MINUS) {
        flyOff(MENUITEM_FLY_PLUS);
    }
    Hud_InOutControl::update();
}

void HUD_Gun::render() {
    // Off and at rest, its number would be drawn off the screen.
    if (m_ammoItem == nullptr || (m_direction == MENUITEM_FLY_MINUS && m_ammoItem->isIdle()))
        return;
    m_ammoItem->render();
}

void HUD_Gun::setAmmoType(int type) {
    if (m_ammoItem != nullptr) m_ammoItem->swapItem(type);
}

void HUD_Gun::setAmmoCount(int count) {
    if (m_ammoItem != nullptr) m_ammoItem->setCount(count);
}

}  // namespace game
