#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// A vector function of two vectors ("mathNode"): the function number
// (attribute 0, truncated), inputs 1-3 and 4-6, output 7-9.
class MathNode : public Node {
public:
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
