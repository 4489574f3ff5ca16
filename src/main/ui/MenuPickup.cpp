/*
 * Shows the popup of a collected component over a background fade and, once it is done, updates
 * the inventory's consequences on the heads-up display. The constructor loads both items and flies
 * the display off; accept locks the item and starts the fly-off. The follow-up work waits in
 * updateTask until m_done is set, then complete runs a single time, guarded by m_completed.
 */
#include "main/ui/MenuPickup.h"

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Sim.h"
#include "main/inventions/Inventory.h"
#include "main/menu/MenuItem.h"
#include "main/shell/Globals.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/MenuCommon.h"

namespace game {

namespace {

// The caller owns the returned item.
MenuItem* makeShown(const char* path) {
    auto* item = new MenuItem(path, menuInterfaceCell(), true, true);
    item->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
    item->select(0, true, false);
    return item;
}

}  // namespace

MenuPickup::MenuPickup(const char* effectPath, const char* componentName)
    : PausableMenuTask("pickup"),
      m_componentName(componentName != nullptr ? componentName : ""),
      m_effectPath(effectPath != nullptr ? effectPath : "") {
    // Reads the path from the member, which is already set here and is empty for a null argument.
    init(m_effectPath.c_str());
    m_transitionPolls = 0;
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->pauseTimerMission();
}

MenuPickup::~MenuPickup() {
    unloadMenuItems();
    unschedule();
}

void MenuPickup::init(const char* path) { loadMenuItems(path); }

void MenuPickup::loadMenuItems(const char* path) {
    MenuTask::loadMenuItems();
    // Frees the items of an earlier load, so a second call does not leak them.
    unloadMenuItems();
    m_item = makeShown(path);
    m_background = makeShown(kBackground);
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyoff();
}

void MenuPickup::unloadMenuItems() {
    delete m_item;
    m_item = nullptr;
    delete m_background;
    m_background = nullptr;
}

// The background is not waited for; without an item the popup counts as ready.
void MenuPickup::updateFlyOnDone() { m_itemsReady = m_item == nullptr || m_item->isIdle() ? 1 : 0; }

// Counts before comparing: the first three polls answer false, and from the fourth on the item's
// idle state decides.
bool MenuPickup::readyToTransition() {
    ++m_transitionPolls;
    if (m_transitionPolls <= kSwitchPolls) return false;
    return m_item == nullptr || m_item->isIdle();
}

void MenuPickup::flyOff(MenuItemDirection direction) {
    if (m_background != nullptr) m_background->flyOff(direction);
    if (m_item != nullptr) m_item->flyOff(direction);
}

MenuTaskResult MenuPickup::handleButtonPress(ButtonPress button, int controller) {
    // The base class sees every button, but its result is not used: accept alone closes the popup.
    PausableMenuTask::handleButtonPress(button, controller);
    if (button != BUTTONPRESS_ACCEPT) return MENU_KEEP_OPEN;
    if (m_item != nullptr) m_item->lock(0, true, false);
    flyOff(MENUITEM_FLY_MINUS);
    return MENU_CLOSE;
}

void MenuPickup::updateTask() {
    // The level shows through the fade.
    if (m_background != nullptr) m_background->setAlpha(kFadeAlpha);
    PausableMenuTask::updateTask();
    // Tested after the base update, so a m_done set during it is handled in the same update.
    if (m_done != 0 && !m_completed) complete();
}

void MenuPickup::complete() {
    // Set first, so the work is not repeated by later updates.
    m_completed = true;
    const Inventory* inventory = Inventory::getGlobalInventory();
    const char* parent = inventory->getParentItemName(m_componentName.c_str());
    // A component of no item has no invention to finish.
    if (parent != nullptr && parent[0] != '\0' && inventory->getItemQuantity(parent) == 1) {
        char parentName[kParentSize];
        copyMenuText(parentName, sizeof parentName, parent);
        char model[kModelSize];
        copyMenuText(model, sizeof model, inventory->getItemModelPath(parentName));
        // Only a game level takes an invention's minigame; an empty name
        // schedules nothing and only asks whether the level is one.
        const MenuLevelHooks& hooks = menuLevelHooks();
        // Without a hook this counts as no game level, and the launcher variable and the invention
        // mission are left alone.
        const bool gameLevel = hooks.activateInventionMinigame != nullptr &&
                               hooks.activateInventionMinigame(model[0] != '\0' ? parentName : "");
        if (gameLevel) {
            mud::GameStateVar::set("invention_mission_launcher", 0.0f);
            if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->stop_Invention_Mission();
        }
    }
    InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
    if (hud == nullptr) return;
    // Codes other than 2 and 3 leave the display unchanged.
    switch (inventory->getHudCode(m_componentName.c_str())) {
        case 2:
            hud->updateHudIngredient(m_componentName.c_str());
            break;
        case 3:
            hud->updateHudInvention(m_componentName.c_str());
            break;
        default:
            break;
    }
}

}  // namespace game
