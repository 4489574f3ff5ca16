#pragma once

#include "elem/bent/core/Weakable.h"

namespace mud {
class Platform;
class Thing;
}  // namespace mud

namespace game {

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

// The one targeter: the thing the action button would act on and the
// thing an attack would aim at, both held weakly. What stands so far is
// what the control modes ask of it; choosing targets is not built.
class Targeter {
public:
    static Targeter* getGlobalTargeter();

    // Null while an attack target is set.
    mud::Thing* getActionTarget() const;
    mud::Platform* getActionTargetAsPlatform() const;
    // Tells the action target the button's value and whether its pressed
    // state changed since the last call.
    void activateActionItem(float value);

    bent::WeakPtr<mud::Thing> actionTarget;
    bent::WeakPtr<mud::Thing> attackTarget;
    int actionCode = ACTION_NONE;
    float lastValue = 0.0f;
};

}  // namespace game
