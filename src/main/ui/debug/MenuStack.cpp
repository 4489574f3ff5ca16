/*
 * Keeps each menu's stack pointer in step with the list that holds it: pushing detaches the menu
 * from its old stack first, and removing, popping or clearing resets the pointer.
 */
#include "main/ui/debug/MenuStack.h"

#include "main/ui/debug/Menu.h"

namespace mud {

MenuStack::~MenuStack() { clear(); }

void MenuStack::pushMenu(bent::ref<Menu> menu) {
    if (!menu) return;
    if (menu->stack != nullptr) menu->stack->removeMenu(menu);
    menus.push_back(menu);
    menu->stack = this;
}

void MenuStack::removeMenu(bent::ref<Menu> menu) {
    if (!menu) return;
    // Goes from the back, so an erase does not shift the entries still to be checked.
    for (size_t i = menus.size(); i-- > 0;)
        if (menus[i].get() == menu.get()) menus.erase(menus.begin() + static_cast<long>(i));
    if (menu->stack == this) menu->stack = nullptr;
}

void MenuStack::popMenu() {
    if (menus.empty()) return;
    bent::ref<Menu> top = menus.back();
    top->stack = nullptr;
    menus.pop_back();
}

void MenuStack::clear() {
    while (!menus.empty()) popMenu();
}

void MenuStack::handleInput(float frameTime) {
    if (menus.empty()) return;
    bent::ref<Menu> top = menus.back();
    top->handleInput(frameTime);
}

void MenuStack::renderUI() {
    if (menus.empty()) return;
    bent::ref<Menu> top = menus.back();
    top->renderUI();
}

}  // namespace mud
