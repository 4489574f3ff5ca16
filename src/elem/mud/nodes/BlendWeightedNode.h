#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// A weighted sum of up to ten inputs ("blendWeighted"): inputs 0-9,
// weights 10-19, output 20. The record holds the input count at offset 28.
class BlendWeightedNode : public Node {
public:
    static constexpr unsigned kCountOffset = 28;
    static constexpr int kMaxInputs = 10;
    static constexpr int kOutputAttr = 20;

    BlendWeightedNode();

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    int count;
};

}  // namespace mud
