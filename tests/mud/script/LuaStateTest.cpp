/*
 * Checks the Lua state the game's scripts run in: which libraries and globals it offers, how
 * errors are reported or made fatal, how script data is unpacked and loaded, and where its memory
 * comes from. The plain fixture opens and closes Lua around a test, and its run helper turns a
 * chunk's result or error into text. The resource fixture adds a resource manager and a disc
 * folder, so that scripts can be written into a resource file, loaded and run by name. The heap
 * test does its own setup, because its heap must be registered before Lua starts.
 */
#include "elem/mud/script/LuaState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
}

#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/ConfigTable.h"
#include "reswrite/LuaScriptWriter.h"
#include "reswrite/ResourceWriter.h"
#include "support/DieTrap.h"
#include "support/DiscFolder.h"

namespace {

class LuaStateTest : public ::testing::Test {
protected:
    void SetUp() override { mud::initLua(); }
    void TearDown() override { mud::closeLua(); }
    // Runs a chunk through lua_checked_call, so a runtime error comes back as "error: " plus the
    // message and traceback. A chunk that does not compile gives the bare message instead.
    std::string run(const char* chunk) {
        lua_State* L = g_LuaState;
        if (luaL_loadstring(L, chunk) != 0) return lua_tostring(L, -1);
        int status = mud::lua_checked_call(L, 0, 1);
        std::string out = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "nil";
        lua_settop(L, 0);
        return status == 0 ? out : "error: " + out;
    }
};

TEST_F(LuaStateTest, OnlyTheGameLibrariesAndGlobalsAreThere) {
    EXPECT_EQ(run("return platform"), "gamecube");
    // The global registry is the real Lua registry, so a script can reach what the engine keeps
    // there.
    EXPECT_EQ(run("return tostring(registry == debug.getregistry())"), "true");
    EXPECT_EQ(run("return tostring(io == nil and os == nil and package == nil and require == nil)"),
              "true");
    // Three elements times 1.5 is 4.5, which floor makes 4.
    EXPECT_EQ(run("return string.format('%d', math.floor(table.getn({1, 2, 3}) * 1.5))"), "4");
    EXPECT_EQ(run("return type(_TRACEBACK)"), "function");
    EXPECT_EQ(run("print('x', 1) dprint('y') return 'printed nothing'"), "printed nothing");
    EXPECT_EQ(lua_gettop(g_LuaState), 0);
}

TEST_F(LuaStateTest, DoresourceOfAMissingNameDoesNothingAndNeedsAName) {
    // A missing resource gives 2, apart from the 0 of a script that ran, and raises no error in a
    // calling script. Calling with no name does raise one.
    EXPECT_EQ(mud::lua_doresource(g_LuaState, "not/loaded"), 2);
    EXPECT_EQ(run("doresource('not/loaded') return 'ok'"), "ok");
    std::string err = run("doresource()");
    EXPECT_NE(err.find("doresource() requires a resource name"), std::string::npos) << err;
}

TEST_F(LuaStateTest, ErrorsCarryATracebackAndSafeCallsAreFatal) {
    std::string err = run("local function f() error('boom') end f()");
    EXPECT_NE(err.find("boom"), std::string::npos);
    EXPECT_NE(err.find("stack traceback"), std::string::npos) << err;

    // The compiled function stays on the stack for lua_safecall to call inside the trap.
    luaL_loadstring(g_LuaState, "error('bad script')");
    std::string msg = catchDie([] { mud::lua_safecall(g_LuaState, 0, 0); }).value_or("");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // later checks use the same form.
    EXPECT_EQ(msg.rfind("   ... error: ", 0), 0u) << msg;
    EXPECT_NE(msg.find("bad script"), std::string::npos);
    lua_settop(g_LuaState, 0);
}

// A metamethod that fails under a read outside any call (the engine's table
// readers read so) is fatal with the script's message.
TEST_F(LuaStateTest, AnErrorOutsideAnyCallIsFatalWithItsMessage) {
    // Building the table is harmless; the error waits in __index until a key that x does not hold,
    // here walkSpeed, is read.
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "species = { x = setmetatable({}, { __index = function() "
                                "error('boom') end }) }"),
              0);
    std::string msg = catchDie([] {
                          mud::ConfigTable table("species.x");
                          table.getFloat("walkSpeed", 1.0f);
                      }).value_or("");
    EXPECT_EQ(msg.rfind("   ... error: ", 0), 0u) << msg;
    EXPECT_NE(msg.find("boom"), std::string::npos) << msg;
    lua_settop(g_LuaState, 0);
}

