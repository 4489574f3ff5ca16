/*
 * Builds the root debug page in its constructor, with child pages and action lines in a fixed
 * order, and holds the callbacks those lines run. Cancelling collapses the dynamic graph line and
 * sets the owner's next state. Reloading does not switch levels on the spot: it fills in a request
 * and leaves its address in the sim's signals.
 */
#include "main/ui/debug/DebugMenu.h"

#include <cstdint>
#include <cstring>

#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/CheatHandler.h"
#include "main/ui/debug/CharacterMenu.h"
#include "main/ui/debug/DebugOptionsMenu.h"
#include "main/ui/debug/DynGraphMenu.h"
#include "main/ui/debug/GameStateMenu.h"
#include "main/ui/debug/LevelMenu.h"
#include "main/ui/debug/NodeGraphMenu.h"
#include "main/ui/debug/SoundMenu.h"
#include "main/ui/debug/TeleportMenu.h"

namespace game {

DebugMenu::DebugMenu(CheatHandler* o) : owner(o), dynGraphMenu(nullptr) {
    setTitle(getBuildString());
    cancelFn = DebugMenu::cancelCallback;
    cancelData = nullptr;
    addChild(new mud::LevelMenu());
    // The name is read once, while the page is built, so the line's text stays the same; the
    // reload itself reads the current name when selected.
    const char* level = mud::g_sim != nullptr ? mud::g_sim->levelName : "";
    lineItem("Reload level: %s", level)->setSelectCallback(reloadCurrentLevel, nullptr);
    // The pointer argument carries the number 1 itself and is never dereferenced;
    // reloadCurrentLevel casts it back to an integer.
    lineItem("Reset all gamestates and reload current level")
        ->setSelectCallback(reloadCurrentLevel, reinterpret_cast<void*>(intptr_t{1}));
    addChild(new TeleportMenu(owner));
    addChild(new mud::CharacterMenu());
    addChild(new SoundMenu());
    addChild(new DebugOptionsMenu());
    addChild(new mud::GameStateMenu());
    addChild(new mud::NodeGraphMenu(mud::g_sim != nullptr ? mud::g_sim->levelGraph : nullptr,
                                    "Level NodeGraph debug..."));
    dynGraphMenu = new mud::DynGraphMenu();
    addChild(dynGraphMenu);
    lineItem("Memory allocation report")->setSelectCallback(dumpMemoryReport, nullptr);
    for (bent::ref<mud::MenuItem>& c : children) c->onHighlight(false);
}

void DebugMenu::cancelCallback(mud::MenuItem* item, void*) {
    auto* menu = static_cast<DebugMenu*>(item);
    if (mud::DynGraphMenu* d = menu->dynGraphMenu) {
        // The handler is called directly here, so its answer has to be stored in expanded by hand
        // to keep the line's state in step.
        d->expanded = d->onExpandCollapse(false) ? 1 : 0;
        d->onHighlight(menu->getSelected() == d);
    }
    if (CheatHandler* h = menu->owner)
        h->setState(h->getFreeCamera() != nullptr ? CheatHandler::STATE_FREE_CAMERA
                                                  : CheatHandler::STATE_IDLE);
}

void reloadCurrentLevel(mud::MenuItem*, void* data) {
    // Static because the signals keep a pointer to it after this function returns, when a local
    // would be gone. Selecting reload again before the switch happens refills the same request.
    static LevelSwitchRequest s_reload;
    if (mud::g_sim == nullptr || mud::g_sim->signals == nullptr) return;
    if (reinterpret_cast<intptr_t>(data) == 1) {
        clearGameStates();
        clearAllPersistentData();
    }
    s_reload.cutScene[0] = '\0';
    std::strncpy(s_reload.levelName, mud::g_sim->levelName, LevelSwitchRequest::kNameSize - 1);
    // strncpy writes no terminator when the name fills the space it is given, so the last byte is
    // set explicitly.
    s_reload.levelName[LevelSwitchRequest::kNameSize - 1] = '\0';
    s_reload.locator[0] = '\0';
    mud::g_sim->signals->pendingLevelSwitch = &s_reload;
}

void dumpMemoryReport(mud::MenuItem*, void*) {}

}  // namespace game
