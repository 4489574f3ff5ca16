#pragma once

#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/LocatorNode.h"

namespace mud {

// Ribbon trails and lightning bolts with the points they are drawn to. What
// they draw comes with the renderer's trail and lightning things.

class PolyTrailNode : public DagNode {
public:
    void updateNode(unsigned changedMask) override;
};

class LightningNode : public DagNode {
public:
    void updateNode(unsigned changedMask) override;
};

class LightningLocatorNode : public LocatorNode {};

}  // namespace mud
