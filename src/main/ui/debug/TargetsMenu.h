#pragma once

#include "main/ui/debug/AdvancedItem.h"

namespace mud {

class PreviewThingInfo;

// "Targets...": the attachment target and the bodies animations go to.
class TargetsMenu : public AdvancedItem {
public:
    explicit TargetsMenu(PreviewThingInfo* info);
    void updateInfo(bool expanded) override;

    static void clearAttachmentTargetCallback(MenuItem* item, void* info);
    static void setAllAnimTargetsCallback(MenuItem* item, void* info);
    static void clearAllAnimTargetsCallback(MenuItem* item, void* info);

    PreviewThingInfo* info;
};

}  // namespace mud