TEST_F(LuaStateTest, DostringReportsInsteadOfDying) {
    EXPECT_EQ(mud::lua_dostring(g_LuaState, "x_from_string = 3"), 0);
    EXPECT_EQ(run("return x_from_string"), "3");
    // A runtime failure and a syntax failure keep separate codes, and neither may leave its
    // message on the stack.
    EXPECT_EQ(mud::lua_dostring(g_LuaState, "error('no')"), LUA_ERRRUN);
    EXPECT_EQ(mud::lua_dostring(g_LuaState, "this is not lua"), LUA_ERRSYNTAX);
    EXPECT_EQ(lua_gettop(g_LuaState), 0);
}

// Loads script data as a record holds it; "" when it loaded (and the chunk
// then returns its first result as text), else the message.
std::string loadData(const std::string& data) {
    lua_State* L = g_LuaState;
    int status =
        mud::lua_loadscriptdata(L, data.data(), static_cast<uint32_t>(data.size()), "chunk");
    // The text stays empty if the chunk loads but then fails or returns no string, so such a case
    // matches neither an expected result nor an expected message. The "ran:" prefix tells a result
    // from a load error.
    std::string out;
    if (status != 0) {
        out = lua_tostring(L, -1);
    } else if (lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1)) {
        out = std::string("ran:") + lua_tostring(L, -1);
    }
    lua_settop(L, 0);
    return out;
}

// Replaces bytes 4 to 7, the claimed length, in a copy of the data, least significant byte first:
// a claim of 40 becomes 28 00 00 00 in hex. The data must have at least 8 bytes.
std::string withClaim(std::string packed, uint32_t claim) {
    for (int i = 0; i < 4; ++i) packed[4 + i] = static_cast<char>((claim >> (8 * i)) & 0xFF);
    return packed;
}

TEST_F(LuaStateTest, PackedAndPlainDataLoadAndBadDataGivesItsMessage) {
    const std::string chunk = "return 'hello' .. string.rep('!', 3)";
    const std::string packed = reswrite::packLuaChunk(chunk);
    // The head: "ZLIB", then the length least significant byte first.
    ASSERT_EQ(packed.compare(0, 4, "ZLIB"), 0);
    // The chunk has 36 characters, so its length fits in the first length byte and the next one is
    // 0. A chunk of 256 characters or more would break this check.
    EXPECT_EQ(static_cast<uint8_t>(packed[4]), chunk.size());
    EXPECT_EQ(packed[5], 0);
    EXPECT_EQ(loadData(chunk), "ran:hello!!!");
    EXPECT_EQ(loadData(packed), "ran:hello!!!");
    // A chunk may begin with "ZLI" and still be plain.
    EXPECT_EQ(loadData("ZLI = 1 return 'plain'"), "ran:plain");

    std::string precompiled = "\033Lua";
    precompiled.push_back('\x51');
    struct Case {
        const char* what;
        std::string data;
        const char* message;
    };
    // The cases break one thing at a time. Against the true length of 36, the wrong claims are 46
    // and 31, so unpacking must produce exactly what the head promises. The huge claim must be
    // refused for its size, and text that unpacks properly must still compile.
    const Case cases[] = {
        {"head only half there", "ZLIB\x05", "shorter than its 8-byte head"},
        {"truncated stream", packed.substr(0, packed.size() - 6), "truncated"},
        {"claim too long", withClaim(packed, static_cast<uint32_t>(chunk.size() + 10)),
         "shorter than its claimed length"},
        {"claim too short", withClaim(packed, static_cast<uint32_t>(chunk.size() - 5)),
         "longer than its claimed length"},
        {"huge claim", withClaim(packed, 0xFFFFFFF0u), "over 4 MB"},
        {"not a zlib stream", withClaim("ZLIB....not zlib at all", 40), "corrupt"},
        {"packed text that is not Lua", reswrite::packLuaChunk("this is not lua"),
         "\"]:1: '=' expected"},
        {"plain text that is not Lua", "return return", "\"]:1: unexpected symbol"},
        {"precompiled chunk", precompiled, "precompiled chunks are not accepted"},
    };
    for (const Case& c : cases) {
        std::string message = loadData(c.data);
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("chunk"), std::string::npos) << c.what << ": " << message;
    }
}

