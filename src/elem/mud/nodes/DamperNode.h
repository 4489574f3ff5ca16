#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// An output that chases its goal at a fixed rate ("damper").
class DamperNode : public Node {
public:
    enum Attr { ENABLE = 0, GOAL, RATE, ACCELERATION, OUTPUT, DISTANCE };

    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
