/*
 * Shows the saved token count for the level's puzzle type. init picks the type, loads the item and
 * asks for a pop-in; the base class then steps the flight from update, and runs the special
 * sequence here when a special pop-in was asked for.
 */
#include "main/ui/hud/HUD_Token.h"

#include <cstdio>

#include "main/critters/LevelHooks.h"
#include "main/menu/MenuTask.h"
#include "main/shell/Globals.h"
#include "main/ui/hud/HUD_Character.h"
#include "main/ui/hud/HUD_TokenItem.h"
#include "platform/os/OS.h"

namespace game {

void HUD_Token::init() {
    int type = runninglevel::puzzleType();
    if (type < 0 || type > kPuzzleTypes) {
        OSReport("HUD: puzzle type %d is not 1 to %d; the level shows no tokens.\n", type,
                 kPuzzleTypes);
        // Type 0 returns before loadMenuItems, so a type of 6 or -1 just hides the panel.
        type = 0;
    }
    if (type == 0) {
        m_visible = 0;
        return;
    }
    m_visible = 1;
    loadMenuItems();
    char texture[61];
    std::snprintf(texture, sizeof texture, "menus/hud_textures/puz%d.tif", type);
    m_tokenItem->overrideTexture(texture, kTextureNode);
    // Types count from 1 and saved values from 0: type 5 reads index 4.
    m_tokenCount = globals.savedValues[type - 1];
    m_tokenItem->setCount(m_tokenCount);
}

void HUD_Token::loadMenuItems() {
    if (m_tokenItem == nullptr) {
        m_tokenItem = new HUD_TokenItem(kPath, hudCell(), true, true);
        m_tokenItem->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
        m_tokenItem->select(0, true, false);
    }
    setMainItem(m_tokenItem);
    m_state = STATE_POP_IN;
}

void HUD_Token::unloadMenuItems() {
    // The base class holds the same pointer, so it must be cleared along with the item.
    clearMainItem();
    delete m_tokenItem;
    m_tokenItem = nullptr;
}

void HUD_Token::setToken(int count) {
    m_tokenCount = count;
    if (m_tokenItem != nullptr) m_tokenItem->setCount(count);
}

void HUD_Token::beginSpecial() {
    if (m_tokenItem != nullptr) {
        m_tokenItem->setCount(m_tokenCount);
        m_tokenItem->fireSpecial();
    }
    m_specialActionDone = 0;
}

// The sequence lasts until the item's effect is idle again.
void HUD_Token::specialSequenceUpdate() {
    m_specialActionDone = m_tokenItem == nullptr || m_tokenItem->isIdle() ? 1 : 0;
}

bool HUD_Token::isSpecialActionDone() { return m_tokenItem == nullptr || m_specialActionDone != 0; }

// The item is updated first because the base step tests whether it is idle. Input 7 is cleared
// once read, so it is set again on each update while a menu is open.
void HUD_Token::update() {
    if (m_tokenItem != nullptr) {
        m_tokenItem->update();
        const MenuLevelHooks& hooks = menuLevelHooks();
        if (hooks.activeMenu != nullptr && hooks.activeMenu() != nullptr) m_tokenItem->inMenu();
    }
    Hud_InOutControl::update();
}

void HUD_Token::render() {
    if (m_visible != 0 && m_tokenItem != nullptr) m_tokenItem->render();
}

}  // namespace game
