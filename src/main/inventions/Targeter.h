#pragma once

#include "elem/bent/core/Weakable.h"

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
    ACTION_PUSHABLE = 4,
    ACTION_LADDER = 5,
    ACTION_PICKUP = 6,
    ACTION_OPEN = 8,
    ACTION_PLATFORM = 9,
    ACTION_ATTACK = 11,
    ACTION_UNKNOWN = 12,
};

// The one targeter: what the attack and action buttons would act on. So
// far it only holds the two targets and the action code, which whoever
// chooses them sets.
class Targeter {
public:
    static Targeter* getGlobalTargeter();

    // The nearer of the two; the attack target while both are set.
    mud::Thing* getClosestTarget() const;
    // Null while an attack target is set.
    mud::Thing* getActionTarget() const;
    Critter* getAttackTargetAsCritter() const;
    // The action target when it is a platform, null otherwise.
    mud::Platform* getActionTargetAsPlatform() const;
    // Tells the action target the button's value and whether its pressed
    // state changed since the last call.
    void activateActionItem(float value);

    bent::WeakPtr<mud::Thing> attackTarget;
    bent::WeakPtr<mud::Thing> actionTarget;
    int actionCode = ACTION_NONE;
    float lastValue = 0.0f;
    // The search range; modes and inventions that narrow it put the
    // default back when they end.
    float detectRange = 3.0f;
    float defaultDetectRange = 0.0f;
};

// Whether the player may push the thing: a platform whose owner node has
// "tandrelPushable" above 0, and a player not on stilts.
bool PushableFunctionTest(mud::Thing* thing);

}  // namespace game
