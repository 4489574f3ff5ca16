#pragma once

#include "elem/mud/nodes/TimerNode.h"

// The engine's timer that, while the player is farther than a distance from
// a point, finishes the cycle it is in and then stands at its stop time
// until the player comes back.
class TandrelTimerNode : public mud::TimerNode {
public:
    static constexpr float kDefaultCutoffSq = 1000000.0f;

    TandrelTimerNode() = default;
    ~TandrelTimerNode() override = default;

    bool init(const mud::NodeParams* params) override;
    void updateNode(unsigned changedMask) override;
    // The next step reaches the stop time, or the timer is within two steps
    // of its start.
    bool endOfCycle() const;

    float pointX = 0.0f;
    float pointY = 0.0f;
    float pointZ = 0.0f;
    float cutoffSq = kDefaultCutoffSq;
    int cutoffIndex = -1;
    int xIndex = -1;
    int yIndex = -1;
    int zIndex = -1;
    int parked = 0;
};
