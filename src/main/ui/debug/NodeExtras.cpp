/*
 * Adds the details of particular node types to a node page. Each builder is registered under a
 * type name, reads the page's node and appends coloured header lines, with plain or selectable
 * lines below them. Node indices found in the data go through the page's nodeAt, which gives null
 * for one the graph lacks. The expression builder is the largest: a first pass over the byte code
 * finds where instructions start and where jumps land, and a second prints them with the labels of
 * the first.
 */
#include "main/ui/debug/NodeExtras.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/eval/ExpEval.h"
#include "elem/mud/nodes/DagNode.h"
#include "elem/mud/nodes/ExpressionNode.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/PSystemNode.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/particles/PSystem.h"
#include "elem/resdata/NodeInfo.h"
#include "main/ui/debug/NodeInfoMenu.h"

namespace mud {

namespace {

// The line starts empty and the caller sets its text. fixedColour restores the colour when a
// highlight goes off, and colourIndex gives it to the line from the start.
MenuItem* header(MenuItem* under) {
    MenuItem* line = under->lineItem("%s", "");
    line->fixedColour = 1;
    line->colourIndex = 1;
    return line;
}

const char* typeName(const Node* n) {
    return n->schema != nullptr ? n->schema->name() : "<unknown>";
}

// Column width for the indices of a list, taken from the count and not from the last index: 10
// entries give width 2 although the last index is 9. Above 999 it stays 3, and printf then widens
// the column without cutting the number.
int indexWidth(int count) { return count <= 9 ? 1 : count <= 99 ? 2 : 3; }

// The link that feeds (incoming) or leaves (outgoing) one attribute, as
// "node.attribute"; "<unknown>" when there is none.
std::string linkText(NodeInfoMenu* menu, int attribute, bool incoming) {
    Node* n = menu->getNode();
    char buf[160];
    if (incoming) {
        // Incoming links form a chain, so the counter ends the search after 4096 links even if the
        // chain loops. The first link into the attribute is the one reported.
        int seen = 0;
        for (const twig::NodeConnection* c = n->record->getFirstIncoming();
             c != nullptr && seen < 4096; c = c->getNextIncoming(), ++seen)
            if (static_cast<int>(c->getDestAttr()) == attribute) {
                Node* src = menu->nodeAt(c->getSourceNode());
                std::snprintf(buf, sizeof buf, "%s.%s", src != nullptr ? src->name() : "NULL",
                              NodeInfoMenu::attrName(src, c->getSourceAttr()));
                return buf;
            }
        return "<unknown>";
    }
    // Outgoing links are reached by index, so their count bounds the loop. Again the first match
    // is reported, even when the attribute feeds several nodes.
    for (unsigned i = 0; i < n->record->getConnectionCount(); ++i) {
        const twig::NodeConnection* c = n->record->getConnection(i);
        if (static_cast<int>(c->getSourceAttr()) != attribute) continue;
        Node* dst = menu->nodeAt(c->getDestNode());
        std::snprintf(buf, sizeof buf, "%s.%s", dst != nullptr ? dst->name() : "NULL",
                      NodeInfoMenu::attrName(dst, c->getDestAttr()));
        return buf;
    }
    return "<unknown>";
}

// A header over one selectable line per node, "name [type]", names padded
// to the longest; "title: <none>" for no nodes.
void nodeList(NodeInfoMenu* menu, const char* title, const std::vector<Node*>& nodes) {
    if (nodes.empty()) {
        header(menu)->setText("%s: <none>", title);
        return;
    }
    // Measured over all names before any line is made, so the types line up: with "a" and "door"
    // the width is 4 and "a" gets three spaces of padding.
    int width = 0;
    for (Node* n : nodes) width = std::max(width, static_cast<int>(std::strlen(n->name())));
    MenuItem* h = header(menu);
    h->setText("%s:", title);
    for (Node* n : nodes)
        h->lineItem("%-*s [%s]", width, n->name(), typeName(n))
            ->setSelectCallback(NodeInfoMenu::showNode, n);
}

const char* orNone(const char* s) { return s != nullptr && s[0] != '\0' ? s : "<none>"; }

}  // namespace

// The order of these calls does not matter, as builders are looked up by name; addExtras decides
// the order in which they run. A name must match the schema's type name exactly.
void initNodeExtras() {
    NodeMenuExtra::reg("dag", dagInfo);
    NodeMenuExtra::reg("transform", transformInfo);
    NodeMenuExtra::reg("platform", platformInfo);
    NodeMenuExtra::reg("pSystem", pSystemInfo);
    NodeMenuExtra::reg("levelSwitch", levelSwitchInfo);
    NodeMenuExtra::reg("expression", expressionInfo);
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
    // An index that resolves to no node, or to one that is no transform, is shown as the root and
    // cannot be selected.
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
    // Without a graph the limit is 0, so the page lists no children.
    const size_t limit = g != nullptr ? static_cast<size_t>(g->getNodeCount()) : 0;
    for (DagNode* c = t->firstChild; c != nullptr && kids.size() < limit; c = c->nextSibling)
        kids.push_back(c);
    nodeList(menu, "Children", kids);
}

void platformInfo(NodeInfoMenu* menu) {
    PlatformNode* p = menu->getNode()->isPlatformNode();
    if (p != nullptr) header(menu)->setText("GroundType: %s", orNone(p->getGroundTypeString()));
}

void pSystemInfo(NodeInfoMenu* menu) {
    // Registered by type name: only particle-system nodes carry it.
    auto* p = static_cast<PSystemNode*>(menu->getNode());
    const twig::NodeData* record = p->record;
    // The node can exist without a running system, so the counts are read only when there is one.
    if (PSystem* system = p->getSystem())
        header(menu)->setText("Particles: %d active, %d alloc, %d max",
                              system->block.getLiveCount(), system->block.getCapacity(),
                              system->block.limit);
    else
        header(menu)->setText("Particles: <missing system>");
    const int rendererIndex = record->loadS32(PSystemNode::kRendererOffset);
    Node* renderer =
        rendererIndex >= 0 ? menu->nodeAt(static_cast<unsigned>(rendererIndex)) : nullptr;
    if (renderer != nullptr) {
        MenuItem* line = header(menu);
        line->setText("Particle Renderer: %s [%s]", renderer->name(), typeName(renderer));
        line->setSelectCallback(NodeInfoMenu::showNode, renderer);
    } else {
        header(menu)->setText("Particle Renderer: <none>");
    }
    // The component list from the record, each index checked against the graph.
    std::vector<Node*> parts;
    const int count = record->loadS32(PSystemNode::kCountOffset);
    const auto* list = static_cast<const uint8_t*>(record->loadRel(PSystemNode::kListOffset));
    NodeGraph* g = menu->getNodeGraph();
    const int limit = g != nullptr ? g->getNodeCount() : 0;
    // Both bounds are needed: a count of 40 in a graph of 12 nodes reads 12 entries at most. The
    // entries are big-endian, four bytes each.
    for (int i = 0; list != nullptr && i < count && i < limit; ++i)
        if (Node* n = menu->nodeAt(static_cast<unsigned>(bent::loadBES32(list + 4 * i))))
            parts.push_back(n);
    nodeList(menu, "Particle Components", parts);
}

void levelSwitchInfo(NodeInfoMenu* menu) {
    // Registered by type name: only level-switch nodes carry it.
    auto* s = static_cast<LevelSwitchNode*>(menu->getNode());
    header(menu)->setText("Cut Scene: %s", orNone(s->getCutScene()));
    header(menu)->setText("To Level: %s", orNone(s->getLevel()));
    header(menu)->setText("To Location: %s", orNone(s->getLocation()));
}

void expressionInfo(NodeInfoMenu* menu) {
    // Registered by type name: only expression nodes carry it.
    auto* e = static_cast<ExpressionNode*>(menu->getNode());
    const unsigned char* code = e->getCode();
    const unsigned size = e->getCodeSize();
    // The constant table starts at byte 4, so a shorter block has nothing to list, and the counts
    // below are not read from it.
    if (code == nullptr || size < 4) {
        header(menu)->setText("Code : <none>");
        return;
    }
    const int constants = bent::expConstantCount(code);
    const int variables = bent::expVariableCount(code);
    const int inputs = bent::expInputCount(code);
    const int outputs = bent::expOutputCount(code);
    // Three constants end the table at 4 + 4 * 3 = 16. If only 14 bytes are loaded, (14 - 4) / 4 =
    // 2 constants are shown, while the header still gives the stored count of 3.
    const unsigned tableEnd = 4u + 4u * static_cast<unsigned>(constants);
    const int shownConstants = tableEnd <= size ? constants : static_cast<int>((size - 4) / 4);

    MenuItem* h = header(menu);
    h->setText("Constants : %d", constants);
    const int cw = indexWidth(constants);
    for (int i = 0; i < shownConstants; ++i)
        h->lineItem("%-*d : %f", cw, i,
                    static_cast<double>(bent::loadBEF32(bent::expConstantTable(code) + 4 * i)));

    h = header(menu);
    h->setText("Variables : %d", variables);
    const int vw = indexWidth(variables);
    // Values come from the live node. A variable it holds no value for is printed as 0.0.
    for (int i = 0; i < variables; ++i)
        h->lineItem("$var%-*d : %f", vw, i,
                    e->variables != nullptr && i < e->variableCount
                        ? static_cast<double>(e->variables[i])
                        : 0.0);

    // The code: up to the end opcode, within the loaded bytes.
    const unsigned start = tableEnd;
    // First pass: starts keeps the offset of each instruction, and labels keeps the jump targets
    // in ascending order.
    std::vector<unsigned> starts;
    std::map<unsigned, int> labels;
    // The code ends at an end opcode that no jump passes.
    unsigned at = start, furthest = start;
    while (at < size) {
        const unsigned char op = code[at];
        starts.push_back(at);
        // Opcodes 2 to 10 are followed by one operand byte; the others stand alone.
        const bool operand = op >= 2 && op <= 10;
        // The opcode is already in starts, so the second pass still prints it, marked "<bad>".
        if (operand && at + 1 >= size) break;  // cut short
        if (op >= 8 && op <= 10) {
            // Jumps count from the operand byte and are signed. For an opcode at 20, operand 5
            // leads to 21 + 5 = 26, and operand 251, read as -5, leads to 16.
            const long target = static_cast<long>(at + 1) + static_cast<signed char>(code[at + 1]);
            if (target >= static_cast<long>(start) && target < static_cast<long>(size)) {
                labels[static_cast<unsigned>(target)] = 0;
                if (static_cast<unsigned>(target) > furthest)
                    furthest = static_cast<unsigned>(target);
            }
        }
        at += operand ? 2 : 1;
        // at is already past the end opcode here. With a jump to 26, an end opcode at 23 gives 24,
        // which is not above 26, so the scan goes on; one at 26 gives 27 and stops it.
        if (op == 0 && at > furthest) break;
    }
    const unsigned codeEnd = at < size ? at : size;
    int next = 0;
    // Numbers follow the offsets, not the order of the jumps: targets 30 and 16 become _label_1
    // and _label_0.
    for (auto& l : labels) l.second = next++;
    h = header(menu);
    h->setText("Code : %u bytes", codeEnd - start);
    // Inputs, then outputs, are the node's last attributes. With 10 attributes, 3 inputs and 2
    // outputs, the inputs start at 10 - 2 - 3 = 5 and the outputs at 8.
    const int firstInput = menu->getNode()->numAttributes() - outputs - inputs;
    // Second pass: reuses the recorded starts, so both passes agree on where each instruction
    // begins.
    for (unsigned pos : starts) {
        auto label = labels.find(pos);
        if (label != labels.end()) {
            MenuItem* l = h->lineItem("_label_%d:", label->second);
            l->fixedColour = 7;
            l->colourIndex = 7;
        }
        const unsigned char op = code[pos];
        const char* name = bent::expOpStr(op);
        const int i = static_cast<int>(op);
        if (op < 2 || op > 10) {
            h->lineItem("[%2d] %s", i, name);
            continue;
        }
        if (pos + 1 >= size) {
            h->lineItem("[%2d] %s <bad>", i, name);
            break;
        }
        const unsigned char arg = code[pos + 1];
        switch (op) {
            case 2:
                // Compared with the constants that fit in the loaded bytes, not with the stored
                // count, so the read stays inside them.
                if (arg < shownConstants)
                    h->lineItem("[%2d] %s %d (%f)", i, name, arg,
                                static_cast<double>(
                                    bent::loadBEF32(bent::expConstantTable(code) + 4 * arg)));
                else
                    h->lineItem("[%2d] %s %d (<bad>)", i, name, arg);
                break;
            case 3:
                // The string from linkText is a temporary that lives until lineItem returns, so
                // its c_str may be passed straight in but not kept.
                h->lineItem(
                    "[%2d] %s %d (%s)", i, name, arg,
                    arg < inputs ? linkText(menu, firstInput + arg, true).c_str() : "<bad>");
                break;
            case 4:
            case 6:
                h->lineItem("[%2d] %s %d (%s)", i, name, arg,
                            arg < outputs ? linkText(menu, firstInput + inputs + arg, false).c_str()
                                          : "<bad>");
                break;
            case 5:
            case 7:
                if (arg < variables)
                    h->lineItem("[%2d] %s %d ($var%d)", i, name, arg, arg);
                else
                    h->lineItem("[%2d] %s %d (<bad>)", i, name, arg);
                break;
            default: {
                // Must use the same base as the first pass, the operand byte, or no target would
                // match its label. A negative target is ruled out before the cast to unsigned.
                const int offset = static_cast<signed char>(arg);
                const long target = static_cast<long>(pos + 1) + offset;
                auto t = target >= 0 ? labels.find(static_cast<unsigned>(target)) : labels.end();
                if (t != labels.end())
                    h->lineItem("[%2d] %s %d (_label_%d)", i, name, offset, t->second);
                else
                    h->lineItem("[%2d] %s %d (<bad>)", i, name, offset);
                break;
            }
        }
    }
}

}  // namespace mud
