/*
 * Tests the debug menu's slider, first alone and then inside a menu. The first test sets values
 * directly and checks how they are limited or wrapped and when the change callback runs. The
 * second calls the select callback, which grabs the menu's input, and then feeds input frames by
 * hand until a cancel or the slider's removal releases it.
 */
#include "main/ui/debug/SliderItem.h"

#include <gtest/gtest.h>

#include "main/ui/debug/Menu.h"
#include "main/ui/debug/MenuStack.h"

namespace {

using mud::MenuInput;
using mud::SliderItem;

void counted(SliderItem*, void* n) { ++*static_cast<int*>(n); }

TEST(SliderItemTest, ValuesAreLimitedOrWrappedIntoTheirRange) {
    struct Case {
        const char* what;
        bool wrap;
        float lo, hi, set, want;
    } cases[] = {
        {"rotation past the top wraps", true, -180, 180, 200, -160},
        {"rotation below the bottom wraps", true, -180, 180, -190, 170},
        {"a limited value stops at the top", false, 0, 10, 12, 10},
        {"and at the bottom", false, 0, 10, -1, 0},
        {"the float range has no practical limit", false, -SliderItem::kFloatMax,
         SliderItem::kFloatMax, 1e30f, 1e30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bent::ref<SliderItem> s(new SliderItem("s", c.wrap, 0.0f, c.lo, c.hi, 1.0f));
        s->setSliderValue(c.set);
        EXPECT_FLOAT_EQ(s->getValue(), c.want);
    }
    // Equal bounds with wrap: the minimum, never a modulo by zero.
    bent::ref<SliderItem> s(new SliderItem("s", true, 5.0f, 0.0f, 10.0f, 1.0f));
    int changes = 0;
    s->setSliderChangeCallback(counted, &changes);
    // The range shrinks to 0..0 under a value of 5, which is pulled to 0 at once and reported as
    // one change.
    s->setMaxVal(0.0f);
    EXPECT_EQ(s->getValue(), 0.0f);
    EXPECT_EQ(changes, 1);
    s->setSliderValue(7.0f);
    EXPECT_EQ(s->getValue(), 0.0f);
    EXPECT_EQ(changes, 1);  // unchanged: not told
}

TEST(SliderItemTest, EditingFollowsTheStickAndCancelRestores) {
    mud::MenuStack stack;
    auto* menu = new mud::Menu();
    auto* s = new SliderItem("rot", true, 170.0f, -180.0f, 180.0f, 120.0f);
    int changes = 0;
    s->setSliderChangeCallback(counted, &changes);
    menu->addChild(s);
    stack.pushMenu(menu);
    menu->moveSelection(0);
    SliderItem::sliderSelectCallback(s, nullptr);
    ASSERT_TRUE(menu->inputGrabbed());
    EXPECT_EQ(s->colourIndex, mud::MenuRenderAttr::COLOUR_EDITING);
    // Half a second fully right at 120 degrees a second: +60, wrapping.
    for (int i = 0; i < 5; ++i) {
        MenuInput in{0.1f, 1.0f, 0.0f, 0, 0, 0, 0, 0};
        SliderItem::sliderInputCallback(&in, s);
    }
    // 170 + 5 * 0.1 * 120 = 230, which is past 180, so 360 comes off.
    EXPECT_NEAR(s->getValue(), -130.0f, 1e-3f);
    const int moved = changes;
    // The stick is still fully right in this frame, yet the value returns to exactly 170: cancel
    // wins over movement, and the way back is reported as a single change.
    MenuInput cancel{0.1f, 1.0f, 0.0f, 0, 0, 1, 0, 0};
    SliderItem::sliderInputCallback(&cancel, s);
    EXPECT_FLOAT_EQ(s->getValue(), 170.0f);
    EXPECT_EQ(changes, moved + 1);
    EXPECT_FALSE(menu->inputGrabbed());
    EXPECT_EQ(s->colourIndex, mud::MenuRenderAttr::COLOUR_HIGHLIGHT);
    // A slider freed while it edits gives the menu its input back.
    SliderItem::sliderSelectCallback(s, nullptr);
    ASSERT_TRUE(menu->inputGrabbed());
    // Removes the slider while it holds the grab, so s must not be used after this.
    menu->clearChildren();
    EXPECT_FALSE(menu->inputGrabbed());
}

}  // namespace
