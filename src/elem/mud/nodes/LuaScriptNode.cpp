#include "elem/mud/nodes/LuaScriptNode.h"

namespace mud {

void LuaScriptNode::updateNode(unsigned) {}

}  // namespace mud
