/*
 * Updating this node has no effect, whatever argument is passed.
 */
#include "elem/mud/LuaScriptNode.h"

namespace mud {

void LuaScriptNode::updateNode(unsigned) {}

}  // namespace mud
