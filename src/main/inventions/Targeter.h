#pragma once

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {
class Platform;
class Thing;
}  // namespace mud

namespace game {

class Critter;

// What the action button would do to the action target.
enum ActionCode {
    ACTION_NONE = 0,
    ACTION_DOOR = 1,
    ACTION_DEPLOY = 2,
    ACTION_ELEVATOR = 3,
    ACTION_PUSHABLE = 4,
    ACTION_LADDER = 5,
    ACTION_PICKUP = 6,
    ACTION_TALK = 7,
    ACTION_OPEN = 8,
    ACTION_PLATFORM = 9,
    ACTION_INHALABLE = 10,
    ACTION_ATTACK = 11,
    ACTION_UNKNOWN = 12,
    ACTION_BITE = 13,
};

// Decides whether a classified thing is in reach: four tests of one kind of
// target (the testers live with the targeter).
class ActionTester {
public:
    virtual bool distanceTest(float distSq, const char* actionName, mud::Thing* thing);
    virtual bool heightTest(float z, Critter* player, mud::Thing* thing);
    virtual bool angleTest(float dot, float distSq, float coneCos);
    virtual bool actionTest(mud::Thing* thing);
};

// A classification: the code (0: no target), the action name and its tester.
struct ActionType {
    int code = ACTION_NONE;
    bent::FString<30> name;
    ActionTester* tester = nullptr;  // never null once classified
};

// What the thing would be as a target. A platform's kind is the first word
// of its ground type; a word too long for the name matches nothing.
ActionType classifyThing(mud::Thing* thing);
// Whether the player may push the thing.
bool PushableFunctionTest(mud::Thing* thing);

// The one task that decides each tick what the steered child aims at: the
// action target with its action code, and the attack target. It tells
// things when they become and stop being a target (types 31 and 32).
//
// Settled here:
// - A ray (classifyRayTarget) makes its hit the attack target only when
//   the hit classifies as an attack (code 11), so no wall, companion or
//   platform becomes one; the code is returned either way.
// - The search range, cone angle and height belong to whoever claimed them
//   last (claimSettings): releasing a claim restores the defaults only
//   while that claim is in force, so an invention made before the old one
//   is deleted keeps its own settings.
// - activateActionItem sends as the sim's current player, not as the
//   player of the last tick.
// - "TARGET_LAG_FRAMES" is held within 0..600 ticks.
// - An inhalable kind of platform is offered only while it has the feature
//   "inhalable", which a platform drawn in loses.
class Targeter : public bent::Task {
public:
    static constexpr float kDefaultAngle = 1.0471976f;
    static constexpr int kMaxLag = 600;
    static constexpr unsigned kRayMask = 0x10;

    Targeter();
    ~Targeter() override;

    static Targeter* getGlobalTargeter();

    // On every level load, with the game scheduler and the base range.
    void init(bent::Scheduler* s, float range);
    void updateTask() override;
    void onPlayerSwitch();

    // Sets range, angle and height for the caller and returns its claim.
    int claimSettings(float range, float angle, float height);
    // Defaults again, when the claim is still the one in force.
    void releaseSettings(int claim);

    // Whichever target is nearer the player; null with neither.
    mud::Thing* getClosestTarget() const;
    // Null while an attack target is set.
    mud::Thing* getActionTarget() const;
    Critter* getActionTargetAsCritter() const;
    mud::Platform* getActionTargetAsPlatform() const;
    Critter* getAttackTargetAsCritter() const;
    mud::Platform* getAttackTargetAsPlatform() const;
    // Tells the action target the button's value and whether it changed.
    void activateActionItem(float value);
    // The aiming ray: the code of what it hits first (0 for nothing).
    int classifyRayTarget(const bent::Vec3f& from, const bent::Vec3f& to, mud::Thing* ignored);

    float detectRange = 3.0f;
    float defaultDetectRange = 0.0f;
    float detectAngle = 0.0f;
    float detectHeight = 0.0f;
    bent::WeakPtr<mud::Thing> attackTarget;
    bent::WeakPtr<mud::Thing> actionTarget;
    int actionCode = ACTION_NONE;
    uint32_t targetFeatures = 0;
    int lagCount = 0;
    int rayHold = 0;
    int resetLag = 0;
    float lastValue = 0.0f;
    int settingsClaim = 0;
    int nextClaim = 0;
};

}  // namespace game
