#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// A clock running between a start and a stop time ("timer").
class TimerNode : public Node {
public:
    enum Attr { START_TIME = 0, STOP_TIME, RATE, ENABLE, REPEAT, RESET, CURRENT_TIME };

    TimerNode* isTimerNode() override;
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
