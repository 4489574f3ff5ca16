#pragma once

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/nodes/Node.h"
#include "elem/resdata/NodeData.h"

namespace game {

// Whether the node data names the custom numeric attribute, searched before
// any node exists. The names were checked to lie inside the resource when
// it was loaded.
bool hasCustomNumericAttr(const twig::NodeData* data, const char* name);

// The choosing factories: the game's class when the node data names its
// custom attribute, else the engine's.
mud::Node* makeTimerNode(const twig::NodeData* data, bent::VAllocator& allocator);
mud::Node* makeLightNode(const twig::NodeData* data, bent::VAllocator& allocator);
mud::Node* makeEffectNode(const twig::NodeData* data, bent::VAllocator& allocator);
// Avoid, then look-at-me, then safe spot: the first named wins.
mud::Node* makeLocatorNode(const twig::NodeData* data, bent::VAllocator& allocator);

// Puts the game's classes in place of the engine's node types of the same
// names. Called once from gameInit, after mud::initNodesModule and
// initPigNodesModule, so that the game's factories win.
void initTandrelNodes();

}  // namespace game
