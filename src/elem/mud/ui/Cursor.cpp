/*
 * Turns text into glyph quads by moving a pen along two vectors. The Cursor methods split text
 * into lines, pass each piece to the free drawText, which draws it and returns the new pen, and
 * call newline between pieces. Wrapped text is first measured by fitLine, which decodes characters
 * through the same decodeUtf8 as the drawing loop. The printf pair formats into a buffer and then
 * goes through the narrow drawText, so its newlines work too.
 */
#include "elem/mud/ui/Cursor.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

#include "elem/mud/ui/TextDrawing.h"

namespace mud {
namespace ui {

namespace {

const char* endOf(const char* text) { return text + std::strlen(text); }

int decode(const char* text, wchar_t* code) {
    int n = decodeUtf8(text, endOf(text), code);
    return n > 0 ? n : 1;
}

}  // namespace

int decodeUtf8(const char* p, const char* end, wchar_t* code) {
    if (p >= end) return 0;
    const unsigned char lead = static_cast<unsigned char>(*p);
    int length;
    unsigned value;
    if (lead < 0x80) {
        *code = static_cast<wchar_t>(lead);
        return 1;
    } else if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        value = lead & 0x07u;
    } else {
        *code = static_cast<wchar_t>(0xFFFF);  // a stray continuation byte or 0xF8-0xFF
        return 1;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i >= end) return 0;
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if ((c & 0xC0u) != 0x80u) {
            *code = static_cast<wchar_t>(0xFFFF);
            return 1;
        }
        // Each continuation byte adds six bits: 0xC3 0xA9 starts with value 3 and ends as 3 * 64 +
        // 0x29 = 0xE9.
        value = (value << 6) | (c & 0x3Fu);
    }
    *code = static_cast<wchar_t>(value);
    return length;
}

template <>
bent::Vec3f drawText<const char*>(const twig::FontResource* font, const bent::Vec3f& start,
                                  const bent::Vec3f& up, const bent::Vec3f& right,
                                  const char* begin, const char* end) {
    bent::Vec3f pen = start;
    wchar_t code;
    // The loop ends at end, or earlier at a sequence that end cuts short, whose bytes are not
    // drawn.
    for (int n; (n = decodeUtf8(begin, end, &code)) != 0; begin += n) {
        const twig::FontResource::Glyph& g = getGlyph(font, code);
        drawGlyph(g, pen, up, right);
        // The advance is in font pixels and right is the size of one: with right (0.5, 0, 0) an
        // advance of 12 moves the pen by 6.
        pen = pen + right * static_cast<float>(g.getAdvance());
    }
    return pen;
}

template <>
bent::Vec3f drawText<const wchar_t*>(const twig::FontResource* font, const bent::Vec3f& start,
                                     const bent::Vec3f& up, const bent::Vec3f& right,
                                     const wchar_t* begin, const wchar_t* end) {
    bent::Vec3f pen = start;
    // Each element is one code; the range alone ends the loop, not a terminator.
    for (; begin < end; ++begin) {
        const twig::FontResource::Glyph& g = getGlyph(font, *begin);
        drawGlyph(g, pen, up, right);
        pen = pen + right * static_cast<float>(g.getAdvance());
    }
    return pen;
}

// With width 25 and advances of 10, "ab cd" reaches x = 30 after the space; 'c' no longer fits, so
// 2 is returned with skip 1, and the caller goes on at "cd".
int fitLine(const twig::FontResource* font, const char* text, float width, int* skip) {
    *skip = 0;
    int used = 0, lastSpace = -1;
    float x = 0.0f;
    while (text[used] != '\0') {
        wchar_t code;
        int n = decode(text + used, &code);
        // An empty line returns 0 bytes here; the skip of 1 still moves the caller on.
        if (code == '\n') {
            *skip = 1;
            return used;
        }
        float advance = static_cast<float>(getGlyph(font, code).getAdvance());
        // A space is never tested against the width, so it may hang over the edge without causing
        // a break.
        if (code == ' ') {
            // The test on used lets the first character through even when it is wider than the
            // line, so every line makes progress.
            lastSpace = used;
        } else if (x + advance > width && used > 0) {
            // A space at offset 0 does not count as a break, since breaking there would give an
            // empty line.
            if (lastSpace > 0) {
                *skip = 1;
                return lastSpace;
            }
            return used;  // the word alone is wider than the line: break it here
        }
        x += advance;
        used += n;
    }
    return used;
}

// Without a font the step is 0, so newline only returns the pen to the line start.
float Cursor::lineStep() const {
    return font != nullptr ? static_cast<float>(font->getLineHeight() + font->getLineSpacing())
                           : 0.0f;
}

void Cursor::newline(int n) {
    lineStart = lineStart - up * (lineStep() * static_cast<float>(n));
    pen = lineStart;
}

void Cursor::tab(float column, bool wrap) {
    // Both sides carry the squared length of right, which saves a division: with right (2, 0, 0)
    // and the pen 30 units along, 60 > 10 * 4 means column 10 is passed.
    if (wrap && dot(pen - lineStart, right) > column * dot(right, right)) newline(1);
    pen = lineStart + right * column;
}

void Cursor::drawText(const char* text, float wrapWidth) {
    if (text == nullptr) return;
    if (wrapWidth <= 0.0f) {
        for (;;) {
            const char* end = std::strchr(text, '\n');
            const char* stop = end != nullptr ? end : endOf(text);
            // The ui:: is needed because the member drawText hides the free function.
            pen = ui::drawText<const char*>(font, pen, up, right, text, stop);
            if (end == nullptr) return;
            newline(1);
            text = end + 1;
        }
    }
    while (*text != '\0') {
        int skip = 0;
        const int bytes = fitLine(font, text, wrapWidth, &skip);
        pen = ui::drawText<const char*>(font, pen, up, right, text, text + bytes);
        text += bytes + skip;
        // Text that ends without a separator leaves the pen after its last character; a final
        // newline has skip 1 and still moves down, as in the unwrapped loop.
        if (*text == '\0' && skip == 0) return;
        newline(1);
    }
}

void Cursor::drawText(const wchar_t* text) {
    if (text == nullptr) return;
    for (;;) {
        const wchar_t* end = std::wcschr(text, L'\n');
        const wchar_t* stop = end != nullptr ? end : text + std::wcslen(text);
        pen = ui::drawText<const wchar_t*>(font, pen, up, right, text, stop);
        if (end == nullptr) return;
        newline(1);
        text = end + 1;
    }
}

void Cursor::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void Cursor::vprintf(const char* format, va_list args) {
    if (format == nullptr) return;
    char small[256];
    // Formatting uses up a va_list, and long text needs a second pass, so each pass works on its
    // own copy.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return;  // an encoding error: nothing to draw
    // The returned length leaves out the terminator: 255 characters fit in small, while 256 need a
    // vector of 257.
    if (static_cast<size_t>(n) < sizeof small) {
        drawText(small);
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    const int m = std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    if (m >= 0) drawText(big.data());
}

}  // namespace ui
}  // namespace mud
