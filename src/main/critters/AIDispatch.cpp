#include "main/critters/AIDispatch.h"

#include "main/critters/CritterInit.h"

namespace game {

void AIBase::initCritter(Critter* c, const CritterInit&) { critter = c; }

CritterControl* CritterInit::makeDefaultControl() { return new AIDispatch; }

}  // namespace game
