#pragma once

#include "elem/bent/core/Weakable.h"

struct lua_State;

namespace mud {

class Node;
class NodeGraph;

// Script userdata naming one node of a graph: a weak link to the graph and
// the node's index. It never keeps the graph alive; once the graph is gone
// it reads nil, ignores writes and prints "<deleted node>".
class NodeReference {
public:
    static void make(lua_State* L, Node* node);
    // The reference at that index, identified by the identity of its
    // metatable; null for any other value.
    static NodeReference* getFromStack(lua_State* L, int index);

    // The metamethods and the metatable's getGraph field.
    static int getAttr(lua_State* L);
    static int setAttr(lua_State* L);
    static int toString(lua_State* L);
    static int destroy(lua_State* L);
    static int getGraph(lua_State* L);

    NodeGraph* graph() const;
    Node* node() const;

    // Registry reference of the metatable; LUA_NOREF until made.
    static int s_metatableRef;

    bent::WeakPtrBase graphLink;
    int nodeIndex;
};

}  // namespace mud

namespace game {
// The graph of the node reference at that index, or null.
mud::NodeGraph* extractLocalGraphFromStack(lua_State* L, int index);
}  // namespace game
