#pragma once

#include <cstdint>

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/Message.h"
#include "main/bosses/DVW2BossAttackMission.h"
#include "main/critters/AIMission.h"

namespace mud {
class Cell;
class GameStateVar;
}  // namespace mud

namespace game {

class AIDispatch;

// The henchwomen fight ("dvw2_boss" on an invisible controller critter,
// its messages "dravel_boss_state" ignored): once the controller sees the
// child it makes both women ("dravelwoman1", "dravelwoman2") at the
// stage's ring of "dvw_attackpos1", "dvw_attackpos2", ... and directs
// them: one gives covering fire while the other gloats open under the
// spotlight of her pair of positions ("dvw_spotlights": k > 0 lights
// positions 2k - 2 and 2k - 1, 0 none); a hit swaps their roles; between
// attacks they spin round the ring. A woman out of hits leaves and the
// other fights on alone, faster; both out win, and the boss meter counts
// the hits of both.
//
// Settled here:
// - The women's missions are held by weak links; a woman whose phase is
//   out (or whose mission is gone, which reads as out) is never called.
// - At most kMaxPositions positions are read; every index wraps modulo
//   their number. With fewer than kMinPositions the fight is refused: the
//   factory pushes nothing and says why.
// - A woman who cannot be made (no species, or no critter) ends the fight
//   (state 2) with a report.
// - Each woman is made in the cell of her position node.
// - "dvw_spotlights" is written once per update, with that update's value.
// - numHitsPerWoman counts at least 1.
class DVWControlAttackMission : public AIMission {
public:
    enum Phase {
        kPhaseStart = 0,
        kPhaseGloat = 1,
        kPhaseAttack = 2,
        kPhaseMove = 3,
        kPhaseSpin = 4,
        kPhaseOut = 5
    };
    static constexpr int kMaxPositions = 16;
    static constexpr int kMinPositions = 2;
    static constexpr int kSpins = 4;
    static constexpr float kWonTime = 2.0f;
    static constexpr float kWomanLift = 1.0f;
    static constexpr int kWomanHitPoints = 100;
    static constexpr const char* kPositionFormat = "dvw_attackpos%d";
    static constexpr const char* kDefaultHUD = "menus/hud/fx_hud_boss_meter";
    static const char* const m_psAttackNames[3];

    explicit DVWControlAttackMission(Critter* critter);
    ~DVWControlAttackMission() override;
    bent::DispatchResult update() override;

    // The level's attack positions (at most kMaxPositions) and, when
    // cells is given, each one's cell; their number.
    static int findPositions(bent::Vec3f* out, mud::Cell** cells);
    static mud::GameStateVar& spotlight();
    // The mission made last, null once it is gone.
    static DVWControlAttackMission* live();
    DVW2BossAttackMission* woman(int i) const { return i == 0 ? woman1.get() : woman2.get(); }

    bent::WeakPtr<DVW2BossAttackMission> woman1;
    bent::WeakPtr<DVW2BossAttackMission> woman2;
    float timer = 0.0f;
    int32_t posIndex1 = 1;
    int32_t posIndex2 = 1;
    int32_t phase1 = kPhaseStart;
    int32_t phase2 = kPhaseStart;
    int32_t spinsLeft = kSpins;
    int32_t attackNameIndex = 0;
    bent::Vec3f positions[kMaxPositions];
    mud::Cell* positionCells[kMaxPositions] = {};
    int32_t numPositions = 0;
    float maxMovementSpeed = 6.0f;
    float vulnerableTime = 3.0f;
    float reduceVulnerableTimeAfterHitBy = 0.25f;
    float pauseBetweenThrows = 0.3f;
    int32_t numHitsPerWoman = 5;
    float pauseInMiddle = 0.5f;
    float attackFrameWoman1 = 0.35f;
    float attackFrameWoman2 = 0.35f;
    float DVW1AttackFXSpeed = 20.0f;
    float DVW2AttackFXSpeed = 10.0f;
    float speedupMoveAfterHitBy = 1.0f;
    float speedupDVW1AttackAfterHitBy = 1.0f;
    float speedupDVW2AttackAfterHitBy = 1.0f;
    float moveSpeed = 6.0f;
    float currentVulnerableTime = 3.0f;
    float woman1AttackSpeed = 20.0f;
    float woman2AttackSpeed = 10.0f;
    int32_t hitsLeft = 0;
    // This update's "dvw_spotlights".
    int32_t spotlightValue = 0;

    int updateDVW(DVW2BossAttackMission* self, DVW2BossAttackMission* other, int phase,
                  int otherPhase, int32_t& posIndex, float attackSpeed);

private:
    bool makeWomen();
    DVW2BossAttackMission* makeWoman(const char* species, int index);
    int wrap(int index) const;
    void countHit();
    int sendOn(DVW2BossAttackMission* self, int32_t& posIndex, bool endWithAttack);
    const char* tuningString(const char* key, const char* def) const;
};

void dvwControlAttackMission(AIDispatch* dispatch);
// "dvw2_boss": a henchmen control without a patrol whose attack is the
// fight; nothing on a stage with fewer than kMinPositions positions.
void setupDVWControl(AIDispatch* dispatch, const char* args);
// "dravel_boss_state": ignores every message.
void dvwControlMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
