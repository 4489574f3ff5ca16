#pragma once

#include "elem/mud/nodes/LocatorNode.h"

namespace mud {

// A sound placed in the world, and the offsets of the mixing buses. What
// they play comes with the sound system.

class SoundEffectNode : public LocatorNode {};

class AudioBusManipulatorNode : public Node {
public:
    void updateNode(unsigned changedMask) override;
};

}  // namespace mud
