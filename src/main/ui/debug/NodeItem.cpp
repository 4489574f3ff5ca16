/*
 * A menu line that opens a graph node's page, passing on its raw node pointer only while the weak
 * graph pointer still resolves.
 */
#include "main/ui/debug/NodeItem.h"

#include "elem/mud/nodes/NodeGraph.h"
#include "main/ui/debug/MenuStack.h"
#include "main/ui/debug/NodeInfoMenu.h"

namespace mud {

NodeItem::NodeItem(const bent::FString<kTextSize>& t, Node* n, NodeGraph* g)
    : MenuItem(t), node(n), graph(g) {
    setSelectCallback(showNode, nullptr);
}

void NodeItem::showNode(MenuItem* item, void*) {
    auto* line = static_cast<NodeItem*>(item);
    NodeGraph* g = line->graph.get();
    if (g == nullptr) {
        line->setText("NodeGraph has vanished");
        return;
    }
    // A null node leaves the line inert, with its text unchanged.
    if (line->node == nullptr) return;
    if (Menu* top = item->getTopMenu()) top->stack->pushMenu(new NodeInfoMenu(g, line->node));
}

}  // namespace mud
