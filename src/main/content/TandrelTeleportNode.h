#pragma once

#include "elem/mud/nodes/LocatorNode.h"
#include "main/content/SquadTeleport.h"

namespace game {

// The game's player location: which squad members a teleport moves and how
// (from the node's name, then its custom attributes), the fade back in, and
// the level's checkpoint.
class TandrelTeleportNode : public mud::PlayerLocationNode {
public:
    // Node names are cut to this many characters before they are split.
    static constexpr unsigned kNameBuffer = 260;

    TandrelTeleportNode() = default;
    ~TandrelTeleportNode() override;

    void updateNode(unsigned changedMask) override;
    // Moves the squad members the node names to it, side by side, switches
    // the child when it says so, and tells the player camera (and, with
    // "tandrLocatorCameraLocation", moves the camera to that node).
    //
    // Settled here:
    // - Without a squad controller the engine's request is posted; the
    //   node still reports teleported, fades in and clears its countdown.
    // - Members asked to walk there are handed to the squad's walk to a
    //   point, which also carries out the switch.
    // - A fade-in time that is negative or not finite is 0.
    void triggerTeleport() override;

    // label_features[_mode], cut before the first "Shape"; mode "puppet"
    // walks. Outputs change only where the name says so.
    void getAffectedPlayersFromNodeName(int& mask, bool& walk) const;
    void getAffectedPlayersFromCustomAttrs(int& mask, int& switchTo, bool& walk) const;

    // The node whose checkpoint is the active one, or null.
    static TandrelTeleportNode* s_currentCheckPoint;

    SquadTeleport squadTeleport;

private:
    float customValue(const char* key, bool* present = nullptr) const;
    void updateCheckPoint(unsigned changedMask);
    // The first update after a load adopts a checkpoint without saving it.
    bool m_updatedOnce = false;
};

}  // namespace game
