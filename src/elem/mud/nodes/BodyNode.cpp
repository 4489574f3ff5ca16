#include "elem/mud/nodes/BodyNode.h"

namespace mud {

BodyNode* BodyNode::isBodyNode() { return this; }

}  // namespace mud
