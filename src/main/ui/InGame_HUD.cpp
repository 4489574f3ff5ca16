#include "main/ui/InGame_HUD.h"

#include <cstdio>

#include "elem/bent/math/Color4f.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/inventions/Targeter.h"
#include "main/levels/BaseLevel.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace game {

namespace {
InGame_HUD* s_hud = nullptr;

const bent::Color4f kCounterColour(1.0f, 1.0f, 0.2f, 0.7f);
const bent::Color4f kTokenColour(1.0f, 1.0f, 1.0f, 0.7f);

void drawNumber(int value, unsigned int anchor, const bent::Color4f& colour) {
    const twig::FontResource* font = mud::ui::getDefaultFont();
    if (font == nullptr) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    mud::ui::setOrigin(anchor, bent::Vec2f(1.0f, 1.0f));
    mud::ui::setupFontShader(font, colour);
    const float width = mud::ui::stringExtent(font, text);
    const float below = static_cast<float>(font->getLineHeight());
    mud::ui::drawText(font, bent::Vec2f(-0.5f * width, -below), text, 1.0f);
}
}  // namespace

void InGame_HUD::make_Hud() {
    if (s_hud == nullptr) s_hud = new InGame_HUD();
}

void InGame_HUD::init_Hud() {
    if (s_hud != nullptr) s_hud->init();
}

void InGame_HUD::delete_Hud() {
    delete s_hud;
    s_hud = nullptr;
}

InGame_HUD* InGame_HUD::getGlobalInGameHUD() { return s_hud; }

InGame_HUD::InGame_HUD() {
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr || sim->menuScheduler == nullptr) return;
    setScheduler(sim->menuScheduler);
    setBucket(kBucket);
    scheduleNextFrame();
}

void InGame_HUD::updateTask() {
    scheduleNextFrame();
    if (tokenSeconds > 0.0f) {
        const bent::Scheduler* s = getScheduler();
        tokenSeconds -= s != nullptr ? mud::checkedFloat(s->frameSeconds, 0.0f) : 0.0f;
        if (tokenSeconds < 0.0f) tokenSeconds = 0.0f;
    }
}

void InGame_HUD::init() {
    if (SquadController* squad = SquadController::getController())
        swapCharacter(squad->getActiveIndex());
    updateHearts();
    // The token panel: only a level with a puzzle type has one.
    const int type = BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->puzzleType() : 0;
    tokenPanel = type != 0;
    if (tokenPanel && type >= 1 && type <= 5) tokenCount = globals.savedValues[type - 1];
}

void InGame_HUD::render() {
    if (itemCounter)
        drawNumber(itemCount, mud::ui::kAnchorSafeTop | mud::ui::kAnchorSafeLeft, kCounterColour);
    if (tokenShown())
        drawNumber(tokenCount, mud::ui::kAnchorSafeTop | mud::ui::kAnchorSafeRight, kTokenColour);
    rancid::drawing::flush();
}

void InGame_HUD::updateHearts() {
    heartsHealth = globals.getGroupHealth();
    heartsMaximum = globals.maxHealth;
}

void InGame_HUD::updateActionButton() {
    const int code = Targeter::getGlobalTargeter()->actionCode;
    if (code != ACTION_PLATFORM && code != ACTION_ATTACK) actionButtonCode = code;
}

void InGame_HUD::setToken(int count) {
    tokenCount = count;
    if (tokenPanel) tokenSeconds = kTokenPopSeconds;
}

}  // namespace game
