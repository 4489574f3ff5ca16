#pragma once

#include "elem/mud/nodes/LocatorNode.h"

namespace mud {

// A skeletal body with animation control; the body comes with the body
// resources.
class BodyNode : public LocatorNode {
public:
    BodyNode* isBodyNode() override;
};

}  // namespace mud
