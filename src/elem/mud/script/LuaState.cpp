#include "elem/mud/script/LuaState.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lualib.h>
}

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaTask.h"
#include "elem/mud/script/LuaTaskRef.h"
#include "elem/mud/script/NodeReference.h"
#include "elem/mud/script/ScriptValues.h"
#include "elem/mud/sound/SoundScript.h"
#include "elem/resdata/LuaScriptResource.h"
#include "elem/resdata/ResourceTypeInfo.h"

lua_State* g_LuaState = nullptr;

void LuaDebugPrint(const char*) {}

namespace game {

void luaScriptPrintf(const char* format, ...) {
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    text[sizeof text - 1] = '\0';
    LuaDebugPrint(text);
}

}  // namespace game

namespace mud {

namespace {

constexpr int kScriptHeap = 1;
size_t s_luaBytes = 0;

// Record bounds are checked as the file loads, when the resource's size is
// known; a record that does not fit is remembered and refused, with its
// name, when a script asks to run it (files may carry records that are
// never run).
struct BadRecord {
    const void* data;
    const char* fault;
};
std::vector<BadRecord> s_badRecords;

const char* findBadRecord(const void* data) {
    for (const BadRecord& b : s_badRecords)
        if (b.data == data) return b.fault;
    return nullptr;
}

class LuaScriptLoadHook : public ResourceLoadHookBase {
public:
    LuaScriptLoadHook() : ResourceLoadHookBase(twig::makeTag('l', 'u', 'a', '!')) {}
    void onLoad(void* data, int size) override {
        const char* fault =
            twig::LuaScriptResource::findFault(data, size < 0 ? 0 : static_cast<size_t>(size));
        if (fault != nullptr && findBadRecord(data) == nullptr)
            s_badRecords.push_back({data, fault});
    }
    void onUnload(void* data, int) override {
        for (size_t i = 0; i < s_badRecords.size(); ++i)
            if (s_badRecords[i].data == data) {
                s_badRecords.erase(s_badRecords.begin() + static_cast<long>(i));
                return;
            }
    }
};

// Blocks never grow in place; a failed shrink keeps the old block, since
// Lua counts on a shrink succeeding.
void* moveBlock(void* ptr, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        if (ptr != nullptr) bent::bent_free(ptr);
        return nullptr;
    }
    // The script heap's own malloc: a full heap fails (Lua then raises its
    // memory error) rather than spilling scripts into system memory.
    void* block = nullptr;
    if (newSize <= 0xFFFFFFFFu) {
        MallocHeap* heap = bent::getHeap(kScriptHeap);
        block = heap != nullptr
                    ? heap->malloc(static_cast<unsigned>(newSize))
                    : bent::bent_malloc(static_cast<unsigned>(newSize), -2, __FILE__, __LINE__);
    }
    if (block == nullptr) return ptr != nullptr && newSize <= oldSize ? ptr : nullptr;
    if (ptr != nullptr) {
        std::memcpy(block, ptr, oldSize < newSize ? oldSize : newSize);
        bent::bent_free(ptr);
    }
    return block;
}

// Counts as Lua does: a block it holds has the size it last asked for.
void* luaAlloc(void*, void* ptr, size_t oldSize, size_t newSize) {
    void* block = moveBlock(ptr, oldSize, newSize);
    if (newSize == 0 || block != nullptr) s_luaBytes += newSize - (ptr != nullptr ? oldSize : 0);
    return block;
}

// An error raised outside any protected call (a metamethod that fails
// under an engine read, say) is a script error like any other: fatal with
// its message, never Lua's silent exit.
int luaPanic(lua_State* L) { lua_report_error(L, nullptr); }

int luaPrint(lua_State* L) {
    int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* s = lua_tostring(L, -1);
        if (s == nullptr) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) LuaDebugPrint("\t");
        LuaDebugPrint(s);
        lua_pop(L, 1);
    }
    LuaDebugPrint("\n");
    return 0;
}

int luaDoresource(lua_State* L) {
    if (lua_isnoneornil(L, 1)) return luaL_error(L, "doresource() requires a resource name");
    const char* name = luaL_optlstring(L, 1, nullptr, nullptr);
    // The name stays alive in the caller's frame while the script runs.
    int top = lua_gettop(L);
    lua_doresource(L, name);
    lua_settop(L, top);
    return 0;
}

int luaDprint(lua_State* L) {
    int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        LuaDebugPrint(lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "");
        lua_pop(L, 1);
    }
    return 0;
}

