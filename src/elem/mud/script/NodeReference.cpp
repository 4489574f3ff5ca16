/*
 * Gives Lua scripts a handle to a graph node through a userdata whose metamethods read and write
 * the node's attributes. A handle stores a weak graph link and a node index, and the node is
 * looked up again on each access, so a script may hold it longer than the graph lives. Calls from
 * Lua pass through getFromStack, which accepts a value only if it carries the one metatable kept
 * in the registry. That metatable is built when the first handle is made.
 */
#include "elem/mud/script/NodeReference.h"

#include <new>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/script/ScriptNumber.h"

namespace mud {

int NodeReference::s_metatableRef = LUA_NOREF;

namespace {

// Leaves the metatable on the stack. If the stored reference does not yield a table in this state,
// a new table is made and the reference replaced.
void pushMetatable(lua_State* L) {
    if (NodeReference::s_metatableRef != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, NodeReference::s_metatableRef);
        if (lua_istable(L, -1)) return;
        lua_pop(L, 1);
    }
    lua_createtable(L, 0, 6);
    const luaL_Reg methods[] = {{"__tostring", NodeReference::toString},
                                {"__index", NodeReference::getAttr},
                                {"__newindex", NodeReference::setAttr},
                                {"__gc", NodeReference::destroy},
                                {"getGraph", NodeReference::getGraph}};
    for (const luaL_Reg& m : methods) {
        lua_pushcfunction(L, m.func);
        lua_setfield(L, -2, m.name);
    }
    // Scripts see this text instead of the table (and its __gc).
    lua_pushstring(L, "NodeReference");
    lua_setfield(L, -2, "__metatable");
    // luaL_ref pops the value it stores, so a copy goes in and the original stays on top for the
    // caller.
    lua_pushvalue(L, -1);
    NodeReference::s_metatableRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

// The attribute index of a name: a custom numeric attribute first, then the
// schema's; -1 when the node has neither.
int findAttr(const Node* node, const char* name) {
    // A custom attribute hides a schema attribute of the same name.
    int i = node->lookupCustomNumericAttr(name);
    if (i < 0 && node->schema != nullptr) {
        const twig::NodeAttributeInfo* row = node->schema->findAttribute(name);
        if (row != nullptr) i = row->index;
    }
    // The schema can name an index beyond this node's attributes; refusing it here keeps the
    // callers' array accesses in bounds. A negative index passes through as not found.
    return i < node->numAttributes() ? i : -1;
}

}  // namespace

void NodeReference::make(lua_State* L, Node* node) {
    // Lua owns this memory, so the object is built in place and never deleted; __gc only has to
    // unlink the graph.
    void* block = lua_newuserdata(L, sizeof(NodeReference));
    NodeReference* r = new (block) NodeReference;
    r->nodeIndex = node->index;
    r->graphLink.set(node->graph);
    pushMetatable(L);
    lua_setmetatable(L, -2);
}

NodeReference* NodeReference::getFromStack(lua_State* L, int index) {
    if (s_metatableRef == LUA_NOREF || lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    if (lua_objlen(L, index) != sizeof(NodeReference)) return nullptr;
    if (!lua_getmetatable(L, index)) return nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, s_metatableRef);
    bool same = lua_rawequal(L, -1, -2) != 0;
    // Popping both tables first makes a negative index name the same slot again in the
    // lua_touserdata call.
    lua_pop(L, 2);
    return same ? static_cast<NodeReference*>(lua_touserdata(L, index)) : nullptr;
}

NodeGraph* NodeReference::graph() const {
    return graphLink.target != nullptr ? static_cast<NodeGraph*>(graphLink.target) : nullptr;
}

Node* NodeReference::node() const {
    NodeGraph* g = graph();
    // A reference holds an index, not a pointer, so it is checked against the graph's present node
    // count.
    if (g == nullptr || nodeIndex < 0 || nodeIndex >= g->getNodeCount()) return nullptr;
    return g->getNode(nodeIndex);
}

int NodeReference::getAttr(lua_State* L) {
    NodeReference* r = getFromStack(L, 1);
    int type = lua_type(L, 2);
    Node* n = r != nullptr ? r->node() : nullptr;
    // Returning no results makes the access read as nil in the script. Other key types stop here
    // because lua_tostring would give null for them.
    if (n == nullptr || (type != LUA_TSTRING && type != LUA_TNUMBER)) return 0;
    const char* key = lua_tostring(L, 2);
    int i = findAttr(n, key);
    if (i >= 0) {
        lua_pushnumber(L, n->attributes[i]);
        return 1;
    }
    // String attributes come second: a numeric attribute with the same name wins.
    const char* s = n->getCustomStringAttr(key);
    if (s == nullptr) return 0;
    lua_pushstring(L, s);
    return 1;
}

int NodeReference::setAttr(lua_State* L) {
    NodeReference* r = getFromStack(L, 1);
    int type = lua_type(L, 2);
    Node* n = r != nullptr ? r->node() : nullptr;
    if (n == nullptr || (type != LUA_TSTRING && type != LUA_TNUMBER)) return 0;
    int i = findAttr(n, lua_tostring(L, 2));
    // A value that is not a usable number writes 0 instead of leaving the old value. Names without
    // a numeric attribute are ignored, string attributes included.
    if (i >= 0) n->setInputAttr(i, scriptFloat(L, 3, 0.0f));
    return 0;
}

int NodeReference::toString(lua_State* L) {
    NodeReference* r = getFromStack(L, 1);
    Node* n = r != nullptr ? r->node() : nullptr;
    lua_pushstring(L, n != nullptr ? n->name() : "<deleted node>");
    return 1;
}

int NodeReference::destroy(lua_State* L) {
    // Reachable by scripts through debug.getmetatable: once is enough, and
    // a reference whose graph is gone has nothing to unlink.
    NodeReference* r = getFromStack(L, 1);
    if (r != nullptr) r->graphLink.reset();
    return 0;
}

int NodeReference::getGraph(lua_State* L) {
    NodeReference* r = getFromStack(L, 1);
    // For a dead graph this pushes a null light userdata, which is not nil and counts as true in a
    // Lua condition.
    lua_pushlightuserdata(L, r != nullptr ? r->graph() : nullptr);
    return 1;
}

}  // namespace mud

namespace game {

mud::NodeGraph* extractLocalGraphFromStack(lua_State* L, int index) {
    mud::NodeReference* r = mud::NodeReference::getFromStack(L, index);
    return r != nullptr ? r->graph() : nullptr;
}

}  // namespace game
