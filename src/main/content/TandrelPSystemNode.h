#pragma once

#include "elem/mud/nodes/PSystemNode.h"

namespace game {

// The engine's particle system that can keep a fixed box half a unit wide
// around the node ("tandrPSystemFixedExtents" above 0) instead of measuring
// its particles.
class TandrelPSystemNode : public mud::PSystemNode {
public:
    static constexpr float kHalfExtent = 0.25f;

    TandrelPSystemNode() = default;
    ~TandrelPSystemNode() override = default;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    int fixedExtents = 0;
};

}  // namespace game
