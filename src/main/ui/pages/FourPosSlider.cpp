/*
 * Keeps a setting from 0 to 3, moves it on left and right, and reports it to the page menu. The
 * constructor looks up the art once, including the "_off" twin by a derived name, and render then
 * picks by setting. The arrow's place comes from a table indexed by the setting, which is why the
 * setting must stay in range.
 */
#include "main/ui/pages/FourPosSlider.h"

#include <cstring>

#include "elem/mud/ui/TextDrawing.h"
#include "main/ui/PageMenu.h"
#include "main/ui/pages/TwoPosSlider.h"

// Fractions of the slider's width, not percentages: at setting 2 on a width of 512 the arrow is
// drawn 296 to the right of position.x.
const float FourPosSlider::s_arrowPercentage[SETTINGS] = {0.0208333f, 0.296875f, 0.578125f,
                                                          0.8541667f};

// "bar.tif" has a stem of 3 and gives "bar_off.tif", which needs a size of at least 12; "bar.png"
// gives "bar_off". On failure out is an empty string, unless size is 0 and nothing is written.
bool FourPosSlider::offTextureName(const char* name, char* out, unsigned size) {
    if (size == 0) return false;
    out[0] = '\0';
    const size_t n = name != nullptr ? std::strlen(name) : 0;
    if (n < 4) return false;
    const size_t stem = n - 4;
    const bool tif = std::strcmp(name + stem, ".tif") == 0;
    // The stem, "_off", then ".tif" again when it was there.
    if (stem + 4 + (tif ? 4 : 0) >= size) return false;
    std::memcpy(out, name, stem);
    std::memcpy(out + stem, "_off", 4);
    size_t end = stem + 4;
    if (tif) {
        std::memcpy(out + end, ".tif", 4);
        end += 4;
    }
    out[end] = '\0';
    return true;
}

FourPosSlider::FourPosSlider(const char* label, bent::Vec2f sz, int initial, PageSettingCallback cb,
                             Page* p, const char* backTex, const char* backBrightTex,
                             bent::Vec2f backSz, const char* sliderTex, bent::Vec2f sliderSz,
                             const char* arrowTex, bent::Vec2f arrowSz, const char* fontName)
    : Control(p, fontName),
      callback(cb),
      size(sz),
      arrowTexture(findSurface(arrowTex)),
      sliderTexture(findSurface(sliderTex)),
      sliderOffTexture(nullptr),
      backTexture(findSurface(backTex)),
      brightBackTexture(findSurface(backBrightTex)),
      backSize(backSz),
      arrowSize(arrowSz),
      sliderSize(sliderSz) {
    // The key comes first: both the clamp and refresh read it. The callback is not called for the
    // initial setting.
    copyText(labelKey, sizeof labelKey, label);
    setting = defaultSetting = clampSliderSetting(initial, SETTINGS, labelKey);
    char off[OFF_NAME_SIZE];
    if (offTextureName(sliderTex, off, sizeof off)) sliderOffTexture = findSurface(off);
    refresh();
}

void FourPosSlider::refresh() {
    copyText(labelText, sizeof labelText, PageMenu::getString(labelKey).c_str());
}

// At setting 3 a move right wants 4 and is refused: the callback still gets 3, and the result 0
// keeps the page from playing its sound.
int FourPosSlider::move(int delta) {
    const int wanted = setting + delta;
    const int moved = wanted >= 0 && wanted < SETTINGS ? 1 : 0;
    if (moved != 0) setting = wanted;
    if (callback != nullptr && pageMenu != nullptr) (pageMenu->*callback)(setting);
    return moved;
}

int FourPosSlider::left() { return move(-1); }
int FourPosSlider::right() { return move(1); }

void FourPosSlider::reset() {
    setting = defaultSetting;
    if (callback != nullptr && pageMenu != nullptr) (pageMenu->*callback)(setting);
}

void FourPosSlider::setSetting(int s) { setting = clampSliderSetting(s, SETTINGS, labelKey); }

// Without a twin, setting 0 keeps the ordinary art.
twig::SurfaceResource* FourPosSlider::getSliderArt() const {
    return setting == 0 && sliderOffTexture != nullptr ? sliderOffTexture : sliderTexture;
}

void FourPosSlider::render() {
    const float x = position.x, y = position.y, w = size.x;
    drawBack(backTexture, DIM_BACK_COLOR, x, y, w, TwoPosSlider::BACK_HEIGHT);
    if (focused != 0)
        drawBack(brightBackTexture, BRIGHT_BACK_COLOR, x, y, w, TwoPosSlider::BACK_HEIGHT);
    const twig::FontResource* f = getFont();
    const float width = f != nullptr ? mud::ui::stringExtent(f, labelText) : 0.0f;
    drawLabel(labelText, x + (w - width) * 0.5f, y + 36.0f);
    const bent::Color4f white(1.0f, 1.0f, 1.0f, 1.0f);
    drawBack(getSliderArt(), white, x, y - 62.0f, w, size.y);
    drawBack(arrowTexture, white, x + s_arrowPercentage[setting] * w, y - 0.6f,
             TwoPosSlider::ARROW_SIZE, TwoPosSlider::ARROW_SIZE);
}
