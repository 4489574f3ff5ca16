/*
 * Runs a grid of nine movies through one effect item, which holds the title and lock of the
 * highlighted entry. Stick moves change m_selection and hand it to the item; accept asks the item
 * whether that entry is unlocked and posts a level switch. Input is ignored while the item is
 * moving or after a switch is posted. m_itemsReady gates drawing: flyOff clears it and
 * updateFlyOnDone sets it once the item is idle.
 */
#include "main/ui/MenuBonus.h"

#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Sim.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/Globals.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/MenuBonusItem.h"
#include "main/ui/MenuCommon.h"

namespace game {

MenuBonus::MenuBonus() : MenuTask("bonus") {
    // A virtual call inside a constructor runs this class's own version, so the item is loaded
    // here before the focus is set.
    init();
    m_selection = 0;
    m_transitionPolls = 0;
    if (m_item != nullptr) m_item->setfocus(0);
}

MenuBonus::~MenuBonus() { unloadMenuItems(); }

void MenuBonus::loadMenuItems() {
    MenuTask::loadMenuItems();
    // Frees the item of an earlier load, so loading twice does not leak it.
    delete m_item;
    m_item = makeExtrasItem<MenuBonusItem>(MenuBonusItem::kPath);
}

void MenuBonus::unloadMenuItems() {
    delete m_item;
    m_item = nullptr;
}

// A missing item counts as idle, so it cannot hold up a transition.
bool MenuBonus::itemIdle() const { return m_item == nullptr || m_item->isIdle(); }

void MenuBonus::updateFlyOnDone() { m_itemsReady = itemIdle() ? 1 : 0; }

bool MenuBonus::readyToTransition() {
    ++m_transitionPolls;
    // The first three polls after flyOff answer false whatever the item does; the fourth is the
    // first that can answer true.
    if (m_transitionPolls <= kSwitchPolls) return false;
    return itemIdle();
}

void MenuBonus::flyOff(MenuItemDirection direction) {
    m_transitionPolls = 0;
    m_itemsReady = 0;
    if (m_item != nullptr) m_item->flyOff(direction);
}

void MenuBonus::renderMenu() {
    if (m_item == nullptr || m_itemsReady == 0) return;
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    m_item->render();
}

MenuTaskResult MenuBonus::handleStickMove(StickDirection direction, int) {
    if (m_item == nullptr || !itemIdle() || m_switchPosted) return MENU_KEEP_OPEN;
    int s = m_selection;
    switch (direction) {
        case STICK_DOWN:
            // Where a full row step would leave the grid, the move is a single entry: down from 4
            // gives 7, but from 7 gives 8. Up mirrors this, from 4 to 1 and from 2 to 1. The clamp
            // below holds 8 and 0 at the ends.
            s += s <= 5 ? 3 : 1;
            break;
        case STICK_UP:
            s -= s > 2 ? 3 : 1;
            break;
        case STICK_RIGHT:
            ++s;
            break;
        case STICK_LEFT:
            --s;
            break;
    }
    m_selection = s < 0 ? 0 : (s > MenuBonusItem::kEntries - 1 ? MenuBonusItem::kEntries - 1 : s);
    m_item->setfocus(m_selection);
    playMenuSound("menus/sounds/down");
    return MENU_KEEP_OPEN;
}

MenuTaskResult MenuBonus::handleButtonPress(ButtonPress button, int) {
    if (m_item == nullptr || !itemIdle() || m_switchPosted) return MENU_KEEP_OPEN;
    if (button == BUTTONPRESS_ACCEPT) {
        if (m_item->isUnlocked()) {
            postLevelSwitch(MenuBonusItem::movie(m_selection), "");
            m_switchPosted = true;
        } else {
            playMenuSound("menus/sounds/error");
        }
        // Tests the queue itself, so the music stops and the return page is set only when a switch
        // is really waiting.
        if (pendingLevelSwitchCount() > 0) {
            mud::DynamicMusic::stopMusic(0.0f);
            g_fromFEndPageID = FEND_PAGE_BONUS;
        }
        // The menu stays until the switch removes the level.
        return MENU_KEEP_OPEN;
    }
    if (button == BUTTONPRESS_CANCEL) return leaveExtrasMenu(this);
    return MENU_KEEP_OPEN;
}

}  // namespace game
