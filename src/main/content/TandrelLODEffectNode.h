#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/mud/nodes/EffectNode.h"

// The engine's effect node that runs its effect only while the active
// camera is nearer than a distance. It checks on every graph update.
class TandrelLODEffectNode : public mud::EffectNode {
public:
    static constexpr float kDefaultDistSq = 1000000.0f;

    TandrelLODEffectNode() = default;
    ~TandrelLODEffectNode() override = default;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    bent::Vec3f position;
    float lodDistSq = kDefaultDistSq;
    int lodIndex = -1;
};
