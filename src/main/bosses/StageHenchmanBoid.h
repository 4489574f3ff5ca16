#pragma once

#include <string>
#include <vector>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec2f.h"
#include "main/enemies/AIBoidControl.h"
#include "main/enemies/LinkedListMember.h"

namespace mud {
class LocatorNode;
struct Message;
}  // namespace mud

namespace game {

class StageHenchmanPose;

// The finale's henchmen on stage as a small flock: every instance is on
// one list, through which they keep apart. The boid base's state word is
// the started flag here (the posers use it as their state).
//
// Settled here:
// - Animation rates are speed / (base speed x scale), 1 when the divisor
//   is not above 0 (animRateFor).
// - A hurt animation the species lacks (and the registry's stand-in with
//   it) ends the hurt at once.
class StageHenchmanBoid : public AIBoidControl, public LinkedListMember<StageHenchmanBoid> {
public:
    static constexpr unsigned kNavMask = 17;

    StageHenchmanBoid(AIDispatch* dispatch, mud::AIPath* path, HenchmenControl* control);
    ~StageHenchmanBoid() override = default;

    bent::DispatchResult update() override;
    bool handleException(const char* name) override;
    float getTargetSpeed() const override { return getIdealSpeed(); }
    float getMaxSpeed() const override { return 2.0f * getIdealSpeed(); }

    virtual float getIdealSpeed() const;
    virtual void pickAnim() = 0;
    virtual void calculateRunMovenent() = 0;
    virtual bent::Quat4f calcOrient();
    virtual StageHenchmanPose* isStageHenchmanPose() { return nullptr; }

    bent::Vec2f avoidOtherHenchmen() const;
    HeadingPush steerFromOtherHenchmen() const;
    void pickAnimRate(bool dance);

    int32_t hurt = 0;

protected:
    // Steer, animate, orient and move: one tick of the flock.
    bent::DispatchResult boidStep();
    float seconds() const;
};

// Dancers: the wedding run and hurt clips where the species has them.
class StageHenchmanDance : public StageHenchmanBoid {
public:
    using StageHenchmanBoid::StageHenchmanBoid;
    float getIdealSpeed() const override;
    void pickAnim() override;
};

// "finale_r1_run": mills about its territory with a random meander.
class StageHenchmanRun : public StageHenchmanDance {
public:
    StageHenchmanRun(AIDispatch* dispatch, mud::AIPath* path, HenchmenControl* control);
    void calculateRunMovenent() override;
    float calculateMeander();
    HeadingPush steerMeander() { return HeadingPush{calculateMeander(), 0.5f}; }

    float meanderHeading;
};

// "finale_r1_scarper": runs for the nearer exit and vanishes there.
//
// Settled here:
// - Without exits and without a territory the target is where the critter
//   stands, so it vanishes at once.
// - A flight lasts at most kMaxFlightSeconds (an exit it cannot reach);
//   the critter is removed then.
class StageHenchmanScarper : public StageHenchmanBoid {
public:
    static constexpr float kMaxFlightSeconds = 20.0f;

    StageHenchmanScarper(AIDispatch* dispatch, mud::AIPath* path, HenchmenControl* control,
                         float speedScale, bool dropPickup);

    bent::DispatchResult update() override;
    bool handleException(const char* name) override;
    float getMaxSpeed() const override { return 2.0f * getIdealSpeed() * speedScale; }
    void pickAnim() override;
    void calculateRunMovenent() override;
    void chooseTargetPosn(AIDispatch* dispatch, mud::LocatorNode* a, mud::LocatorNode* b);

    bent::Vec2f target;
    float speedScale;
    int32_t dropPickup;
    float flightTime = 0.0f;
};

// The registry's id of a clip name, added when new (-1 for none).
int registryAnim(const char* name);
// The words of a mission argument string, split at blanks.
std::vector<std::string> splitMissionWords(const char* args);
// A locator's world position on the ground plane.
bent::Vec2f locatorGroundPos(const mud::LocatorNode* locator);
// The named level locator, null for none (or a node that is not one).
mud::LocatorNode* findStageLocator(const char* name);

void setupStageHenchmanRun(AIDispatch* dispatch, const char* args);
void setupStageHenchmanScarper(AIDispatch* dispatch, const char* args);
// "finale_henchman_message": a damage message becomes the exception named
// by its amount ("%i") on the dispatch's current thread.
void henchmanMessageHandler(AIDispatch* dispatch, const mud::Message& message);

}  // namespace game
