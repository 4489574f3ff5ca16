#pragma once

namespace game {

// Registers the behaviour missions that mission strings name. Other
// families (enemies, companions, levels) register theirs in their own
// module functions, into the same registries.
void initMissionsModule();

}  // namespace game
