#pragma once

#include "elem/bent/math/Vec3f.h"
#include "elem/resdata/FontResource.h"

namespace mud {
namespace ui {

// Lays text out line by line over a font along two vectors, each the size
// of one font pixel, so text can lie on any plane (screen or world).
class Cursor {
public:
    Cursor(const twig::FontResource* font, const bent::Vec3f& start, const bent::Vec3f& up,
           const bent::Vec3f& right)
        : font(font), pen(start), lineStart(start), up(up), right(right) {}

    // Draws the text's glyphs; a newline moves the line start down by the
    // font's line height plus its extra spacing and returns the pen to it.
    // With wrapWidth > 0 (font pixels), a line also breaks at the last space
    // that fits, and a word wider than the whole line is broken where it
    // runs out of room. The pen ends after the last character.
    void drawText(const char* text, float wrapWidth = 0.0f);
    void newLine();

    const twig::FontResource* font;
    bent::Vec3f pen;
    bent::Vec3f lineStart;
    bent::Vec3f up;
    bent::Vec3f right;
};

// The bytes of text that make its next line within width font pixels: up to
// a newline (not counted), else up to the last space that fits (not
// counted), else as many characters as fit, and never fewer than one
// character, so a caller always moves on. 0 only at the terminator.
int fitLine(const twig::FontResource* font, const char* text, float width, int* skip);

}  // namespace ui
}  // namespace mud
