/*
 * Lists the sim's live effect graphs as child lines, each a NodeGraphMenu. The list is a snapshot
 * taken on expanding; collapsing drops it and restores the title.
 */
#include "main/ui/debug/DynGraphMenu.h"

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/ui/debug/NodeGraphMenu.h"

namespace mud {

namespace {

constexpr const char* kTitle = "Dynamic NodeGraph debug...";

}  // namespace

DynGraphMenu::DynGraphMenu() : MenuItem(kTitle) { setSelectCallback(subMenuCallback, nullptr); }

bool DynGraphMenu::onExpandCollapse(bool expand) {
    clearChildren();
    if (!expand) {
        setText("%s", kTitle);
        return false;
    }
    // Without a sim the count is 0, so the loop never reads g_sim and the empty-list line is
    // shown.
    const int total = g_sim != nullptr ? static_cast<int>(g_sim->liveEffectGraphs.size()) : 0;
    setText("Select a dynamic nodegraph: %d total", total);
    for (int i = 0; i < total; ++i) {
        EffectGraph* e = g_sim->liveEffectGraphs[static_cast<size_t>(i)];
        bent::FString<kTextSize> name;
        name.printf("%d: Graph 0x%p", i + 1, static_cast<void*>(e));
        addChild(new NodeGraphMenu(e, name));
    }
    if (total == 0) lineItem("No dynamic nodegraphs loaded");
    return true;
}

}  // namespace mud
