#include "main/inventions/Targeter.h"

#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/Thing.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"

namespace game {

Targeter* Targeter::getGlobalTargeter() {
    static Targeter s_targeter;
    return &s_targeter;
}

mud::Thing* Targeter::getClosestTarget() const {
    mud::Thing* a = attackTarget.get();
    return a != nullptr ? a : actionTarget.get();
}

mud::Thing* Targeter::getActionTarget() const {
    return attackTarget.get() != nullptr ? nullptr : actionTarget.get();
}

Critter* Targeter::getAttackTargetAsCritter() const {
    mud::Thing* a = attackTarget.get();
    return a != nullptr ? a->isCritter() : nullptr;
}

mud::Platform* Targeter::getActionTargetAsPlatform() const {
    mud::Thing* t = getActionTarget();
    return t != nullptr ? t->isPlatform() : nullptr;
}

void Targeter::activateActionItem(float value) {
    const bool changed = (value > 0.0f) != (lastValue > 0.0f);
    lastValue = value;
    mud::Thing* t = getActionTarget();
    if (t == nullptr) return;
    mud::ActionButtonMessage m(nullptr, value, changed ? 1 : 0);
    t->onMessage(m);
}

bool PushableFunctionTest(mud::Thing* thing) {
    const Critter* player = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr;
    if (player != nullptr && (player->getFeatures() & FEATURE_QUESSA_STILTS) != 0) return false;
    mud::Platform* platform = thing != nullptr ? thing->isPlatform() : nullptr;
    if (platform == nullptr || platform->handler == nullptr) return false;
    // Platforms are made by platform nodes, which hand themselves in as the handler.
    const mud::Node* owner = static_cast<mud::PlatformNode*>(platform->handler);
    const int i = owner->lookupCustomNumericAttr("tandrelPushable");
    return i >= 0 && owner->attributes[i] > 0.0f;
}

}  // namespace game
