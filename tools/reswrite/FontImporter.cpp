/*
 * Turns a short text description of a font into a font resource that is added to the output. The
 * source is first parsed into an import description, then the face is rendered into glyph metrics
 * and one texture, and makeFont serialises the result. Rendering takes two passes: the first
 * rasterises each character and gives it a place, and the second copies pixels and computes
 * texture coordinates, which need the final texture height. Failing steps return false and leave
 * the caller's result untouched, since results are built locally and moved out at the end.
 */
#include "reswrite/FontImporter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace reswrite {

namespace {

constexpr int kPad = 1;  // clear texels between cells, so filtering never bleeds

// Releases FreeType on every return path of importFont. The face goes first because closing the
// library also destroys its faces, which would leave the handle dangling.
struct FtLibrary {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~FtLibrary() {
        if (face != nullptr) FT_Done_Face(face);
        if (lib != nullptr) FT_Done_FreeType(lib);
    }
};

// Smallest power of two not below n: 226 gives 256, 256 stays 256, and 0 gives 1.
int nextPow2(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

}  // namespace

const CharSet& windows1252Chars() {
    static const CharSet k = {
        {32, 127},    {129, 129},   {141, 141},   {143, 144},   {157, 157},   {160, 255},
        {338, 339},   {352, 353},   {376, 376},   {381, 382},   {402, 402},   {710, 710},
        {732, 732},   {8211, 8212}, {8216, 8218}, {8220, 8222}, {8224, 8226}, {8230, 8230},
        {8240, 8240}, {8249, 8250}, {8364, 8364}, {8482, 8482},
    };
    return k;
}

// Keeps the ascending, non-overlapping order that makeFont insists on. "32-127,8364" gives
// {32,127} and {8364,8364}; after the first item nextFree is 128, so a following "127" fails while
// "128" passes.
bool parseCharSet(const std::string& text, CharSet* out) {
    CharSet set;
    // getline yields no empty item after a final comma, so the loop alone would accept "32-127,".
    if (text.empty() || text.back() == ',') return false;
    std::stringstream in(text);
    std::string item;
    int64_t nextFree = 0;
    while (std::getline(in, item, ',')) {
        if (item.empty()) return false;
        char* end = nullptr;
        // Base 0 also takes hexadecimal, so "0x20-0x7F" works, and a leading zero means octal. A
        // negative number falls below nextFree and is refused.
        long lo = std::strtol(item.c_str(), &end, 0), hi = lo;
        if (*end == '-') hi = std::strtol(end + 1, &end, 0);
        if (*end != '\0' || lo < nextFree || hi < lo || hi > 0xFFFF) return false;
        set.push_back({static_cast<uint32_t>(lo), static_cast<uint32_t>(hi)});
        nextFree = hi + 1;
    }
    if (set.empty()) return false;
    *out = std::move(set);
    return true;
}

bool importFont(const FontImportDesc& desc, FontDesc* out, std::string* error) {
    FtLibrary ft;
    if (FT_Init_FreeType(&ft.lib) != 0) {
        *error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(ft.lib, desc.facePath.c_str(), 0, &ft.face) != 0) {
        *error = "cannot read the face " + desc.facePath;
        return false;
    }
    if (desc.pixelSize < 4 || desc.pixelSize > 128 ||
        FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(desc.pixelSize)) != 0) {
        *error = "bad pixel size for " + desc.facePath;
        return false;
    }
    const FT_Size_Metrics& m = ft.face->size->metrics;
    // FreeType metrics are in 1/64 pixel. Rounding up keeps partial pixels inside the cell: an
    // ascender of 1187 (18.55 pixels) gives 19. The descender is negative below the baseline,
    // hence the sign change.
    const int ascent =
        desc.ascent >= 0 ? desc.ascent : static_cast<int>(std::ceil(m.ascender / 64.0));
    const int descent =
        desc.descent >= 0 ? desc.descent : static_cast<int>(std::ceil(-m.descender / 64.0));
    const int cellH = ascent + descent;
    const int texW = desc.textureWidth;
    if (cellH < 1 || cellH + kPad > 1024 || texW < 8 || texW > 1024) {
        *error = "bad cell or texture size for " + desc.facePath;
        return false;
    }

