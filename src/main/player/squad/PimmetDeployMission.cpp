/*
 * Shows the youngest child at the eldest's back for as long as the mission lives. The constructor
 * starts the release animation and places her, update() only watches that both critters still
 * exist, and the destructor hides her again. The script entry point supplies the two critters from
 * the dispatch and the squad.
 */
#include "main/player/squad/PimmetDeployMission.h"

#include "main/critters/AIDispatch.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/player/SquadController.h"
#include "main/player/squad/PimmetMission.h"

namespace game {

PimmetDeployMission::PimmetDeployMission(Critter* her, Critter* carrier)
    : youngest(her), eldest(carrier) {
    // With either critter missing nothing is changed, and the first update() pops the mission.
    if (her == nullptr || carrier == nullptr) return;
    const int release = critteranim::findOrAdd("release_pimmet_mid", -1, 0);
    if (release >= 0) her->setAnim(release, mud::ANIM_LOOP, 0);
    her->setFeatures(her->getFeatures() & ~uint32_t(FEATURE_CRITTER));
    her->alpha = 1.0f;
    // Lifts her by the difference of the two anchor heights at the carrier's scale. With scale 2
    // and anchors 1.5 and 1.0 she is warped 1.0 above the carrier's position.
    const float up = carrier->species != nullptr && her->species != nullptr
                         ? carrier->scale * (carrier->species->anchorZ - her->species->anchorZ)
                         : 0.0f;
    her->warp(carrier->position + bent::Vec3f(0.0f, 0.0f, up), carrier->orientation,
              carrier->getThingCell());
}

PimmetDeployMission::~PimmetDeployMission() {
    Critter* her = youngest.get();
    // The link may still give a critter that is being destroyed, hence the registry check before
    // writing to her.
    if (!isLiveCritter(her)) return;
    her->alpha = 0.0f;
    her->setFeatures(her->getFeatures() | FEATURE_CRITTER);
}

bent::DispatchResult PimmetDeployMission::update() {
    return eldest.get() != nullptr && youngest.get() != nullptr ? bent::DISPATCH_YIELD
                                                                : bent::DISPATCH_POP;
}

void pimmetDeployMission(AIDispatch* dispatch, const char*) {
    if (dispatch == nullptr) return;
    SquadController* squad = SquadController::getController();
    Critter* eldest = squad != nullptr ? squad->getPlayer(2) : nullptr;
    // Without an eldest, her critter is passed as null too, so the destructor has nobody to hide
    // either.
    dispatch->spawn(
        new PimmetDeployMission(eldest != nullptr ? dispatch->getCritter() : nullptr, eldest));
}

}  // namespace game
