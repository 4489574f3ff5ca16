#pragma once

#include <cstdint>

#include "elem/bent/math/Mat4f.h"
#include "main/critters/CritterAnimIds.h"
#include "main/enemies/HenchmenAttackMission.h"

namespace game {

class AIDispatch;
class Critter;

// The air-blast attacker's attack: the melee attack's pursuit, then a
// turn to the active child as the wind-up and one "attack_1" as the swing,
// which starts the species' "airBlastFXName" at the marker
// "airBlastFxMarkerName" ("m_fx") once the clip is past
// "airBlastDamageAfterAnimProgress" (0). One blast per swing; the attack
// then ends and the control goes back to its idle. The keys are read on
// each swing tick.
//
// Settled here:
// - A species without "attack_1" ends the swing at once (the clip could
//   never start, so it would never finish).
// - Without an active child the attack ends (result 1).
class AirBlastAttackMission : public HenchmenAttackMission {
public:
    static constexpr int kBlastAnim = anims::ATTACK_1;
    static constexpr unsigned kAttackGroup = 1;

    explicit AirBlastAttackMission(Critter* critter) : HenchmenAttackMission(critter) {}

    void handleSuspend() override;
    bent::DispatchResult handleWindup() override;
    bent::DispatchResult handleSwing() override;

    int32_t blastStarted = 0;
};

// Where a blast starts: the marker of the held thing (its effect input
// times its effect origin) when the critter holds one that has it, else
// the critter's own marker, else the critter's world matrix (a body
// without the marker still blasts, from its origin).
bent::Mat4f getAirBlastXform(const Critter* critter, const char* marker);

// Starts the named blast at m in the critter's cell, let go at once (the
// handle is released, so the effect stops gracefully and plays out). The
// disc's effects carry no damage of their own: a blast whose name is also
// a "projectiles" kind flies as that projectile along m's forward axis
// (its y row) at the species' "airBlastSpeed" (8 units a second) for the
// kind's "maxDistance", and its impact does the damage. An empty name
// starts nothing. False when nothing was started.
bool startAirBlast(Critter* critter, const char* effect, const bent::Mat4f& m);

// "fluteblast_postup": a henchmen control without path whose idle is the
// air-blast idle and whose attack is the air blast.
void setupGorbman(AIDispatch* dispatch, const char* args);
// The same set-up under another name; no script names it.
void setupAirBlaster(AIDispatch* dispatch, const char* args);
void startAirBlastAttackMission(AIDispatch* dispatch);

}  // namespace game
