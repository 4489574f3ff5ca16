#pragma once

#include "elem/bent/core/Weakable.h"
#include "main/ui/debug/MenuItem.h"

namespace mud {

class NodeGraph;

// A line over one node graph: its caption names the source and the node
// count; opened, it lists the graph's nodes by hierarchy.
//
// Settled here: our graphs' debug record carries only the source name, so
// the hierarchy comes from each DAG node's parent index. A parent that is
// no DAG node of the graph, or a chain that loops, hangs the node directly
// under this line; every index read from the graph is range-checked.
// Without debug information the list starts with the line "Debug info not
// present" and still shows the nodes, since it needs only those indices.
class NodeGraphMenu : public MenuItem {
public:
    NodeGraphMenu(NodeGraph* graph, const bent::FString<kTextSize>& name);
    void updateText();
    bool buildNodeMenu();
    bool onExpandCollapse(bool expand) override;

    bent::WeakPtr<NodeGraph> graph;
    bent::FString<kTextSize> name;
};

}  // namespace mud
