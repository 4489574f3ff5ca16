// Fonts from files: the load-time check, then, on what it accepts, glyph
// lookups and measures that must stay inside the font.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/resdata/FontResource.h"
#include "reswrite/FontWriter.h"

namespace {

// A lookup may return only the shared empty glyph, which lies outside the font, or a glyph that
// lies wholly inside the font's bytes.
void use(const uint8_t* font, size_t size) {
    const auto* f = reinterpret_cast<const twig::FontResource*>(font);
    const twig::FontResource::Glyph* empty = &twig::FontResource::emptyGlyph();
    // These codes lie at and around likely limits: 31 and 32 straddle the start of the seeds'
    // first range, and 0x10000 no longer fits in 16 bits.
    for (wchar_t code :
         {0, 1, 31, 32, 65, 127, 128, 233, 255, 256, 8364, 0xFFFE, 0xFFFF, 0x10000}) {
        const twig::FontResource::Glyph* g = &mud::ui::getGlyph(f, code);
        const uint8_t* at = reinterpret_cast<const uint8_t*>(g);
        if (g != empty && (at < font || at + twig::FontResource::Glyph::kSize > font + size))
            std::abort();
    }
    // The texts are UTF-8. The last one stops after two of the three bytes of a character, so
    // decoding must not run past the terminator.
    const char* texts[] = {"", "Hello, world", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "cut \xE2\x82"};
    for (const char* t : texts) {
        // 1000 is more than the length of any of these texts, so passing it must not change the
        // extent.
        if (mud::ui::stringExtent(f, t) != mud::ui::stringExtent(f, t, 1000)) std::abort();
    }
    f->getTexture();
}

reswrite::FontDesc seed(int ranges, bool texture) {
    reswrite::FontDesc d;
    d.lineHeight = 12;
    d.ascent = 9;
    d.descent = 3;
    d.metric = 4;
    uint32_t first = 32;
    for (int r = 0; r < ranges; ++r) {
        reswrite::FontRange range;
        range.first = first;
        for (int i = 0; i < 3 + r; ++i) {
            reswrite::FontGlyph g;
            g.rightU = 0.5f;
            g.topV = 0.25f;
            g.bottomV = 0.75f;
            g.width = 4 + i;
            g.height = 12;
            g.yOffset = -3;
            g.advance = 5 + i;
            range.glyphs.push_back(g);
        }
        // Leaves a growing gap after each range, so that lookups also meet codes between ranges:
        // with three ranges they cover 32 to 34, 75 to 78 and 159 to 163.
        first += static_cast<uint32_t>(range.glyphs.size()) + 40 * (r + 1);
        d.ranges.push_back(range);
    }
    d.hasTexture = texture;
    d.texture.width = d.texture.height = 8;
    // One value for each of the 8 * 8 pixels; the count must follow the width and height.
    d.texture.rgba.assign(64, 0xFFFFFFFFu);
    d.surface.format = 0x3;  // IA8
    return d;
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    // Loaded resources are 32-byte aligned.
    void* copy = std::aligned_alloc(32, (size + 32) & ~size_t{31});
    if (size > 0) std::memcpy(copy, data, size);
    // findFault returns its verdict instead of dying, so no catch is needed and a rejected font
    // goes straight to the free.
    if (twig::FontResource::findFault(copy, size) == nullptr)
        use(static_cast<const uint8_t*>(copy), size);
    std::free(copy);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    out.push_back(reswrite::makeFont(seed(3, true)).bytes);
    out.push_back(reswrite::makeFont(seed(1, false)).bytes);
    out.push_back(reswrite::makeFont(seed(0, false)).bytes);
}
