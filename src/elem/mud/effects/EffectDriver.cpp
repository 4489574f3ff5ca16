/*
 * Supplies the answers of a driver that offers no inputs and ignores outputs; the origin and the
 * IO values stay as the caller filled them, which lets EffectGraph keep its present ones.
 */
#include "elem/mud/effects/EffectDriver.h"

namespace mud {

void EffectDriver::getEffectOrigin(bent::Mat4f*) const {}
void EffectDriver::getEffectIOArrayInput(EffectIOArray*) const {}
void EffectDriver::onEffectOutputChanged(const EffectIOArray&) {}
int EffectDriver::findEffectInput(const char*) const { return 0; }

void EffectDriver::getEffectInput(int, GenericTransform* t) const {
    // With both flags 0 the caller must read neither part, as the rest of t is left unwritten.
    t->hasComponents = 0;
    t->hasMatrix = 0;
}

int EffectDriver::getNumEffectInputs() { return 0; }
int EffectDriver::getEffectInputBase() { return 0; }
void EffectDriver::registerEffectRenderable(Renderable*) {}
void EffectDriver::deregisterEffectRenderable(Renderable*) {}
game::Critter* EffectDriver::isCritter() { return nullptr; }
EffectDriver::~EffectDriver() { clearWeakPtrList(); }

}  // namespace mud
