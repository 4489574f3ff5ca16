/*
 * Edits the preview's position and rotation through the attrs array. Opening reads the thing into
 * attrs and makes one slider per element. A slider change stores its value in its element and,
 * while the menu is expanded, writes all six back in one move.
 */
#include "main/ui/debug/TransformMenu.h"

#include "elem/bent/math/Euler.h"
#include "main/ui/debug/PreviewThing.h"
#include "main/ui/debug/PreviewThingInfo.h"
#include "main/ui/debug/SliderItem.h"

namespace mud {

namespace {

// A slider's attribute: its menu and index.
struct AttrSlider : SliderItem {
    AttrSlider(TransformMenu* m, int a, bool rotation)
        : SliderItem("", rotation, m->attrs[a], rotation ? -180.0f : -kFloatMax,
                     rotation ? 180.0f : kFloatMax, rotation ? 120.0f : 2.0f),
          menu(m),
          attr(a) {}
    TransformMenu* menu;
    int attr;
};

}  // namespace

TransformMenu::TransformMenu(PreviewThingInfo* i)
    : AdvancedItem("Transform..."), info(i), attrs{} {}

void TransformMenu::readAttrsFromThing() {
    PreviewThing* t = info != nullptr ? info->thing : nullptr;
    if (t == nullptr) return;
    const bent::Vec3f p = t->getCellPosition();
    const bent::Euler e(t->getOrient(), bent::Euler::XYZ);
    attrs[POS_X] = p.x;
    attrs[POS_Y] = p.y;
    attrs[POS_Z] = p.z;
    // The Euler angles are in radians and attrs in degrees: 1.5707964 becomes about 90, which
    // suits the sliders' range of -180 to 180.
    attrs[ROT_X] = e.x * kDegrees;
    attrs[ROT_Y] = e.y * kDegrees;
    attrs[ROT_Z] = e.z * kDegrees;
}

void TransformMenu::writeAttrsToThing() {
    PreviewThing* t = info != nullptr ? info->thing : nullptr;
    if (t == nullptr) return;
    const bent::Euler e(attrs[ROT_X] * kRadians, attrs[ROT_Y] * kRadians, attrs[ROT_Z] * kRadians);
    t->move(bent::Vec3f(attrs[POS_X], attrs[POS_Y], attrs[POS_Z]),
            bent::eulerToQuat(e, bent::Euler::XYZ));
}

void TransformMenu::updateInfo(bool isOpen) {
    clearChildren();
    if (!isOpen) return;
    // Must come before the sliders are made, since each takes its starting value from attrs.
    readAttrsFromThing();
    for (int a = 0; a < kAttrCount; ++a) {
        auto* s = new AttrSlider(this, a, a >= ROT_X);
        s->setSliderChangeCallback(updateAttrCallback, &attrs[a]);
        addChild(s);
        // The sliders start with empty text; this direct call gives each its first label.
        updateAttrCallback(s, &attrs[a]);
    }
}

void TransformMenu::updateAttrCallback(SliderItem* slider, void* attribute) {
    auto* s = static_cast<AttrSlider*>(slider);
    *static_cast<float*>(attribute) = s->getValue();
    static const char* const kAxes[] = {"X", "Y", "Z"};
    // Element 4 is not below ROT_X (3) and 4 % 3 is 1, so its label begins "Rotate Y".
    s->setText("%s %s: %.2f", s->attr < ROT_X ? "Translate" : "Rotate", kAxes[s->attr % 3],
               static_cast<double>(s->getValue()));
    if (s->menu->expanded != 0) s->menu->writeAttrsToThing();
}

}  // namespace mud
