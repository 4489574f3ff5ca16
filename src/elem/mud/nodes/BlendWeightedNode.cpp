#include "elem/mud/nodes/BlendWeightedNode.h"

#include <cmath>

namespace mud {

BlendWeightedNode::BlendWeightedNode() : count(0) {}

bool BlendWeightedNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    count = record->loadS32(kCountOffset);
    return true;
}

void BlendWeightedNode::updateNode(unsigned) {
    // The count bounds the inputs read: never past the ten slots.
    int n = count < 0 ? 0 : (count > kMaxInputs ? kMaxInputs : count);
    float out = 0.0f;
    for (int i = 0; i < n; ++i) out = std::fma(attributes[i], attributes[kMaxInputs + i], out);
    attributes[kOutputAttr] = out;
}

}  // namespace mud