    // A rendered glyph waiting for the texture. The outer and inner indices of cells match
    // font.ranges and its glyphs, so both lists must grow together.
    struct Cell {
        std::vector<uint8_t> alpha;  // width x cellH
        int width = 0, x = 0, y = 0;
    };
    FontDesc font;
    font.lineHeight = cellH;
    font.ascent = ascent;
    font.descent = descent;
    font.metric = desc.metric;
    font.lineSpacing = desc.lineSpacing;
    std::vector<std::vector<Cell>> cells;
    int penX = kPad, penY = kPad;
    for (const auto& range : desc.chars) {
        FontRange r;
        r.first = range.first;
        cells.emplace_back();
        for (uint32_t code = range.first; code <= range.second; ++code) {
            // Every code pushes a glyph, even one the face lacks, so that a glyph's index stays
            // its code minus the range's first. A missing one keeps zero width and advance.
            FontGlyph g;
            Cell c;
            g.height = cellH;
            g.yOffset = -descent;
            FT_UInt index = FT_Get_Char_Index(ft.face, code);
            if (index != 0 && FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER) == 0) {
                const FT_GlyphSlot slot = ft.face->glyph;
                const FT_Bitmap& bm = slot->bitmap;
                // Rounds 1/64 pixels to the nearest whole pixel: 600 gives 9, 620 gives 10.
                g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
                g.xOffset = slot->bitmap_left;
                c.width = static_cast<int>(bm.width);
                c.alpha.assign(static_cast<size_t>(c.width) * cellH, 0);
                for (unsigned row = 0; row < bm.rows; ++row) {
                    // bitmap_top counts pixels from the baseline up to the bitmap's top row. With
                    // an ascent of 19 and a bitmap_top of 14, the ink starts at cell row 5, which
                    // puts all glyphs on one baseline.
                    int y = ascent - slot->bitmap_top + static_cast<int>(row);
                    if (y < 0 || y >= cellH) continue;  // ink outside the cell
                    // Rows are stepped by pitch, not width, because FreeType may pad them.
                    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                    for (int x = 0; x < c.width; ++x)
                        c.alpha[static_cast<size_t>(y) * c.width + x] = src[x];
                }
                // Checked before wrapping, so that a glyph moved to a fresh row is certain to fit
                // between its two margins.
                if (c.width + 2 * kPad > texW) {
                    *error = "a glyph is wider than the texture";
                    return false;
                }
                // Cells share one height, so a full row simply moves the pen down by that height
                // plus the gap. In a 512-wide texture with penX at 500, a width of 11 still fits
                // and 12 wraps.
                if (penX + c.width + kPad > texW) {
                    penX = kPad;
                    penY += cellH + kPad;
                }
                c.x = penX;
                c.y = penY;
                penX += c.width + kPad;
            }
            g.width = c.width;
            r.glyphs.push_back(g);
            cells.back().push_back(std::move(c));
        }
        font.ranges.push_back(std::move(r));
    }
    // penY is the top of the last row. With penY 201 and cells 24 high, 226 rows are needed and
    // the texture gets 256.
    const int texH = nextPow2(penY + cellH + kPad);
    if (texH > 1024) {
        *error = "the glyphs do not fit a 1024-pixel texture";
        return false;
    }
    font.hasTexture = true;
    font.texture.width = texW;
    font.texture.height = texH;
    // Starts white with zero alpha. Since only alpha varies, filtering at a glyph's edge blends
    // coverage and not a dark colour.
    font.texture.rgba.assign(static_cast<size_t>(texW) * texH, 0x00FFFFFFu);
    for (size_t ri = 0; ri < cells.size(); ++ri) {
        for (size_t gi = 0; gi < cells[ri].size(); ++gi) {
            const Cell& c = cells[ri][gi];
            FontGlyph& g = font.ranges[ri].glyphs[gi];
            // A space has no bitmap columns either and is skipped here, but keeps its advance.
            if (c.width == 0 && c.alpha.empty()) continue;  // nothing in the face: all zero uv
            for (int y = 0; y < cellH; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    uint32_t a = c.alpha[static_cast<size_t>(y) * c.width + x];
                    font.texture.rgba[static_cast<size_t>(c.y + y) * texW + c.x + x] =
                        0x00FFFFFFu | a << 24;
                }
            }
            // Edges are texel borders, not centres: a cell at x 1 and 10 wide in a 512-wide
            // texture spans 1/512 to 11/512.
            g.leftU = static_cast<float>(c.x) / texW;
            g.rightU = static_cast<float>(c.x + c.width) / texW;
            g.topV = static_cast<float>(c.y) / texH;
            g.bottomV = static_cast<float>(c.y + cellH) / texH;
        }
    }
    font.surface.format = desc.textureFormat;
    font.surface.mipLevels = 1;
    *out = std::move(font);
    return true;
}

