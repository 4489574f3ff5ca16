#pragma once

#include "main/ui/debug/Menu.h"

namespace mud {
class DynGraphMenu;
}

namespace game {

class CheatHandler;

// The root page of the developer tools: the level list, reload and reset,
// teleport, sound test, debug options, game states and the node graphs.
// Its title is the build banner; cancel leaves it on the stack and hands
// the handler back to its free camera or to idle.
class DebugMenu : public mud::Menu {
public:
    explicit DebugMenu(CheatHandler* owner);

    CheatHandler* getOwner() const { return owner; }
    static void cancelCallback(mud::MenuItem* item, void*);

    CheatHandler* owner;
    mud::DynGraphMenu* dynGraphMenu;
};

// Data 0 reloads the level; 1 first clears every game state and the
// slot's persistent data. The switch goes to the level's default locator.
void reloadCurrentLevel(mud::MenuItem* item, void* data);
void dumpMemoryReport(mud::MenuItem* item, void* data);

}  // namespace game
