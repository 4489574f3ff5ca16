// Script resources as files hold them: the record check that runs at load,
// then, on what it accepts, the "lua!" / "ZLIB" path up to the chunk
// loader. Every input must load or give a message; none may crash.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "elem/mud/script/LuaState.h"
#include "elem/resdata/LuaScriptResource.h"
#include "reswrite/LuaScriptWriter.h"

extern "C" {
#include <lua.h>
}

namespace {

const char* const kScripts[] = {
    "levels = { startLevel = 'loc/levels/english/splash_screen' }",
    "function import_parent(name) return setmetatable({}, { __index = _G }) end",
    "return function(node, word) node.run = 0 coroutine.yield(30) end",
    "local t = {} for i = 1, 40 do t[#t + 1] = string.rep('x', i) end return t",
};

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    if (g_LuaState == nullptr) mud::initLua();
    // Resources are loaded 32-byte aligned.
    void* copy = std::aligned_alloc(32, (size + 32) & ~size_t{31});
    if (size > 0) std::memcpy(copy, data, size);
    if (twig::LuaScriptResource::findFault(copy, size) == nullptr) {
        const twig::LuaScriptResource* r = twig::LuaScriptResource::at(copy);
        lua_State* L = g_LuaState;
        int status = mud::lua_loadscriptdata(L, r->getData(), r->getLength(), "fuzz");
        if (status != 0 && lua_tostring(L, -1) == nullptr) std::abort();
        if (status == 0 && !lua_isfunction(L, -1)) std::abort();
        lua_settop(L, 0);
        lua_gc(L, LUA_GCSTEP, 8);
    }
    std::free(copy);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    for (const char* s : kScripts)
        for (bool packed : {false, true}) out.push_back(reswrite::makeLuaScript(s, packed).bytes);
    // A packed chunk whose text is not Lua.
    out.push_back(reswrite::makeLuaScript("this is not lua", true).bytes);
}
