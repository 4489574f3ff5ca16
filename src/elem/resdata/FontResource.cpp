/*
 * Resolves the self-relative references of a font read in place, and checks a whole font before
 * use. The accessors follow offsets without any test, so they rely on findFault having accepted
 * the data. It works from the header to the character ranges, their glyphs and finally the
 * embedded texture, and reads each block only after its extent has been checked.
 */
#include "elem/resdata/FontResource.h"

#include <cmath>
#include <cstdio>

#include "elem/resdata/SurfaceResource.h"

namespace twig {

namespace {

// Whether [field + offset, + bytes) lies inside [base, base + size); the
// offset comes from the file, so the sums are done in 64 bits.
bool inside(const uint8_t* base, size_t size, const uint8_t* field, int32_t offset,
            uint64_t bytes) {
    // A negative offset is fine as long as the target stays at or after base. A field at 28 with
    // offset 8 and 16 bytes ends at 52, which just fits a size of 52.
    int64_t at = static_cast<int64_t>(field - base) + offset;
    return at >= 0 && static_cast<uint64_t>(at) + bytes <= size;
}

const char* glyphFault(const FontResource::Glyph& g) {
    // Rejects NaN as well as infinity. A width or height of zero is accepted.
    if (!std::isfinite(g.getLeftU()) || !std::isfinite(g.getBottomV()) ||
        !std::isfinite(g.getRightU()) || !std::isfinite(g.getTopV()))
        return "glyph texture coordinate is not finite";
    if (g.getWidth() < 0 || g.getHeight() < 0) return "glyph of negative size";
    return nullptr;
}

alignas(32) const uint8_t kEmptyGlyph[FontResource::Glyph::kSize] = {};

}  // namespace

SurfaceResource* FontResource::getTexture() const {
    return static_cast<SurfaceResource*>(const_cast<void*>(bent::loadSelfRel(bytes())));
}

// i must lie between 0 and the range count less one; a negative value would turn into a huge
// size_t.
const uint8_t* FontResource::getRange(int i) const {
    const uint8_t* first = static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 0x1C));
    return first + kRangeSize * static_cast<size_t>(i);
}

const FontResource::Glyph* FontResource::getRangeGlyphs(const uint8_t* range) {
    return static_cast<const Glyph*>(bent::loadSelfRel(range + 8));
}

const FontResource::Glyph& FontResource::emptyGlyph() {
    return *reinterpret_cast<const Glyph*>(kEmptyGlyph);
}

bool FontResource::validate(size_t size, const char** why) const {
    const char* fault = findFault(this, size);
    // On success *why is set to null, so a caller need not clear it; why itself may be null.
    if (why != nullptr) *why = fault;
    return fault == nullptr;
}

const char* FontResource::findFault(const void* data, size_t size) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if (size < kHeaderSize) return "header cut short";
    int32_t rangeCount = bent::loadBES32(b + 0x18);
    if (rangeCount < 0) return "negative range count";
    if (bent::loadBES32(b + 0x04) < 0 || bent::loadBES32(b + 0x14) < 0)
        return "negative line height or spacing";
    if (rangeCount > 0) {
        const uint8_t* field = b + 0x1C;
        int32_t ref = bent::loadBES32(field);
        // The null marker is not a distance, so it is tested before the offset is used.
        if (ref == bent::kSelfRelNull ||
            !inside(b, size, field, ref, uint64_t(rangeCount) * kRangeSize))
            return "character ranges outside the font";
        const uint8_t* ranges = field + ref;
        int64_t nextFree = 0;  // first code a later range may start at
        for (int32_t i = 0; i < rangeCount; ++i) {
            const uint8_t* r = ranges + kRangeSize * static_cast<size_t>(i);
            int64_t first = bent::loadBE16(r);
            int32_t count = bent::loadBES32(r + 4);
            if (count < 0) return "negative glyph count";
            if (first < nextFree) return "character ranges out of order or overlapping";
            // Ranges must ascend without sharing a code: one starting at 32 with 95 glyphs sets
            // this to 127, so the next may start at 127 but not at 126. The 64-bit sum cannot
            // overflow even for the largest count.
            nextFree = first + count;
            // An empty range has no glyphs to follow, so its reference is not examined, though its
            // first code still takes part in the order check.
            if (count == 0) continue;
            int32_t glyphs = bent::loadBES32(r + 8);
            if (glyphs == bent::kSelfRelNull ||
                !inside(b, size, r + 8, glyphs, uint64_t(count) * Glyph::kSize))
                return "glyphs outside the font";
            const uint8_t* g = r + 8 + glyphs;
            for (int32_t k = 0; k < count; ++k) {
                if (const char* f = glyphFault(
                        *reinterpret_cast<const Glyph*>(g + Glyph::kSize * static_cast<size_t>(k))))
                    return f;
            }
        }
    }
    // The glyph texture travels inside the font, so the font can be used
    // wherever it lies.
    int32_t tex = bent::loadBES32(b);
    if (tex != bent::kSelfRelNull) {
        if (!inside(b, size, b, tex, SurfaceResource::kHeaderSize))
            return "glyph texture outside the font";
        // The reference sits at offset 0, so tex is also the texture's position in the font, and
        // the texture may use only the bytes from there on: 800 for a texture at 200 in a font of
        // 1000. The check above keeps the subtraction from wrapping.
        if (const char* f = SurfaceResource::findFault(b + tex, size - static_cast<size_t>(tex))) {
            // Static so that the text outlives the call; the next texture fault overwrites it, and
            // longer text is cut to 95 characters.
            static char message[96];
            std::snprintf(message, sizeof message, "glyph texture: %s", f);
            return message;
        }
    }
    return nullptr;
}

}  // namespace twig
