/*
 * Builds a page whose two sub-menus share one PreviewThingInfo, and registers the page as that
 * object's update callback so that calling it refreshes the page. The info must outlive the page,
 * because the destructor reads it to withdraw the registration.
 */
#include "main/ui/debug/AdvancedMenu.h"

#include "main/ui/debug/MenuStack.h"
#include "main/ui/debug/PreviewThingInfo.h"
#include "main/ui/debug/TargetsMenu.h"
#include "main/ui/debug/TransformMenu.h"

namespace mud {

AdvancedMenu::AdvancedMenu(PreviewThingInfo* i) : info(i) {
    setTitle("Super-Deluxe Character Preview Tool");
    if (info != nullptr) {
        info->updateCallback = advancedUpdateCallback;
        info->updateData = this;
    }
    cancelFn = advancedCancelCallback;
    addChild(new TargetsMenu(info));
    addChild(new TransformMenu(info));
}

AdvancedMenu::~AdvancedMenu() {
    // Another menu may have registered itself since, and its callback must stay.
    if (info != nullptr && info->updateData == this) {
        info->updateCallback = nullptr;
        info->updateData = nullptr;
    }
}

void AdvancedMenu::updateItem() {
    const int line = selectedLine;
    MenuItem::updateItem();
    moveSelection(0);
    moveSelection(line - selectedLine);
}

void AdvancedMenu::advancedUpdateCallback(void* menu) {
    static_cast<AdvancedMenu*>(menu)->updateItem();
}

void AdvancedMenu::advancedCancelCallback(MenuItem* item, void*) {
    if (Menu* top = item->getTopMenu()) top->stack->removeMenu(top);
}

}  // namespace mud
