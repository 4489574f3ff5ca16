#include "elem/mud/nodes/PlatformNode.h"

namespace mud {

PlatformNode* PlatformNode::isPlatformNode() { return this; }
void PlatformNode::updateNode(unsigned) {}

}  // namespace mud
