#pragma once

#include "elem/bent/math/Vec2f.h"
#include "main/critters/AIMission.h"
#include "main/enemies/LinkedListMember.h"
#include "main/inventions/HeldThing.h"

namespace mud {
class LocatorNode;
struct EffectIOArray;
}  // namespace mud

namespace game {

class StagePropGuy;

// The prop a carrier holds: its effect shows the hits it has left (input 0).
class Prop : public HeldThing {
public:
    Prop(Critter* critter, StagePropGuy* owner, int hits);
    void getEffectIOArrayInput(mud::EffectIOArray* in) const override;
    void onEffectOutputChanged(const mud::EffectIOArray&) override {}

    StagePropGuy* owner;
    int32_t hitsLeft;
};

// "finale_r2_prop [TRAPDOOR] [ESCAPE] [sidleRate=R] [scarperRate=R]
// [numHits=N] [propName=PATH]": a stagehand sidles a prop, facing the
// audience, to its stand point in front of the trap door and shields it;
// hits break the prop, and once broken the carrier flees to its escape
// point as a fleeing henchman. State: 0 deliver, 1 remove, 3 idle.
//
// Settled here:
// - The hits left are the carrier's own count (the prop shows a copy), so
//   a carrier whose prop could not be made still counts hits and flees.
// - A prop the critter does not hold ("disableProp") is deleted at once.
// - A state other than 0, 1 and 3 yields.
// - Without an active camera the audience lies along the trap door's
//   forward axis (the +y axis without a trap door).
// - A carrier within kArriveDistance of its stand point (or of home when
//   leaving) has arrived, also when it started there.
// - The prop is touched only while the critter still holds it.
class StagePropGuy : public AIMission, public LinkedListMember<StagePropGuy> {
public:
    enum { STATE_DELIVER = 0, STATE_REMOVE = 1, STATE_IDLE = 3 };
    static constexpr float kArriveDistance = 0.05f;
    static constexpr int kMaxPasses = 8;
    static constexpr const char* kDefaultProp = "fx_instances/tobrek_theater_fxs/fx_pelicanprop";

    StagePropGuy();
    ~StagePropGuy() override;

    bent::DispatchResult update() override;

    void makeStageProp(const char* name);
    void updateHealth();
    bool isOverTrapDoor() const;
    bool isOverEntrance() const;
    float adjustHeading(float h) const;
    bent::DispatchResult updateSidle(const bent::Vec2f& target);
    bent::DispatchResult updateIdle();
    bent::DispatchResult updateOuch();
    bent::DispatchResult updateDelivery();
    bent::DispatchResult updateRemoval();
    void killAnimThread();
    // The carrier's prop while the critter holds it, else null.
    Prop* heldProp() const;
    // Where the audience is seen from: the camera's eye, or a point along
    // the fallback axis.
    bent::Vec2f audiencePoint(const bent::Vec2f& from) const;
    // The 2-D unit axis toward the audience (calculateFwdDir).
    bent::Vec2f calculateFwdDir(bent::Vec2f p) const;
    int hitsTaken() const { return hitsToBreak - hitsLeft; }

    bent::Vec2f home;
    bent::Vec2f escape;
    bent::Vec2f stand;
    Prop* prop = nullptr;
    float sidleRate = 2.0f;
    float scarperRate = 1.0f;
    int32_t hitsToBreak = 3;
    int32_t dropPickup = 0;
    mud::LocatorNode* trapDoor = nullptr;
    int32_t animThreadBusy = 0;
    int32_t hitsSeen = 3;
    int32_t hurt = 0;
    int32_t hitsLeft = 3;
};

// The carrier on the dispatch's critter, null for none.
StagePropGuy* findPropGuy(const AIDispatch* dispatch);
void setupStagePropGuy(AIDispatch* dispatch, const char* args);
void setPropGuyValues(AIDispatch* dispatch, const char* args);
void propGuyMessageHandler(AIDispatch* dispatch, const mud::Message& message);
// remove_stage_props: every carrier goes back to where it came from.
void removeStageProps();

}  // namespace game
