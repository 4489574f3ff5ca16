#pragma once

#include "elem/bent/core/Weakable.h"
#include "main/ui/debug/MenuItem.h"

namespace mud {

class Node;
class NodeGraph;

// A node's line: selecting it pushes the node's page, or says the graph
// has gone.
class NodeItem : public MenuItem {
public:
    NodeItem(const bent::FString<kTextSize>& text, Node* node, NodeGraph* graph);
    static void showNode(MenuItem* item, void*);

    Node* node;
    bent::WeakPtr<NodeGraph> graph;
};

}  // namespace mud
