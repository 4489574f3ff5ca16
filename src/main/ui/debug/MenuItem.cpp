/*
 * Keeps a tree of text lines: parents hold references to their children, and children point back
 * with a plain parent pointer. Updating and drawing walk this tree, and its depth-first order
 * gives a line the flat number menus scroll by. Callbacks may rebuild the tree while it is in use,
 * so the code holds references and checks the parent link to tell whether a line still belongs.
 */
#include "main/ui/debug/MenuItem.h"

#include <strings.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/ui/debug/Menu.h"

namespace mud {

namespace {

int lineHeightOf(const twig::FontResource* font) {
    const int h = font->getLineHeight();
    return h < 1 ? 1 : h;
}

}  // namespace

MenuItem::MenuItem()
    : parent(nullptr),
      colourIndex(MenuRenderAttr::COLOUR_LEAF),
      fixedColour(-1),
      selectCallback(nullptr),
      selectData(nullptr),
      negSelectCallback(nullptr),
      negSelectData(nullptr),
      expanded(0) {}

MenuItem::MenuItem(const char* t) : MenuItem() { text = t != nullptr ? t : ""; }

MenuItem::MenuItem(const bent::FString<kTextSize>& t) : MenuItem() { text = t; }

MenuItem::~MenuItem() { clearChildren(); }

void MenuItem::onSelect() {
    if (selectCallback == nullptr) return;
    // The callback may clear the list this item is in; the reference keeps the item alive until
    // the callback returns.
    bent::ref<MenuItem> hold(this);
    selectCallback(this, selectData);
}

void MenuItem::onSelectNeg() {
    if (negSelectCallback == nullptr) return;
    bent::ref<MenuItem> hold(this);
    negSelectCallback(this, negSelectData);
}

void MenuItem::onHighlight(bool on) {
    if (on)
        colourIndex = MenuRenderAttr::COLOUR_HIGHLIGHT;
    else if (fixedColour != -1)
        colourIndex = fixedColour;
    else if (parent == nullptr)
        colourIndex = MenuRenderAttr::COLOUR_TITLE;
    else
        colourIndex =
            children.empty() ? MenuRenderAttr::COLOUR_LEAF : MenuRenderAttr::COLOUR_PARENT;
}

void MenuItem::updateItem() {
    onUpdate();
    // A refresh may rebuild the list: walk a copy of the references.
    std::vector<bent::ref<MenuItem>> now = children;
    // An item that an earlier sibling's refresh removed has another parent or none, and is
    // skipped.
    for (bent::ref<MenuItem>& c : now)
        if (c->parent == this) c->updateItem();
}

void MenuItem::setText(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    text.vprintf(format, ap);
    va_end(ap);
}

MenuItem* MenuItem::lineItem(const char* format, ...) {
    MenuItem* item = new MenuItem();
    va_list ap;
    va_start(ap, format);
    item->text.vprintf(format, ap);
    va_end(ap);
    addChild(item);
    return item;
}

bool MenuItem::addChild(MenuItem* child) {
    if (child == nullptr) return false;
    // Refuses this item itself and its ancestors, as a loop would never let the walks along parent
    // end.
    for (MenuItem* a = this; a != nullptr; a = a->parent)
        if (a == child) return false;
    // Keeps the child alive between leaving its old parent's list and joining this one. A child
    // already in this list moves to the end.
    bent::ref<MenuItem> hold(child);
    if (MenuItem* old = child->parent) {
        auto& list = old->children;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == child) {
                list.erase(list.begin() + static_cast<long>(i));
                break;
            }
    }
    child->parent = this;
    children.push_back(hold);
    return true;
}

void MenuItem::clearChildren() {
    // The member list is already empty when the references drop at the end, so code run by a
    // child's destructor does not see a half-cleared list.
    std::vector<bent::ref<MenuItem>> gone;
    gone.swap(children);
    for (bent::ref<MenuItem>& c : gone)
        if (c->parent == this) c->parent = nullptr;
}

void MenuItem::sortChildren() { sortChildren(0, getChildCount()); }

