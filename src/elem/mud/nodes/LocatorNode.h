#pragma once

#include "elem/mud/nodes/DagNode.h"
#include "elem/resdata/CellSet.h"

namespace mud {

// A named point ("locator"): a local position (attributes 1 to 3) in its
// parent's space and the cells it lies in. Its record continues with a cell
// count at offset 32 and a pointer to 16-bit cell IDs at 36.
class LocatorNode : public DagNode {
public:
    static constexpr unsigned kCellCountOffset = 32;
    static constexpr unsigned kCellListOffset = 36;
    // Where the type data of the locator families starts.
    static constexpr unsigned kTypeDataOffset = 40;

    LocatorNode* isLocatorNode() override;
    void updateNode(unsigned changedMask) override;

    // The record's cells; a set holds four, so a longer list keeps its
    // first four.
    twig::CellSet getCells() const;
};

// The game-flow nodes. Their work on the world (teleports, fades, help
// text, cameras, rumble) comes with the services they drive.

class WorldLocatorNode : public LocatorNode {};
class PuppetMasterNode : public LocatorNode {};
class RumbleNode : public LocatorNode {};

class PlayerLocationNode : public LocatorNode {
public:
    PlayerLocationNode* isPlayerLocationNode() override;
};

// A save point; the game shell sets its attributes at level start.
class GameSaveControlNode : public LocatorNode {
public:
    GameSaveControlNode* isGameSaveControlNode() override;
};

class CameraNode : public LocatorNode {
public:
    CameraNode* isCameraNode() override;
};

class HelpNode : public Node {
public:
    void updateNode(unsigned changedMask) override;
};

class LevelSwitchNode : public Node {
public:
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
