/*
 * Supplies what the page elements share: font choice, tinted backs, labels and bounded text
 * copies. The page menu is read from the page once, at construction, and kept for callbacks. Both
 * drawing helpers return early when there is nothing to draw, so callers can pass a computed size
 * or have no font without a test of their own.
 */
#include "main/ui/pages/Control.h"

#include <cstring>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/FontResource.h"
#include "elem/resdata/SurfaceResource.h"
#include "main/ui/pages/Page.h"

const bent::Color4f DIM_TEXT_COLOR(0.5f, 0.5f, 0.5f, 1.0f);
const bent::Color4f BRIGHT_TEXT_COLOR(1.0f, 1.0f, 1.0f, 1.0f);
const bent::Color4f DIM_BACK_COLOR(0.75f, 0.75f, 0.75f, 1.0f);
// Equal to the dim tint, so focus shows through the bright art and the text colour instead.
const bent::Color4f BRIGHT_BACK_COLOR(0.75f, 0.75f, 0.75f, 1.0f);

namespace {
// Textured quads clamp their texture coordinates.
constexpr unsigned kBackFlags = 0xC0000;
}  // namespace

Control::Control(Page* p, const char* fontName)
    : page(p),
      pageMenu(p != nullptr ? p->getOwner() : nullptr),
      font(fontName != nullptr ? mud::findResource<twig::FontResource>(fontName) : nullptr) {}

const twig::FontResource* Control::getFont() const {
    if (font != nullptr) return font;
    return page != nullptr ? page->getFont() : mud::ui::getDefaultFont();
}

void Control::drawBack(twig::SurfaceResource* texture, const bent::Color4f& colour, float x,
                       float y, float w, float h) {
    if (w <= 0.0f || h <= 0.0f) return;
    rancid::drawing::setupShader(colour, texture, 0.0f, kBackFlags);
    rancid::drawing::drawQuad(x, y, w, h);
}

void Control::drawLabel(const char* text, float x, float y) const {
    const twig::FontResource* f = getFont();
    if (f == nullptr || text == nullptr) return;
    mud::ui::setupFontShader(f, focused != 0 ? BRIGHT_TEXT_COLOR : DIM_TEXT_COLOR);
    mud::ui::drawText(f, bent::Vec2f(x, y), text, 1.0f);
}

void Control::copyText(char* out, unsigned size, const char* text) {
    if (size == 0) return;
    if (text == nullptr) text = "";
    size_t n = std::strlen(text);
    if (n >= size) {
        // With size 3, "aé" has three bytes and no room for the terminator: n becomes 2, lands
        // inside the second character, steps back to 1, and only "a" is copied.
        n = size - 1;
        // Back to the start of the character that would be cut.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
}

twig::SurfaceResource* Control::findSurface(const char* name) {
    return name != nullptr ? mud::findResource<twig::SurfaceResource>(name) : nullptr;
}
