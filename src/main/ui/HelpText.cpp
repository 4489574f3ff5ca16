#include "main/ui/HelpText.h"

extern "C" {
#include <lua.h>
}

#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Sim.h"
#include "main/player/GameController.h"
#include "main/ui/TextManager.h"

namespace game {

namespace {

// A text that pauses: it has an entry and a dismiss button.
bool holds(const TextManager::Shown& s) {
    return s.how >= 0 && findHelpText(s.name.c_str()) != nullptr;
}

}  // namespace

TextManager* getMainTextManager() {
    return mud::g_sim != nullptr ? mud::g_sim->helpTextManager : nullptr;
}

const char* findHelpText(const char* key) {
    lua_State* L = g_LuaState;
    if (L == nullptr || key == nullptr) return nullptr;
    lua_getglobal(L, "helptext");
    const char* text = nullptr;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key);
        // Only a string: a number's text would not outlive the pop.
        if (lua_type(L, -1) == LUA_TSTRING) text = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return text;
}

bool helpTextWantsGamePaused() {
    TextManager* m = getMainTextManager();
    if (m == nullptr) return false;
    for (const TextManager::Shown& s : m->shown)
        if (holds(s)) return true;
    return false;
}

bool helpTextWantsControllerPaused() { return helpTextWantsGamePaused(); }

void updateHelpTexts() {
    TextManager* m = getMainTextManager();
    if (m == nullptr) return;
    for (size_t i = 0; i < m->shown.size();) {
        const TextManager::Shown& s = m->shown[i];
        if (holds(s) && buttonPressed(getGameController(), s.how)) {
            m->shown.erase(m->shown.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

void disableAllHelpTexts() {
    if (TextManager* m = getMainTextManager()) m->shown.clear();
}

}  // namespace game