// Lua opens after the resource manager and closes before it, so the manager is there for as long
// as scripts can ask for resources.
class LuaResourceTest : public LuaStateTest {
protected:
    void SetUp() override {
        tandrel::initResourceManager();
        LuaStateTest::SetUp();
    }
    void TearDown() override {
        LuaStateTest::TearDown();
        tandrel::shutdownResourceManager();
    }
    DiscFolder disc;
};

TEST_F(LuaResourceTest, DoresourceRunsPlainAndPackedRecordsAndRefusesCorruptOnes) {
    reswrite::ResourceFileWriter w;
    w.addResource("lua/plain", reswrite::tag("lua!"),
                  reswrite::makeLuaScript("plain_ran = (plain_ran or 0) + 1", false));
    w.addResource("lua/packed", reswrite::tag("lua!"),
                  reswrite::makeLuaScript("doresource('lua/plain') packed_ran = true", true));
    w.addResource("lua/fails", reswrite::tag("lua!"),
                  reswrite::makeLuaScript("local function f() error('in script') end f()", false));
    // The data claims more bytes than the resource holds.
    reswrite::Blob bad = reswrite::makeLuaScript("x = 1", false);
    // The word at offset 0 is the source length; 4000 is far more than the five characters of "x =
    // 1".
    bad.set32(0, 4000);
    w.addResource("lua/bad", reswrite::tag("lua!"), bad);
    disc.write("scripts.res", w.build());
    tandrel::loadResFile("scripts.res", 3, 0);

    EXPECT_EQ(mud::lua_doresource(g_LuaState, "lua/packed"), 0);
    // The packed script calls doresource on the plain one, so "true1" shows that the nested call
    // worked and that the plain script ran once.
    EXPECT_EQ(run("return tostring(packed_ran) .. plain_ran"), "true1");
    EXPECT_EQ(lua_gettop(g_LuaState), 0);

    // Unlike a missing name, a script that is found but fails is fatal, and the message uses the
    // resource name as the chunk name.
    std::string msg = catchDie([] { mud::lua_doresource(g_LuaState, "lua/fails"); }).value_or("");
    EXPECT_EQ(msg.rfind("   ... error: [string \"lua/fails\"]:1: in script", 0), 0u) << msg;
    EXPECT_NE(msg.find("stack traceback"), std::string::npos) << msg;
    lua_settop(g_LuaState, 0);

    msg = catchDie([] { mud::lua_doresource(g_LuaState, "lua/bad"); }).value_or("");
    EXPECT_NE(msg.find("\"lua/bad\" is corrupt: data length runs past the resource"),
              std::string::npos)
        << msg;
    tandrel::unloadResFile("scripts.res");
}

