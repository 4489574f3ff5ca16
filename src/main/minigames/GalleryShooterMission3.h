#pragma once

#include <cstdint>

#include "main/critters/AIMission.h"
#include "main/minigames/GalleryShooterMission1.h"

namespace game {

class AIDispatch;

// "shooting_gallery_hide [duck|left|right|...]": the hider. It waits in
// its hiding place, peeks out (moved by the peek's root motion) and pops
// up to throw one egg, never two throws in a row. Hit, it flinches and
// runs back to where its generator made it; at its last hit point it
// plays its defeat and fades out.
//
// Settled here: a hider without an owner (made by a script) stays where
// it is instead of running back; the run back ends when the walk gets
// stuck, so an unreachable origin does not hold it for ever.
class GalleryShooterMission3 : public AIMission {
public:
    enum Variant { DUCK = 0, LEFT = 1, RIGHT = 2, EITHER = 3 };
    enum HiderState {
        START = 0,
        CHOOSE = 1,
        WAIT = 2,
        PEEK = 3,
        SHOOT = 4,
        HURT = 5,
        RUN_BACK = 6,
        BACK = 7,
        DEAD = 8,
        FADE = 9
    };
    enum Action { NONE = 0, IDLED = 2, PEEKED = 3, SHOT = 4 };
    static constexpr int kRunAnim = 40;
    static constexpr float kArrival = 0.3f;
    static constexpr float kTurnSpeed = 660.0f;
    static constexpr float kTurnTolerance = 0.2f;

    GalleryShooterMission3(AIDispatch* dispatch, int variant);

    bent::DispatchResult update() override;
    bool handleException(const char* name) override;
    virtual bent::DispatchResult handleOuch();
    virtual bent::DispatchResult handleShoot();
    virtual bent::DispatchResult handleDead();
    virtual const char* selectPeekAnim() const;

    // The next state from CHOOSE for a draw of irand(5) after the last
    // action.
    static int chooseNext(unsigned draw, int lastAction);
    const char* idleAnim() const;

    int32_t variant;
    int32_t lastAction = NONE;
    float fadeCount = 0.0f;
    char jointName[GalleryShooterMission1::kNameSize];
    char propPath[GalleryShooterMission1::kNameSize];
};

// "shooting_gallery_jump [left|...]": the surprise jumper. It jumps out
// of hiding and throws eggs; hit during the jump it dies at once, hit
// otherwise it flinches and throws again.
class GalleryShooterMission4 : public GalleryShooterMission3 {
public:
    enum JumperState {
        J_START = 0,
        J_JUMP = 1,
        J_IDLE = 2,
        J_LANDED = 3,
        J_SHOOT = 4,
        J_HURT = 5,
        J_DEAD = 6,
        J_FADE = 7
    };

    GalleryShooterMission4(AIDispatch* dispatch, int variant);

    bent::DispatchResult update() override;
    bool handleException(const char* name) override;
    bent::DispatchResult handleShoot() override;
};

// The variant an argument names.
int hiderVariant(const char* args);
int jumperVariant(const char* args);

void galleryshooterHiderMission(AIDispatch* dispatch, const char* args);
void galleryshooterSupriseMission(AIDispatch* dispatch, const char* args);

}  // namespace game
