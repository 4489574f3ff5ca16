/*
 * Holds six editable floats between the sliders and the preview, so that one changed value can be
 * written back together with the other five.
 */
#pragma once

#include "main/ui/debug/AdvancedItem.h"

namespace mud {

class PreviewThingInfo;
class SliderItem;

// "Transform...": six sliders that move and turn the preview.
class TransformMenu : public AdvancedItem {
public:
    // Positions come first and rotations follow in the same axis order; labels and slider ranges
    // are worked out from the index.
    enum Attr { POS_X = 0, POS_Y, POS_Z, ROT_X, ROT_Y, ROT_Z, kAttrCount };
    static constexpr float kDegrees = 57.295776f;
    static constexpr float kRadians = 0.017453292f;

    explicit TransformMenu(PreviewThingInfo* info);
    void updateInfo(bool expanded) override;
    void readAttrsFromThing();
    void writeAttrsToThing();
    static void updateAttrCallback(SliderItem* slider, void* attribute);

    PreviewThingInfo* info;
    float attrs[kAttrCount];
};

}  // namespace mud
