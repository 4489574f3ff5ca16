#pragma once

#include <string>

#include "main/bosses/StageHenchmanBoid.h"
#include "main/enemies/FaceChildrenForAnimMission.h"

namespace game {

// "finale_r1_pose": a henchman runs to its mark on the stage, turns to the
// audience (the camera) and strikes a pose holding a certificate or a
// mirror. State (the boid's word): 0 start, 1 run to the mark, 2 pose.
//
// Settled here:
// - Marks go to the posers in x order (ties by critter id), at most
//   kMarks of them; a poser left without a mark (more than kMarks posers,
//   or a mark node that is missing or not a locator) pops at once.
// - Without an active camera the camera heading stays as it was.
// - The run time skips posers whose ideal speed is not above 0; with none
//   it stays kNoRunTime.
// - A poser does not wait for others still running kStuckSeconds after
//   their run time ran out: they cannot reach their marks.
// - Only an exception named by a whole number is a hit; any other name is
//   not this mission's and passes on down the thread.
class StageHenchmanPose : public StageHenchmanDance {
public:
    static constexpr int kMarks = 7;
    static constexpr float kNoRunTime = 999.0f;
    static constexpr float kStuckSeconds = 3.0f;
    static const char* const s_stagePositions[kMarks];

    StageHenchmanPose(AIDispatch* dispatch, float poseTime, float wobbleTime, bool cert,
                      bool mirror);
    ~StageHenchmanPose() override = default;

    bent::DispatchResult update() override;
    bool handleException(const char* name) override;
    float getMaxSpeed() const override;
    void calculateRunMovenent() override;
    bent::Quat4f calcOrient() override;
    StageHenchmanPose* isStageHenchmanPose() override { return this; }

    void pickTarget();
    void trackCameraHeading();
    void trackTarget();
    bent::Vec2f blendPreviousMovement() const;
    bool areAllPosersDone() const;
    bent::DispatchResult updateRun();
    bent::DispatchResult updatePose();
    bool isDone() const { return timer >= poseTime + wobbleTime; }

    float poseTime;
    float wobbleTime;
    bent::Vec2f target;
    int32_t attachCert;
    int32_t attachMirror;
    bent::Vec2f previousVelocity;
    bent::Vec2f toCamera;
    bent::Vec2f cameraDirection{0.0f, 1.0f};
    float cameraHeading = 0.0f;
    float distanceToTarget = 0.0f;
    float runTime = kNoRunTime;
    int32_t hit = 0;
    float timer = 0.0f;
    // Whether pickTarget gave this poser a mark.
    bool hasTarget = false;
    bool marksPicked = false;

private:
    float critterHeading() const;
};

// "finale_r1_flash ANIM [flashDelay=S] [reflectDelay=S] [reflectDistance=D]":
// a mirror holder plays the clip facing the children, flashes the mirror
// and may send a reflected hit toward the camera.
//
// Settled here: reflectDelay defaults to -1 (never) and reflectDistance
// to 0; values that are not finite keep the defaults.
class StageHenchmanFlash : public FaceChildrenForAnimMission {
public:
    static constexpr const char* kFlashEffect = "fx_instances/tobrek_theater_fxs/fx_mirror_flash";
    static constexpr const char* kReflectEffect = "fx_instances/tobrek_theater_fxs/fx_reflect_hit";

    explicit StageHenchmanFlash(int anim);
    bent::DispatchResult update() override;
    void setupParamValue(const std::string& key, const std::string& value) override;

    float flashDelay = 0.0f;
    float reflectDelay = -1.0f;
    float reflectDistance = 0.0f;
    float timer = 0.0f;
};

void setupStageHenchmanPose(AIDispatch* dispatch, const char* args);
void setupStageHenchmanFlash(AIDispatch* dispatch, const char* args);

}  // namespace game
