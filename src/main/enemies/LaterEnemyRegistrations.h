#pragma once

namespace game {

// The mission factories, message handlers and inventions of the
// swordsmen, the butler, the seamstress, the spiders and the stagehands.
void registerLaterEnemyMissions();

}  // namespace game
