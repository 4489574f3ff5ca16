#pragma once

namespace bent {
class DebugOption;
}

namespace game {

// The script names of the air-blast attacker ("fluteblast_postup"), the
// bellows lady ("airblast_postup"), the hook thrower
// ("hook_thrower_patrol") and its panic run ("hook_thrower_scarper"); the
// cannon's and the egg thrower's are the kit's. Also makes the debug
// option "draw critter AI debug".
void registerBlastAndHookMissions();

// "draw critter AI debug" (0 or 1).
bent::DebugOption& showCritterDebug();

}  // namespace game
