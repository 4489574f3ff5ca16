#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// Random values between minNumber and maxNumber every updateTime seconds,
// optionally gliding from one to the next ("randomNumber"). It keeps
// running while enabled.
class RandomNumberNode : public Node {
public:
    enum Attr { ENABLE = 0, MIN_NUMBER, MAX_NUMBER, UPDATE_TIME, SMOOTH_TRANSITION, OUTPUT };

    RandomNumberNode();

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    float target;
    float previous;
    float elapsed;
};

}  // namespace mud
