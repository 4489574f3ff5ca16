/*
 * Adds a value box beside a button. Each update hands this control and its user data to a page
 * menu callback, which can write valueText; render then draws the button's back, its label, the
 * box and the value.
 */
#include "main/ui/pages/LabelledButton.h"

#include <cmath>

#include "elem/mud/ui/TextDrawing.h"
#include "main/ui/PageMenu.h"

LabelledButton::LabelledButton(const char* label, bent::Vec2f sz, PageAction cb,
                               PageControlCallback updateCb, void* data, Page* p, const char* tex,
                               const char* brightTex, const char* fontName)
    : Button(label, sz, cb, p, tex, brightTex, fontName),
      updateCallback(updateCb),
      userData(data) {}

void LabelledButton::update() {
    if (updateCallback != nullptr && pageMenu != nullptr)
        (pageMenu->*updateCallback)(this, userData);
}

// With position.x at -200 and a width of 150, the box starts at -50 and is 250 wide, ending at
// 200; drawBack skips a width not above 0.
void LabelledButton::render() {
    renderBack();
    const twig::FontResource* f = getFont();
    const float width = f != nullptr ? mud::ui::stringExtent(f, labelText) : 0.0f;
    drawLabel(labelText, position.x + (size.x - width) * 0.5f, position.y + LABEL_TEXT_Y);
    // A button near the centre has no room for the box.
    drawBack(nullptr, bent::Color4f(0.0f, 0.0f, 0.0f, 0.6f), position.x + size.x,
             position.y + size.y * s_labelPosY / 100.0f, 2.0f * std::fabs(position.x) - size.x,
             size.y * s_labelHeight / 100.0f);
    drawLabel(valueText.c_str(), position.x + size.x, position.y + LABEL_TEXT_Y);
}
