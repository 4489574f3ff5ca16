#pragma once

#include "elem/mud/nodes/Node.h"

namespace mud {

// A combiner function over up to sixteen inputs ("combiner"). Its record
// holds the input count at offset 28 and the function number at 32.
class CombinerNode : public Node {
public:
    static constexpr unsigned kCountOffset = 28;
    static constexpr unsigned kFunctionOffset = 32;
    static constexpr int kMaxInputs = 16;
    static constexpr int kIndexAttr = 16;
    static constexpr int kOutputAttr = 17;

    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
