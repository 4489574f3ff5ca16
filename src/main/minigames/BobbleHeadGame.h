#pragma once

namespace game {

class TrackSwitchMission;

// What the bobble-head missions ask of the running bobble-head level: its
// shot window, its score and its rounds. The level implements it and sets
// the hook that finds the active one; without a hook, or while the active
// level is another kind, there is none.
class BobbleHeadGame {
public:
    // The active level's game, or null.
    static BobbleHeadGame* active();
    static void setActiveHook(BobbleHeadGame* (*hook)());

    virtual bool isTransition() const = 0;
    virtual void setTransition(bool on) = 0;
    virtual float getScore() const = 0;
    virtual void hit(bool hit) = 0;
    virtual void newLevel() = 0;
    virtual int getRound() const = 0;
    virtual TrackSwitchMission* getTrackSwitch() const = 0;
    virtual void setTrackSwitch(TrackSwitchMission* mission) = 0;

protected:
    ~BobbleHeadGame() = default;
};

}  // namespace game
