#pragma once

#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/FontResource.h"

// One line of text from bitmap fonts, drawn as textured quads through the
// immediate drawing batch. Layout above one line belongs to the callers.
namespace mud {
namespace ui {

// The first loaded of the known font names, looked up once.
const twig::FontResource* getDefaultFont();
// Never fails: codes no range holds give the empty glyph.
const twig::FontResource::Glyph& getGlyph(const twig::FontResource* font, wchar_t code);
// Decodes one character; returns the bytes used (1 to 3). Continuation
// bytes are not checked (0x80-0xBF lead two bytes, 0xF0-0xFF three). A
// sequence cut short by the terminator gives 0xFFFF, a code no font draws,
// and stops before the terminator, so the caller ends there.
int utf8ToUcs2(wchar_t* out, const unsigned char* text);

// Widths in pixels at scale 1: the sum of the glyphs' advances. The counted
// forms take the first n characters (not bytes), n < 1 none, and also stop
// at the terminator when n runs past it.
float stringExtent(const twig::FontResource* font, const char* text);
float stringExtent(const twig::FontResource* font, const wchar_t* text);
float stringExtent(const twig::FontResource* font, const char* text, int n);
float stringExtent(const twig::FontResource* font, const wchar_t* text, int n);

// Alpha blended, texels under 0.1 alpha dropped, the glyph texture tinted
// by the colour (flat colour for a font without texture).
void setupFontShader(const twig::FontResource* font, const bent::Color4f& colour);
// One quad from the pen along right and up (each one font pixel), drawn
// even for the empty glyph.
void drawGlyph(const twig::FontResource::Glyph& glyph, const bent::Vec3f& pen,
               const bent::Vec3f& up, const bent::Vec3f& right);

// Draws one line with the pen starting on the baseline at start; returns the
// pen after the last character. No kerning, line breaks or clipping: a
// newline is a code like any other. Instances: const char, char, wchar_t,
// const wchar_t.
template <typename CharT>
bent::Vec2f drawText(const twig::FontResource* font, const bent::Vec2f& start, CharT* text,
                     float scale);

}  // namespace ui
}  // namespace mud
