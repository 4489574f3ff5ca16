/*
 * Builds a page about one node and lets the user move along its links. The constructor fills the
 * page once, in a fixed order: type and index, the details registered for its types, attributes,
 * inputs and outputs. Lines that name another node carry showNode, which puts a new page on the
 * same stack; cancelling takes the page off again and uncovers the one below.
 */
#include "main/ui/debug/NodeInfoMenu.h"

#include <algorithm>
#include <cstring>

#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/NodeInfo.h"
#include "main/ui/debug/MenuStack.h"
#include "main/ui/debug/NodeExtras.h"

namespace mud {

namespace {

constexpr unsigned kSpecialAttr = 0xFF;

MenuItem* header(MenuItem* under, const char* text) {
    MenuItem* line = under->lineItem("%s", text);
    line->fixedColour = 1;
    line->colourIndex = 1;
    return line;
}

}  // namespace

// The map is created on first use, so a registration cannot come before it exists.
std::map<std::string, NodeMenuExtra::Builder>& NodeMenuExtra::table() {
    static std::map<std::string, Builder> t;
    return t;
}

void NodeMenuExtra::reg(const char* typeName, Builder builder) {
    // Registering a name again replaces its earlier builder.
    if (typeName != nullptr) table()[typeName] = builder;
}

NodeMenuExtra::Builder NodeMenuExtra::find(const char* typeName) {
    if (typeName == nullptr) return nullptr;
    auto it = table().find(typeName);
    return it != table().end() ? it->second : nullptr;
}

void addExtras(NodeInfoMenu* menu, const twig::NodeInfo* type) {
    // Bounded: a schema chain is short, but never trust it to end.
    const twig::NodeInfo* chain[16];
    int n = 0;
    for (const twig::NodeInfo* t = type; t != nullptr && n < 16; t = t->getParent()) chain[n++] = t;
    // The chain was gathered from the type up to its ancestors and is run backwards, so a type C
    // derived from B and A gets A's details first, then B's, then its own. Types without a builder
    // are passed over.
    while (n-- > 0)
        if (NodeMenuExtra::Builder b = NodeMenuExtra::find(chain[n]->name())) b(menu);
}

NodeInfoMenu::NodeInfoMenu(NodeGraph* g, Node* n) : graph(g), node(n) {
    static bool s_extras = false;
    if (!s_extras) {
        s_extras = true;
        initNodeExtras();
    }
    setTitle(n != nullptr ? n->name() : "NULL");
    cancelFn = NodeInfoMenu::cancelCallback;
    // A null node gives a page with a title and no lines. The add methods below use node unchecked
    // and rely on this return.
    if (n == nullptr) return;
    header(this, "")->setText("Node type: %s",
                              n->schema != nullptr ? n->schema->name() : "<unknown>");
    header(this, "")->setText("Node index: %d", n->index);
    addExtras(this, n->schema);
    addAttributes();
    addInputs();
    addOutputs();
}

NodeGraph* NodeInfoMenu::getNodeGraph() const { return graph.get(); }

Node* NodeInfoMenu::nodeAt(unsigned index) const {
    NodeGraph* g = graph.get();
    // A negative index cast to unsigned becomes huge, -1 for instance 4294967295, so this one
    // comparison rejects it too.
    if (g == nullptr || index >= static_cast<unsigned>(g->getNodeCount())) return nullptr;
    return g->getNode(static_cast<int>(index));
}

const char* NodeInfoMenu::attrName(const Node* n, unsigned attribute) {
    // Comes before the range check, which would otherwise call this value "<unknown>" on nodes
    // with fewer attributes.
    if (attribute == kSpecialAttr) return "<special>";
    if (n == nullptr || attribute >= static_cast<unsigned>(n->numAttributes())) return "<unknown>";
    const char* name = n->getAttrName(static_cast<int>(attribute));
    return name != nullptr ? name : "<unknown>";
}

void NodeInfoMenu::addAttributes() {
    int attrCount = 0;
    float* values = node->getAttrs(&attrCount);
    const twig::NodeCustomAttrs* custom = node->record->getCustomAttrs();
    const int strings = custom != nullptr ? static_cast<int>(custom->getStringCount()) : 0;
    // One width covers both numeric and string attributes, so the colons line up across the two
    // sections.
    int width = 0;
    for (int i = 0; i < attrCount; ++i)
        width = std::max(width,
                         static_cast<int>(std::strlen(attrName(node, static_cast<unsigned>(i)))));
    for (int i = 0; i < strings; ++i) {
        const char* s = custom->getStringName(static_cast<unsigned>(i));
        width = std::max(width, static_cast<int>(std::strlen(s != nullptr ? s : "")));
    }
    if (attrCount > 0 && values != nullptr) {
        MenuItem* h = header(this, "Attributes:");
        for (int i = 0; i < attrCount; ++i)
            h->lineItem("%-*s : %f", width, attrName(node, static_cast<unsigned>(i)),
                        static_cast<double>(values[i]));
    } else {
        header(this, "Attributes: <none>");
    }
    if (strings > 0) {
        MenuItem* h = header(this, "String Attributes:");
        for (int i = 0; i < strings; ++i) {
            const char* k = custom->getStringName(static_cast<unsigned>(i));
            const char* v = custom->getStringValue(static_cast<unsigned>(i));
            h->lineItem("%-*s : %s", width, k != nullptr ? k : "", v != nullptr ? v : "");
        }
    } else {
        header(this, "String Attributes: <none>");
    }
}

void NodeInfoMenu::addInputs() {
    MenuItem* h = nullptr;
    // Ends a chain of links that loops: a node with 10 attributes lists at most 266.
    const int limit = node->numAttributes() + 256;
    int seen = 0;
    for (const twig::NodeConnection* c = node->record->getFirstIncoming();
         c != nullptr && seen < limit; c = c->getNextIncoming(), ++seen) {
        // The header is made at the first link, so a null h after the loop means there were none.
        if (h == nullptr) h = header(this, "Inputs:");
        Node* src = nodeAt(c->getSourceNode());
        MenuItem* line =
            h->lineItem("%s.%s -> %s", src != nullptr ? src->name() : "NULL",
                        attrName(src, c->getSourceAttr()), attrName(node, c->getDestAttr()));
        // A link whose source is not in the graph is still listed, but selecting it opens nothing.
        if (src != nullptr) line->setSelectCallback(showNode, src);
    }
    if (h == nullptr) header(this, "Inputs: <none>");
}

void NodeInfoMenu::addOutputs() {
    const unsigned n = node->record->getConnectionCount();
    if (n == 0) {
        header(this, "Outputs: <none>");
        return;
    }
    MenuItem* h = header(this, "Outputs:");
    for (unsigned i = 0; i < n; ++i) {
        const twig::NodeConnection* c = node->record->getConnection(i);
        Node* dst = nodeAt(c->getDestNode());
        MenuItem* line =
            h->lineItem("%s -> %s.%s  %s", attrName(node, c->getSourceAttr()),
                        dst != nullptr ? dst->name() : "NULL", attrName(dst, c->getDestAttr()),
                        c->getCurve() != nullptr ? "(curve)" : "(direct)");
        if (dst != nullptr) line->setSelectCallback(showNode, dst);
    }
}

void NodeInfoMenu::showNode(MenuItem* item, void* n) {
    // Every line with this callback lies on a node page.
    auto* page = static_cast<NodeInfoMenu*>(item->getMenu());
    if (page == nullptr) return;
    // The line holds a plain node pointer, so the graph is checked first and the pointer is left
    // alone once the graph is gone.
    NodeGraph* g = page->getNodeGraph();
    if (g == nullptr) {
        item->setText("NodeGraph has vanished");
        return;
    }
    // Finds a menu that is on a stack, so its stack pointer can be used below.
    Menu* top = item->getTopMenu();
    if (top == nullptr || n == nullptr) return;
    top->stack->pushMenu(new NodeInfoMenu(g, static_cast<Node*>(n)));
}

void NodeInfoMenu::cancelCallback(MenuItem* item, void*) {
    if (Menu* top = item->getTopMenu()) top->stack->removeMenu(top);
}

}  // namespace mud
