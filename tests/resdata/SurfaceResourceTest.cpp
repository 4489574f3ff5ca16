/*
 * Checks texture surfaces: written ones must validate and read back, damaged ones must die with a
 * message naming the bad field, and a colour buffer must get a usable header. Surfaces come from
 * the surface writer and are copied into aligned main memory, since their references are offsets
 * relative to the field that holds them. Each fault case damages a fresh copy, or only shortens
 * the size that is passed on, before validation runs under a trap that catches the fatal error.
 */
#include "elem/resdata/SurfaceResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/memory/Heap.h"
#include "platform/gx/GXTexture.h"
#include "reswrite/SurfaceWriter.h"
#include "support/DieTrap.h"

namespace {

using twig::SurfaceResource;

reswrite::Picture picture(int w, int h, uint32_t seed) {
    reswrite::Picture p;
    p.width = w;
    p.height = h;
    // The unsigned product wraps, which is well defined, and the multiplier is odd, so the pixels
    // vary. The top byte is forced to FF: with seed 77, pixel 0 is 0xFF00004D.
    for (int i = 0; i < w * h; ++i) p.rgba.push_back((seed + i * 2654435761u) | 0xFF000000u);
    return p;
}

// Surface bytes in main memory at the type's alignment, as a file loads them.
class Loaded {
public:
    explicit Loaded(const std::vector<uint8_t>& bytes) : size_(bytes.size()) {
        // The extra byte keeps the request above zero even when there are no bytes to load.
        mem_ = static_cast<uint8_t*>(bent::bent_aligned_malloc(
            128, static_cast<unsigned>(size_ + 1), -2, __FILE__, __LINE__));
        std::memcpy(mem_, bytes.data(), size_);
    }
    ~Loaded() { bent::bent_aligned_free(mem_); }
    // The destructor frees the memory, so a copy would free it twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;

