/*
 * Shows how many items are still to be found, through one counter item. Loading creates the item
 * and hands it to the in/out control, which then drives its flights. The needed count is set
 * first, since setItemCount subtracts from it and setNeeded does not refresh the number.
 */
#include "main/ui/hud/HUD_ItemCounter.h"

#include <cstdint>

#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/Hud_CounterItem.h"

namespace game {

void HUD_ItemCounter::loadMenuItems() {
    m_flyOnDone = 0;
    if (m_counterItem == nullptr) {
        m_counterItem = new Hud_CounterItem(kPath, hudCell(), true, true);
        m_counterItem->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
        m_counterItem->select(0, true, false);
    }
    setMainItem(m_counterItem);
    // Set on every call, even when the item already existed.
    m_state = STATE_FLY_IN;
}

void HUD_ItemCounter::unloadMenuItems() {
    // Released from the base class first, which would otherwise hold a pointer to a deleted item.
    clearMainItem();
    delete m_counterItem;
    m_counterItem = nullptr;
}

// Repeats are not refused: each call passes the direction on to the main item.
void HUD_ItemCounter::flyOff(MenuItemDirection direction) {
    m_flyOnDone = 0;
    m_direction = direction;
    if (m_mainItem != nullptr) m_mainItem->flyOff(direction);
}

bool HUD_ItemCounter::updateFlyOnDone() {
    m_flyOnDone = m_counterItem != nullptr && m_counterItem->isIdle() ? 1 : 0;
    return m_flyOnDone != 0;
}

void HUD_ItemCounter::update() {
    if (m_counterItem != nullptr) m_counterItem->update();
    Hud_InOutControl::update();
}

void HUD_ItemCounter::render() {
    if (m_counterItem != nullptr) m_counterItem->render();
}

void HUD_ItemCounter::swapTexture(const char* path) {
    if (m_counterItem != nullptr) m_counterItem->overrideTexture(path, kTextureNode);
}

void HUD_ItemCounter::swapItem(int n) {
    if (m_counterItem != nullptr) m_counterItem->swapItem(n);
}

void HUD_ItemCounter::setItemCount(int collected) {
    // In 64 bits: no pair of counts overflows.
    const int64_t r = static_cast<int64_t>(m_needed) - collected;
    // A needed count of 2147483647 with -1 collected gives 2147483648, which is cut to 2147483647.
    m_remaining = r < INT32_MIN ? INT32_MIN : (r > INT32_MAX ? INT32_MAX : static_cast<int>(r));
    // With 10 needed, 3 collected shows 7; 12 collected stores -2, and the item keeps its last
    // number.
    if (m_remaining >= 0 && m_counterItem != nullptr) m_counterItem->setCount(m_remaining);
}

}  // namespace game
