#include "main/inventions/Pickup.h"

namespace game {

void Pickup::initEffect(const char* effectName) {
    poofEffect.printf("%s_poof", effectName != nullptr ? effectName : "");
    Item::initEffect(effectName);
}

void Pickup::onPickup(Critter*) {
    pickedUp = true;
    twig::CellSet cells;
    if (getThingCell() != nullptr) cells.add(getCellId());
    bent::Mat4f pose;
    getPose(&pose);
    // No flags: the poof plays on by itself once the handle goes.
    mud::EffectHandle poof;
    poof.init(poofEffect.c_str(), cells, 0, nullptr, &pose, -1);
    if (poof.empty()) poof.init("fx/items/fx_pickup", cells, 0, nullptr, &pose, -1);
    destroyThing();
}

}  // namespace game
