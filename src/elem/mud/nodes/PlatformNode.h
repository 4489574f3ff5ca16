#pragma once

#include "elem/mud/nodes/DagNode.h"

namespace mud {

// Makes and drives a platform; the platform comes with level collision.
class PlatformNode : public DagNode {
public:
    PlatformNode* isPlatformNode() override;
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
