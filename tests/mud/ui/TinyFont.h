#pragma once

#include "elem/resdata/FontResource.h"
#include "rancid/DrawSupport.h"
#include "reswrite/FontWriter.h"

namespace uitest {

// A font of a few blocks, made with the writer: its 8 x 8 texture is opaque
// white in rows 0-3 (the top) and clear below, so a glyph using the whole
// texture draws its upper half only.
//   'A' x 1, y -2, 4 x 6, advance 6 (texture rows 0-3 only: solid)
//   'B' x 0, y 0, 2 x 3, advance 3 (solid)
//   'C' advance 4, no size
//   'a' x 0, y 0, 3 x 4, advance 5 (the whole texture: upper half drawn)
//   'b' advance 2
//   0xE9 advance 7, 0x20AC advance 9
inline reswrite::FontDesc tinyFontDesc() {
    reswrite::FontDesc d;
    d.lineHeight = 10;
    d.ascent = 7;
    d.descent = 3;
    d.metric = 4;
    d.lineSpacing = 2;
    auto glyph = [](int x, int y, int w, int h, int adv, float topV, float bottomV) {
        reswrite::FontGlyph g;
        g.leftU = 0.0f;
        g.rightU = 1.0f;
        g.topV = topV;
        g.bottomV = bottomV;
        g.xOffset = x;
        g.yOffset = y;
        g.width = w;
        g.height = h;
        g.advance = adv;
        return g;
    };
    reswrite::FontRange upper;
    upper.first = 'A';
    upper.glyphs = {glyph(1, -2, 4, 6, 6, 0.0f, 0.25f), glyph(0, 0, 2, 3, 3, 0.0f, 0.25f),
                    glyph(0, 0, 0, 0, 4, 0, 0)};
    reswrite::FontRange lower;
    lower.first = 'a';
    lower.glyphs = {glyph(0, 0, 3, 4, 5, 0.0f, 1.0f), glyph(0, 0, 0, 0, 2, 0, 0)};
    reswrite::FontRange eacute;
    eacute.first = 0xE9;
    eacute.glyphs = {glyph(0, 0, 0, 0, 7, 0, 0)};
    reswrite::FontRange euro;
    euro.first = 0x20AC;
    euro.glyphs = {glyph(0, 0, 0, 0, 9, 0, 0)};
    d.ranges = {upper, lower, eacute, euro};
    d.hasTexture = true;
    d.texture.width = d.texture.height = 8;
    for (int i = 0; i < 64; ++i) d.texture.rgba.push_back(i < 32 ? 0xFFFFFFFFu : 0x00FFFFFFu);
    d.surface.format = GX_TF_RGBA8;
    return d;
}

// The font's bytes in the arena, as a loaded file holds them.
class TinyFont {
public:
    TinyFont() : TinyFont(tinyFontDesc()) {}
    explicit TinyFont(const reswrite::FontDesc& d) : bytes_(reswrite::makeFont(d).bytes) {}
    const twig::FontResource* font() const {
        return reinterpret_cast<const twig::FontResource*>(bytes_.data());
    }
    size_t size() const { return bytes_.size(); }
    uint8_t* data() const { return bytes_.data(); }

private:
    rancidtest::ArenaBytes bytes_;
};

}  // namespace uitest
