/*
 * Attaches a named effect graph to a node of a critter. init() resolves node and graph and must
 * succeed before show() has anything to start; heldThingFactory() makes the object and runs that
 * check.
 */
#include "main/inventions/HeldThing.h"

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/world/Sim.h"

namespace game {

HeldThing::HeldThing(Critter* o) : Invention(o, "") {}

int HeldThing::init(const char* nodeName, const char* effectName) {
    setAttachNode(nodeName != nullptr ? nodeName : "");
    Critter* o = getOwner();
    // Looks up the stored name, not the argument, so a name that was cut is searched for in its
    // cut form.
    attachInput = o != nullptr ? o->findEffectInput(attachNode.c_str()) : 0;
    if (attachInput == 0) return Critter::ATTACH_NO_MARKER;
    effectResource =
        effectName != nullptr ? mud::findResource<twig::NodeGraphResource>(effectName) : nullptr;
    return effectResource == nullptr ? Critter::ATTACH_NO_EFFECT : Critter::ATTACH_OK;
}

void HeldThing::show() {
    if (effectResource == nullptr) return;
    bent::Mat4f origin;
    getEffectOrigin(&origin);
    // The handle is made once and used again by later calls.
    if (effect == nullptr) effect = new mud::EffectHandle;
    twig::CellSet cells;
    getEffectCells(&cells);
    effect->init(effectResource, nullptr, cells,
                 mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_STOP_WITHOUT_DRIVER, this, &origin,
                 mud::g_sim != nullptr ? mud::g_sim->gameScheduler : nullptr, 9);
}

// Without a node matrix the critter's world matrix alone is used.
void HeldThing::getEffectOrigin(bent::Mat4f* out) const {
    bent::Mat4f world, node;
    *out = ownerNodeMatrix(attachInput, &node, &world) ? node * world : world;
}

HeldThing* heldThingFactory(Critter* critter, const char* nodeName, const char* effectName,
                            Critter::ATTACH_RET& result) {
    HeldThing* held = new HeldThing(critter);
    // On success the caller owns the object and still has to call show().
    result = static_cast<Critter::ATTACH_RET>(held->init(nodeName, effectName));
    if (result == Critter::ATTACH_OK) return held;
    delete held;
    return nullptr;
}

}  // namespace game
