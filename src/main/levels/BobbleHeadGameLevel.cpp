#include "main/levels/BobbleHeadGameLevel.h"

#include <cstdio>

#include "elem/mud/script/ConfigTable.h"
#include "main/levels/MiniGameLevelRules.h"
#include "main/minigames/BobbleHeadMeter.h"
#include "main/minigames/TrackSwitchMission.h"
#include "main/ui/InGame_HUD.h"

namespace game {

namespace {

constexpr const char* kScore = "mini_mission_score";

BobbleHeadGame* activeGame() {
    BaseLevel* l = BaseLevel::activeLevel;
    BaseLevel* b = l != nullptr ? l->isBobbleHeadGameLevel() : nullptr;
    // Only this level answers isBobbleHeadGameLevel with itself.
    return b != nullptr ? static_cast<BobbleHeadGameLevel*>(b) : nullptr;
}

}  // namespace

BaseLevel* BobbleHeadGameLevel::factory(const char* name) { return new BobbleHeadGameLevel(name); }

BobbleHeadGameLevel::BobbleHeadGameLevel(const char* name)
    : GameLevel(name), m_launcher("minigame_mission_launcher") {
    BobbleHeadGame::setActiveHook(activeGame);
    mud::GameStateVar::set(kScore, 0.0f);
}

BobbleHeadGameLevel::~BobbleHeadGameLevel() {
    InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
    if (hud != nullptr && m_meter != nullptr && hud->getBobbleHeadMeter() == m_meter)
        hud->killBobbleHeadMeter();
    m_meter = nullptr;
}

void BobbleHeadGameLevel::start(const char* locator, bool restart) {
    GameLevel::start(locator, restart);
    minigamerules::markGameSaveNodes(m_name);
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) m_meter = hud->makeBobbleHeadMeter();
    setupLevel();
}

void BobbleHeadGameLevel::setupLevel() {
    if (m_meter == nullptr) return;
    char round[32];
    std::snprintf(round, sizeof round, "BHG_round_%d", static_cast<int>(m_round));
    // A round past the last table takes the defaults.
    float centre = 0.0f;
    float speed = 1.0f;
    mud::ConfigTable table;
    if (table.findTable(kTable) && table.findSubTable(round)) {
        centre = table.getFloat("redzone_center", 0.0f, -1000.0f, 1000.0f);
        speed = table.getFloat("speed", 1.0f, -1000.0f, 1000.0f);
    }
    m_meter->setupRound(speed > 0.0f ? speed : 0.0f, centre);
}

void BobbleHeadGameLevel::newLevel() {
    ++m_round;
    if (m_trackSwitch != nullptr) {
        ++m_trackSwitch->hitCount;
        if (m_trackSwitch->hitCount % 3 == 0) ++m_trackSwitch->state;
    }
    const bool wonAlone = m_trackSwitch == nullptr && m_round >= kWinRound;
    mud::GameStateVar::set(kScore, wonAlone ? static_cast<float>(TrackSwitchMission::kWon)
                                            : static_cast<float>(m_round));
    setupLevel();
}

void BobbleHeadGameLevel::updateTask() {
    if (m_meter != nullptr) {
        if (BaseLevel::activeLevel == this && !m_meter->isZoneBusy() && m_transition == 0)
            m_meter->swingStep();
        m_meter->zoneStep();
    }
    GameLevel::updateTask();
}

bool BobbleHeadGameLevel::wantControllerPaused() {
    return minigamerules::wantControllerPaused(m_switchPending != 0);
}

bool BobbleHeadGameLevel::isTransition() const {
    return m_transition != 0 || (m_meter != nullptr && m_meter->isZoneBusy());
}

float BobbleHeadGameLevel::getScore() const { return m_meter != nullptr ? m_meter->score() : 0.0f; }

void BobbleHeadGameLevel::hit(bool hit) {
    if (m_meter == nullptr) return;
    if (hit)
        m_meter->showHit();
    else
        m_meter->showMiss();
}

}  // namespace game
