#pragma once

#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/SharedValue.h"

namespace mud {

// Samples its input into a named game-state value ("latch"), and follows
// that value when it is set elsewhere. The record holds, at offset 28, a
// pointer to the value's name (empty: not bound).
class LatchNode : public Node, public SharedValueListener {
public:
    enum Attr { INPUT = 0, UPDATE, OUTPUT };
    static constexpr unsigned kNameOffset = 28;

    LatchNode();
    ~LatchNode() override;

    bool init(const NodeParams* params) override;
    LatchNode* isLatchNode() override;
    void updateNode(unsigned changedMask) override;

    void sharedValueChanged() override;
    void sharedDisconnect() override;

    SharedValue* bound;
};

}  // namespace mud
