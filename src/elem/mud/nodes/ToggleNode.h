#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// An on/off switch whose output ramps to its goal ("toggle").
class ToggleNode : public Node {
public:
    enum Attr {
        PAUSE = 0,
        TURN_ON,
        TURN_OFF,
        TOGGLE,
        LOCK,
        ON_TIME,
        OFF_TIME,
        OUTPUT,
        GOAL,
        STATE,
        STABLE
    };

    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
