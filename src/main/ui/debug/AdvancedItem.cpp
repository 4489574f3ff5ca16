/*
 * Routes opening, closing and refreshing to updateInfo, which subclasses override to fill in their
 * lines, and holds a refresh back while a child owns the menu's input.
 */
#include "main/ui/debug/AdvancedItem.h"

#include "main/ui/debug/Menu.h"

namespace mud {

AdvancedItem::AdvancedItem(const char* t) : MenuItem(t) {
    setSelectCallback(subMenuCallback, nullptr);
}

bool AdvancedItem::onExpandCollapse(bool expand) {
    updateInfo(expand);
    return expand;
}

bool AdvancedItem::childEditing() {
    Menu* top = getTopMenu();
    if (top == nullptr || !top->inputGrabbed()) return false;
    // Matches by pointer and looks at direct children, not at lines nested deeper.
    for (auto& c : children)
        if (top->inputData == c.get()) return true;
    return false;
}

void AdvancedItem::onUpdate() {
    if (!childEditing()) updateInfo(expanded != 0);
}

}  // namespace mud
