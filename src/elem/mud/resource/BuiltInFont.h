#pragma once

// The font the program carries in its own data, made at build time from
// a TrueType face: the bytes of a 'font' resource with its glyph texture.
namespace mud {

extern const unsigned char kBuiltInFontBytes[];
extern const unsigned kBuiltInFontSize;

}  // namespace mud
