#pragma once

namespace mud {

// Checks every font once as its file loads (header, ranges, glyphs, glyph
// texture), so text drawing can trust it; a bad one is fatal. Installed
// with the resource lookup; installing it again changes nothing.
void installFontLoadHook();

}  // namespace mud
