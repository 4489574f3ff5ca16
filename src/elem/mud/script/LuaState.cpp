#include "elem/mud/script/LuaState.h"

lua_State* g_LuaState = nullptr;
