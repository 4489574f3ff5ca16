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
// Decodes one character; returns the bytes used (1 to 3).
int utf8ToUcs2(wchar_t* out, const unsigned char* text);

float stringExtent(const twig::FontResource* font, const char* text);
float stringExtent(const twig::FontResource* font, const wchar_t* text);
float stringExtent(const twig::FontResource* font, const char* text, int n);
float stringExtent(const twig::FontResource* font, const wchar_t* text, int n);

void setupFontShader(const twig::FontResource* font, const bent::Color4f& colour);
void drawGlyph(const twig::FontResource::Glyph& glyph, const bent::Vec3f& pen,
               const bent::Vec3f& up, const bent::Vec3f& right);

// Draws one line with the pen starting on the baseline at start; returns the
// pen after the last character. Instances: const char, char, wchar_t.
template <typename CharT>
bent::Vec2f drawText(const twig::FontResource* font, const bent::Vec2f& start, CharT* text,
                     float scale);

}  // namespace ui
}  // namespace mud
