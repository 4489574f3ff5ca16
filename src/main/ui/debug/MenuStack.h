#pragma once

#include <vector>

#include "elem/bent/core/Counted.h"

namespace mud {

class Menu;

// Developer menus; the last is the top menu, which takes input and is
// drawn. Both calls hold the top menu while it runs, so a menu that takes
// itself off the stack lives until the call returns.
class MenuStack {
public:
    MenuStack() = default;
    ~MenuStack();
    MenuStack(const MenuStack&) = delete;
    MenuStack& operator=(const MenuStack&) = delete;

    // Takes the menu off any stack it is on first.
    void pushMenu(bent::ref<Menu> menu);
    void removeMenu(bent::ref<Menu> menu);
    // Nothing on an empty stack.
    void popMenu();
    void clear();
    void handleInput(float frameTime);
    void renderUI();

    bool empty() const { return menus.empty(); }
    int size() const { return static_cast<int>(menus.size()); }
    Menu* top() const { return menus.empty() ? nullptr : menus.back().get(); }

    std::vector<bent::ref<Menu>> menus;
};

}  // namespace mud
