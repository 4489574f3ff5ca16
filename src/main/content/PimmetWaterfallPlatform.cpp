/*
 * Answers a touch from a squad child by restarting its "slide_spin" animation, and drops other
 * messages and senders.
 */
#include "main/content/PimmetWaterfallPlatform.h"

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/world/Message.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/player/SquadController.h"

namespace game {

mud::Platform* PimmetWaterfallPlatform::newPimmetWaterfallPlatform(const mud::PlatformInit& init) {
    if (init.allocator == nullptr) return nullptr;
    return bent::newObj<PimmetWaterfallPlatform>(*init.allocator, init);
}

void PimmetWaterfallPlatform::onMessage(const mud::Message& message) {
    if (message.type != mud::TouchMessage::kType || message.sender == nullptr) return;
    Critter* c = message.sender->isCritter();
    SquadController* squad = SquadController::getController();
    if (c == nullptr || squad == nullptr || !squad->isOrlimont(c)) return;
    // No state is kept between touches, so every touch message that gets this far asks for the
    // restart again, even if the child is already spinning.
    c->setAnim(critteranim::findOrAdd("slide_spin", -1, 0), mud::ANIM_RESTART, 0);
}

}  // namespace game