// Calls the function below its arguments with _TRACEBACK as the handler.
int tracedCall(lua_State* L, int argumentCount, int resultCount) {
    int base = lua_gettop(L) - argumentCount;
    lua_pushstring(L, "_TRACEBACK");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_insert(L, base);
    int status = lua_pcall(L, argumentCount, resultCount, base);
    lua_remove(L, base);
    return status;
}

voidpf zalloc(voidpf, uInt items, uInt size) {
    unsigned long bytes = static_cast<unsigned long>(items) * size;
    if (bytes > 0xFFFFFFFFul) return nullptr;
    return bent::bent_malloc(static_cast<unsigned>(bytes), -1, __FILE__, __LINE__);
}

void zfree(voidpf, voidpf p) { bent::bent_free(p); }

// Inflates the packed form into a new buffer on the current heap; null with
// the reason in *error on any outcome but the whole claimed length.
char* inflateScript(const char* data, uint32_t length, uint32_t* outLength, const char** error) {
    if (length < twig::LuaScriptResource::kPackedHeadSize) {
        *error = "packed script is shorter than its 8-byte head";
        return nullptr;
    }
    uint32_t unpacked = twig::LuaScriptResource::getUnpackedLength(data);
    if (unpacked > twig::LuaScriptResource::kMaxUnpackedLength) {
        *error = "packed script claims an unpacked length over 4 MB";
        return nullptr;
    }
    char* buffer =
        static_cast<char*>(bent::bent_malloc(unpacked > 0 ? unpacked : 1, -1, __FILE__, __LINE__));
    if (buffer == nullptr) {
        *error = "no memory to unpack the script";
        return nullptr;
    }
    z_stream z;
    std::memset(&z, 0, sizeof z);
    z.zalloc = zalloc;
    z.zfree = zfree;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + 8));
    z.avail_in = length - 8;
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = unpacked;
    int status = inflateInit(&z);
    if (status != Z_OK) {
        bent::bent_free(buffer);
        *error = "the inflater could not start";
        return nullptr;
    }
    status = inflate(&z, Z_FINISH);
    unsigned long produced = z.total_out;
    inflateEnd(&z);
    if (status == Z_STREAM_END && produced == unpacked) {
        *outLength = unpacked;
        return buffer;
    }
    bent::bent_free(buffer);
    if (status == Z_STREAM_END)
        *error = "packed script is shorter than its claimed length";
    else if (status == Z_BUF_ERROR && z.avail_out == 0)
        *error = "packed script is longer than its claimed length";
    else if (status == Z_BUF_ERROR)
        *error = "packed script stream is truncated";
    else
        *error = "packed script stream is corrupt";
    return nullptr;
}

int loadSource(lua_State* L, const char* data, size_t length, const char* chunkName) {
    // Precompiled chunks are never verified by the loader.
    if (length > 0 && data[0] == LUA_SIGNATURE[0]) {
        lua_pushfstring(L, "%s: precompiled chunks are not accepted", chunkName);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, data, length, chunkName);
}

// A failed load answers nil and the message, as the base library's do.
int loadResult(lua_State* L, int status) {
    if (status == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int luaLoadstring(lua_State* L) {
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const char* chunkName = luaL_optstring(L, 2, text);
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushliteral(L, "loadstring: precompiled chunks are not accepted; pass source text");
        return loadResult(L, LUA_ERRSYNTAX);
    }
    return loadResult(L, luaL_loadbuffer(L, text, length, chunkName));
}

// The loader reads the first piece to tell text from byte code, so the
// first piece is the one to check; an empty piece ends the chunk.
struct LoadReaderState {
    bool first;
};

const char* loadReader(lua_State* L, void* ud, size_t* size) {
    LoadReaderState* state = static_cast<LoadReaderState*>(ud);
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
    // Slot 3 keeps the piece alive while the loader reads it.
    lua_replace(L, 3);
    const char* piece = lua_tolstring(L, 3, size);
    if (state->first && *size > 0 && piece[0] == LUA_SIGNATURE[0]) {
        lua_pushliteral(L, "load: precompiled chunks are not accepted; pass source text");
        lua_error(L);
    }
    state->first = false;
    return piece;
}

int luaLoad(lua_State* L) {
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 3);
    LoadReaderState state{true};
    return loadResult(L, lua_load(L, loadReader, &state, chunkName));
}

}  // namespace

