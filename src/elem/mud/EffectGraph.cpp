#include "elem/mud/EffectGraph.h"

namespace mud {

EffectGraph::~EffectGraph() {}

}  // namespace mud
