#pragma once

#include <vector>

#include "elem/bent/data/FString.h"
#include "elem/mud/nodes/Node.h"
#include "elem/resdata/NodeInfo.h"

namespace mud {

// One registered node type.
struct NodeFactoryEntry {
    bent::FString<260> name;
    const twig::NodeInfo* schema;
    Node::Factory factory;
};

// The registry in registration order until the first lookup sorts it by
// name. Everything is registered before the first graph is built: records
// cache indices into it. After that a registration may only replace the
// factory of a taken name; a new name is fatal.
std::vector<NodeFactoryEntry>& getNodeFactories();
bool nodeFactoriesInUse();

// Registers the engine's node types.
void initNodesModule();

}  // namespace mud
