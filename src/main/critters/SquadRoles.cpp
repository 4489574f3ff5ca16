/*
 * Holds the shared pointer to the live squad's roles, null until set.
 */
#include "main/critters/SquadRoles.h"

namespace game {

SquadRoles* SquadRoles::s_current = nullptr;

}  // namespace game
