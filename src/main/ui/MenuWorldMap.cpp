/*
 * Turns stick moves into a clamped selection and accept into a level switch, while one item does
 * the drawing and holds the lock state. The selection is passed on to the item through setfocus,
 * and the two must stay equal: accept tests the item's lock but takes the level from the entry at
 * the selection. Input counts only while the item is idle and no switch is posted.
 */
#include "main/ui/MenuWorldMap.h"

#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Sim.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/Globals.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/MenuCommon.h"
#include "main/ui/MenuWorldMapItem.h"

namespace game {

MenuWorldMap::MenuWorldMap() : MenuTask("worldmap") {
    init();
    m_selection = 0;
    // The new item has no title or lock state until its first setfocus.
    if (m_item != nullptr) m_item->setfocus(0);
}

MenuWorldMap::~MenuWorldMap() { unloadMenuItems(); }

void MenuWorldMap::loadMenuItems() {
    MenuTask::loadMenuItems();
    delete m_item;
    m_item = makeExtrasItem<MenuWorldMapItem>(MenuWorldMapItem::kPath);
}

void MenuWorldMap::unloadMenuItems() {
    delete m_item;
    m_item = nullptr;
}

bool MenuWorldMap::itemIdle() const { return m_item == nullptr || m_item->isIdle(); }

void MenuWorldMap::updateFlyOnDone() { m_itemsReady = itemIdle() ? 1 : 0; }

bool MenuWorldMap::readyToTransition() { return itemIdle(); }

void MenuWorldMap::renderMenu() {
    if (m_item == nullptr) return;
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    m_item->render();
}

MenuTaskResult MenuWorldMap::handleStickMove(StickDirection direction, int) {
    if (m_item == nullptr || !itemIdle() || m_switchPosted) return MENU_KEEP_OPEN;
    const int step = direction == STICK_UP || direction == STICK_LEFT ? -1 : 1;
    const int s = m_selection + step;
    const int last = MenuWorldMapItem::kEntries - 1;
    // The ends clamp and do not wrap: down from 4 gives 5, held at 4; up from 0 gives -1, held at
    // 0.
    m_selection = s < 0 ? 0 : (s > last ? last : s);
    m_item->setfocus(m_selection);
    playMenuSound("menus/sounds/down");
    return MENU_KEEP_OPEN;
}

MenuTaskResult MenuWorldMap::handleButtonPress(ButtonPress button, int) {
    if (m_item == nullptr || !itemIdle() || m_switchPosted) return MENU_KEEP_OPEN;
    if (button == BUTTONPRESS_ACCEPT) {
        if (m_item->isUnlocked()) {
            const MenuWorldMapItem::Entry& e = MenuWorldMapItem::s_entries[m_selection];
            postLevelSwitch(e.level, e.locator);
            g_fromFEndPageID = FEND_PAGE_WORLD_MAP;
            // Holds both handlers shut from here on, so a second press cannot post a second
            // switch.
            m_switchPosted = true;
        } else {
            playMenuSound("menus/sounds/error");
        }
        if (pendingLevelSwitchCount() > 0) mud::DynamicMusic::stopMusic(0.0f);
        return MENU_KEEP_OPEN;
    }
    if (button == BUTTONPRESS_CANCEL) return leaveExtrasMenu(this);
    return MENU_KEEP_OPEN;
}

}  // namespace game
