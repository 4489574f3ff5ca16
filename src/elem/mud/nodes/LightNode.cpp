#include "elem/mud/nodes/LightNode.h"

namespace mud {

LightNode* LightNode::isLightNode() { return this; }
void ProjectorNode::updateNode(unsigned) {}
void ShaderNode::updateNode(unsigned) {}

}  // namespace mud
