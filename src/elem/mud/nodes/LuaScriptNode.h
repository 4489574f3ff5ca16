#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// Runs the script its record holds; the script host gives it its work.
class LuaScriptNode : public Node {
public:
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
