#pragma once

namespace game {

// The companions' follow mission. What stands so far: the switch that
// turns following off for every companion (scripts and cut-scenes), which
// the critter's movement asks before it clamps a companion to the mesh.
class FollowPlayerMission {
public:
    static bool disabled() { return s_disabled; }
    static void setDisabled(bool off) { s_disabled = off; }

private:
    static bool s_disabled;
};

}  // namespace game
