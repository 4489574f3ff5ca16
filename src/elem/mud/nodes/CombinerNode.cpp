#include "elem/mud/nodes/CombinerNode.h"

#include "elem/bent/eval/CombinerFunction.h"

namespace mud {

void CombinerNode::updateNode(unsigned changedMask) {
    int n = record->loadS32(kCountOffset);
    // The count bounds the inputs read: never past the sixteen slots.
    if (n < 0) n = 0;
    if (n > kMaxInputs) n = kMaxInputs;
    bent::evalCombinerFunction(record->loadS32(kFunctionOffset), attributes, n,
                               &attributes[kIndexAttr], &attributes[kOutputAttr],
                               (changedMask & (1u << kIndexAttr)) != 0);
}

}  // namespace mud
