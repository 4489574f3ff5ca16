/*
 * Neutral defaults for a critter's behaviour: the event hooks do nothing, sleep is allowed, damage
 * yields 0, and only the velocity is stored.
 */
#include "main/critters/CritterControl.h"

namespace game {

CritterControl::~CritterControl() = default;
void CritterControl::initCritter(Critter*, const CritterInit&) {}
void CritterControl::onMessage(const mud::Message&) {}
void CritterControl::onRender() {}
void CritterControl::getCameraTargetInfo(mud::CameraTargetInfo*) const {}
bool CritterControl::sleepOK() { return true; }
int CritterControl::handleDamage(const TandrelDamageMessage&) { return 0; }
bent::Vec3f CritterControl::getVelocity() const { return velocity; }
void CritterControl::setVelocity(const bent::Vec3f& v) { velocity = v; }
mud::Thing* CritterControl::getReferenceFrame() const { return nullptr; }
// Needs a control made with new; the caller must drop its pointer afterwards.
void CritterControl::critterDestroyed() { delete this; }

}  // namespace game
