#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reswrite/DiscBuilder.h"
#include "reswrite/FontWriter.h"

// Renders a TrueType face through FreeType into a font: every character of
// the set gets a cell of the font's full height in one intensity-alpha
// texture (white, coverage in alpha), row 0 at the top.
namespace reswrite {

// Inclusive code ranges.
using CharSet = std::vector<std::pair<uint32_t, uint32_t>>;

// The characters of the Windows-1252 code page as Unicode codes: what the
// languages of the disc (English, French, German, Spanish, Italian) use.
const CharSet& windows1252Chars();
// "32-127,160-255,8364": false on a malformed or descending list.
bool parseCharSet(const std::string& text, CharSet* out);

struct FontImportDesc {
    std::string facePath;
    int pixelSize = 0;  // FreeType pixel size (em height)
    // Cell metrics: pixels above and below the baseline; -1 takes the
    // face's rounded ascender and descender. Ink outside the cell is cut.
    int ascent = -1, descent = -1;
    int metric = 4;
    int lineSpacing = 0;
    CharSet chars = windows1252Chars();
    uint32_t textureFormat = 0x3;  // GX_TF_IA8
    int textureWidth = 512;
};

// False with the reason in error when the face cannot be read.
bool importFont(const FontImportDesc& desc, FontDesc* out, std::string* error);

// The face folder tried for a face named without a folder.
std::string defaultFontFolder();

// A ".font" source of the disc: lines "face FILE" (a file name looks in
// the default face folder), "size PIXELS", optional "ascent N",
// "descent N", "chars RANGES" (default Windows-1252); '#' starts a comment.
bool parseFontSource(const std::string& text, FontImportDesc* out, std::string* error);
bool importFontSource(ResourceFileWriter& writer, const DiscSource& src, std::string* error);

}  // namespace reswrite
