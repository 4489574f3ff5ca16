/*
 * Measures and draws single lines of text. Both paths step through a string with nextChar, which
 * hides whether it is narrow or wide, and look up each code with getGlyph, so stringExtent and
 * drawText agree on the advances. drawText also hands each glyph to drawGlyph, which places one
 * textured quad relative to the pen. The shader is not set by the drawing functions:
 * setupFontShader has to be called before them.
 */
#include "elem/mud/ui/TextDrawing.h"

#include <cstdint>

#include "elem/mud/resource/FindResource.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"

namespace mud {
namespace ui {

namespace {

// The order in which the first request looks for a default font.
const char* const kDefaultFontNames[] = {
    "interface/hud/fonts/fournier_mt_regular24b",
    "interface/courier new14",
    "interface/bookman old style14",
    "interface/courier18b",
    "interface/georgia14",
    "interface/times new roman14",
    "interface/msmincho16bf",
};

// One character of a narrow (UTF-8) or wide string; returns the elements
// it used, 0 at the terminator.
int nextChar(const char* text, wchar_t* code) {
    // utf8ToUcs2 reports one byte used even for a zero byte, so without this test the loops would
    // run past the terminator.
    if (*text == '\0') return 0;
    return utf8ToUcs2(code, reinterpret_cast<const unsigned char*>(text));
}
int nextChar(const wchar_t* text, wchar_t* code) {
    if (*text == 0) return 0;
    *code = *text;
    return 1;
}

template <typename CharT>
float extent(const twig::FontResource* font, const CharT* text, int limit) {
    if (text == nullptr) return 0.0f;
    // Advances are summed as integers, so rounding to float can happen only once, at the end.
    int width = 0;
    wchar_t code;
    for (int n = 0; n < limit; ++n) {
        int used = nextChar(text, &code);
        if (used == 0) break;
        width += getGlyph(font, code).getAdvance();
        text += used;
    }
    return static_cast<float>(width);
}

}  // namespace

// The first call settles the answer, null included: later calls return it without searching again.
const twig::FontResource* getDefaultFont() {
    static bool s_looked = false;
    static const twig::FontResource* s_font = nullptr;
    if (!s_looked) {
        s_looked = true;
        for (const char* name : kDefaultFontNames) {
            s_font = mud::findResource<twig::FontResource>(name);
            if (s_font != nullptr) break;
        }
    }
    return s_font;
}

// With ranges of 95 codes from 32 and 96 codes from 160, code 65 gives glyph 33 of the first; code
// 130 is 98 past the first start and 30 before the second, so it gets the empty glyph.
const twig::FontResource::Glyph& getGlyph(const twig::FontResource* font, wchar_t code) {
    if (font == nullptr) return twig::FontResource::emptyGlyph();
    const int ranges = font->getRangeCount();
    for (int i = 0; i < ranges; ++i) {
        const uint8_t* r = font->getRange(i);
        // The 64-bit difference turns negative for a code below the range instead of wrapping
        // round.
        int64_t d = static_cast<int64_t>(code) - twig::FontResource::getRangeFirst(r);
        if (d < 0) break;  // ranges ascend: no later one holds it
        if (d < twig::FontResource::getRangeCount(r))
            return twig::FontResource::getRangeGlyph(r, static_cast<int>(d));
    }
    return twig::FontResource::emptyGlyph();
}

int utf8ToUcs2(wchar_t* out, const unsigned char* text) {
    // A sequence cut short by the terminator decodes as a code no font
    // holds and stops before the terminator, so the caller ends there.
    constexpr wchar_t kCutShort = 0xFFFF;
    unsigned b0 = text[0];
    if (b0 < 0x80) {
        *out = static_cast<wchar_t>(b0);
        return 1;
    }
    // Each further byte is read only after the one before it proved not to be the terminator, so
    // reading stays inside the string.
    unsigned b1 = text[1];
    if (b1 == 0) {
        *out = kCutShort;
        return 1;
    }
    // The mask keeps the lead's five payload bits and the XOR clears a continuation byte's marker:
    // 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9.
    if (b0 < 0xE0) {
        *out = static_cast<wchar_t>(((b0 << 6) & 0x7C0) | (b1 ^ 0x80));
        return 2;
    }
    // Three bytes give 4 + 6 + 6 bits: 0xE2 0x82 0xAC becomes 0x2000 | 0x80 | 0x2C = 0x20AC.
    unsigned b2 = text[2];
    if (b2 == 0) {
        *out = kCutShort;
        return 2;
    }
    *out = static_cast<wchar_t>(((b0 << 12) & 0xF000) | ((b1 ^ 0x80) << 6) | (b2 ^ 0x80));
    return 3;
}

float stringExtent(const twig::FontResource* font, const char* text) {
    // The limit is beyond any real string, so the terminator ends the count.
    return extent(font, text, INT32_MAX);
}
float stringExtent(const twig::FontResource* font, const wchar_t* text) {
    return extent(font, text, INT32_MAX);
}
float stringExtent(const twig::FontResource* font, const char* text, int n) {
    return extent(font, text, n);
}
float stringExtent(const twig::FontResource* font, const wchar_t* text, int n) {
    return extent(font, text, n);
}

void setupFontShader(const twig::FontResource* font, const bent::Color4f& colour) {
    rancid::drawing::setupShader(colour, font != nullptr ? font->getTexture() : nullptr, 0.0f, 0);
}

// With the pen at (100, 50), unit vectors, offsets 1 and -2 and size 8 by 10, the quad spans (101,
// 48) to (109, 58). Corners go round from bottom left through bottom right and top right to top
// left, each paired with its texture corner; changing the order of one without the other would
// twist the glyph.
void drawGlyph(const twig::FontResource::Glyph& glyph, const bent::Vec3f& pen,
               const bent::Vec3f& up, const bent::Vec3f& right) {
    const float x0 = static_cast<float>(glyph.getXOffset());
    const float x1 = static_cast<float>(glyph.getXOffset() + glyph.getWidth());
    const float y0 = static_cast<float>(glyph.getYOffset());
    const float y1 = static_cast<float>(glyph.getYOffset() + glyph.getHeight());
    const float lu = glyph.getLeftU(), ru = glyph.getRightU();
    const float bv = glyph.getBottomV(), tv = glyph.getTopV();
    rancid::drawing::drawQuad(pen + right * x0 + up * y0, bent::Vec2f(lu, bv),
                              pen + right * x1 + up * y0, bent::Vec2f(ru, bv),
                              pen + right * x1 + up * y1, bent::Vec2f(ru, tv),
                              pen + right * x0 + up * y1, bent::Vec2f(lu, tv));
}

template <typename CharT>
bent::Vec2f drawText(const twig::FontResource* font, const bent::Vec2f& start, CharT* text,
                     float scale) {
    bent::Vec3f pen(start.x, start.y, 0.0f);
    if (text == nullptr) return start;
    // The scaled axes size the quads, while the pen's own step is scaled separately below; both
    // must use the same scale or the spacing drifts from the glyphs.
    const bent::Vec3f up(0.0f, scale, 0.0f), right(scale, 0.0f, 0.0f);
    const auto* p = static_cast<const CharT*>(text);
    wchar_t code;
    for (int used; (used = nextChar(p, &code)) != 0; p += used) {
        const twig::FontResource::Glyph& g = getGlyph(font, code);
        drawGlyph(g, pen, up, right);
        pen.x += scale * static_cast<float>(g.getAdvance());
    }
    // Only x has moved, so the result can be passed as the start of a further piece on the same
    // line.
    return bent::Vec2f(pen.x, start.y);
}

// The template's body is visible only in this file, so each character type callers use needs an
// instance here; another type would fail to link.
template bent::Vec2f drawText<const char>(const twig::FontResource*, const bent::Vec2f&,
                                          const char*, float);
template bent::Vec2f drawText<char>(const twig::FontResource*, const bent::Vec2f&, char*, float);
template bent::Vec2f drawText<wchar_t>(const twig::FontResource*, const bent::Vec2f&, wchar_t*,
                                       float);
template bent::Vec2f drawText<const wchar_t>(const twig::FontResource*, const bent::Vec2f&,
                                             const wchar_t*, float);

}  // namespace ui
}  // namespace mud
