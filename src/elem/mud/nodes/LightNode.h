#pragma once

#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/LocatorNode.h"

namespace mud {

// Nodes that own renderer objects: a light, a projected texture and an
// animated material. What they drive comes with the renderer's objects.

class LightNode : public LocatorNode {
public:
    LightNode* isLightNode() override;
};

class ProjectorNode : public DagNode {
public:
    void updateNode(unsigned changedMask) override;
};

class ShaderNode : public Node {
public:
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
