#include "elem/mud/ui/TextDrawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/rancid/shader/PixelShader.h"
#include "mud/ui/TinyFont.h"
#include "platform/vi/FrameOutput.h"
#include "reswrite/FontImporter.h"

using namespace mud::ui;
using namespace rancidtest;

namespace {

const bent::Color4f kRed(1, 0, 0, 1);

// Screen space on the frame's 640 x 480 viewport: x = col - 320,
// y = 240 - row (pixel centres half a unit further in).
struct TextFrame : DrawFrame {
    TextFrame() {
        setupTransform();
        setOrigin(kAnchorCentre, bent::Vec2f(1, 1));
    }
    ~TextFrame() {
        rancid::drawing::flush();
        rancid::PixelShader::invalidateTextureCache();
    }
};

bool lit(int col, int row) { return gx::efbColor(col, row) != rgb(0, 0, 0); }

// The lit pixels of a rectangle of the frame as rows of '#' and '.'.
std::vector<std::string> picture(int col0, int row0, int cols, int rows) {
    std::vector<std::string> out;
    for (int r = row0; r < row0 + rows; ++r) {
        std::string line;
        for (int c = col0; c < col0 + cols; ++c) line += lit(c, r) ? '#' : '.';
        out.push_back(line);
    }
    return out;
}

TEST(TextDrawing, Utf8DecodesOneCharacterAndStopsAtACutShortSequence) {
    struct Case {
        const char* bytes;
        wchar_t code;
        int used;
    } cases[] = {
        {"A", 'A', 1},
        {"\x7F", 0x7F, 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\x9C\x80", 0x700, 2},       // a stray continuation byte leads two
        {"\xF0\x9F\x98", 0x07D8, 3},  // four-byte leads read three
        {"\xC3", 0xFFFF, 1},          // cut short: the terminator stays next
        {"\xE2\x82", 0xFFFF, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        wchar_t code = 0;
        EXPECT_EQ(utf8ToUcs2(&code, reinterpret_cast<const unsigned char*>(c.bytes)), c.used);
        EXPECT_EQ(code, c.code);
    }
}

TEST(TextDrawing, GlyphLookupFindsRangeEndsAndTheEmptyGlyphElsewhere) {
    uitest::TinyFont tiny;
    const twig::FontResource* f = tiny.font();
    ASSERT_TRUE(f->validate(tiny.size(), nullptr));
    struct Case {
        wchar_t code;
        int advance;  // 0: the empty glyph
    } cases[] = {
        {'A', 6},  {'C', 4},     {'D', 0},    {'a', 5},
        {'b', 2},  {'@', 0},                                // below the first range
        {0xE9, 7}, {0xEA, 0},    {0x20AC, 9}, {0x20AD, 0},  // above the last
        {-1, 0},   {0x120AC, 0},                            // wide codes off the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const twig::FontResource::Glyph& g = getGlyph(f, c.code);
        EXPECT_EQ(g.getAdvance(), c.advance);
        if (c.advance == 0) {
            EXPECT_EQ(&g, &twig::FontResource::emptyGlyph());
        }
    }
    EXPECT_EQ(&getGlyph(nullptr, 'A'), &twig::FontResource::emptyGlyph());
    reswrite::FontDesc none = uitest::tinyFontDesc();
    none.ranges.clear();
    uitest::TinyFont empty(none);
    EXPECT_EQ(&getGlyph(empty.font(), 'A'), &twig::FontResource::emptyGlyph());
}

TEST(TextDrawing, ExtentsAddAdvancesAndStopAtTheTerminator) {
    uitest::TinyFont tiny;
    const twig::FontResource* f = tiny.font();
    constexpr int kAll = 1 << 30;
    struct Case {
        const char* utf8;
        const wchar_t* wide;
        int n;  // kAll: the uncounted forms
        float width;
    } cases[] = {
        {"", L"", kAll, 0},
        {"A", L"A", kAll, 6},
        {"A\x01", L"A\x01", kAll, 6},  // a missing character takes no room
        {"AB\n\tCab", L"AB\n\tCab", kAll, 20},
        {"\xC3\xA9\xE2\x82\xAC", L"\xE9\x20AC", kAll, 16},
        {"A\xC3", L"A", kAll, 6},  // a cut-short tail measures nothing
        {"ABC", L"ABC", 2, 9},
        {"ABC", L"ABC", 0, 0},
        {"ABC", L"ABC", -3, 0},
        {"AB", L"AB", 50, 9},  // a count past the end stops at the terminator
        {"\xC3\xA9"
         "A",
         L"\xE9"
         L"A",
         1, 7},  // characters, not bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        if (c.n == kAll) {
            EXPECT_EQ(stringExtent(f, c.utf8), c.width);
            EXPECT_EQ(stringExtent(f, c.wide), c.width);
        } else {
            EXPECT_EQ(stringExtent(f, c.utf8, c.n), c.width);
            EXPECT_EQ(stringExtent(f, c.wide, c.n), c.width);
        }
    }
}

TEST(TextDrawing, GlyphsLandOnTheirPixelsAndThePenMovesByTheExtent) {
    uitest::TinyFont tiny;
    const twig::FontResource* f = tiny.font();
    TextFrame frame;
    setupFontShader(f, kRed);
    // Pen at (0, 0): 'A' covers x 1..5, y -2..4; 'B' x 6..8, y 0..3; 'a' at
    // pen 9 covers x 9..12, y 0..4, its texture's clear lower half dropped.
    bent::Vec2f end = drawText(f, bent::Vec2f(0, 0), "ABa", 1.0f);
    rancid::drawing::flush();
    EXPECT_EQ(end.x, 14.0f);
    EXPECT_EQ(end.y, 0.0f);
    EXPECT_EQ(gx::efbColor(322, 238), rgb(255, 0, 0));
    std::vector<std::string> expect = {
        // col 320 (x 0) .. 333; row 235 (y 5) .. 242 (y -2)
        "..............",  // y 4..5
        ".####....###..",  // y 3..4
        ".####.##.###..",
        ".####.##......",  // y 1..2: the lower half of 'a' is clear
        ".####.##......",
        ".####.........",  // y -1..0
        ".####.........", "..............",
    };
    EXPECT_EQ(picture(320, 235, 14, 8), expect);

    // Twice the scale: twice the size and twice the advance.
    clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
    setupFontShader(f, kRed);
    end = drawText(f, bent::Vec2f(-100, 50), "AB", 2.0f);
    rancid::drawing::flush();
    EXPECT_EQ(end.x, -100.0f + 18.0f);
    EXPECT_EQ(end.y, 50.0f);
    // 'A' x -98..-90, y 46..58: cols 222..229, rows 182..193.
    EXPECT_TRUE(lit(222, 182) && lit(229, 193));
    EXPECT_FALSE(lit(221, 182) || lit(230, 182) || lit(222, 181) || lit(222, 194));
    // 'B' x -88..-84, y 50..56: cols 232..235, rows 184..189.
    EXPECT_TRUE(lit(232, 184) && lit(235, 189));
    EXPECT_FALSE(lit(236, 189) || lit(232, 190));

    // Wide text and an empty string.
    wchar_t wide[] = L"AB";
    EXPECT_EQ(drawText(f, bent::Vec2f(3, 4), wide, 1.0f).x, 3.0f + stringExtent(f, wide));
    const char* empty = "";
    end = drawText(f, bent::Vec2f(7, 8), empty, 1.0f);
    EXPECT_EQ(end.x, 7.0f);
    EXPECT_EQ(end.y, 8.0f);
}

TEST(TextDrawing, AFontWithoutTextureDrawsFlatQuadsInTheTextColour) {
    reswrite::FontDesc d = uitest::tinyFontDesc();
    d.hasTexture = false;
    uitest::TinyFont tiny(d);
    ASSERT_EQ(tiny.font()->getTexture(), nullptr);
    TextFrame frame;
    setupFontShader(tiny.font(), bent::Color4f(0, 1, 0, 1));
    drawText(tiny.font(), bent::Vec2f(0, 0), "a", 1.0f);
    rancid::drawing::flush();
    // The whole 3 x 4 cell, with no texture to clear its lower half.
    EXPECT_EQ(gx::efbColor(320, 239), rgb(0, 255, 0));
    EXPECT_EQ(gx::efbColor(322, 236), rgb(0, 255, 0));
    EXPECT_FALSE(lit(323, 239));
}

TEST(TextDrawing, TheBuiltInFontIsTheDefaultFontAndDrawsReadableText) {
    const twig::FontResource* f = mud::findResource<twig::FontResource>(mud::kBuiltInFontName);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f, mud::fournierFont);
    EXPECT_EQ(getDefaultFont(), f);
    EXPECT_EQ(f->getLineHeight(), 28);
    EXPECT_EQ(f->getAscent(), 20);
    EXPECT_EQ(f->getDescent(), 8);
    EXPECT_EQ(f->getMetric(), 4);
    EXPECT_EQ(f->getLineSpacing(), 0);
    const reswrite::CharSet& set = reswrite::windows1252Chars();
    ASSERT_EQ(f->getRangeCount(), 22);
    for (int i = 0; i < 22; ++i) {
        const uint8_t* r = f->getRange(i);
        EXPECT_EQ(twig::FontResource::getRangeFirst(r), set[i].first);
        int count = twig::FontResource::getRangeCount(r);
        EXPECT_EQ(count, int(set[i].second - set[i].first + 1));
        for (int k = 0; k < count; ++k) {
            const twig::FontResource::Glyph& g = twig::FontResource::getRangeGlyph(r, k);
            EXPECT_EQ(g.getHeight(), 28);
            EXPECT_EQ(g.getYOffset(), -8);
        }
    }
    for (wchar_t c : {L'A', L'g', L'\xE9', L'\x20AC', L'\x153'}) {
        EXPECT_GT(getGlyph(f, c).getAdvance(), 0) << int(c);
        EXPECT_GT(getGlyph(f, c).getWidth(), 0) << int(c);
    }
    ASSERT_NE(f->getTexture(), nullptr);

    // Ink only inside the line's cell: from the pen to its end, 20 above
    // the baseline and 8 below.
    TextFrame frame;
    setupFontShader(f, bent::Color4f(1, 1, 1, 1));
    const char* text = "Grüße, déjà vu: ¿Qué? Œuvre 12€";
    const float start = -300.0f;
    float width = stringExtent(f, text);
    EXPECT_EQ(drawText(f, bent::Vec2f(start, 0), text, 1.0f).x, start + width);
    rancid::drawing::flush();
    int inside = 0, outside = 0;
    for (int row = 200; row < 280; ++row) {
        for (int col = 0; col < 640; ++col) {
            bool in = col >= 20 && col < 20 + width + 2 && row >= 220 && row < 248;
            if (lit(col, row)) ++(in ? inside : outside);
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
    if (const char* path = std::getenv("TANDREL_TEXT_PNG")) {
        std::vector<uint8_t> rgb8;
        for (int row = 0; row < 480; ++row)
            for (int col = 0; col < 640; ++col)
                for (int k = 0; k < 3; ++k)
                    rgb8.push_back(uint8_t(gx::efbColor(col, row) >> (8 * k)));
        std::string error;
        EXPECT_TRUE(vi::writePng(path, rgb8.data(), 640, 480, &error)) << error;
    }
}

}  // namespace
