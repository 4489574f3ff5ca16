#pragma once

#include <cstdint>

#include "main/critters/AIMission.h"

namespace game {

class NewPlayerControl;
class PlayerDispatch;

// The bridge between an older child's player dispatch and the child's
// critter-state control: it owns the control and makes it the dispatch's
// hosted control, destroys it whenever another mission runs over the
// bridge and rebuilds it afterwards, and does what the control leaves to
// the dispatch side: the action button, putting the invention back in
// hand, and allowing switches.
//
// Settled here:
// - The just-actioned flag is the mission's own, so one bridge cannot
//   clear another's.
// - A rebuild waits while the dispatch's critter is gone.
// - A pushable is pushed only when the action target is one of the game's
//   platforms (isTandrelPlatform); any other platform is not acted on.
class NastyHackMission : public TandrelAIBase {
public:
    static constexpr int kInventionDelay = 5;
    static constexpr int kPushTransition = 33;
    static constexpr int kPauseTicks = 5;
    NastyHackMission(PlayerDispatch* dispatch, const char* name);
    ~NastyHackMission() override;

    bent::DispatchResult update() override;
    void handleSuspend() override;

    void createControl(const char* name);
    void freeControl(bool clearHosted);
    bool probeAction();

    PlayerDispatch* playerDispatch() const;
    NewPlayerControl* getControl() const { return control; }

    NewPlayerControl* control = nullptr;
    int32_t inventionCountdown = 0;
    int32_t justActioned = 0;

private:
    void rebuildControl();
};

// Spawns the bridge of the named child ("tobrek", "quessa") on the
// dispatch; returns the new thread.
bent::DispatchThread* nastyHackMission(PlayerDispatch* dispatch, const char* name);

}  // namespace game
