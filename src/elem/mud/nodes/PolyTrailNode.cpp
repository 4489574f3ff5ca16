#include "elem/mud/nodes/PolyTrailNode.h"

namespace mud {

void PolyTrailNode::updateNode(unsigned) {}
void LightningNode::updateNode(unsigned) {}

}  // namespace mud
