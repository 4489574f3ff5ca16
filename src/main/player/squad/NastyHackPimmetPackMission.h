#pragma once

#include "main/critters/AIMission.h"
#include "main/critters/CritterLink.h"

namespace game {

class JointConstraintTask;
class PimmetPackControl;
class PlayerDispatch;
class StickToCritterTask;

// The bridge of the carried youngest child: owns her pack control, hosts
// it on the pack dispatch (bucket 8, after the carrier's control) and pins
// the pack to the eldest's spine with one stick task and four joint tasks
// (bucket 9).
//
// Settled here:
// - The destructor clears the dispatch's hosted control when it still
//   names this control.
// - When the carrier changes, or a task lost its carrier, the five tasks
//   are made again for the new one.
class NastyHackPimmetPackMission : public TandrelAIBase {
public:
    static constexpr int kBucket = 8;
    static constexpr int kJoints = 4;
    static constexpr int kTaskBucket = 9;
    static const char* const kJointBones[kJoints];
    static const char* const kStickBone;

    explicit NastyHackPimmetPackMission(PlayerDispatch* dispatch);
    ~NastyHackPimmetPackMission() override;

    bent::DispatchResult update() override;
    void handleSuspend() override { freeControl(true); }

    void createControl();
    void freeControl(bool clearHosted);
    void deleteTasks();

    PlayerDispatch* playerDispatch() const;

    PimmetPackControl* control = nullptr;
    CritterLink carrier;
    JointConstraintTask* joints[kJoints] = {nullptr, nullptr, nullptr, nullptr};
    StickToCritterTask* stick = nullptr;
    // The carrier the tasks were made for.
    CritterLink tasksCarrier;
};

bent::DispatchThread* nastyHackPimmetPackMission(PlayerDispatch* dispatch);

}  // namespace game
