#pragma once

#include "elem/mud/DagNode.h"

namespace mud {

// Makes and drives a platform; the platform comes with level collision.
class PlatformNode : public DagNode {
public:
    PlatformNode* isPlatformNode() override;
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
