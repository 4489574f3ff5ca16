#include "main/ui/debug/NodeExtras.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/resdata/NodeInfo.h"
#include "main/ui/debug/NodeInfoMenu.h"

namespace mud {

namespace {

MenuItem* header(MenuItem* under) {
    MenuItem* line = under->lineItem("%s", "");
    line->fixedColour = 1;
    line->colourIndex = 1;
    return line;
}

const char* typeName(const Node* n) {
    return n->schema != nullptr ? n->schema->name() : "<unknown>";
}

const char* orNone(const char* s) { return s != nullptr && s[0] != '\0' ? s : "<none>"; }

}  // namespace

void initNodeExtras() {
    NodeMenuExtra::reg("dag", dagInfo);
    NodeMenuExtra::reg("transform", transformInfo);
    NodeMenuExtra::reg("platform", platformInfo);
    NodeMenuExtra::reg("levelSwitch", levelSwitchInfo);
}

void dagInfo(NodeInfoMenu* menu) {
    DagNode* d = menu->getNode()->isDagNode();
    if (d == nullptr) return;
    const int p = d->getParentIndex();
    if (p < 0) {
        header(menu)->setText("Parent: <none>");
        return;
    }
    Node* parent = menu->nodeAt(static_cast<unsigned>(p));
    if (parent != nullptr && parent->isTransformNode() != nullptr) {
        MenuItem* line = header(menu);
        line->setText("Parent: %s [%s]", parent->name(), typeName(parent));
        line->setSelectCallback(NodeInfoMenu::showNode, parent);
    } else {
        header(menu)->setText("Parent: <root>");
    }
}

void transformInfo(NodeInfoMenu* menu) {
    TransformNode* t = menu->getNode()->isTransformNode();
    if (t == nullptr) return;
    std::vector<Node*> kids;
    // A loop of siblings in the data ends at the graph's node count.
    NodeGraph* g = menu->getNodeGraph();
    const size_t limit = g != nullptr ? static_cast<size_t>(g->getNodeCount()) : 0;
    for (DagNode* c = t->firstChild; c != nullptr && kids.size() < limit; c = c->nextSibling)
        kids.push_back(c);
    if (kids.empty()) {
        header(menu)->setText("%s: <none>", "Children");
        return;
    }
    int width = 0;
    for (Node* k : kids) width = std::max(width, static_cast<int>(std::strlen(k->name())));
    MenuItem* h = header(menu);
    h->setText("%s:", "Children");
    for (Node* k : kids)
        h->lineItem("%-*s [%s]", width, k->name(), typeName(k))
            ->setSelectCallback(NodeInfoMenu::showNode, k);
}

void platformInfo(NodeInfoMenu* menu) {
    PlatformNode* p = menu->getNode()->isPlatformNode();
    if (p != nullptr) header(menu)->setText("GroundType: %s", orNone(p->getGroundTypeString()));
}

void levelSwitchInfo(NodeInfoMenu* menu) {
    // Registered by type name: only level-switch nodes carry it.
    auto* s = static_cast<LevelSwitchNode*>(menu->getNode());
    header(menu)->setText("Cut Scene: %s", orNone(s->getCutScene()));
    header(menu)->setText("To Level: %s", orNone(s->getLevel()));
    header(menu)->setText("To Location: %s", orNone(s->getLocation()));
}

}  // namespace mud
