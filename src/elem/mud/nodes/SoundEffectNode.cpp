#include "elem/mud/nodes/SoundEffectNode.h"

namespace mud {

void AudioBusManipulatorNode::updateNode(unsigned) {}

}  // namespace mud
