/*
 * Builds a small font with the writer, then checks that the validator accepts it and names the
 * fault in damaged copies. Each damage case edits the bytes of a fresh copy and compares the
 * returned message. Fonts without a texture, without glyphs in a range, or without ranges must
 * also pass.
 */
#include "elem/resdata/FontResource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "reswrite/FontWriter.h"

namespace {

// Two ranges of two and one glyphs and an 8 x 8 texture.
reswrite::FontDesc twoRanges() {
    // Ranges must ascend without overlap: the first covers 'A' and 'B', the second only 'x'. The
    // damage cases rely on these exact codes and counts.
    reswrite::FontDesc d;
    d.lineHeight = 10;
    d.ascent = 7;
    d.descent = 3;
    reswrite::FontGlyph g;
    g.width = g.height = g.advance = 2;
    reswrite::FontRange a, b;
    a.first = 'A';
    a.glyphs = {g, g};
    b.first = 'x';
    b.glyphs = {g};
    d.ranges = {a, b};
    d.hasTexture = true;
    d.texture.width = d.texture.height = 8;
    d.texture.rgba.assign(64, 0xFFFFFFFFu);
    return d;
}

// Returns null for a sound font, otherwise the message for the fault.
const char* fault(const reswrite::Blob& b) {
    return twig::FontResource::findFault(b.bytes.data(), b.size());
}

// Offsets in the written font: header 32 bytes, ranges at 32 (12 each),
// glyphs from 56 (32 each), the texture 32-byte aligned after them.
constexpr size_t kRange0 = 32, kRange1 = 44, kGlyphs = 56;

// The offsets add up as 32 + 12 = 44 for the second range and 44 + 12 = 56 for the first glyph.
// They hold only for the two ranges of twoRanges, so a change there must be carried over here.
TEST(FontResource, WrittenFontsPassAndDamagedOnesSayWhatIsWrong) {
    const reswrite::Blob good = reswrite::makeFont(twoRanges());
    ASSERT_EQ(fault(good), nullptr);
    const auto* font = reinterpret_cast<const twig::FontResource*>(good.bytes.data());
    // Starts as a non-null text to prove that validate clears it on success.
    const char* why = "unset";
    EXPECT_TRUE(font->validate(good.size(), &why));
    EXPECT_EQ(why, nullptr);
    ASSERT_NE(font->getTexture(), nullptr);
    EXPECT_EQ(twig::FontResource::getRangeGlyph(font->getRange(1), 0).getAdvance(), 2);

    // Messages depend on which check fails first. Moving the second range to 'A' breaks the order,
    // while 'B' overlaps the first range's last code. A 16-bit width of 0xFFFF reads as -1, and 31
    // bytes is one short of the header.
    struct Case {
        const char* what;
        std::function<void(reswrite::Blob&)> damage;
        const char* message;
    } cases[] = {
        {"short", [](reswrite::Blob& b) { b.bytes.resize(31); }, "header cut short"},
        {"count", [](reswrite::Blob& b) { b.set32(0x18, uint32_t(-1)); }, "negative range count"},
        {"height", [](reswrite::Blob& b) { b.set32(0x04, uint32_t(-5)); },
         "negative line height or spacing"},
        {"many ranges", [](reswrite::Blob& b) { b.set32(0x18, 100000000); },
         "character ranges outside the font"},
        {"no ranges", [](reswrite::Blob& b) { b.set32(0x1C, 1); },
         "character ranges outside the font"},
        {"ranges behind", [](reswrite::Blob& b) { b.set32(0x1C, uint32_t(-100)); },
         "character ranges outside the font"},
        {"order", [](reswrite::Blob& b) { b.set16(kRange1, 'A'); },
         "character ranges out of order or overlapping"},
        {"overlap", [](reswrite::Blob& b) { b.set16(kRange1, 'B'); },
         "character ranges out of order or overlapping"},
        {"negative glyphs", [](reswrite::Blob& b) { b.set32(kRange0 + 4, uint32_t(-2)); },
         "negative glyph count"},
        {"many glyphs", [](reswrite::Blob& b) { b.set32(kRange1 + 4, 0x7FFFFFFF); },
         "glyphs outside the font"},
        {"glyphs past the end", [](reswrite::Blob& b) { b.set32(kRange1 + 8, 0x7FFFFF00); },
         "glyphs outside the font"},
        {"uv", [](reswrite::Blob& b) { b.setF32(kGlyphs + 4, std::nanf("")); },
         "glyph texture coordinate is not finite"},
        {"width", [](reswrite::Blob& b) { b.set16(kGlyphs + 32 + 20, 0xFFFF); },
         "glyph of negative size"},
        {"texture outside", [](reswrite::Blob& b) { b.set32(0, 0x10000000); },
         "glyph texture outside the font"},
        {"texture cut", [](reswrite::Blob& b) { b.bytes.resize(b.size() - 8); },
         "glyph texture: image data outside the surface"},
        {"texture width", [](reswrite::Blob& b) { b.set16(b.get32(0) + 0x0C, 0); },
         "glyph texture: width or height outside 1 to 1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reswrite::Blob bad = good;
        c.damage(bad);
        const char* got = fault(bad);
        // Compares text, not pointers; a null result, meaning no fault was found, fails here too.
        EXPECT_STREQ(got, c.message);
    }
}

TEST(FontResource, EmptyRangesAndNoTextureAreSound) {
    reswrite::FontDesc d = twoRanges();
    d.hasTexture = false;
    d.ranges[1].glyphs.clear();  // a range of no codes needs no glyphs
    reswrite::Blob b = reswrite::makeFont(d);
    EXPECT_EQ(fault(b), nullptr);
    EXPECT_EQ(reinterpret_cast<const twig::FontResource*>(b.bytes.data())->getTexture(), nullptr);
    d.ranges.clear();
    EXPECT_EQ(fault(reswrite::makeFont(d)), nullptr);
    const twig::FontResource::Glyph& e = twig::FontResource::emptyGlyph();
    // Combining the values with OR gives 0 only if every one of them is 0.
    EXPECT_EQ(e.getAdvance() | e.getWidth() | e.getHeight() | e.getXOffset() | e.getYOffset(), 0);
    EXPECT_EQ(e.getLeftU() + e.getRightU() + e.getTopV() + e.getBottomV(), 0.0f);
}

}  // namespace
