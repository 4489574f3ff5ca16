#include "elem/mud/nodes/PSystemNode.h"

namespace mud {

void PRendererNode::updateNode(unsigned) {}
void PRendererBNode::updateNode(unsigned) {}

}  // namespace mud
