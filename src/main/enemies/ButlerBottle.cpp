/*
 * Supplies an invention that consists of one effect, which the factory starts as soon as it has
 * made the bottle.
 */
#include "main/enemies/ButlerBottle.h"

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/resdata/CellSet.h"

namespace game {

ButlerBottle::ButlerBottle(Critter* critter) : Invention(critter, kName) {}

Invention* ButlerBottle::newButlerBottle(Critter* critter, const char*) {
    ButlerBottle* bottle = new ButlerBottle(critter);
    bottle->show();
    return bottle;
}

void ButlerBottle::registerFactory() { registerInventionFactory(kName, newButlerBottle); }

void ButlerBottle::show() {
    bent::Mat4f origin;
    getEffectOrigin(&origin);
    // The handle is created on the first show and reused afterwards, so showing the bottle again
    // restarts the same handle instead of adding another.
    if (effect == nullptr) effect = new mud::EffectHandle;
    twig::CellSet cells;
    getEffectCells(&cells);
    effect->init(kEffectPath, cells, mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_STOP_WITHOUT_DRIVER,
                 this, &origin, -1);
}

}  // namespace game
