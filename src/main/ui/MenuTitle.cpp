/*
 * Keeps one menu item alive between load and unload, and brings the heads-up display in and out
 * with it. The constructor loads through init and the destructor unloads. In between, a
 * menu-button press starts the item's fly-off, and the ready flag follows whether the item is
 * idle.
 */
#include "main/ui/MenuTitle.h"

#include "main/menu/MenuItem.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/MenuCommon.h"

namespace game {

// Virtual calls made during construction stay in this class, so init reaches this class's
// loadMenuItems.
MenuTitle::MenuTitle() : MenuTask("title") { init(); }

MenuTitle::~MenuTitle() { unloadMenuItems(); }

void MenuTitle::loadMenuItems() {
    MenuTask::loadMenuItems();
    delete m_item;
    m_item = new MenuItem(kPath, menuInterfaceCell(), true, true);
    m_item->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
    m_item->select(0, true, false);
    m_loaded = 1;
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyon();
}

void MenuTitle::unloadMenuItems() {
    // A second unload, such as the destructor's after an explicit one, must not fly the display
    // off again.
    if (m_item == nullptr) return;
    delete m_item;
    m_item = nullptr;
    m_loaded = 0;
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyoff();
}

MenuTaskResult MenuTitle::handleButtonPress(ButtonPress button, int) {
    if (button != BUTTONPRESS_MENU) return MENU_KEEP_OPEN;
    if (m_item != nullptr) m_item->lock(0, true, false);
    flyOff(MENUITEM_FLY_PLUS);
    return MENU_CLOSE;
}

void MenuTitle::flyOff(MenuItemDirection direction) {
    if (m_item != nullptr) m_item->flyOff(direction);
}

bool MenuTitle::readyToTransition() { return m_item == nullptr || m_item->isIdle(); }

void MenuTitle::updateFlyOnDone() { m_itemsReady = readyToTransition() ? 1 : 0; }

}  // namespace game
