/*
 * Drives the shooting minigame on top of the ordinary game level. The meter does the swinging and
 * the scoring; this code ticks it, gives it each round's speed and centre, and publishes progress
 * in a game-state variable. newLevel is the way from one round to the next: it counts the hit,
 * tells the track switch if there is one, then calls setupLevel. The heads-up display makes and
 * kills the meter, so access goes through meter().
 */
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
    // This destructor runs before the base one deletes the display. A meter from meter() also
    // proves that the display exists.
    if (meter() != nullptr) InGame_HUD::getGlobalInGameHUD()->killBobbleHeadMeter();
    m_meter = nullptr;
}

void BobbleHeadGameLevel::start(const char* locator, bool restart) {
    GameLevel::start(locator, restart);
    minigamerules::markGameSaveNodes(m_name);
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) m_meter = hud->makeBobbleHeadMeter();
    setupLevel();
}

void BobbleHeadGameLevel::setupLevel() {
    BobbleHeadMeter* m = meter();
    // Without a meter the round keeps its number but nothing is set up.
    if (m == nullptr) return;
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
    // The comparison is false for NaN as well, which therefore also gives 0.
    m->setupRound(speed > 0.0f ? speed : 0.0f, centre);
}

void BobbleHeadGameLevel::newLevel() {
    ++m_round;
    if (m_trackSwitch != nullptr) {
        ++m_trackSwitch->hitCount;
        // Hits 3, 6 and 9 each move the state on by one.
        if (m_trackSwitch->hitCount % 3 == 0) ++m_trackSwitch->state;
    }
    // With no track switch, the ninth hit writes kWon in place of 9, and so do later hits.
    const bool wonAlone = m_trackSwitch == nullptr && m_round >= kWinRound;
    mud::GameStateVar::set(kScore, wonAlone ? static_cast<float>(TrackSwitchMission::kWon)
                                            : static_cast<float>(m_round));
    setupLevel();
}

void BobbleHeadGameLevel::updateTask() {
    if (BobbleHeadMeter* m = meter()) {
        // The swing waits for a zone move to end, but zoneStep runs regardless, as that move needs
        // its ticks.
        if (BaseLevel::activeLevel == this && !m->isZoneBusy() && m_transition == 0) m->swingStep();
        m->zoneStep();
    }
    GameLevel::updateTask();
}

bool BobbleHeadGameLevel::wantControllerPaused() {
    return minigamerules::wantControllerPaused(m_switchPending != 0);
}

BobbleHeadMeter* BobbleHeadGameLevel::meter() const {
    InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
    // Compares the pointers without following m_meter, which may be stale once the display has
    // dropped or replaced its meter.
    return hud != nullptr && m_meter != nullptr && hud->getBobbleHeadMeter() == m_meter ? m_meter
                                                                                        : nullptr;
}

bool BobbleHeadGameLevel::isTransition() const {
    const BobbleHeadMeter* m = meter();
    return m_transition != 0 || (m != nullptr && m->isZoneBusy());
}

float BobbleHeadGameLevel::getScore() const {
    const BobbleHeadMeter* m = meter();
    return m != nullptr ? m->score() : 0.0f;
}

void BobbleHeadGameLevel::hit(bool hit) {
    BobbleHeadMeter* m = meter();
    if (m == nullptr) return;
    if (hit)
        m->showHit();
    else
        m->showMiss();
}

}  // namespace game
