/*
 * Gives Lua scripts three global functions that lay out, show or hide, and slide the HUD's quads.
 * Lua calls each with its arguments on the stack, and the returned integer is the number of
 * results pushed there.
 */
#include "main/ui/UIScriptFunctions.h"

extern "C" {
#include <lua.h>
}

#include "elem/mud/script/LuaState.h"
#include "main/critters/LevelHooks.h"
#include "main/ui/HUD.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/IndexedUIQuad.h"
#include "main/ui/LUI.h"

namespace game {

namespace {

int luaLayoutUI(lua_State* L) {
    InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
    // Returning 0 means no result at all, so the script sees nil here rather than a count of zero.
    if (hud == nullptr) return 0;
    lua_pushnumber(L, static_cast<lua_Number>(hud->layoutScriptHud()->getQuads().size()));
    return 1;
}

int luaShowUIElement(lua_State* L) {
    // The exact type is tested because lua_isstring would also accept numbers.
    if (lua_type(L, 1) != LUA_TSTRING) {
        luaScriptPrintf("show_ui_element: no element name\n");
        return 0;
    }
    const char* name = lua_tostring(L, 1);
    IndexedUIQuad* quad = IndexedUIQuad::find(IndexedUIQuad::Name(name));
    if (quad == nullptr) {
        luaScriptPrintf("show_ui_element(%s): no such element\n", name);
        return 0;
    }
    // An explicit false is what hides the element; the number 0 counts as true in Lua and shows
    // it.
    if (lua_isnoneornil(L, 2) || lua_toboolean(L, 2) != 0) {
        quad->show();
    } else {
        quad->hide();
    }
    return 0;
}

int luaPlayerSelect(lua_State* L) {
    InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
    const char* level = runninglevel::levelName();
    if (hud == nullptr || level == nullptr) return 0;
    const bool in = lua_toboolean(L, 1) != 0;
    if (in) {
        // Sliding in may create the overlay, while sliding out uses one that already exists and
        // otherwise does nothing.
        hud->makeOverlay(level)->activate(true);
    } else if (HUD* overlay = hud->getOverlay()) {
        overlay->activate(false);
    }
    return 0;
}

}  // namespace

void registerUIScriptFunctions(lua_State* L) {
    if (L == nullptr) return;
    lua_register(L, "layout_ui", luaLayoutUI);
    lua_register(L, "show_ui_element", luaShowUIElement);
    lua_register(L, "player_select", luaPlayerSelect);
}

}  // namespace game
