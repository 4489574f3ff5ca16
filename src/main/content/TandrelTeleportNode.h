#pragma once

#include "elem/mud/nodes/LocatorNode.h"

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
    void triggerTeleport() override;

    // label_features[_mode], cut before the first "Shape"; mode "puppet"
    // walks. Outputs change only where the name says so.
    void getAffectedPlayersFromNodeName(int& mask, bool& walk) const;
    void getAffectedPlayersFromCustomAttrs(int& mask, int& switchTo, bool& walk) const;

    // The node whose checkpoint is the active one, or null.
    static TandrelTeleportNode* s_currentCheckPoint;

private:
    float customValue(const char* key, bool* present = nullptr) const;
    void updateCheckPoint(unsigned changedMask);
    // The first update after a load adopts a checkpoint without saving it.
    bool m_updatedOnce = false;
};

}  // namespace game
