#pragma once

#include <cstdarg>

#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/FontResource.h"

namespace mud {
namespace ui {

// Lays text out line by line over a font along two vectors, each the size
// of one font pixel, so text can lie on any plane (screen or world). A plain
// value: its user fills the fields (or uses the constructor, which sets the
// line start and the pen to one start point) and it lives for one drawing
// pass. The caller sets the font shader up first.
class Cursor {
public:
    Cursor() = default;
    Cursor(const twig::FontResource* f, const bent::Vec3f& start, const bent::Vec3f& upward,
           const bent::Vec3f& rightward)
        : font(f), lineStart(start), pen(start), up(upward), right(rightward) {}

    // Draws the text's glyphs; a newline moves the line start down one line
    // step (the font's line height plus its extra spacing) and returns the
    // pen to it. With wrapWidth > 0 (font pixels), a line also breaks at the
    // last space that fits, and a word wider than the whole line is broken
    // where it runs out of room. The pen ends after the last character.
    void drawText(const char* text, float wrapWidth = 0.0f);
    void drawText(const wchar_t* text);
    // Formats with the C library's rules and draws the whole result, of any
    // length; a format the library rejects draws nothing.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vprintf(const char* format, va_list args);
    // Moves the line start down n line steps and puts the pen there.
    void newline(int n = 1);
    void newLine() { newline(1); }
    // Puts the pen `column` units of `right` from the line start; with wrap,
    // first starts a new line when the pen already lies beyond the column.
    void tab(float column, bool wrap);

    float lineStep() const;

    const twig::FontResource* font = nullptr;
    bent::Vec3f lineStart;
    bent::Vec3f pen;
    bent::Vec3f up;
    bent::Vec3f right;
};

// Decodes the UTF-8 character at p, never reading at or past end: returns
// the bytes it takes (1 to 4) with its code, or 0 when its sequence runs
// past end. A byte that starts no valid sequence (a stray continuation
// byte, a lead byte without its continuations, 0xF8 and above) takes one
// byte and gives 0xFFFF, a code no font draws, so the next byte is read
// afresh.
int decodeUtf8(const char* p, const char* end, wchar_t* code);

// Draws the characters of [begin, end) from start along up and right and
// returns the pen after the last one.
template <typename Iter>
bent::Vec3f drawText(const twig::FontResource* font, const bent::Vec3f& start,
                     const bent::Vec3f& up, const bent::Vec3f& right, Iter begin, Iter end);

// The bytes of text that make its next line within width font pixels: up to
// a newline (not counted), else up to the last space that fits (not
// counted), else as many characters as fit, and never fewer than one
// character, so a caller always moves on. 0 only at the terminator.
int fitLine(const twig::FontResource* font, const char* text, float width, int* skip);

}  // namespace ui
}  // namespace mud
