// The critter's members that make what it holds: the inventions make
// them, so these live with the inventions and the critter holds the result
// through HeldAttachment.
#include <cstring>

#include "elem/mud/body/AnimFlags.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/inventions/HeldThing.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Stilts.h"

namespace game {

void Critter::activateInvention(const char* name) {
    if (name != nullptr && invention != nullptr && std::strcmp(invention->getName(), name) == 0)
        return;
    Invention* made = Invention::newInvention(name, this);
    if (invention != made) delete invention;
    invention = made;
    // A name with no kind leaves the critter holding none, in its animation.
    if (made != nullptr)
        setAnim(made->isWeapon() ? anims::IDLE_HOLDING_1 : anims::IDLE, mud::ANIM_LOOP, 0);
}

int Critter::attachThing(const char* nodeName, const char* effectName) {
    if (effectName == nullptr) {
        deactivateInvention();
        return ATTACH_OK;
    }
    ATTACH_RET result = ATTACH_OK;
    HeldThing* held = heldThingFactory(this, nodeName, effectName, result);
    if (held == nullptr) return result;
    attachReadyMadeThing(held);
    return ATTACH_OK;
}

void Critter::activateStilts() {
    delete stiltPair;
    stiltPair = new Stilts(this);
    stiltPair->show();
    setFeatures(getFeatures() | FEATURE_QUESSA_STILTS);
}

}  // namespace game
