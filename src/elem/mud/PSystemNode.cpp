/*
 * Both renderer nodes accept updates without acting on them.
 */
#include "elem/mud/PSystemNode.h"

namespace mud {

void PRendererNode::updateNode(unsigned) {}
void PRendererBNode::updateNode(unsigned) {}

}  // namespace mud
