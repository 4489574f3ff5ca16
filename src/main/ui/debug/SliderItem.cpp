/*
 * Edits a number while holding a menu's input. Selecting the line saves the value and grabs the
 * input; stick movement then changes the value until OK or cancel ends the edit. Changes pass
 * through store(), which limits them and calls back only if the value differs.
 */
#include "main/ui/debug/SliderItem.h"

#include <cmath>

#include "main/ui/debug/Menu.h"

namespace mud {

SliderItem::SliderItem()
    : changeCallback(nullptr),
      changeData(nullptr),
      startValue(0.0f),
      value(0.0f),
      minimum(-kFloatMax),
      maximum(kFloatMax),
      slideRate(5.0f),
      wrapAround(false),
      grabbedBy(nullptr) {
    setSelectCallback(sliderSelectCallback, nullptr);
}

SliderItem::SliderItem(const char* t, bool wrap, float v, float lo, float hi, float rate)
    : SliderItem() {
    text = t != nullptr ? t : "";
    wrapAround = wrap;
    minimum = lo;
    maximum = hi;
    slideRate = rate;
    value = limited(v);
}

SliderItem::~SliderItem() {
    // The inputData test leaves alone a grab that has since passed to something else.
    if (grabbedBy != nullptr && grabbedBy->inputData == this) grabbedBy->releaseInput();
}

// NaN becomes the minimum. Wrapping over 0 to 360 turns 370 into 10, -10 into 350, and 360 itself
// into 0.
float SliderItem::limited(float v) const {
    if (std::isnan(v)) return minimum;
    if (!wrapAround) return v < minimum ? minimum : v > maximum ? maximum : v;
    const float span = maximum - minimum;
    if (!(span > 0.0f) || std::isinf(span)) return span > 0.0f ? v : minimum;
    float r = std::fmod(v - minimum, span);
    if (r < 0.0f) r += span;
    return minimum + r;
}

void SliderItem::store(float v) {
    const float before = value;
    value = limited(v);
    if (changeCallback != nullptr && value != before) changeCallback(this, changeData);
}

void SliderItem::setSliderValue(float v) { store(v); }

void SliderItem::setMinVal(float v) {
    minimum = v;
    store(value);
}

void SliderItem::setMaxVal(float v) {
    maximum = v;
    store(value);
}

void SliderItem::setSliderChangeCallback(ChangeCallback cb, void* data) {
    changeCallback = cb;
    changeData = data;
}

void SliderItem::sliderSelectCallback(MenuItem* item, void*) {
    auto* s = static_cast<SliderItem*>(item);
    Menu* top = s->getTopMenu();
    if (top == nullptr) return;
    s->startValue = s->value;
    s->grabbedBy = top;
    top->grabInput(sliderInputCallback, s);
    s->colourIndex = MenuRenderAttr::COLOUR_EDITING;
}

void SliderItem::endEdit() {
    Menu* menu = grabbedBy;
    grabbedBy = nullptr;
    if (menu != nullptr) {
        menu->releaseInput();
        onHighlight(menu->getSelected() == this);
    }
}

void SliderItem::sliderInputCallback(const MenuInput* in, void* data) {
    auto* s = static_cast<SliderItem*>(data);
    // Cancel is handled first, so it wins when pressed together with OK.
    if (in->cancel) s->setSliderValue(s->startValue);
    if (in->ok || in->okNeg || in->cancel) {
        s->endEdit();
        return;
    }
    // Half stick for 0.02 of frame time at rate 5 adds 0.05.
    s->setSliderValue(s->value + in->stickX * in->frameTime * s->slideRate);
}

}  // namespace mud
