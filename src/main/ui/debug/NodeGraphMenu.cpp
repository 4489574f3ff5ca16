/*
 * Builds the lines under a node graph when its line is opened and drops them when it is closed.
 * The parent index of each DAG node is turned into lists of children, which are then walked depth
 * first with an explicit stack, so a deep hierarchy does not deepen the call stack. Nodes outside
 * the hierarchy follow directly under the graph's line. The graph is held weakly, so the caption
 * and the build each check that it still exists.
 */
#include "main/ui/debug/NodeGraphMenu.h"

#include <cstring>
#include <string>
#include <vector>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/ui/debug/NodeItem.h"

namespace mud {

namespace {

constexpr int kMaxCellsText = 259;

// The hierarchy parent of node i when it is a DAG node of the graph.
int dagParent(const NodeGraph* g, int i) {
    // Returns -1 for whatever cannot serve as a parent, a node naming itself included; the caller
    // then treats the node as a root.
    Node* n = g->getNode(i);
    DagNode* d = n != nullptr ? n->isDagNode() : nullptr;
    if (d == nullptr) return -1;
    const int p = d->getParentIndex();
    if (p < 0 || p >= g->getNodeCount() || p == i) return -1;
    Node* pn = g->getNode(p);
    return pn != nullptr && pn->isDagNode() != nullptr ? p : -1;
}

// Runs once a line has all its children: the sort needs the full list, and MenuItem's
// onHighlight(false) picks the colour by whether there are children.
void closeLine(MenuItem* line) {
    line->sortChildren();
    line->onHighlight(false);
}

}  // namespace

NodeGraphMenu::NodeGraphMenu(NodeGraph* g, const bent::FString<kTextSize>& n) : graph(g), name(n) {
    setSelectCallback(subMenuCallback, nullptr);
    updateText();
}

void NodeGraphMenu::updateText() {
    NodeGraph* g = graph.get();
    if (g == nullptr) {
        setText("%s [%s] %d nodes", name.c_str(), "deleted graph", -1);
        return;
    }
    const char* source = "unknown source";
    if (g->getDebugGraph() != nullptr) {
        source = g->getGraphName();
        const size_t len = std::strlen(source);
        // Keeps the last 30 characters: a name of 42 characters starts at its 13th.
        if (len > 30) source += len - 30;
    }
    setText("%s [%s] %d nodes", name.c_str(), source, g->getNodeCount());
}

bool NodeGraphMenu::onExpandCollapse(bool expand) {
    bool open = false;
    if (expand)
        open = buildNodeMenu();
    else
        clearChildren();
    updateText();
    return open;
}

bool NodeGraphMenu::buildNodeMenu() {
    NodeGraph* g = graph.get();
    if (g == nullptr) return false;
    // Without this, building again while open would list every node twice.
    clearChildren();
    // Counts the fixed lines at the top, which the final sort must leave in place. An effect graph
    // without debug information has two, so sorting starts at child 2.
    int head = 0;
    if (EffectGraph* e = g->isEffectGraph()) {
        std::string cells = "<unknown>";
        if (g_sim != nullptr && g_sim->renderer != nullptr) {
            if (e->cells.empty()) {
                cells = "<none>";
            } else {
                cells.clear();
                for (const twig::CellID* c = e->cells.begin(); c != e->cells.end(); ++c) {
                    if (g_sim->getCell(*c) != nullptr)
                        cells += std::to_string(c->id) + " ";
                    else
                        cells += " <0> ";
                }
                if (cells.size() > kMaxCellsText) cells.resize(kMaxCellsText);
            }
        }
        MenuItem* line = lineItem("Dynamic cells: %s", cells.c_str());
        line->fixedColour = 7;
        line->colourIndex = 7;
        head = 1;
    }
    const int nodeCount = g->getNodeCount();
    // Still counts as opened, so that the message below the line is visible.
    if (nodeCount == 0) {
        lineItem("Node graph is empty");
        return true;
    }
    if (g->getDebugGraph() == nullptr) {
        MenuItem* line = lineItem("Debug info not present");
        line->fixedColour = 7;
        line->colourIndex = 7;
        ++head;
    }
    // Children by parent; the walk below visits each node once, so a loop
    // of parents in the data cannot make it run for ever.
    std::vector<std::vector<int>> kids(static_cast<size_t>(nodeCount));
    std::vector<int> roots;
    for (int i = 0; i < nodeCount; ++i) {
        Node* n = g->getNode(i);
        if (n == nullptr || n->isDagNode() == nullptr) continue;
        const int p = dagParent(g, i);
        if (p < 0)
            roots.push_back(i);
        else
            kids[static_cast<size_t>(p)].push_back(i);
    }
    std::vector<char> done(static_cast<size_t>(nodeCount), 0);
    // One open line of the walk: next is the position in the node's child list to visit next.
    struct Frame {
        MenuItem* line;
        int node;
        size_t next;
    };
    auto addTree = [&](int root) {
        std::vector<Frame> stack;
        auto add = [&](MenuItem* under, int i) {
            done[static_cast<size_t>(i)] = 1;
            Node* n = g->getNode(i);
            auto* item = new NodeItem(n != nullptr ? n->name() : "NULL", n, g);
            under->addChild(item);
            stack.push_back(Frame{item, i, 0});
        };
        add(this, root);
        while (!stack.empty()) {
            Frame& f = stack.back();
            const std::vector<int>& k = kids[static_cast<size_t>(f.node)];
            if (f.next < k.size()) {
                // add can grow the stack and leave f dangling, so next is advanced first and f is
                // fetched again in the next round.
                const int c = k[f.next++];
                if (done[static_cast<size_t>(c)] == 0) add(f.line, c);
                continue;
            }
            closeLine(f.line);
            stack.pop_back();
        }
    };
    for (int r : roots) addTree(r);
    // Nodes only reached through a loop of parents hang under this line.
    for (int i = 0; i < nodeCount; ++i) {
        // If 3 and 5 name each other as parent, neither is a root. Node 3 is met first and hangs
        // here with 5 below it; 3 is then already done and is not added again.
        Node* n = g->getNode(i);
        if (n != nullptr && n->isDagNode() != nullptr && done[static_cast<size_t>(i)] == 0)
            addTree(i);
    }
    for (int i = 0; i < nodeCount; ++i) {
        Node* n = g->getNode(i);
        if (n == nullptr || n->isDagNode() != nullptr) continue;
        addChild(new NodeItem(n->name(), n, g));
    }
    sortChildren(head, getChildCount());
    return true;
}

}  // namespace mud
