/*
 * Shows where the preview is attached and offers three actions that edit the shared
 * PreviewThingInfo. The action lines carry that info as callback data, so the static callbacks
 * need no menu object. Each callback changes the fields first and then calls update on the info.
 */
#include "main/ui/debug/TargetsMenu.h"

#include "main/ui/debug/PreviewThing.h"
#include "main/ui/debug/PreviewThingInfo.h"

namespace mud {

TargetsMenu::TargetsMenu(PreviewThingInfo* i) : AdvancedItem("Targets..."), info(i) {}

void TargetsMenu::updateInfo(bool isOpen) {
    // Old lines go first, on closing too, so repeated calls never stack up duplicates.
    clearChildren();
    if (!isOpen || info == nullptr) return;
    auto body = info->bodyNames.find(info->attachBody);
    lineItem("Attachment model: %s",
             body != info->bodyNames.end() ? body->second.c_str() : "<none>");
    lineItem("Attachment point: %s",
             info->attachPoint.empty() ? "<none>" : info->attachPoint.c_str());
    lineItem("Clear attachment target")->setSelectCallback(clearAttachmentTargetCallback, info);
    lineItem("Set all anim targets")->setSelectCallback(setAllAnimTargetsCallback, info);
    lineItem("Clear all anim targets")->setSelectCallback(clearAllAnimTargetsCallback, info);
}

void TargetsMenu::clearAttachmentTargetCallback(MenuItem*, void* data) {
    auto* i = static_cast<PreviewThingInfo*>(data);
    i->attachBody = -1;
    i->attachPoint = "";
    i->update();
}

void TargetsMenu::setAllAnimTargetsCallback(MenuItem*, void* data) {
    auto* i = static_cast<PreviewThingInfo*>(data);
    // Emptied before the fill so that ids absent from the current thing's entries do not linger;
    // without a thing the set stays empty.
    i->animTargets.clear();
    if (i->thing != nullptr)
        for (const PreviewThing::BodyEntry& e : i->thing->getEntries()) i->animTargets.insert(e.id);
    i->update();
}

void TargetsMenu::clearAllAnimTargetsCallback(MenuItem*, void* data) {
    auto* i = static_cast<PreviewThingInfo*>(data);
    i->animTargets.clear();
    i->update();
}

}  // namespace mud
