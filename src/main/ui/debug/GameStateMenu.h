#pragma once

#include <set>

#include "elem/mud/nodes/SharedValue.h"
#include "main/ui/debug/MenuItem.h"

namespace mud {

class NodeGraph;

// "GameState variables...": the values the current level's graphs
// reference, and all values, each shown live and edited with the stick.
class GameStateMenu : public MenuItem {
public:
    GameStateMenu();
    bool onExpandCollapse(bool expand) override;
};

// One of the two lists (referenced: the level's and live effects' graphs).
class GameStateVarList : public MenuItem {
public:
    explicit GameStateVarList(bool referenced);
    bool onExpandCollapse(bool expand) override;

    int referenced;
};

// A value's line: "name: value", kept live by listening to it. Selecting it
// edits with the stick: x moves the value by the step, y scales the step
// by tens (0.001 to 1000); OK stores, cancel restores.
//
// Settled here: a line that goes while it edits (its list rebuilt or
// closed) releases its menu's input grab first, so the grab never runs
// with a freed line.
class SharedValueItem : public MenuItem, public SharedValueListener {
public:
    static constexpr int kMinExponent = -3;
    static constexpr int kMaxExponent = 3;

    explicit SharedValueItem(const char* name);
    ~SharedValueItem() override;

    void sharedValueChanged() override;
    void sharedDisconnect() override;
    static void svSelect(MenuItem* item, void*);
    static void svInput(const struct MenuInput* input, void* item);
    bool editing() const { return grabbedBy != nullptr; }

    bent::FString<kTextSize> name;
    SharedValue* value;
    float editValue;
    int stepExponent;
    float xAccum;
    float yAccum;

private:
    void endEdit();
    class Menu* grabbedBy;
};

// Adds the values a graph's latch and game-state nodes are bound to.
void getSharedFromNodeGraph(const NodeGraph* graph, std::set<SharedValue*>& values);

}  // namespace mud