TEST_F(LuaResourceTest, ADiscScriptReachesNoHostFileAndLoadsNoByteCode) {
    // A Lua file on the host, at a path a script could name.
    const std::string text = "host_file_ran = true";
    disc.write("host-file.lua", std::vector<uint8_t>(text.begin(), text.end()));
    const std::string hostFile = disc.path() + "/host-file.lua";
    // The probe leaves its findings in globals for run to read afterwards. As dofile is nil, pcall
    // gives false instead of stopping the script. The byte code goes to load in two pieces, the
    // first a single byte, so the refusal must also work when the signature is split. The last
    // lines show that source text still loads both ways: 7 joined to "source".
    const std::string script =
        "loaders = type(dofile) .. ' ' .. type(loadfile)\n"
        "dofile_call = tostring(pcall(dofile, '" +
        hostFile +
        "'))\n"
        "local dumped = string.dump(function() return 'byte code ran' end)\n"
        "local f, err = loadstring(dumped)\n"
        "loadstring_says = tostring(f) .. ' ' .. tostring(err)\n"
        "local pieces = {dumped:sub(1, 1), dumped:sub(2)}\n"
        "local g, err2 = load(function() return table.remove(pieces, 1) end)\n"
        "load_says = tostring(g) .. ' ' .. tostring(err2)\n"
        "local parts = {'return ', \"'source'\"}\n"
        "source_ran = loadstring('return 7')() .. "
        "load(function() return table.remove(parts, 1) end)()\n";
    reswrite::ResourceFileWriter w;
    w.addResource("lua/probe", reswrite::tag("lua!"), reswrite::makeLuaScript(script, false));
    disc.write("probe.res", w.build());
    tandrel::loadResFile("probe.res", 3, 0);
    EXPECT_EQ(mud::lua_doresource(g_LuaState, "lua/probe"), 0);

    EXPECT_EQ(run("return loaders"), "nil nil");
    EXPECT_EQ(run("return dofile_call"), "false");
    EXPECT_EQ(run("return tostring(host_file_ran)"), "nil");
    EXPECT_EQ(run("return loadstring_says"),
              "nil loadstring: precompiled chunks are not accepted; pass source text");
    std::string says = run("return load_says");
    EXPECT_EQ(says.rfind("nil load: precompiled chunks are not accepted; pass source text", 0), 0u)
        << says;
    EXPECT_EQ(run("return source_ran"), "7source");
    tandrel::unloadResFile("probe.res");
}

// The heap must be registered before initLua and outlive closeLua, because the Lua state itself is
// allocated from it.
TEST(LuaHeapTest, ScriptMemoryIsOnHeapOneAndAFailedShrinkKeepsTheBlock) {
    std::vector<unsigned char> block(256 * 1024);
    MallocHeap heap(static_cast<unsigned>(block.size()), block.data());
    bent::registerHeap(1, &heap);
    mud::initLua();
    lua_State* L = g_LuaState;
    EXPECT_TRUE(heap.ownsPtr(L));
    // Lua reports whole kilobytes and the remaining bytes separately; 40 and 100 would mean 41060
    // bytes.
    EXPECT_EQ(mud::getLuaMemoryInUse(), static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 +
                                            static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0)));
    // A full heap is a script error, not a spill into system memory.
    ASSERT_EQ(luaL_loadstring(L, "local t = {} for i = 1, 1e6 do t[i] = {i} end"), 0);
    // A million small tables cannot fit in 256 KB, so the call must fail with Lua's own memory
    // error.
    EXPECT_NE(mud::lua_checked_call(L, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("not enough memory"), std::string::npos);
    lua_settop(L, 0);
    // Frees what the failed script left behind, so the 1000-byte request below has room.
    lua_gc(L, LUA_GCCOLLECT, 0);

    void* p = mud::lua_realloc(nullptr, 0, 1000);
    ASSERT_TRUE(heap.ownsPtr(p));
    // Takes 64-byte blocks until none fits, then single bytes to use up the smaller gaps. With the
    // heap full, a shrink cannot get a new block to copy into.
    std::vector<void*> filler;
    for (unsigned size : {64u, 1u})
        while (void* q = heap.malloc(size)) filler.push_back(q);
    // Lua relies on a shrink never failing, so the allocator must hand back the old block when it
    // cannot get a smaller one.
    EXPECT_EQ(mud::lua_realloc(p, 1000, 10), p);
    for (void* q : filler) heap.free(q);
    mud::lua_free(p);
    mud::closeLua();
    bent::unregisterHeap(1);
}

}  // namespace
