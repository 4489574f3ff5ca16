#pragma once

#include <cstdint>

#include "elem/mud/nodes/GameStateVar.h"
#include "main/levels/GameLevel.h"
#include "main/minigames/BobbleHeadGame.h"

namespace game {

class BobbleHeadMeter;

// The bobble-head shooting minigame's level: it makes the meter, swings the
// head while no shot or zone move is under way, and sets up each round from
// "BopperHeadGame"'s "BHG_round_%d" ("redzone_center", "speed"; a missing
// round takes 0 and 1). Every hit is a round: "mini_mission_score" holds
// the round reached, 0 at the start; the track switch moves on every third
// and reports the win.
//
// Settled here:
// - the in-game start runs first (it places the squad, the camera and the
//   heads-up display the game is seen through), then the game-save nodes,
//   the meter and the first round;
// - a level without a track switch reports the win (11) itself after the
//   ninth hit;
// - a negative round speed is read as 0 (the head holds still);
// - the meter is used only while the heads-up display still holds it.
class BobbleHeadGameLevel : public GameLevel, public BobbleHeadGame {
public:
    static constexpr int kWinRound = 9;
    static constexpr const char* kTable = "BopperHeadGame";

    static BaseLevel* factory(const char* name);
    explicit BobbleHeadGameLevel(const char* name);
    ~BobbleHeadGameLevel() override;

    void start(const char* locator, bool restart) override;
    void updateTask() override;
    bool wantControllerPaused() override;
    void onBeforeUpdate() override {}
    BaseLevel* isBobbleHeadGameLevel() override { return this; }

    void setupLevel();

    bool isTransition() const override;
    void setTransition(bool on) override { m_transition = on ? 1 : 0; }
    float getScore() const override;
    void hit(bool hit) override;
    void newLevel() override;
    int getRound() const override { return m_round; }
    TrackSwitchMission* getTrackSwitch() const override { return m_trackSwitch; }
    void setTrackSwitch(TrackSwitchMission* mission) override { m_trackSwitch = mission; }
    // The meter while the heads-up display still holds it.
    BobbleHeadMeter* getMeter() const { return meter(); }

private:
    BobbleHeadMeter* meter() const;

    TrackSwitchMission* m_trackSwitch = nullptr;
    BobbleHeadMeter* m_meter = nullptr;
    mud::GameStateVar m_launcher;
    int32_t m_round = 0;
    int32_t m_transition = 0;
};

}  // namespace game
