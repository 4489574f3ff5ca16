#include "main/ui/MenuPickup.h"

#include "elem/bent/data/FString.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/inventions/Inventory.h"
#include "main/levels/GameLevel.h"
#include "main/player/GameController.h"

namespace game {

namespace {

const bent::Color4f kText(1.0f, 0.95f, 0.85f, 1.0f);

}  // namespace

MenuPickup::MenuPickup(const char* effectPath, const char* componentName) : MenuTask("pickup") {
    bent::strlcpy(m_effectPath, effectPath != nullptr ? effectPath : "", sizeof m_effectPath);
    bent::strlcpy(m_componentName, componentName != nullptr ? componentName : "",
                  sizeof m_componentName);
}

MenuPickup::~MenuPickup() {
    unschedule();
    // The last component of an invention: its minigame comes next.
    const Inventory* inventory = Inventory::getGlobalInventory();
    const char* parent = inventory->getParentItemName(m_componentName);
    if (parent == nullptr || parent[0] == '\0' || inventory->getItemQuantity(parent) != 1) return;
    const bent::FString<40> parentName(parent);
    const char* model = inventory->getItemModelPath(parentName.c_str());
    GameLevel* level =
        BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->isGameLevel() : nullptr;
    if (level == nullptr) return;
    mud::GameStateVar::set("invention_mission_launcher", 0.0f);
    if (model != nullptr && model[0] != '\0') level->activateInventionMinigame(parentName.c_str());
}

void MenuPickup::updateTask() {
    if (m_done) return;
    if (!isScheduled()) scheduleNextFrame();
    // A press held from play does not close it at once.
    if (m_firstUpdate) {
        m_firstUpdate = false;
        return;
    }
    bent::ControllerState* pad = getGameController();
    const int b = BUTTON_JUMP;
    if (pad->buttons[b] > 0.0f && pad->acknowledged[b] == 0) {
        pad->acknowledged[b] = 1;
        m_done = 1;
    }
}

void MenuPickup::renderMenu() {
    const twig::FontResource* font = mud::ui::getDefaultFont();
    if (font == nullptr || m_componentName[0] == '\0') return;
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    mud::ui::setupFontShader(font, kText);
    mud::ui::drawText(font, bent::Vec2f(-0.5f * mud::ui::stringExtent(font, m_componentName), 0.0f),
                      m_componentName, 1.0f);
    rancid::drawing::flush();
}

}  // namespace game
