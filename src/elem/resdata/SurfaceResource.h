#pragma once

#include <cstddef>
#include <cstdint>

#include "elem/bent/data/BigEndian.h"

namespace twig {

// Encodings of a surface's texels (the GX texture format each maps to is
// the back end's). A surface with a palette holds 8-bit palette indices
// whatever its encoding says.
enum SurfaceEncoding : uint8_t {
    SURF_RGBA8 = 0,
    SURF_I4 = 1,
    SURF_CMPR = 2,
    SURF_C8 = 3,
    SURF_RGB565 = 17,
    SURF_I8 = 18,
    SURF_IA4 = 19,
    SURF_IA8 = 20,
};

enum PaletteEncoding : uint8_t { PAL_RGB565 = 0, PAL_RGB5A3 = 1, PAL_IA8 = 2 };

// The GX texture format (GXTexFmt) of an encoding; any other value reads as
// RGBA8. Loaded surfaces carry only the listed encodings (validate()).
uint32_t surfaceTexFormat(unsigned encoding);
bool isKnownSurfaceEncoding(unsigned encoding);
// The GX palette format (GXTlutFmt); any other value reads as RGB565.
uint32_t paletteTlutFormat(unsigned encoding);

// A texture ("surf"), read in place over big-endian bytes:
//   0x00 u32 user data (0 in a file; the back end's texture objects at run
//        time, as an arena address)
//   0x04 s32 self-relative reference (not read)
//   0x08 u8 encoding, 0x09 u8 frame count, 0x0A u8 image multiplier,
//   0x0B u8 mip count, 0x0C u16 width, 0x0E u16 height
//   0x10 s32 self-relative palette record (1 = none)
//   0x14 s32 x (frames x multiplier x mips) self-relative image references;
//        the base image of frame f is entry f x multiplier x mips, its mip
//        levels follow it in memory.
// Palette record: 0x00 s32 self-relative entries, 0x04 u16 entry count,
// 0x06 u8 palette encoding.
//
// Texel data lie in the layout of GX texture memory for the format (see
// GXGetTexBufferSize and platform/gx/TextureUnit.h). A loaded surface is
// checked once by validate(); the accessors then trust it.
class SurfaceResource {
public:
    static constexpr size_t kHeaderSize = 0x14;
    static constexpr size_t kPaletteRecordSize = 8;
    static constexpr int kMaxSide = 1024;

    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }

    uint32_t getUserData() const { return bent::loadBE32(bytes()); }
    void setUserData(uint32_t v) { bent::storeBE32(bytes(), v); }
    unsigned getEncoding() const { return bytes()[0x08]; }
    unsigned getFrameCount() const { return bytes()[0x09]; }
    unsigned getImageMultiplier() const { return bytes()[0x0A]; }
    unsigned getMipCount() const { return bytes()[0x0B]; }
    unsigned getWidth() const { return bent::loadBE16(bytes() + 0x0C); }
    unsigned getHeight() const { return bent::loadBE16(bytes() + 0x0E); }
    void setWidth(unsigned w) { bent::storeBE16(bytes() + 0x0C, static_cast<uint16_t>(w)); }
    void setHeight(unsigned h) { bent::storeBE16(bytes() + 0x0E, static_cast<uint16_t>(h)); }

    bool isPaletted() const { return bent::loadBES32(bytes() + 0x10) != bent::kSelfRelNull; }
    const uint8_t* getPaletteRecord() const {
        return static_cast<const uint8_t*>(bent::loadSelfRel(bytes() + 0x10));
    }
    // Null without a palette.
    void* getPaletteEntries() const;
    unsigned getPaletteEntryCount() const;
    unsigned getPaletteEncoding() const;

    int getImageCount() const {
        return static_cast<int>(getFrameCount() * getImageMultiplier() * getMipCount());
    }
    void* getImage(int entry) const {
        return const_cast<void*>(bent::loadSelfRel(bytes() + kHeaderSize + 4 * entry));
    }
    void* getFrameImage(int frame) const {
        return getImage(frame * static_cast<int>(getImageMultiplier() * getMipCount()));
    }

    // The GX texture format the texels are stored in: C8 with a palette.
    uint32_t getStorageFormat() const;
    // Bytes of one frame's base image with its mip levels.
    uint32_t getFrameBytes() const;

    // Writes the header of a one-frame, one-mip surface without a palette
    // whose texels lie at texels (render targets and colour buffers). The
    // record must have kHeaderSize + 4 bytes.
    void initColorBuffer(unsigned encoding, unsigned width, unsigned height, void* texels);
    void setImage(int entry, void* texels) {
        bent::storeSelfRel(bytes() + kHeaderSize + 4 * entry, texels);
    }

    // Checks a surface of size bytes as loaded: what is wrong, or null.
    static const char* findFault(const void* data, size_t size);
    // The same, fatal with the fault's message.
    static void validate(const void* data, size_t size);

protected:
    SurfaceResource() = default;
};

}  // namespace twig
