/*
 * Checks both steps from a typeface to a font: parsing the text of a font source with its
 * character ranges, and drawing the face into glyph cells of one texture. The faces are read from
 * the importer's default font folder, so the DejaVu files must be there.
 */
#include "reswrite/FontImporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string face(const char* name) {
    return (std::filesystem::path(reswrite::defaultFontFolder()) / name).string();
}

TEST(FontImporter, SourcesAndCharacterSetsParseOrSayWhatIsWrong) {
    reswrite::CharSet set;
    ASSERT_TRUE(reswrite::parseCharSet("32-126,0xE9,8364", &set));
    // A single character becomes a range of one, and numbers may be decimal or hexadecimal.
    EXPECT_EQ(set, reswrite::CharSet({{32, 126}, {0xE9, 0xE9}, {8364, 8364}}));
    // Ranges must ascend without overlap: "40-30" runs backwards, "65,65" repeats and "70,60" goes
    // down. "65536" is one past the largest 16-bit code.
    for (const char* bad : {"", "40-30", "65,65", "70,60", "1-2,", "x", "65536", "5-"})
        EXPECT_FALSE(reswrite::parseCharSet(bad, &set)) << bad;
    EXPECT_EQ(reswrite::windows1252Chars().size(), 22u);

    reswrite::FontImportDesc d;
    std::string error;
    ASSERT_TRUE(reswrite::parseFontSource(
        "# comment\nface DejaVuSerif.ttf\n  size 14 # px\nascent 12\nchars 65-90\n", &d, &error))
        << error;
    EXPECT_EQ(d.facePath, face("DejaVuSerif.ttf"));
    EXPECT_EQ(d.pixelSize, 14);
    EXPECT_EQ(d.ascent, 12);
    // The source gives no descent, and -1 marks it as unset.
    EXPECT_EQ(d.descent, -1);
    EXPECT_EQ(d.chars, reswrite::CharSet({{65, 90}}));
    struct Bad {
        const char* text;
        const char* message;
    } bads[] = {
        {"size 14\n", "a font source names a face and a size"},
        {"face a.ttf\n", "a font source names a face and a size"},
        {"face a.ttf\nsize 2\n", "bad line: size 2"},
        {"face a.ttf\nsize\n", "no value for size"},
        {"face a b\n", "more than one value for face"},
        {"face a.ttf\nsize 14\nchars 9-1\n", "bad character ranges 9-1"},
        {"face a.ttf\nsize 14\nbold yes\n", "bad line: bold yes"},
    };
    for (const Bad& b : bads) {
        EXPECT_FALSE(reswrite::parseFontSource(b.text, &d, &error)) << b.text;
        EXPECT_EQ(error, b.message);
    }
}

TEST(FontImporter, AFaceBecomesCellsOfOneHeightInAClearSpacedTexture) {
    reswrite::FontImportDesc d;
    d.facePath = face("DejaVuSansMono.ttf");
    d.pixelSize = 14;
    reswrite::FontDesc f;
    std::string error;
    ASSERT_TRUE(reswrite::importFont(d, &f, &error)) << error;
    EXPECT_EQ(f.lineHeight, f.ascent + f.descent);
    EXPECT_GE(f.ascent, 12);
    EXPECT_GE(f.descent, 3);
    // The description names no characters, and as many ranges come out as windows1252Chars() has.
    ASSERT_EQ(f.ranges.size(), 22u);
    ASSERT_TRUE(f.hasTexture);
    const reswrite::Picture& t = f.texture;
    auto alpha = [&](int x, int y) { return t.rgba[size_t(y) * t.width + x] >> 24; };
    const reswrite::FontGlyph& space = f.ranges[0].glyphs[0];
    const int cellAdvance = space.advance;
    EXPECT_GT(cellAdvance, 0);
    for (const reswrite::FontGlyph& g : f.ranges[0].glyphs) {
        EXPECT_EQ(g.height, f.lineHeight);
        // Each cell reaches from the descent below the baseline to the ascent above it, whatever
        // the glyph's own shape.
        EXPECT_EQ(g.yOffset, -f.descent);
        // The last glyph of this range is DEL, whose advance is 0, as checked below.
        if (&g != &f.ranges[0].glyphs.back()) {
            EXPECT_EQ(g.advance, cellAdvance);  // fixed width
        }
        // A glyph without width has no cell in the texture to look at.
        if (g.width == 0) continue;
        // Row 0 of the texture is the top: the cell's top edge has the smaller v.
        EXPECT_LT(g.topV, g.bottomV);
        // Adding 0.5 rounds to the nearest texel edge: a product of 16.9999 gives 17, where a
        // plain cast would give 16.
        int x0 = int(g.leftU * t.width + 0.5f), y0 = int(g.topV * t.height + 0.5f);
        int x1 = int(g.rightU * t.width + 0.5f), y1 = int(g.bottomV * t.height + 0.5f);
        EXPECT_EQ(x1 - x0, g.width);
        EXPECT_EQ(y1 - y0, g.height);
        // A clear border round every cell, so filtering never bleeds.
        for (int x = x0 - 1; x <= x1; ++x) EXPECT_EQ(alpha(x, y0 - 1) | alpha(x, y1), 0u);
        // x1 and y1 lie one past the cell, so they are already the border, while on the near side
        // it is x0 - 1 and y0 - 1.
        for (int y = y0; y < y1; ++y) EXPECT_EQ(alpha(x0 - 1, y) | alpha(x1, y), 0u);
    }
    // 'A' has ink, DEL has no glyph in the face and takes no room.
    const reswrite::FontGlyph& a = f.ranges[0].glyphs['A' - 32];
    unsigned ink = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            ink += alpha(int(a.leftU * t.width + 0.5f) + x, int(a.topV * t.height + 0.5f) + y);
    // The sum of alpha must exceed that of ten fully opaque texels, so a few faint specks do not
    // pass for a letter.
    EXPECT_GT(ink, 255u * 10);
    EXPECT_EQ(f.ranges[0].glyphs[127 - 32].advance, 0);
    EXPECT_EQ(f.ranges[0].glyphs[127 - 32].width, 0);

    d.facePath = face("NoSuchFace.ttf");
    EXPECT_FALSE(reswrite::importFont(d, &f, &error));
    EXPECT_EQ(error, "cannot read the face " + d.facePath);
}

}  // namespace
