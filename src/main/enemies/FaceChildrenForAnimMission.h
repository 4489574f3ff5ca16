#pragma once

#include <string>

#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// Plays one animation while turning the critter toward the active child,
// standing still; ends when the animation has played out or another one
// replaced it, at once when the species lacks it. Scripts name it
// "face_kids_for_anim NAME [speed=DEG] [tween=SECONDS]".
//
// Settled here:
// - Without an active child the critter keeps its orientation.
// - A null or empty argument string pushes nothing.
// - "speed" and "tween" values that are not finite keep the defaults; a
//   negative speed other than -1 (the species' turnSpeed) is taken as 0,
//   which does not turn at all; a tween is held to [0, kMaxTween].
// - Without a body the blend is skipped.
class FaceChildrenForAnimMission : public AIMission {
public:
    static constexpr float kSpeciesTurn = -1.0f;

    FaceChildrenForAnimMission(int anim, unsigned flags, float speed, float blend)
        : animation(anim), turnSpeed(speed), animFlags(flags), blendTime(blend) {}
    bent::DispatchResult update() override;
    virtual void setupParamValue(const std::string& key, const std::string& value);
    void setupParams(const std::string& word);

    // The script factory.
    static void setup(AIDispatch* dispatch, const char* args);

    int32_t started = 0;
    int32_t animation;
    float turnSpeed;
    uint32_t animFlags;
    float blendTime;
};

void faceChildrenForAnimMission(AIDispatch* dispatch, int anim, unsigned flags, float turnSpeed,
                                float blend);
void faceChildrenForAnimMission(AIDispatch* dispatch, const char* anim, unsigned flags,
                                float turnSpeed, float blend);

}  // namespace game
