#include "elem/mud/world/CritterOwner.h"

namespace mud {

// Critters hold weak pointers to their owner: they must read null at once.
CritterOwner::~CritterOwner() { clearWeakPtrList(); }

void CritterOwner::uncountCritter(int) {}

void CritterOwner::getScriptedPosition(int index, bent::Vec3f* position, bent::Mat4f* frame) {
    *position = getOrigin(index);
    *frame = bent::Mat4f::identity;
}

bool CritterOwner::gluedToOwner(int) { return false; }

const char* CritterOwner::getOwnerName() const { return ""; }

}  // namespace mud
