/*
 * Owns the panel's items and passes game events on to them. loadMenuItems creates the ones that
 * are missing, and the event methods then set inputs on whichever exist, so calls before loading
 * or after unloading do no harm to the items. Changes of character, action or health also activate
 * the main frame. The boss meter has its own life: showBossHealth makes and deletes it, while
 * loadMenuItems leaves it alone.
 */
#include "main/ui/hud/HUD_Character.h"

#include <cmath>

#include "elem/bent/data/FString.h"
#include "elem/mud/world/Sim.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"
#include "main/ui/hud/HUD_ActionItem.h"
#include "main/ui/hud/HUD_BGItem.h"
#include "main/ui/hud/HUD_CharacterIconItem.h"
#include "main/ui/hud/HUD_HealthItem.h"

namespace game {

twig::CellID hudCell() {
    mud::Sim* sim = mud::g_sim;
    mud::Cell* cell = globals.cells[Globals::HUD_CELL];
    return sim != nullptr && cell != nullptr ? sim->getCellID(cell) : twig::CellID::INVALID;
}

namespace {
const bent::Vec3f kOrigin(0.0f, 0.0f, 0.0f);

// Takes the pointer by reference so that the member itself becomes null; the null tests elsewhere
// and a later reload depend on that.
template <class T>
void deleteItem(T*& item) {
    delete item;
    item = nullptr;
}

void fly(MenuItem* item, MenuItemDirection direction) {
    if (item != nullptr) item->flyOff(direction);
}
}  // namespace

HUD_Character::HUD_Character() { m_bossMeterPath[0] = '\0'; }

// Inside a destructor the call runs this class's unloadMenuItems, not a subclass's override.
HUD_Character::~HUD_Character() { unloadMenuItems(); }

void HUD_Character::setBossMeterPath(const char* path) {
    // A null path is stored as an empty string, which makes showBossHealth fall back to
    // kBossMeterPath.
    bent::strlcpy(m_bossMeterPath, path != nullptr ? path : "", sizeof m_bossMeterPath);
}

// Each item is tested on its own, so a second call keeps the existing items and fills in only the
// gaps.
void HUD_Character::loadMenuItems() {
    m_flyOnDone = 0;
    const twig::CellID cell = hudCell();
    if (m_portrait == nullptr) {
        m_portrait = new HUD_CharacterIconItem(kPortraitPath, cell, true, true);
        SquadController* squad = SquadController::getController();
        // A negative active index, like a missing controller, becomes 0 before it reaches the
        // portrait.
        m_activePlayerIndex =
            squad != nullptr && squad->getActiveIndex() >= 0 ? squad->getActiveIndex() : 0;
        m_portrait->swapTo(m_activePlayerIndex);
        m_portrait->load(MENUITEM_FLY_PLUS, kOrigin);
    }
    if (m_mainFrame == nullptr) {
        m_mainFrame = new HUD_BGItem(kMainFramePath, cell, true, true);
        m_mainFrame->load(MENUITEM_FLY_PLUS, kOrigin);
        m_mainFrame->select(0, true, false);
    }
    if (m_actionButton == nullptr) {
        m_actionButton = new HUD_ActionItem(kActionPath, cell, true, true);
        m_actionButton->load(MENUITEM_FLY_PLUS, kOrigin);
        m_actionButton->select(0, true, false);
    }
    if (m_healthMeter == nullptr) {
        m_healthMeter = new HUD_HealthItem(kHealthPath, cell, globals.maxHealth, true, true);
        m_healthMeter->load(MENUITEM_FLY_PLUS, kOrigin);
        m_healthMeter->select(0, true, false);
        // The health is read afresh from the group, and setShown places the meter there at once;
        // otherwise it would start full, at its maximum.
        m_health = globals.getGroupHealth();
        m_healthMeter->setShown(m_health);
    }
}

void HUD_Character::unloadMenuItems() {
    deleteItem(m_portrait);
    deleteItem(m_mainFrame);
    deleteItem(m_actionButton);
    deleteItem(m_healthMeter);
    deleteItem(m_bossMeter);
}

// The main frame alone decides: the other items may still be in flight when this returns true.
bool HUD_Character::readyToTransition() { return m_mainFrame != nullptr && m_mainFrame->isIdle(); }

bool HUD_Character::updateFlyOnDone() {
    m_flyOnDone = readyToTransition() ? 1 : 0;
    return m_flyOnDone != 0;
}

// Leaves the health meter and action button where they are; flyAll moves those too.
void HUD_Character::flyOff(MenuItemDirection direction) {
    fly(m_mainFrame, direction);
    fly(m_portrait, direction);
    fly(m_bossMeter, direction);
}

void HUD_Character::flyAll(MenuItemDirection direction) {
    fly(m_portrait, direction);
    fly(m_mainFrame, direction);
    fly(m_healthMeter, direction);
    fly(m_actionButton, direction);
    fly(m_bossMeter, direction);
}

void HUD_Character::realFlyOff() { flyAll(MENUITEM_FLY_MINUS); }
void HUD_Character::realFlyOn() { flyAll(MENUITEM_FLY_PLUS); }
// This pair moves only the boss meter, unlike realFlyOff and realFlyOn, which move every item.
void HUD_Character::setFlyOff() { fly(m_bossMeter, MENUITEM_FLY_MINUS); }
void HUD_Character::setFlyOn() { fly(m_bossMeter, MENUITEM_FLY_PLUS); }

void HUD_Character::update() {
    if (m_portrait != nullptr) m_portrait->update();
    if (m_actionButton != nullptr) m_actionButton->update();
    if (m_healthMeter != nullptr) m_healthMeter->update();
    if (m_bossMeter != nullptr) m_bossMeter->update();
}

// The index is kept even when no portrait exists, but loadMenuItems takes it from the squad again
// when it creates one.
void HUD_Character::swapCharacter(int index) {
    m_activePlayerIndex = index;
    if (m_portrait != nullptr) m_portrait->swapTo(index);
    if (m_mainFrame != nullptr) m_mainFrame->activate(0);
}

void HUD_Character::setActionButton(int code) {
    if (m_actionButton != nullptr) m_actionButton->setCode(code);
    if (m_mainFrame != nullptr) m_mainFrame->activate(0);
}

void HUD_Character::actionButtonClick() {
    if (m_actionButton != nullptr) m_actionButton->click();
}

void HUD_Character::setHealth(float health) {
    // The test comes before any change, so a rejected value leaves the stored health, the meter
    // and the frame untouched.
    if (!std::isfinite(health) || health < 0.0f) return;
    m_health = health;
    // The true asks for a slide: the meter gets a new target and moves there during later updates.
    if (m_healthMeter != nullptr) m_healthMeter->updateHealth(health, true);
    if (m_mainFrame != nullptr) m_mainFrame->activate(0);
}

void HUD_Character::showBossHealth(bool show, float health, float maximum) {
    if (!show) {
        deleteItem(m_bossMeter);
        return;
    }
    // A meter already up keeps its path, maximum and health. To change the path or maximum, hide
    // it first and show it again; updateBossHealth changes the health alone.
    if (m_bossMeter != nullptr) return;
    const char* path = m_bossMeterPath[0] != '\0' ? m_bossMeterPath : kBossMeterPath;
    m_bossMeter = new HUD_HealthItem(path, hudCell(), maximum, true, true);
    m_bossMeter->load(MENUITEM_FLY_PLUS, kOrigin);
    m_bossMeter->select(0, true, false);
    // The constructor starts the meter full, so a boss at 30 of 100 would otherwise show 1.0
    // instead of 0.3.
    m_bossMeter->setShown(health);
}

void HUD_Character::updateBossHealth(float health, bool slide) {
    if (m_bossMeter != nullptr) m_bossMeter->updateHealth(health, slide);
}

}  // namespace game
