#pragma once

#include <vector>

#include "elem/bent/core/Counted.h"
#include "elem/bent/core/Weakable.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec2f.h"

// The developer text menus: a tree of one-line items drawn as an indented
// list in a framed box (Menu), driven by controller port 0, on a stack
// (MenuStack) whose top menu is drawn and takes input.
namespace mud {

class Menu;
struct MenuRenderAttr;

// One line of a developer menu, possibly with children. Counted: parents,
// stacks and the scroll queue hold references; the selection is weak.
//
// Settled here:
// - addChild first takes the child from an earlier parent, and refuses
//   this item itself or one of its ancestors (the walks would loop and the
//   references never free).
// - clearChildren clears each released child's parent, so an item that a
//   queue or a callback still holds no longer walks a tree it left.
// - The select callbacks run with a counted reference to the item, so a
//   callback that rebuilds the tree the item is in cannot free it midway.
class MenuItem : public bent::Counted, public bent::Weakable {
public:
    using Callback = void (*)(MenuItem* item, void* data);
    static constexpr int kTextSize = 100;

    MenuItem();
    explicit MenuItem(const char* text);
    explicit MenuItem(const bent::FString<kTextSize>& text);
    ~MenuItem() override;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    virtual Menu* isMenu() { return nullptr; }
    virtual bool isSelectable() const { return true; }
    virtual void onSelect();
    virtual void onSelectNeg();
    // On: colour 3; off: the fixed colour, else 0 for a root, 1 with
    // children, 2 without.
    virtual void onHighlight(bool on);
    virtual void onUpdate() {}
    // onUpdate, then every child's updateItem.
    virtual void updateItem();
    // Opens or closes the children; the new expanded state.
    virtual bool onExpandCollapse(bool) { return false; }

    void setText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* getText() const { return text.c_str(); }
    MenuItem* lineItem(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // False, and nothing changes, for a null child, this item or an
    // ancestor of it.
    bool addChild(MenuItem* child);
    void clearChildren();
    // By text, case ignored, ascending; [first, last) of the children.
    void sortChildren();
    void sortChildren(int first, int last);

    // Draws the subtree; the lines it used.
    int render(const bent::Vec2f& pos, const MenuRenderAttr& attr, int skip, int maxLines);

    // Pre-order walks over the tree (null at the ends).
    MenuItem* nextInOrder();
    MenuItem* prevInOrder();
    MenuItem* getNext(MenuItem* child);
    MenuItem* getPrev(MenuItem* child);
    MenuItem* getLast();
    int getFlatIndex() const;
    int getLineCount();

    Menu* getMenu();
    // The nearest menu at or above that is on a stack; null when none.
    Menu* getTopMenu();
    MenuItem* getParent() const { return parent; }
    int getChildCount() const { return static_cast<int>(children.size()); }
    MenuItem* getChild(int i) const { return children[static_cast<size_t>(i)].get(); }

    void setSelectCallback(Callback cb, void* data) {
        selectCallback = cb;
        selectData = data;
    }
    void setNegSelectCallback(Callback cb, void* data) {
        negSelectCallback = cb;
        negSelectData = data;
    }

    // The select callback of every expandable line: toggles it and scrolls
    // its last line into view.
    static void subMenuCallback(MenuItem* item, void*);

    MenuItem* parent;
    std::vector<bent::ref<MenuItem>> children;
    bent::FString<kTextSize> text;
    int colourIndex;
    int fixedColour;
    Callback selectCallback;
    void* selectData;
    Callback negSelectCallback;
    void* negSelectData;
    int expanded;
};

}  // namespace mud