void MenuItem::sortChildren(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, getChildCount());
    if (first >= last) return;
    std::stable_sort(children.begin() + first, children.begin() + last,
                     [](const bent::ref<MenuItem>& a, const bent::ref<MenuItem>& b) {
                         return strcasecmp(a->text.c_str(), b->text.c_str()) < 0;
                     });
}

// Returns the number of lines it went through, skipped ones included, so the caller can keep
// count. A skip below 1 draws this item's own line.
int MenuItem::render(const bent::Vec2f& start, const MenuRenderAttr& attr, int skip, int maxLines) {
    const twig::FontResource* font = attr.font;
    const float h = static_cast<float>(lineHeightOf(font));
    bent::Vec2f pos = start;
    if (skip < 1) {
        ui::setupFontShader(font, attr.colour(colourIndex));
        ui::drawText(font, pos, text.c_str(), 1.0f);
        rancid::drawing::flush();
        pos.y -= h;
    }
    pos.x += attr.indent * static_cast<float>(ui::getGlyph(font, L' ').getAdvance());
    int used = 1;
    if (children.empty() || maxLines <= 1) return 1;
    for (size_t i = 0; i < children.size() && used < maxLines; ++i) {
        const int left = skip - used;
        const int r = children[i]->render(pos, attr, left, maxLines - used);
        // Only drawn lines move the position down. With skip 4, a first child of three lines has
        // left 3, returns 3 and moves nothing; the next child has left 0 and is drawn.
        const int skipped = left >= 1 ? std::min(r, left) : 0;
        pos.y -= static_cast<float>(r - skipped) * h;
        used += r;
    }
    return used;
}

MenuItem* MenuItem::nextInOrder() {
    if (!children.empty()) return children.front().get();
    return parent != nullptr ? parent->getNext(this) : nullptr;
}

MenuItem* MenuItem::prevInOrder() { return parent != nullptr ? parent->getPrev(this) : nullptr; }

MenuItem* MenuItem::getNext(MenuItem* child) {
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() != child) continue;
        if (i + 1 < children.size()) return children[i + 1].get();
        break;
    }
    // No sibling follows, so the search goes on after this item in its own parent; null marks the
    // end of the tree.
    return parent != nullptr ? parent->getNext(this) : nullptr;
}

MenuItem* MenuItem::getPrev(MenuItem* child) {
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() != child) continue;
        // Before a first child comes its parent; before a later one comes the deepest last line
        // under the sibling above.
        return i == 0 ? this : children[i - 1]->getLast();
    }
    return this;
}

MenuItem* MenuItem::getLast() {
    MenuItem* m = this;
    while (!m->children.empty()) m = m->children.back().get();
    return m;
}

int MenuItem::getFlatIndex() const {
    int n = 0;
    for (MenuItem* m = const_cast<MenuItem*>(this)->prevInOrder(); m != nullptr;
         m = m->prevInOrder())
        ++n;
    return n;
}

int MenuItem::getLineCount() {
    int n = 0;
    for (MenuItem* m = this; m != nullptr; m = m->nextInOrder()) ++n;
    return n;
}

Menu* MenuItem::getMenu() {
    for (MenuItem* m = this; m != nullptr; m = m->parent)
        if (Menu* menu = m->isMenu()) return menu;
    return nullptr;
}

Menu* MenuItem::getTopMenu() {
    // A menu without a stack is passed over, so callers may use the result's stack without a null
    // check.
    for (MenuItem* m = this; m != nullptr; m = m->parent)
        if (Menu* menu = m->isMenu())
            if (menu->stack != nullptr) return menu;
    return nullptr;
}

void MenuItem::subMenuCallback(MenuItem* item, void*) {
    bent::ref<MenuItem> hold(item);
    item->expanded = item->onExpandCollapse(item->expanded == 0) ? 1 : 0;
    // After opening, this is the last line of the new list, so the menu scrolls to show it; once
    // the children are cleared, it is the item itself.
    if (Menu* top = item->getTopMenu()) top->showItem(item->getLast());
}

}  // namespace mud
