#pragma once

#include "main/ui/debug/Menu.h"

namespace mud {

class PreviewThingInfo;

// "Super-Deluxe Character Preview Tool": the targets and the transform on
// a page of their own; a refresh keeps the selection on its line number.
class AdvancedMenu : public Menu {
public:
    explicit AdvancedMenu(PreviewThingInfo* info);
    ~AdvancedMenu() override;
    void updateItem() override;

    static void advancedUpdateCallback(void* menu);
    static void advancedCancelCallback(MenuItem* item, void*);

    PreviewThingInfo* info;
};

}  // namespace mud
