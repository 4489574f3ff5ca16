#pragma once

namespace mud {

class NodeInfoMenu;

// Registers the detail builders of the node types the inspector knows;
// the first node page calls it once.
void initNodeExtras();

void dagInfo(NodeInfoMenu* menu);
void transformInfo(NodeInfoMenu* menu);
void platformInfo(NodeInfoMenu* menu);
void levelSwitchInfo(NodeInfoMenu* menu);
// Settled here: the component list's length comes from the record and is
// bounded by the graph's node count; an index the graph lacks is skipped.
void pSystemInfo(NodeInfoMenu* menu);
// The compiled expression: constants, variables and the byte code listed.
//
// Settled here: our expression data carries no source lines or variable
// names, and names its inputs and outputs by position (the node's last
// attributes), so input N is the attribute that many places into the
// inputs. The code carries no length: the listing stops at an end opcode
// that no jump passes, or at the end of the loaded bytes; an operand past its table prints "<bad>",
// and a jump target outside the code gets no label.
void expressionInfo(NodeInfoMenu* menu);

}  // namespace mud
