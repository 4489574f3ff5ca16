/*
 * Holds a setting of 0 or 1 that also picks the arrow's place on the slider. Input goes through
 * move, which reports each press to the page menu's callback, while setSetting stores a value
 * without calling it. The label is kept as a key and as looked-up text, so that refresh can look
 * it up again; the off and on texts are shared by the sliders.
 */
#include "main/ui/pages/TwoPosSlider.h"

#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/ui/PageMenu.h"
#include "platform/os/OS.h"

const char* const TwoPosSlider::s_backDim[3] = {"interface/frontend/textures/button_01.tif",
                                                "interface/frontend/textures/button_02.tif",
                                                "interface/frontend/textures/button_03.tif"};
const char* const TwoPosSlider::s_backBright[3] = {
    "interface/frontend/textures/button_01_bright.tif",
    "interface/frontend/textures/button_02_bright.tif",
    "interface/frontend/textures/button_03_bright.tif"};
const char* const TwoPosSlider::s_sliderTexture = "interface/frontend/textures/offon.tif";
const char* const TwoPosSlider::s_arrowTexture = "interface/frontend/textures/arrow.tif";
char TwoPosSlider::s_off[20] = "";
char TwoPosSlider::s_on[20] = "";
const float TwoPosSlider::s_arrowPercentage[SETTINGS] = {0.1770833f, 0.6354167f};
bool TwoPosSlider::s_init = false;

// The bound is a parameter, settings being at least 1: with 2 settings, 5 gives 1 and -3 gives 0.
int clampSliderSetting(int s, int settings, const char* label) {
    if (s >= 0 && s < settings) return s;
    const int clamped = s < 0 ? 0 : settings - 1;
    OSReport("page slider %s: setting %d outside 0..%d, %d taken\n", label, s, settings - 1,
             clamped);
    return clamped;
}

TwoPosSlider::TwoPosSlider(const char* label, bent::Vec2f sz, int initial, PageSettingCallback cb,
                           Page* p, const char* fontName)
    : Control(p, fontName), callback(cb), size(sz) {
    copyText(labelKey, sizeof labelKey, label);
    // The label key has to be copied first, as the report prints it and refresh looks it up.
    setting = defaultSetting = clampSliderSetting(initial, SETTINGS, labelKey);
    refresh();
    if (!s_init) {
        s_init = true;
        copyText(s_off, sizeof s_off, PageMenu::getString("off").c_str());
        copyText(s_on, sizeof s_on, PageMenu::getString("on").c_str());
    }
}

void TwoPosSlider::refresh() {
    copyText(labelText, sizeof labelText, PageMenu::getString(labelKey).c_str());
}

// Returns 1 for a step taken and 0 at an end: at setting 1, right wants 2, keeps 1 and still calls
// back with 1.
int TwoPosSlider::move(int delta) {
    const int wanted = setting + delta;
    const int moved = wanted >= 0 && wanted < SETTINGS ? 1 : 0;
    if (moved != 0) setting = wanted;
    if (callback != nullptr && pageMenu != nullptr) (pageMenu->*callback)(setting);
    return moved;
}

int TwoPosSlider::left() { return move(-1); }
int TwoPosSlider::right() { return move(1); }

// Goes back to the clamped initial setting and tells the owner, unlike setSetting.
void TwoPosSlider::reset() {
    setting = defaultSetting;
    if (callback != nullptr && pageMenu != nullptr) (pageMenu->*callback)(setting);
}

void TwoPosSlider::setSetting(int s) { setting = clampSliderSetting(s, SETTINGS, labelKey); }

void TwoPosSlider::render() {
    const float x = position.x, y = position.y, w = size.x;
    drawBack(findSurface(s_backDim[0]), DIM_BACK_COLOR, x, y, w, BACK_HEIGHT);
    if (focused != 0)
        drawBack(findSurface(s_backBright[0]), BRIGHT_BACK_COLOR, x, y, w, BACK_HEIGHT);
    const twig::FontResource* f = getFont();
    const float width = f != nullptr ? mud::ui::stringExtent(f, labelText) : 0.0f;
    // Centres the label: 100 wide in a slider of 300, it starts 100 to the right of x.
    drawLabel(labelText, x + (w - width) * 0.5f, y + 36.0f);
    if (const twig::FontResource* settingsFont = mud::ui::getDefaultFont()) {
        mud::ui::setupFontShader(settingsFont, focused != 0 ? BRIGHT_TEXT_COLOR : DIM_TEXT_COLOR);
        mud::ui::drawText(settingsFont, bent::Vec2f(x + s_arrowPercentage[0] * w, y - 10.0f), s_off,
                          1.0f);
        mud::ui::drawText(settingsFont, bent::Vec2f(x + s_arrowPercentage[1] * w, y - 10.0f), s_on,
                          1.0f);
    }
    const bent::Color4f white(1.0f, 1.0f, 1.0f, 1.0f);
    drawBack(findSurface(s_sliderTexture), white, x, y - 62.0f, w, size.y);
    // The setting indexes the table, so it has to stay 0 or 1; at width 200 the arrow starts about
    // 35 or 127 from x.
    drawBack(findSurface(s_arrowTexture), white, x + s_arrowPercentage[setting] * w, y - 0.6f,
             ARROW_SIZE, ARROW_SIZE);
}
