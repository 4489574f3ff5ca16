#pragma once

#include <map>
#include <string>

#include "elem/bent/core/Weakable.h"
#include "main/ui/debug/Menu.h"

namespace twig {
class NodeInfo;
}

namespace mud {

class Node;
class NodeGraph;

// A node's page: type, index, the type's details, attributes and links.
// Selecting a link pushes the linked node's page; cancel goes back.
//
// Settled here: following a link first asks whether the graph is still
// there (else the line says "NodeGraph has vanished"), and link ends and
// attribute indices from the graph's data are range-checked ("NULL" for a
// missing node, "<unknown>" for a missing attribute).
class NodeInfoMenu : public Menu {
public:
    NodeInfoMenu(NodeGraph* graph, Node* node);

    NodeGraph* getNodeGraph() const;
    Node* getNode() const { return node; }
    void addAttributes();
    void addInputs();
    void addOutputs();
    // The graph's node of an index, null outside the graph.
    Node* nodeAt(unsigned index) const;
    // An attribute's name, "<special>" for 255, "<unknown>" out of range.
    static const char* attrName(const Node* n, unsigned attribute);

    static void showNode(MenuItem* item, void* node);
    static void cancelCallback(MenuItem* item, void*);

    bent::WeakPtr<NodeGraph> graph;
    Node* node;
};

// The type-specific detail builders by node-type name.
class NodeMenuExtra {
public:
    using Builder = void (*)(NodeInfoMenu*);
    static void reg(const char* typeName, Builder builder);
    static Builder find(const char* typeName);

private:
    static std::map<std::string, Builder>& table();
};

void addExtras(NodeInfoMenu* menu, const twig::NodeInfo* type);

}  // namespace mud
