#include "main/ui/MenuPause.h"

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/Color4f.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/player/GameController.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/TextManager.h"

namespace game {

namespace {

const bent::Color4f kText(1.0f, 0.95f, 0.85f, 1.0f);

}  // namespace

MenuPause::MenuPause(bool overPausableMenu)
    : MenuTask("pause"), m_overPausableMenu(overPausableMenu) {}

MenuPause::~MenuPause() {
    if (!m_firstUpdate) {
        mud::resumeAllSounds();
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyoff();
    }
    if (m_textManager != nullptr) {
        if (TextManager::get() == m_textManager && mud::g_sim != nullptr)
            mud::g_sim->helpTextManager = m_savedTextManager;
        delete m_textManager;
    }
    unschedule();
}

void MenuPause::updateTask() {
    if (m_done) return;
    if (!isScheduled()) scheduleNextFrame();
    if (m_firstUpdate) {
        m_firstUpdate = false;
        mud::pauseAllSounds();
        getGameController()->rumble = 0.0f;
        if (mud::g_sim != nullptr && mud::g_sim->menuScheduler != nullptr) {
            m_savedTextManager = TextManager::get();
            m_textManager = TextManager::make(mud::g_sim->menuScheduler);
        }
        // The missions' panels show while the game is paused.
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyon();
        return;
    }
    bent::ControllerState* pad = getGameController();
    if (buttonPressed(pad, BUTTON_PAUSE) || buttonPressed(pad, BUTTON_JUMP)) m_done = 1;
}

void MenuPause::renderMenu() {
    const twig::FontResource* font = mud::ui::getDefaultFont();
    if (font == nullptr) return;
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    mud::ui::setupFontShader(font, kText);
    const char* text = "Paused";
    mud::ui::drawText(font, bent::Vec2f(-0.5f * mud::ui::stringExtent(font, text), 0.0f), text,
                      1.0f);
    rancid::drawing::flush();
}

}  // namespace game
