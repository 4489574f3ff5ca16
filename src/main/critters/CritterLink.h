#pragma once

#include "main/critters/Critter.h"

namespace game {

// A weak link to a critter: null once the critter is deleted.
using CritterLink = bent::WeakPtr<Critter>;

}  // namespace game
