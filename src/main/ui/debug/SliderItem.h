#pragma once

#include "main/ui/debug/MenuItem.h"

namespace mud {

struct MenuInput;

// A line that edits a number with the stick: selected, it takes its menu's
// input; x moves the value at the slide rate, OK keeps it, cancel restores.
//
// Settled here:
// - With wrap around and a maximum not above the minimum, the value is the
//   minimum (no modulo by zero).
// - A slider that goes while it edits releases its menu's input first.
class SliderItem : public MenuItem {
public:
    using ChangeCallback = void (*)(SliderItem* slider, void* data);
    static constexpr float kFloatMax = 3.4028235e38f;

    SliderItem();
    SliderItem(const char* text, bool wrap, float value, float minimum, float maximum, float rate);
    ~SliderItem() override;

    void setSliderValue(float v);
    void setMinVal(float v);
    void setMaxVal(float v);
    void setWrapAround(bool w) { wrapAround = w; }
    void setSlideRate(float r) { slideRate = r; }
    void setSliderChangeCallback(ChangeCallback cb, void* data);
    float getValue() const { return value; }
    bool editing() const { return grabbedBy != nullptr; }

    static void sliderSelectCallback(MenuItem* item, void*);
    static void sliderInputCallback(const MenuInput* input, void* slider);

    ChangeCallback changeCallback;
    void* changeData;
    float startValue;
    float value;
    float minimum;
    float maximum;
    float slideRate;
    bool wrapAround;

private:
    float limited(float v) const;
    void store(float v);
    void endEdit();
    class Menu* grabbedBy;
};

}  // namespace mud
