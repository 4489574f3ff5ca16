/*
 * Turns opening into a virtual build and closing into a clear, so a subclass supplies only its
 * list.
 */
#include "main/ui/debug/SubMenu.h"

namespace game {

SubMenu::SubMenu(const char* t) : mud::MenuItem(t) { setSelectCallback(subMenuCallback, nullptr); }

bool SubMenu::onExpandCollapse(bool expand) {
    if (expand)
        buildSubMenu();
    else
        clearSubMenu();
    return expand;
}

}  // namespace game
