#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {
class Sound;
}

namespace game {

class Aunt_LeechGame_Mission;
class Critter;
class LeechGameHud;
class MiniGameMeter;

// The one controller of the leech game, shared by its level and missions:
// the level's jump spots ("jumpspot_0" ...) and target ("leech_target"),
// the aunt's health ("LeechMiniGame"'s "aunt_health", 5), her meter and her
// voice lines.
//
// Settled here:
// - only the level makes the controller (make); the missions ask with
//   getLeechMissionController, which never makes one, and do nothing
//   without it;
// - the level, which owns the heads-up display's side, makes and removes
//   the boat meter around the controller's life;
// - the aunt's meter comes through the display's meter hook, set where the
//   display is made; without it there is no meter and bites still count;
// - "aunt_health" is at least 1;
// - a round's jump spot is held within the spots found; without any the
//   leech stays where it is;
// - a voice that cannot be made plays nothing; a finished voice is let go
//   before the next.
class LeechMissionController {
public:
    static constexpr int kMaxSpots = 21;
    static constexpr int kHurtDelay = 40;
    static constexpr const char* kTable = "LeechMiniGame";
    static constexpr const char* kMeterPath = "characters/auntyselde/fx/fx_boss_hud";
    enum Line { BITE_0, BITE_1, BITE_2, FINAL_BITE, IDLE_A, IDLE_B, IDLE_C, NO_LINE };

    static LeechMissionController* make();
    static LeechMissionController* getLeechMissionController() { return lmcontroller; }
    static void clean();

    LeechMissionController();
    ~LeechMissionController();
    LeechMissionController(const LeechMissionController&) = delete;
    LeechMissionController& operator=(const LeechMissionController&) = delete;

    void assignAunt(Aunt_LeechGame_Mission* mission) { aunt = mission; }
    void biteAunt();
    void playTYRandVO();
    // False when the level has no spot.
    bool pickStartPoint(Critter* leech);
    void incKill() {}
    void updateAuntHealthBar();

    // The spot a round draws, within count spots; -1 for none.
    static int pickSpotIndex(int round, int count);
    // The bite line for a draw of 0..2 after the previous one.
    static int chooseBiteLine(int draw, int previous);
    // The idle line for a draw of 0..2 in the round; NO_LINE for none.
    static int chooseIdleLine(int draw, int round);
    static const char* lineResource(int line);
    static int completedRound();

    LeechGameHud* gameItem = nullptr;
    MiniGameMeter* auntMeter = nullptr;
    mud::Sound* voice = nullptr;
    int32_t previousBiteLine = 0;
    std::vector<bent::Vec3f> jumpSpotPositions;
    std::vector<bent::Quat4f> jumpSpotOrientations;
    bent::Vec3f target;
    float auntHealth = 5.0f;
    float auntMaxHealth = 5.0f;
    Aunt_LeechGame_Mission* aunt = nullptr;
    // The line last started, for those who listen.
    int32_t lastLine = NO_LINE;

    static LeechMissionController* lmcontroller;

private:
    void releaseVoice();
    void playLine(int line);
};

}  // namespace game
