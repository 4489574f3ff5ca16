/*
 * Lists shared game values and edits them with the stick. Expanding a list gathers names or bound
 * values, makes a line for each and sorts the lines by text. A line listens to its value to redraw
 * itself. Selecting it grabs the top menu's input, and svInput then works on a private copy until
 * OK or cancel ends the edit.
 */
#include "main/ui/debug/GameStateMenu.h"

#include <cmath>

#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateNode.h"
#include "elem/mud/nodes/LatchNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/ui/debug/Menu.h"

namespace mud {

GameStateMenu::GameStateMenu() : MenuItem("GameState variables...") {
    setSelectCallback(subMenuCallback, nullptr);
}

bool GameStateMenu::onExpandCollapse(bool expand) {
    clearChildren();
    if (!expand) return false;
    addChild(new GameStateVarList(true));
    addChild(new GameStateVarList(false));
    return true;
}

GameStateVarList::GameStateVarList(bool r)
    : MenuItem(r ? "Referenced in current level..." : "All variables..."), referenced(r ? 1 : 0) {
    setSelectCallback(subMenuCallback, nullptr);
}

void getSharedFromNodeGraph(const NodeGraph* graph, std::set<SharedValue*>& values) {
    if (graph == nullptr) return;
    for (int i = 0; i < graph->getNodeCount(); ++i) {
        Node* n = graph->getNode(i);
        if (n == nullptr) continue;
        if (LatchNode* l = n->isLatchNode()) {
            // Nothing here filters null pointers; the caller erases null before it asks the values
            // for their names.
            values.insert(l->bound);
        } else if (GameStateNode* g = n->isGameStateNode()) {
            for (int k = 0; k < GameStateNode::kValues; ++k) values.insert(g->getSharedValue(k));
        }
    }
}

bool GameStateVarList::onExpandCollapse(bool expand) {
    clearChildren();
    if (!expand) return false;
    if (referenced == 0) {
        bent::StackArray<const char*> names;
        SharedValue::getSharedNames(&names);
        for (const char* n : names) addChild(new SharedValueItem(n));
        if (children.empty())
            lineItem("None defined");
        else
            sortChildren();
        return true;
    }
    // A set, so a value bound by several nodes or graphs gets one line. It orders by pointer,
    // which is why the lines are sorted by text afterwards.
    std::set<SharedValue*> values;
    if (g_sim != nullptr) {
        getSharedFromNodeGraph(g_sim->levelGraph, values);
        for (EffectGraph* e : g_sim->liveEffectGraphs) getSharedFromNodeGraph(e, values);
    }
    values.erase(nullptr);
    for (SharedValue* v : values) addChild(new SharedValueItem(v->getName()));
    if (children.empty())
        lineItem("None referenced");
    else
        sortChildren();
    return true;
}

SharedValueItem::SharedValueItem(const char* n)
    : MenuItem(n),
      name(n),
      value(SharedValue::findOrCreate(n)),
      editValue(0.0f),
      stepExponent(0),
      xAccum(0.0f),
      yAccum(0.0f),
      grabbedBy(nullptr) {
    if (value != nullptr) value->addListener(this);
    setSelectCallback(svSelect, nullptr);
    sharedValueChanged();
}

SharedValueItem::~SharedValueItem() {
    // The grab's data is a raw pointer, so it is released here, but only while it still points at
    // this line: another line may have grabbed the menu since.
    if (grabbedBy != nullptr && grabbedBy->inputData == this) grabbedBy->releaseInput();
    if (value != nullptr) sharedDisconnect();
}

void SharedValueItem::sharedValueChanged() {
    setText("%s: %f", name.c_str(), value != nullptr ? static_cast<double>(value->value) : 0.0);
}

void SharedValueItem::sharedDisconnect() {
    if (value != nullptr) value->removeListener(this);
    value = nullptr;
}

void SharedValueItem::svSelect(MenuItem* item, void*) {
    auto* s = static_cast<SharedValueItem*>(item);
    Menu* top = s->getTopMenu();
    if (top == nullptr) return;
    // Editing works on a copy, so the shared value is not touched until the edit ends.
    s->editValue = s->value != nullptr ? s->value->value : 0.0f;
    s->xAccum = s->yAccum = 0.0f;
    s->colourIndex = MenuRenderAttr::COLOUR_EDITING;
    s->grabbedBy = top;
    top->grabInput(svInput, s);
}

void SharedValueItem::endEdit() {
    Menu* menu = grabbedBy;
    grabbedBy = nullptr;
    if (menu != nullptr) {
        menu->releaseInput();
        onHighlight(menu->getSelected() == this);
    }
}

void SharedValueItem::svInput(const MenuInput* in, void* data) {
    auto* s = static_cast<SharedValueItem*>(data);
    // Cancel reloads the current value and then shares the OK path: it writes that number back
    // unchanged and calls the listeners too.
    if (in->cancel) s->editValue = s->value != nullptr ? s->value->value : 0.0f;
    if (in->ok || in->okNeg || in->cancel) {
        s->endEdit();
        if (s->value != nullptr) {
            s->value->value = s->editValue;
            if (s->value->hasListeners()) s->value->callListeners();
        }
        return;
    }
    // A stick held at 1 earns one whole step per 0.2 seconds: at 0.05 seconds a frame, xAccum
    // grows by 0.25 and moves the value on the fourth frame.
    const float rate = in->frameTime / 0.2f;
    s->xAccum += in->stickX * rate;
    s->yAccum += in->stickY * rate;
    // trunc cuts towards zero, so both directions act alike: -1.25 gives one step down and leaves
    // -0.25 for later frames.
    const float wx = std::trunc(s->xAccum), wy = std::trunc(s->yAccum);
    s->xAccum -= wx;
    s->yAccum -= wy;
    int e = s->stepExponent + static_cast<int>(wy);
    // The exponent is settled before the value moves, so a new step size counts in the same frame.
    // Going up from 3 stays at 3, a step of 1000.
    s->stepExponent = e < kMinExponent ? kMinExponent : e > kMaxExponent ? kMaxExponent : e;
    const float step = std::pow(10.0f, static_cast<float>(s->stepExponent));
    s->editValue += step * wx;
    s->setText("%s: %f (x%g)", s->name.c_str(), static_cast<double>(s->editValue),
               static_cast<double>(step));
}

}  // namespace mud
