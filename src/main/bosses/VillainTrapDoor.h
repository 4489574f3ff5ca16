#pragma once

#include "main/critters/AIMission.h"

namespace mud {
class LocatorNode;
}

namespace game {

class StagePropGuy;

// "finale_r2_grusk TRAPDOOR": one appearance of the villain at a trap door.
// He sinks into it, plays one peek facing the audience (a protected peek
// while the carrier of the same trap door stands over it, else the next of
// the five vulnerable peeks) and is removed when the peek ends; a hit
// makes him duck away with a burning certificate and costs the boss one
// health.
//
// Settled here:
// - The boss health drops once per appearance (the ducked flag), whether or
//   not the species has the duck clip.
// - An appearance whose peek clip is missing ends at once; no clip id of -1
//   is ever played.
// - Without an active camera he keeps his orientation.
// - Exceptions that are not hits (no name) are not this mission's.
class StageGruskMission : public AIMission {
public:
    static constexpr int kVulnerablePeeks = 5;
    static constexpr const char* kBurningCertificate = "fx_instances/fx_certificate_flame";

    StageGruskMission() = default;
    bent::DispatchResult update() override;
    bool handleException(const char* name) override;

    StagePropGuy* locatePropGuy() const;
    bool isProtected() const;
    // The clip id of the peek to play (-1 when the species lacks it) and its
    // name.
    int pickInitialAnim(const char** name = nullptr) const;

    mud::LocatorNode* trapDoor = nullptr;
    int32_t hit = 0;
    bool ducked = false;

    static int lastVulnerableAnim;
};

void setupStageGrusk(AIDispatch* dispatch, const char* args);

}  // namespace game
