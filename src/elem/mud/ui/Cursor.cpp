#include "elem/mud/ui/Cursor.h"

#include "elem/mud/ui/TextDrawing.h"

namespace mud {
namespace ui {

namespace {

int decode(const char* text, wchar_t* code) {
    return utf8ToUcs2(code, reinterpret_cast<const unsigned char*>(text));
}

}  // namespace

int fitLine(const twig::FontResource* font, const char* text, float width, int* skip) {
    *skip = 0;
    int used = 0, lastSpace = -1;
    float x = 0.0f;
    while (text[used] != '\0') {
        wchar_t code;
        int n = decode(text + used, &code);
        if (code == '\n') {
            *skip = 1;
            return used;
        }
        float advance = static_cast<float>(getGlyph(font, code).getAdvance());
        if (code == ' ') {
            lastSpace = used;
        } else if (x + advance > width && used > 0) {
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

void Cursor::newLine() {
    const float lines =
        font != nullptr ? static_cast<float>(font->getLineHeight() + font->getLineSpacing()) : 0.0f;
    lineStart = lineStart - up * lines;
    pen = lineStart;
}

void Cursor::drawText(const char* text, float wrapWidth) {
    if (text == nullptr) return;
    while (*text != '\0') {
        int skip = 0;
        int bytes = wrapWidth > 0.0f ? fitLine(font, text, wrapWidth, &skip) : -1;
        const char* end = text;
        while (*end != '\0' && *end != '\n' && (bytes < 0 || end - text < bytes)) {
            wchar_t code;
            end += decode(end, &code);
            const twig::FontResource::Glyph& g = getGlyph(font, code);
            drawGlyph(g, pen, up, right);
            pen = pen + right * static_cast<float>(g.getAdvance());
        }
        if (bytes < 0) {
            if (*end == '\0') return;
            text = end + 1;  // the newline
        } else {
            text = end + skip;
            if (*text == '\0' && skip == 0) return;
        }
        newLine();
    }
}

}  // namespace ui
}  // namespace mud