void initLua() {
    lua_State* L = lua_newstate(luaAlloc, nullptr);
    if (L == nullptr) bent::die("Cannot create the script state.");
    lua_atpanic(L, luaPanic);
    g_LuaState = L;
    const lua_CFunction libs[] = {luaopen_base, luaopen_string, luaopen_table, luaopen_math,
                                  luaopen_debug};
    for (lua_CFunction open : libs) {
        lua_pushcfunction(L, open);
        lua_call(L, 0, 0);
    }
    lua_register(L, "print", luaPrint);
    // The base library's file loaders reach the host; scripts load through
    // doresource only, and only as source text.
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_register(L, "loadstring", luaLoadstring);
    lua_register(L, "load", luaLoad);
    // This Lua has no _TRACEBACK of its own: the debug library's traceback.
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_setglobal(L, "_TRACEBACK");
    lua_pop(L, 1);
    luaopen_mud(L);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    lua_setglobal(L, "registry");
    lua_pushstring(L, "gamecube");
    lua_setglobal(L, "platform");
    lua_settop(L, 0);
}

void closeLua() {
    LuaTask::abortAll();
    if (g_LuaState != nullptr) lua_close(g_LuaState);
    g_LuaState = nullptr;
    LuaTaskRef::s_metatableRef = LUA_NOREF;
    NodeReference::s_metatableRef = LUA_NOREF;
}

LuaStateSlot exchangeLua(const LuaStateSlot& next) {
    LuaStateSlot previous;
    previous.state = g_LuaState;
    previous.tasks = LuaTask::exchangeList(next.tasks);
    previous.taskRefMetatable = LuaTaskRef::s_metatableRef;
    previous.nodeReferenceMetatable = NodeReference::s_metatableRef;
    previous.bytes = s_luaBytes;
    g_LuaState = next.state;
    LuaTaskRef::s_metatableRef = next.taskRefMetatable;
    NodeReference::s_metatableRef = next.nodeReferenceMetatable;
    s_luaBytes = next.bytes;
    return previous;
}

int luaopen_mud(lua_State* L) {
    lua_register(L, "doresource", luaDoresource);
    lua_register(L, "dprint", luaDprint);
    luaopen_gamestate(L);
    luaopen_options(L);
    luaopen_sound(L);
    luaopen_music(L);
    return 0;
}

int lua_loadscriptdata(lua_State* L, const char* data, uint32_t length, const char* chunkName) {
    if (!twig::LuaScriptResource::isPacked(data, length))
        return loadSource(L, data, length, chunkName);
    // The unpacked chunk is short-lived: it goes on heap 0, not the script
    // heap.
    int saved = bent::getCurrentHeap();
    bent::setCurrentHeap(0);
    const char* error = nullptr;
    uint32_t size = 0;
    char* chunk = inflateScript(data, length, &size, &error);
    int status;
    if (chunk == nullptr) {
        lua_pushfstring(L, "%s: %s", chunkName, error);
        status = LUA_ERRSYNTAX;
    } else {
        status = loadSource(L, chunk, size, chunkName);
        bent::bent_free(chunk);
    }
    bent::setCurrentHeap(saved);
    return status;
}

int lua_doresource(lua_State* L, const char* name) {
    const twig::LuaScriptResource* script =
        twig::LuaScriptResource::at(findResource<twig::LuaScriptResource>(name));
    if (script == nullptr) return 2;
    const char* fault = findBadRecord(script);
    if (fault != nullptr) bent::die("Script resource \"%s\" is corrupt: %s.", name, fault);
    int status = lua_loadscriptdata(L, script->getData(), script->getLength(), name);
    if (status == 0) status = tracedCall(L, 0, LUA_MULTRET);
    if (status != 0) lua_report_error(L, nullptr);
    lua_settop(L, 0);
    return 0;
}

bool lua_safecall(lua_State* L, int argumentCount, int resultCount) {
    if (tracedCall(L, argumentCount, resultCount) != 0) lua_report_error(L, nullptr);
    return true;
}

int lua_checked_call(lua_State* L, int argumentCount, int resultCount) {
    return tracedCall(L, argumentCount, resultCount);
}

void lua_report_error(lua_State* L, const char* prefix) {
    const char* message = lua_tostring(L, -1);
    bent::die("%s: %s\n", prefix != nullptr ? prefix : "   ... error",
              message != nullptr ? message : "(no message)");
}

int lua_dostring(lua_State* L, const char* text) {
    int status = loadSource(L, text, std::strlen(text), "string");
    if (status == 0) status = tracedCall(L, 0, 0);
    lua_settop(L, 0);
    return status;
}

void* lua_realloc(void* ptr, size_t oldSize, size_t newSize) {
    return moveBlock(ptr, oldSize, newSize);
}

void lua_free(void* ptr) {
    if (ptr != nullptr) bent::bent_free(ptr);
}

size_t getLuaMemoryInUse() { return s_luaBytes; }

void installLuaScriptLoadHook() { static LuaScriptLoadHook hook; }

}  // namespace mud
