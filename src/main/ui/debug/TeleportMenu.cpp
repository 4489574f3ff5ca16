/*
 * Lists the level graph's player location nodes by name and teleports the player to the one
 * picked. Each line carries its own graph reference, with the handler as callback data. A pick
 * counts only while that graph is still the simulation's level graph, so a line left from another
 * level does nothing.
 */
#include "main/ui/debug/TeleportMenu.h"

#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/ui/CheatHandler.h"

namespace game {

namespace {

// A line that remembers its graph weakly.
class TeleportItem : public mud::MenuItem {
public:
    TeleportItem(const char* name, mud::NodeGraph* g, CheatHandler* owner)
        : mud::MenuItem(name), graph(g) {
        setSelectCallback(TeleportMenu::teleportCallback, owner);
    }
    bent::WeakPtr<mud::NodeGraph> graph;
};

}  // namespace

TeleportMenu::TeleportMenu(CheatHandler* o) : SubMenu("Teleport player..."), owner(o) {}

void TeleportMenu::buildSubMenu() {
    mud::NodeGraph* g = mud::g_sim != nullptr ? mud::g_sim->levelGraph : nullptr;
    // Without a simulation or graph the list stays empty, without even the placeholder line.
    if (g == nullptr) return;
    for (int i = 0; i < g->getNodeCount(); ++i) {
        mud::Node* n = g->getNode(i);
        if (n != nullptr && n->isPlayerLocationNode() != nullptr)
            addChild(new TeleportItem(n->name(), g, owner));
    }
    if (children.empty())
        lineItem("No PlayerLocation nodes in level");
    else
        sortChildren();
}

void TeleportMenu::teleportCallback(mud::MenuItem* item, void* data) {
    // The cast holds because TeleportItem's constructor sets this callback on itself.
    auto* line = static_cast<TeleportItem*>(item);
    mud::NodeGraph* g = line->graph.get();
    if (g == nullptr || mud::g_sim == nullptr || g != mud::g_sim->levelGraph) return;
    // The line's text is the node's name, so it also serves as the teleport's key.
    mud::g_sim->triggerNamedTeleport(item->getText());
    // A handler that has a free camera goes to the free camera state, otherwise to idle.
    if (auto* h = static_cast<CheatHandler*>(data))
        h->setState(h->getFreeCamera() != nullptr ? CheatHandler::STATE_FREE_CAMERA
                                                  : CheatHandler::STATE_IDLE);
    if (mud::CameraStack* s = mud::Camera::getStack()) s->reactivateDefaultCamera();
}

}  // namespace game
