#include "elem/mud/nodes/EffectNode.h"

namespace mud {

EffectNode* EffectNode::isEffectNode() { return this; }
EffectControlNode* EffectControlNode::isEffectControlNode() { return this; }
void EffectControlNode::updateNode(unsigned) {}

}  // namespace mud
