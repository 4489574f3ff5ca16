/*
 * Translates surface and palette encodings to GX formats, derives palette and size facts from a
 * surface's header, fills in such a header for a colour buffer, and checks one that was loaded. A
 * palette overrides the encoding: getStorageFormat and findFault both take the texels as C8 then.
 * The accessors test for a missing palette but not for bounds, so a loaded surface has to pass
 * validate before they are used.
 */
#include "elem/resdata/SurfaceResource.h"

#include "elem/bent/core/Die.h"
#include "platform/gx/GXTexture.h"

namespace twig {

// C8 has no case and would read as RGBA8. Paletted surfaces get their C8 format from
// getStorageFormat without coming here, and findFault refuses C8 without a palette.
uint32_t surfaceTexFormat(unsigned encoding) {
    switch (encoding) {
        case SURF_RGBA8:
            return GX_TF_RGBA8;
        case SURF_I4:
            return GX_TF_I4;
        case SURF_CMPR:
            return GX_TF_CMPR;
        case SURF_RGB565:
            return GX_TF_RGB565;
        case SURF_I8:
            return GX_TF_I8;
        case SURF_IA4:
            return GX_TF_IA4;
        case SURF_IA8:
            return GX_TF_IA8;
        default:
            return GX_TF_RGBA8;
    }
}

// The values have a gap (0 to 3, then 17 to 20), so a range test would not do. An encoding added
// to surfaceTexFormat has to be added here too, or findFault refuses surfaces that use it without
// a palette.
bool isKnownSurfaceEncoding(unsigned encoding) {
    switch (encoding) {
        case SURF_RGBA8:
        case SURF_I4:
        case SURF_CMPR:
        case SURF_C8:
        case SURF_RGB565:
        case SURF_I8:
        case SURF_IA4:
        case SURF_IA8:
            return true;
        default:
            return false;
    }
}

uint32_t paletteTlutFormat(unsigned encoding) {
    switch (encoding) {
        case PAL_RGB5A3:
            return GX_TL_RGB5A3;
        case PAL_IA8:
            return GX_TL_IA8;
        default:
            return GX_TL_RGB565;
    }
}

void* SurfaceResource::getPaletteEntries() const {
    const uint8_t* rec = getPaletteRecord();
    return rec != nullptr ? const_cast<void*>(bent::loadSelfRel(rec)) : nullptr;
}

unsigned SurfaceResource::getPaletteEntryCount() const {
    const uint8_t* rec = getPaletteRecord();
    return rec != nullptr ? bent::loadBE16(rec + 4) : 0;
}

// The 0 returned without a palette is also PAL_RGB565; isPaletted or the entry count tells the two
// cases apart.
unsigned SurfaceResource::getPaletteEncoding() const {
    const uint8_t* rec = getPaletteRecord();
    return rec != nullptr ? rec[6] : 0;
}

uint32_t SurfaceResource::getStorageFormat() const {
    return isPaletted() ? uint32_t(GX_TF_C8) : surfaceTexFormat(getEncoding());
}

uint32_t SurfaceResource::getFrameBytes() const {
    unsigned mips = getMipCount();
    return GXGetTexBufferSize(static_cast<uint16_t>(getWidth()), static_cast<uint16_t>(getHeight()),
                              getStorageFormat(), mips > 1,
                              static_cast<uint8_t>(mips > 1 ? mips - 1 : 0));
}

// Writes all 24 bytes of the record, so its earlier contents don't matter. The three counts of 1
// make entry 0 the whole image table, and the null palette reference makes getStorageFormat follow
// the encoding.
void SurfaceResource::initColorBuffer(unsigned encoding, unsigned width, unsigned height,
                                      void* texels) {
    uint8_t* b = bytes();
    bent::storeBE32(b, 0);
    bent::storeBE32(b + 0x04, static_cast<uint32_t>(bent::kSelfRelNull));
    b[0x08] = static_cast<uint8_t>(encoding);
    b[0x09] = 1;
    b[0x0A] = 1;
    b[0x0B] = 1;
    setWidth(width);
    setHeight(height);
    bent::storeBE32(b + 0x10, static_cast<uint32_t>(bent::kSelfRelNull));
    setImage(0, texels);
}

namespace {

// Whether [field + offset, + bytes) lies inside [base, base + size). The
// offset comes from the file, so the sums are done in 64 bits.
bool inside(const uint8_t* base, size_t size, const uint8_t* field, int32_t offset,
            uint64_t bytes) {
    // The reference counts from its own field, so the field's position is added to get an offset
    // from the base: a field at 0x14 holding 0x2C points to 0x40. A reference may be negative,
    // hence the test for a result before the base.
    int64_t at = static_cast<int64_t>(field - base) + offset;
    return at >= 0 && static_cast<uint64_t>(at) + bytes <= size;
}

}  // namespace

const char* SurfaceResource::findFault(const void* data, size_t size) {
    const uint8_t* b = static_cast<const uint8_t*>(data);
    if (size < kHeaderSize) return "header cut short";
    if (bent::loadBE32(b) != 0) return "user data word is not 0";
    unsigned encoding = b[0x08], frames = b[0x09], multiplier = b[0x0A], mips = b[0x0B];
    unsigned width = bent::loadBE16(b + 0x0C), height = bent::loadBE16(b + 0x0E);
    if (frames == 0) return "frame count is 0";
    if (multiplier == 0) return "image multiplier is 0";
    if (mips == 0) return "mip count is 0";
    if (width == 0 || width > kMaxSide || height == 0 || height > kMaxSide)
        return "width or height outside 1 to 1024";
    // Every level down to 1x1 at most.
    unsigned levels = 1;
    // Halves the longer side until it is 1: 64x16 takes six steps and allows 7 levels.
    for (unsigned side = width > height ? width : height; side > 1; side >>= 1) ++levels;
    if (mips > levels) return "more mip levels than the size has";
    uint64_t entries = uint64_t(frames) * multiplier * mips;
    // The table has to fit before the loop below reads its entries.
    if (kHeaderSize + 4 * entries > size) return "image table cut short";

    const uint8_t* paletteField = b + 0x10;
    int32_t paletteRef = bent::loadBES32(paletteField);
    bool paletted = paletteRef != bent::kSelfRelNull;
    if (paletted) {
        // The record's own bytes are checked before its fields are read; only then can the entries
        // it refers to be checked, at 2 bytes each.
        if (!inside(b, size, paletteField, paletteRef, kPaletteRecordSize))
            return "palette record outside the surface";
        const uint8_t* rec = paletteField + paletteRef;
        int32_t entriesRef = bent::loadBES32(rec);
        unsigned count = bent::loadBE16(rec + 4);
        if (entriesRef == bent::kSelfRelNull) return "palette without entries";
        if (count == 0) return "palette entry count is 0";
        if (rec[6] > PAL_IA8) return "unknown palette encoding";
        if (!inside(b, size, rec, entriesRef, uint64_t(count) * 2))
            return "palette entries outside the surface";
    } else if (!isKnownSurfaceEncoding(encoding) || encoding == SURF_C8) {
        return "unknown encoding";
    }

    uint32_t format = paletted ? uint32_t(GX_TF_C8) : surfaceTexFormat(encoding);
    // One size serves all frames, since they share dimensions, format and mip count. mips is at
    // least 1 here, so mips - 1 cannot wrap.
    uint64_t frameBytes =
        GXGetTexBufferSize(static_cast<uint16_t>(width), static_cast<uint16_t>(height), format,
                           mips > 1, static_cast<uint8_t>(mips - 1));
    for (uint64_t e = 0; e < entries; ++e) {
        const uint8_t* field = b + kHeaderSize + 4 * e;
        int32_t ref = bent::loadBES32(field);
        // Entries that start a frame, the ones getFrameImage returns: with 2 frames, multiplier 2
        // and 3 mips, entries 0 and 6 of 12. These must be present with room for the whole frame;
        // the others may be null, and otherwise only their first byte is tested.
        bool base = e % (uint64_t(multiplier) * mips) == 0;
        if (ref == bent::kSelfRelNull) {
            if (base) return "frame without a base image";
            continue;
        }
        if (!inside(b, size, field, ref, base ? frameBytes : 1))
            return base ? "image data outside the surface" : "image reference outside the surface";
    }
    return nullptr;
}

void SurfaceResource::validate(const void* data, size_t size) {
    if (const char* why = findFault(data, size)) bent::die("Bad surface: %s.", why);
}

}  // namespace twig