std::string defaultFontFolder() {
    // The environment wins over the folder set at build time, which wins over the fixed path.
    if (const char* dir = std::getenv("TANDREL_FONT_FOLDER")) return dir;
#ifdef TANDREL_FONT_FOLDER
    return TANDREL_FONT_FOLDER;
#else
    return "/usr/share/fonts/truetype/dejavu";
#endif
}

// Cuts each line at '#', skips blank ones and expects exactly one key and one value, so a value
// can't contain spaces. A repeated key overrides the earlier one.
bool parseFontSource(const std::string& text, FontImportDesc* out, std::string* error) {
    FontImportDesc desc;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key, value;
        if (!(words >> key)) continue;
        if (!(words >> value)) {
            *error = "no value for " + key;
            return false;
        }
        std::string extra;
        if (words >> extra) {
            *error = "more than one value for " + key;
            return false;
        }
        char* end = nullptr;
        // Parsed before the key is known; a file name just leaves isNumber false. A number outside
        // its key's range falls through to the "bad line" error.
        long number = std::strtol(value.c_str(), &end, 10);
        bool isNumber = *end == '\0';
        if (key == "face") {
            desc.facePath = value.find('/') == std::string::npos
                                ? (std::filesystem::path(defaultFontFolder()) / value).string()
                                : value;
        } else if (key == "size" && isNumber && number >= 4 && number <= 128) {
            desc.pixelSize = static_cast<int>(number);
        } else if (key == "ascent" && isNumber && number >= 0 && number <= 256) {
            desc.ascent = static_cast<int>(number);
        } else if (key == "descent" && isNumber && number >= 0 && number <= 256) {
            desc.descent = static_cast<int>(number);
        } else if (key == "chars") {
            if (!parseCharSet(value, &desc.chars)) {
                *error = "bad character ranges " + value;
                return false;
            }
        } else {
            *error = "bad line: " + line;
            return false;
        }
    }
    // Zero can only mean that no size was given, as accepted sizes start at 4.
    if (desc.facePath.empty() || desc.pixelSize == 0) {
        *error = "a font source names a face and a size";
        return false;
    }
    *out = std::move(desc);
    return true;
}

bool importFontSource(ResourceFileWriter& writer, const DiscSource& src, std::string* error) {
    FontImportDesc desc;
    FontDesc font;
    // Rendering runs only if parsing succeeded, and whichever step failed has set the reason that
    // gets the source path put before it.
    if (!parseFontSource(std::string(src.bytes.begin(), src.bytes.end()), &desc, error) ||
        !importFont(desc, &font, error)) {
        *error = src.path.string() + ": " + *error;
        return false;
    }
    writer.addResource(src.name, tag("font"), makeFont(font));
    return true;
}

}  // namespace reswrite
