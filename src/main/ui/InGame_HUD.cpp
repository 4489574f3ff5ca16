#include "main/ui/InGame_HUD.h"

#include "main/inventions/Targeter.h"
#include "main/shell/Globals.h"

namespace game {

namespace {
InGame_HUD* s_hud = nullptr;
}  // namespace

void InGame_HUD::make_Hud() {
    if (s_hud == nullptr) s_hud = new InGame_HUD();
}

void InGame_HUD::delete_Hud() {
    delete s_hud;
    s_hud = nullptr;
}

InGame_HUD* InGame_HUD::getGlobalInGameHUD() { return s_hud; }

void InGame_HUD::render() {}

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
    tokenSeconds = 2.0f;
}

}  // namespace game
