#include "elem/mud/effects/EffectGraph.h"

namespace mud {

EffectGraph::~EffectGraph() {}

}  // namespace mud
