/*
 * Shows the popper in the child's hand and fires one peppermint on each exhale. Later aims replace
 * earlier ones: the muzzle's own direction, then the targeter's critter, then the reticle when a
 * first-person camera is in force.
 */
#include "main/inventions/Popper.h"

#include <cmath>

#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/inventions/FirstPersonView.h"
#include "main/inventions/Targeter.h"
#include "main/shell/HudNotices.h"

namespace game {

Invention* Popper::newPopper(Critter* owner, const char*) {
    Popper* p = new Popper(owner);
    p->show();
    return p;
}

void Popper::show() {
    if (HudNotices* hud = HudNotices::current()) hud->bringOutWeapon();
    // In first person the weapon notice still comes out, but the model is neither attached nor
    // animated.
    if (firstPersonView() != nullptr) return;
    setAttachNode("m_gun");
    BonedInvention::show();
    setBodyEffectNode("popper");
    setAnim(anims::IDLE_HOLDING_1, mud::ANIM_LOOP);
}

void Popper::exhale() {
    if (getScheduler() != nullptr && !isScheduled()) scheduleSoon();
    if (currentAnim != anims::ATTACK_1) setAnim(anims::ATTACK_1, mud::ANIM_RESTART);
    bent::Mat4f muzzle;
    findMuzzle(&muzzle);
    const bent::Vec3f launch = muzzle.getTranslation();
    bent::Vec3f dir = muzzle.getRow(1);
    if (Critter* target = Targeter::getGlobalTargeter()->getAttackTargetAsCritter())
        dir = target->getPos() - launch;
    if (mud::Camera* fp = firstPersonView()) dir = pointToReticle(fp, launch);
    const float l2 = dir.lengthSquared();
    // Without a direction the shot gets zero velocity instead of a division by zero.
    const bent::Vec3f unit = l2 > 0.0f ? dir * (1.0f / std::sqrt(l2)) : bent::Vec3f(0, 0, 0);
    shoot("inventions/popper/fx_peppermint", launch, unit * data()->exhaleSpeed);
}

}  // namespace game
