#include "main/player/FollowPlayerMission.h"

namespace game {

bool FollowPlayerMission::s_disabled = false;

}  // namespace game