    SurfaceResource* surface() const { return reinterpret_cast<SurfaceResource*>(mem_); }
    uint8_t* bytes() const { return mem_; }
    size_t size() const { return size_; }

private:
    uint8_t* mem_;
    size_t size_;
};

std::vector<uint8_t> makeSurf(uint32_t format, int frames, int mips, int w = 16, int h = 8) {
    std::vector<reswrite::Picture> pics;
    // Each frame gets its own seed, so the frames differ in content.
    for (int f = 0; f < frames; ++f) pics.push_back(picture(w, h, 77u * f));
    reswrite::SurfaceDesc d;
    d.format = format;
    d.mipLevels = mips;
    return reswrite::makeSurface(pics, d).bytes;
}

TEST(SurfaceResource, WrittenSurfacesValidateAndRead) {
    const uint32_t formats[] = {GX_TF_RGBA8, GX_TF_I4,     GX_TF_I8,   GX_TF_IA4,
                                GX_TF_IA8,   GX_TF_RGB565, GX_TF_CMPR, GX_TF_C8};
    for (uint32_t format : formats) {
        SCOPED_TRACE(format);
        Loaded l(makeSurf(format, 3, 2));
        EXPECT_EQ(SurfaceResource::findFault(l.bytes(), l.size()), nullptr);
        const SurfaceResource* s = l.surface();
        EXPECT_EQ(s->getFrameCount(), 3u);
        EXPECT_EQ(s->getMipCount(), 2u);
        EXPECT_EQ(s->getWidth(), 16u);
        EXPECT_EQ(s->getHeight(), 8u);
        // Three frames of two mip levels with an image multiplier of 1 make 3 * 1 * 2 = 6 table
        // entries; frame 1 has entries 2 and 3.
        EXPECT_EQ(s->getImageCount(), 6);
        EXPECT_EQ(s->getStorageFormat(), format);
        EXPECT_EQ(s->isPaletted(), format == GX_TF_C8);
        // Frame f's base image is entry f x multiplier x mips; its mip
        // follows it.
        for (int f = 0; f < 3; ++f) {
            uint8_t* base = static_cast<uint8_t*>(s->getFrameImage(f));
            EXPECT_EQ(base, s->getImage(2 * f));
            // The mip level starts right after the base image: in RGB565, 16 x 8 texels of 2 bytes
            // put it 256 bytes on.
            EXPECT_EQ(static_cast<uint8_t*>(s->getImage(2 * f + 1)),
                      base + GXGetTexBufferSize(16, 8, format, 0, 0));
        }
    }
    Loaded pal(makeSurf(GX_TF_C8, 1, 1));
    EXPECT_NE(pal.surface()->getPaletteEntries(), nullptr);
    EXPECT_GT(pal.surface()->getPaletteEntryCount(), 0u);
    EXPECT_EQ(pal.surface()->getPaletteEncoding(), unsigned(twig::PAL_RGB5A3));
}

// Damage may change the bytes or the size, which lets a case cut the surface short without
// touching its memory.
struct Fault {
    const char* message;
    std::function<void(uint8_t* b, size_t* size)> damage;
};

void put32(uint8_t* p, uint32_t v) { bent::storeBE32(p, v); }
// The palette record of a paletted fixture.
uint8_t* paletteRecord(uint8_t* b) {
    // The reference at 0x10 counts from its own position, so 0x10 is added back.
    return b + 0x10 + static_cast<int32_t>(bent::loadBE32(b + 0x10));
}

TEST(SurfaceResource, EachBadFieldIsAClearFatalError) {
    // These surfaces have two frames of two mip levels, with the image table at 0x14 and 4 bytes
    // per entry. Entry 2 is frame 1's base image, and a reference of 1 stands for null. A size of
    // 16 x 8 allows five levels (16, 8, 4, 2, 1), so 6 is too many. With 200 frames the table
    // would need 200 * 2 * 4 = 1600 bytes, more than the surface has. A reference of -0x20 at 0x14
    // points 12 bytes before the surface's start.
    const Fault plain[] = {
        {"header cut short", [](uint8_t*, size_t* n) { *n = 0x10; }},
        {"user data word is not 0", [](uint8_t* b, size_t*) { put32(b, 0x10000040); }},
        {"frame count is 0", [](uint8_t* b, size_t*) { b[0x09] = 0; }},
        {"image multiplier is 0", [](uint8_t* b, size_t*) { b[0x0A] = 0; }},
        {"mip count is 0", [](uint8_t* b, size_t*) { b[0x0B] = 0; }},
        {"width or height outside 1 to 1024",
         [](uint8_t* b, size_t*) { bent::storeBE16(b + 0x0C, 0); }},
        {"width or height outside 1 to 1024",
         [](uint8_t* b, size_t*) { bent::storeBE16(b + 0x0E, 1025); }},
        {"more mip levels than the size has", [](uint8_t* b, size_t*) { b[0x0B] = 6; }},
        {"image table cut short", [](uint8_t* b, size_t*) { b[0x09] = 200; }},
        {"unknown encoding", [](uint8_t* b, size_t*) { b[0x08] = 5; }},
        {"unknown encoding", [](uint8_t* b, size_t*) { b[0x08] = twig::SURF_C8; }},
        {"frame without a base image", [](uint8_t* b, size_t*) { put32(b + 0x14 + 4 * 2, 1); }},
        {"image data outside the surface",
         [](uint8_t* b, size_t*) { put32(b + 0x14, 0x7FFFFFF0); }},
        {"image data outside the surface", [](uint8_t* b, size_t*) { put32(b + 0x14, -0x20); }},
        {"image data outside the surface",
         [](uint8_t*, size_t* n) { *n -= 8; }},  // the last frame's mip level
        {"image reference outside the surface",
         [](uint8_t* b, size_t*) { put32(b + 0x18, 0x100000); }},
    };
    for (const Fault& f : plain) {
        SCOPED_TRACE(f.message);
        Loaded l(makeSurf(GX_TF_RGB565, 2, 2));
        size_t size = l.size();
        f.damage(l.bytes(), &size);
        // When nothing dies the result is empty and equals no string, so a fault that goes
        // unnoticed fails here.
        EXPECT_EQ(catchDie([&] { SurfaceResource::validate(l.bytes(), size); }),
                  std::string("Bad surface: ") + f.message + ".");
    }
    // In the palette record, the reference to the entries is at 0, their 16-bit count at 4 and the
    // encoding byte at 6.
    const Fault paletted[] = {
        {"palette record outside the surface",
         [](uint8_t* b, size_t*) { put32(b + 0x10, 0x40000); }},
        {"palette without entries", [](uint8_t* b, size_t*) { put32(paletteRecord(b), 1); }},
        {"palette entry count is 0",
         [](uint8_t* b, size_t*) { bent::storeBE16(paletteRecord(b) + 4, 0); }},
        {"unknown palette encoding", [](uint8_t* b, size_t*) { paletteRecord(b)[6] = 3; }},
        {"palette entries outside the surface",
         [](uint8_t* b, size_t*) { bent::storeBE16(paletteRecord(b) + 4, 0xFFFF); }},
    };
    for (const Fault& f : paletted) {
        SCOPED_TRACE(f.message);
        Loaded l(makeSurf(GX_TF_C8, 1, 1));
        size_t size = l.size();
        f.damage(l.bytes(), &size);
        EXPECT_EQ(catchDie([&] { SurfaceResource::validate(l.bytes(), size); }),
                  std::string("Bad surface: ") + f.message + ".");
    }
}

// Render targets and colour buffers write their own header.
TEST(SurfaceResource, ColorBufferHeader) {
    // Self-relative references reach only within main memory.
    Loaded record(std::vector<uint8_t>(SurfaceResource::kHeaderSize + 4));
    Loaded pixels(std::vector<uint8_t>(64 * 32 * 2));
    SurfaceResource* s = record.surface();
    uint8_t* texels = pixels.bytes();
    s->initColorBuffer(twig::SURF_RGB565, 64, 32, texels);
    EXPECT_EQ(s->getUserData(), 0u);
    EXPECT_EQ(s->getFrameCount(), 1u);
    EXPECT_EQ(s->getMipCount(), 1u);
    EXPECT_FALSE(s->isPaletted());
    // The texels stay in the caller's buffer; the surface only refers to them.
    EXPECT_EQ(s->getFrameImage(0), texels);
    EXPECT_EQ(s->getStorageFormat(), uint32_t(GX_TF_RGB565));
}

}  // namespace
