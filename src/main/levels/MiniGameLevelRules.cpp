#include "main/levels/MiniGameLevelRules.h"

#include <cstring>

#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/ui/TextManager.h"

namespace game {
namespace minigamerules {

void markGameSaveNodes(const char* levelName) {
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr || sim->levelGraph == nullptr || levelName == nullptr) return;
    for (mud::Node** it = sim->levelGraph->nodesBegin; it != sim->levelGraph->nodesEnd; ++it) {
        mud::GameSaveControlNode* s = *it != nullptr ? (*it)->isGameSaveControlNode() : nullptr;
        if (s == nullptr) continue;
        const bool match = std::strcmp(s->name, levelName) == 0;
        s->setInputAttr(mud::GameSaveControlNode::ACTIVE, match ? 1.0f : 0.0f);
        if (match) s->setInputAttr(mud::GameSaveControlNode::RESTORED, 1.0f);
    }
}

bool wantControllerPaused(bool switchPending) {
    TextManager* text = TextManager::get();
    if (text != nullptr && text->wantControllerPaused()) return true;
    if (switchPending) return true;
    return mud::GameStateVar("ignoreController").get() != 0.0f;
}

}  // namespace minigamerules
}  // namespace game
