/*
 * An update leaves this node unchanged, whatever argument is passed.
 */
#include "elem/mud/SoundEffectNode.h"

namespace mud {

void AudioBusManipulatorNode::updateNode(unsigned) {}

}  // namespace mud
