/*
 * Builds a button's label from its key, draws it over the background art, and sends a press to the
 * page menu. The key is kept beside the text so that refresh can look the label up again.
 */
#include "main/ui/pages/Button.h"

#include "elem/mud/ui/TextDrawing.h"
#include "main/ui/PageMenu.h"

// Minus one in both components asks for an automatic label position.
Button::Button(const char* label, bent::Vec2f sz, PageAction cb, Page* p, const char* tex,
               const char* brightTex, const char* fontName)
    : Button(label, sz, bent::Vec2f(-1.0f, -1.0f), cb, p, tex, brightTex, fontName) {}

Button::Button(const char* label, bent::Vec2f sz, bent::Vec2f offset, PageAction cb, Page* p,
               const char* tex, const char* brightTex, const char* fontName)
    : Control(p, fontName),
      callback(cb),
      size(sz),
      textOffset(offset),
      texture(findSurface(tex)),
      brightTexture(findSurface(brightTex)) {
    // refresh reads labelKey, so the key must be copied first.
    copyText(labelKey, sizeof labelKey, label);
    refresh();
}

void Button::refresh() {
    copyText(labelText, sizeof labelText, PageMenu::getString(labelKey).c_str());
}

void Button::buttonDown() {
    if (callback != nullptr && pageMenu != nullptr) (pageMenu->*callback)();
}

// An automatic label of width 80 on a button 200 wide starts at 60; one wider than the button gets
// a negative offset and overhangs both sides equally.
bent::Vec2f Button::labelOffset() const {
    const twig::FontResource* f = getFont();
    const float width = f != nullptr ? mud::ui::stringExtent(f, labelText) : 0.0f;
    return bent::Vec2f(textOffset.x > 0.0f ? textOffset.x : (size.x - width) * 0.5f,
                       textOffset.y > 0.0f ? textOffset.y : AUTO_TEXT_Y);
}

void Button::renderBack() {
    drawBack(texture, DIM_BACK_COLOR, position.x, position.y, size.x, size.y);
    if (focused != 0)
        drawBack(brightTexture, BRIGHT_BACK_COLOR, position.x, position.y, size.x, size.y);
}

void Button::render() {
    renderBack();
    const bent::Vec2f at = labelOffset();
    drawLabel(labelText, position.x + at.x, position.y + at.y);
}
