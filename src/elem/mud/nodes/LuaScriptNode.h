#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// Holds a compiled script function and starts it as a script task on each
// rising edge of `run`, passing it a reference to this node. The record's
// type data (offset 28) is a reference to a script blob laid out like a
// "lua!" record, never packed; without one the node does nothing.
class LuaScriptNode : public Node {
public:
    static constexpr unsigned kScriptOffset = 28;

    LuaScriptNode();
    ~LuaScriptNode() override;

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    int functionRef;
    int triggered;
};

}  // namespace mud
