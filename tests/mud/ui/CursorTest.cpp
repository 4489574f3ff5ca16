#include "elem/mud/ui/Cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "mud/ui/TinyFont.h"

using mud::ui::Cursor;

namespace {

// Tiny font advances: A 6, B 3, C 4, a 5, b 2; space is missing (0).
TEST(Cursor, NewlinesMoveTheLineStartDownAndThePenEndsAfterTheText) {
    uitest::TinyFont tiny;
    rancidtest::DrawFrame frame;  // the glyphs go into the batch of a frame
    const bent::Vec3f up(0, 2, 0), right(2, 0, 0);
    Cursor c(tiny.font(), bent::Vec3f(10, 100, 0), up, right);
    c.drawText("AB\naC");
    // Line step: (line height 10 + spacing 2) x up.
    EXPECT_EQ(c.lineStart.y, 100.0f - 24.0f);
    EXPECT_EQ(c.pen.x, 10.0f + 2 * 9.0f);
    EXPECT_EQ(c.pen.y, 76.0f);
    c.drawText("b\n");
    EXPECT_EQ(c.pen.x, 10.0f);
    EXPECT_EQ(c.pen.y, 52.0f);
    rancid::drawing::flush();  // nothing left for later frames
}

TEST(Cursor, LinesBreakAtSpacesAndLongWordsBreakWithoutStalling) {
    reswrite::FontDesc d = uitest::tinyFontDesc();
    reswrite::FontGlyph space;
    space.advance = 2;
    reswrite::FontRange r;
    r.first = ' ';
    r.glyphs = {space};
    d.ranges.insert(d.ranges.begin(), r);
    uitest::TinyFont tiny(d);
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"AB AB", 10, {"AB", "AB"}},        // 9 fits, 9 + 2 + 6 does not
        {"AB AB", 20, {"AB AB"}},           // all of it: 20
        {"AAAA", 13, {"AA", "AA"}},         // a word wider than the line
        {"AAAA", 1, {"A", "A", "A", "A"}},  // never less than one character
        {"A\nB", 100, {"A", "B"}},          // newlines still break
        {"ab\xC3", 100, {"ab\xC3"}},        // a cut-short tail ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines;
        const char* p = c.text;
        for (int guard = 0; *p != '\0' && guard < 20; ++guard) {
            int skip;
            int n = mud::ui::fitLine(tiny.font(), p, c.width, &skip);
            lines.emplace_back(p, n);
            p += n + skip;
        }
        EXPECT_EQ(lines, c.lines);
    }
    rancidtest::DrawFrame frame;
    Cursor cur(tiny.font(), bent::Vec3f(0, 0, 0), bent::Vec3f(0, 1, 0), bent::Vec3f(1, 0, 0));
    cur.drawText("AB AB AAAAAAAA", 13);
    EXPECT_EQ(cur.lineStart.y, -12.0f * 5);  // AB | AB | AA | AA | AA | AA
    EXPECT_EQ(cur.pen.x, 12.0f);
    rancid::drawing::flush();
}

// The cursor as a plain value its user fills in, as the debug listings do.
mud::ui::Cursor plainCursor(const twig::FontResource* font) {
    mud::ui::Cursor c;
    c.font = font;
    c.lineStart = c.pen = bent::Vec3f(0, 0, 0);
    c.up = bent::Vec3f(0, 1, 0);
    c.right = bent::Vec3f(1, 0, 0);
    return c;
}

TEST(Cursor, TabsNewlinesAndFormattedTextMoveThePen) {
    uitest::TinyFont tiny;
    rancidtest::DrawFrame frame;
    Cursor c = plainCursor(tiny.font());
    c.drawText("A\nB");
    EXPECT_EQ(c.lineStart.y, -12.0f);  // one line step lower
    EXPECT_EQ(c.pen.x, 3.0f);
    c.newline(3);
    EXPECT_EQ(c.lineStart.y, -48.0f);
    EXPECT_EQ(c.pen.y, -48.0f);
    EXPECT_EQ(c.pen.x, 0.0f);

    c.pen.x = 120.0f;
    c.tab(100.0f, false);  // back on the same line
    EXPECT_EQ(c.pen.x, 100.0f);
    EXPECT_EQ(c.pen.y, -48.0f);
    c.pen.x = 120.0f;
    c.tab(100.0f, true);  // past the column: a new line first
    EXPECT_EQ(c.pen.x, 100.0f);
    EXPECT_EQ(c.pen.y, -60.0f);
    c.tab(100.0f, true);  // at the column already: stays
    EXPECT_EQ(c.pen.y, -60.0f);

    // Longer than the first buffer: all of it.
    c = plainCursor(tiny.font());
    c.printf("%s%d", std::string(300, 'A').c_str(), 7);
    EXPECT_EQ(c.pen.x, 300 * 6.0f);  // the digit is not in the font: no advance
    c = plainCursor(tiny.font());
    c.printf("a%cb\n", 'A');
    EXPECT_EQ(c.pen.x, 0.0f);
    EXPECT_EQ(c.lineStart.y, -12.0f);
    rancid::drawing::flush();
}

TEST(Cursor, UTF8DecodesUpToFourBytesAndBadBytesResynchronise) {
    struct Case {
        const char* bytes;
        std::vector<unsigned> codes;
    } cases[] = {
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80"
         "A",
         {0x1F600, 'A'}},
        {"\x80"
         "A",
         {0xFFFF, 'A'}},  // a stray continuation byte
        {"\xC3"
         "A",
         {0xFFFF, 'A'}},  // a lead byte without its continuation
        {"\xF8\xA9", {0xFFFF, 0xFFFF}},
        {"A\xE2\x82", {'A'}},  // cut short: the range ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<unsigned> got;
        const char* p = c.bytes;
        const char* end = p + std::strlen(p);
        wchar_t code;
        for (int n; (n = mud::ui::decodeUtf8(p, end, &code)) != 0; p += n)
            got.push_back(static_cast<unsigned>(code));
        EXPECT_EQ(got, c.codes);
    }
    uitest::TinyFont tiny;
    rancidtest::DrawFrame frame;
    Cursor c = plainCursor(tiny.font());
    c.drawText("\xC3\xA9\xE2\x82\xAC");  // 0xE9 (7) and the euro (9)
    EXPECT_EQ(c.pen.x, 16.0f);
    c = plainCursor(tiny.font());
    c.drawText(L"\u00E9\nA\u20AC");
    EXPECT_EQ(c.lineStart.y, -12.0f);
    EXPECT_EQ(c.pen.x, 15.0f);
    rancid::drawing::flush();
}

}  // namespace
