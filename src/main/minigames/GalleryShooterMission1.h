#pragma once

#include <cstdint>

#include "main/critters/AIMission.h"

namespace mud {
class AIPath;
}

namespace game {

class AIDispatch;

// The fade that ends every gallery shooter: each run sets the opacity to
// 1 - count / r (r the frames per second of the dispatch's scheduler, at
// least 1, so the fade lasts a second); at r it kills the critter's other
// threads, destroys it and ends the thread.
bent::DispatchResult galleryShooterFade(AIMission* mission, float* count);
// The shooter's prop at its joint, from the species' "AttachJointName"
// and "AttachFXName" (defaults given), cut to 59 characters.
void readGalleryProp(const AIMission* mission, const char* defaultPath, char* joint, char* path);

// "shooting_gallery_1 PATH": the path runner. It runs from point to point
// of its AI path, gaining 5 units a second each second up to "runSpeed";
// from the fourth point before the end it stops at a point one time in
// three (always at the last) and throws eggs at the gallery target, and
// after a throw it waits or shoots again. Pellet hits take one
// hit point each; at none it plays its defeat and fades out.
//
// Settled here: without a path of at least one point (the hook thrower,
// or a name that names none) it stays where it is: the running states
// wait a moment and shoot again.
class GalleryShooterMission1 : public AIMission {
public:
    enum RunnerState {
        ATTACH = 0,
        NEXT_POINT = 1,
        RUNNING = 2,
        ARRIVED = 3,
        SHOOT = 4,
        IDLE = 5,
        HURT = 6,
        RESUME = 7,
        DEAD = 8,
        FADE = 9
    };
    static constexpr int kRunAnim = 40;
    static constexpr float kGain = 5.0f;
    static constexpr float kArrivedSquared = 0.7f;
    static constexpr int kNameSize = 60;

    GalleryShooterMission1(AIDispatch* dispatch, mud::AIPath* path);

    bent::DispatchResult update() override;
    bool handleException(const char* name) override;
    virtual bent::DispatchResult handleOuch();
    virtual bent::DispatchResult handleShoot();
    virtual bent::DispatchResult handleDead();

    // A path with at least one point to run along.
    bool hasPath() const;
    // Whether the runner goes on from its point: not at the last, and
    // more than three points left or a draw of irand(3) that is not 0.
    static bool runOn(int index, int count, unsigned draw);

    float speed = 0.0f;
    float acceleration = 0.0f;
    float fadeCount = 0.0f;
    char jointName[kNameSize];
    char propPath[kNameSize];
    int32_t index = 0;
    mud::AIPath* path = nullptr;

private:
    bent::DispatchResult move();
    bent::DispatchResult stayAndShoot();
};

// "hook_thrower_sg": stands and throws hooks at the gallery target from
// the start, flinches ("chase_ouch") and throws again when hit, and falls
// ("hit_wall") at its last hit point.
class GalleryShooterMission2 : public GalleryShooterMission1 {
public:
    explicit GalleryShooterMission2(AIDispatch* dispatch);

    bent::DispatchResult handleOuch() override;
    bent::DispatchResult handleShoot() override;
    bent::DispatchResult handleDead() override;
};

void galleryshooter1Mission(AIDispatch* dispatch, const char* args);
void setupHookThrowerSG(AIDispatch* dispatch, const char* args);
// "gshooter_message": every pellet hit costs one hit point whatever its
// damage; "hurt" or, at none, "dead".
void gshooterCallBack(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
