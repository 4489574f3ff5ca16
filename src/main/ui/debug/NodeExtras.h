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

}  // namespace mud
