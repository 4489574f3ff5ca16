#pragma once

#include <cstdint>

#include "platform/gx/GXColor.h"

// Texture objects, palettes and texture memory. Texels live in main memory
// in one linear layout per format (see TextureUnit.h), shared by the
// decoder, the copies to texture and GXGetTexBufferSize.

enum GXTexFmt : uint32_t {
    GX_TF_I4 = 0x0,
    GX_TF_I8 = 0x1,
    GX_TF_IA4 = 0x2,
    GX_TF_IA8 = 0x3,
    GX_TF_RGB565 = 0x4,
    GX_TF_RGB5A3 = 0x5,
    GX_TF_RGBA8 = 0x6,
    GX_TF_CMPR = 0xE,
    // Copy-only formats (copies to texture).
    GX_CTF_R4 = 0x20,
    GX_CTF_RA4 = 0x22,
    GX_CTF_RA8 = 0x23,
    GX_CTF_A8 = 0x27,
    GX_CTF_R8 = 0x28,
    GX_CTF_G8 = 0x29,
    GX_CTF_B8 = 0x2A,
    GX_CTF_RG8 = 0x2B,
    GX_CTF_GB8 = 0x2C,
    GX_TF_Z8 = 0x11,
    GX_TF_Z16 = 0x13,
    GX_TF_Z24X8 = 0x16,
    GX_TF_A8 = GX_CTF_A8,
};

enum GXCITexFmt : uint32_t { GX_TF_C4 = 0x8, GX_TF_C8 = 0x9, GX_TF_C14X2 = 0xA };

enum GXTlutFmt : uint32_t { GX_TL_IA8 = 0, GX_TL_RGB565 = 1, GX_TL_RGB5A3 = 2 };

enum GXTlut : uint32_t {
    GX_TLUT0 = 0,
    GX_TLUT1,
    GX_TLUT2,
    GX_TLUT3,
    GX_TLUT4,
    GX_TLUT5,
    GX_TLUT6,
    GX_TLUT7,
    GX_TLUT8,
    GX_TLUT9,
    GX_TLUT10,
    GX_TLUT11,
    GX_TLUT12,
    GX_TLUT13,
    GX_TLUT14,
    GX_TLUT15,
    GX_BIGTLUT0,
    GX_BIGTLUT1,
    GX_BIGTLUT2,
    GX_BIGTLUT3,
};

enum GXTexWrapMode : uint32_t { GX_CLAMP = 0, GX_REPEAT = 1, GX_MIRROR = 2 };

enum GXTexFilter : uint32_t {
    GX_NEAR = 0,
    GX_LINEAR,
    GX_NEAR_MIP_NEAR,
    GX_LIN_MIP_NEAR,
    GX_NEAR_MIP_LIN,
    GX_LIN_MIP_LIN,
};

enum GXAnisotropy : uint32_t { GX_ANISO_1 = 0, GX_ANISO_2, GX_ANISO_4 };

enum GXTexMapID : uint32_t {
    GX_TEXMAP0 = 0,
    GX_TEXMAP1,
    GX_TEXMAP2,
    GX_TEXMAP3,
    GX_TEXMAP4,
    GX_TEXMAP5,
    GX_TEXMAP6,
    GX_TEXMAP7,
    GX_MAX_TEXMAP,
    GX_TEXMAP_NULL = 0xFF,
    GX_TEX_DISABLE = 0x100,
};

// Opaque to the game; the fields are the host layer's.
struct GXTexObj {
    uint32_t image;  // arena address of the base level
    uint16_t width, height;
    uint32_t format;
    uint8_t wrapS, wrapT, mipmap, minFilter, magFilter, biasClamp, edgeLod, maxAniso;
    float minLod, maxLod, lodBias;
    uint32_t tlut;  // GXTlut name for colour-indexed formats
    uint32_t ci;    // 1 when the format is a GXCITexFmt
};

struct GXTlutObj {
    uint32_t table;  // arena address of the entries
    uint32_t format;
    uint16_t entries;
    uint16_t pad;
};

void GXInitTexObj(GXTexObj* obj, void* image, uint16_t width, uint16_t height, GXTexFmt format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, uint8_t mipmap);
void GXInitTexObjCI(GXTexObj* obj, void* image, uint16_t width, uint16_t height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, uint8_t mipmap, uint32_t tlutName);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, float minLod,
                     float maxLod, float lodBias, uint8_t biasClamp, uint8_t doEdgeLod,
                     GXAnisotropy maxAniso);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode s, GXTexWrapMode t);
void GXInitTexObjMaxLOD(GXTexObj* obj, float maxLod);
void GXInitTexObjMinLOD(GXTexObj* obj, float minLod);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt);
void GXInitTexObjMaxAniso(GXTexObj* obj, GXAnisotropy maxAniso);
void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlutName);
void GXInitTexObjData(GXTexObj* obj, void* image);
void* GXGetTexObjData(const GXTexObj* obj);
uint16_t GXGetTexObjWidth(const GXTexObj* obj);
uint16_t GXGetTexObjHeight(const GXTexObj* obj);
GXTexFmt GXGetTexObjFmt(const GXTexObj* obj);
void GXInitTlutObj(GXTlutObj* obj, void* lut, GXTlutFmt format, uint16_t entries);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
void GXLoadTlut(const GXTlutObj* obj, uint32_t tlutName);
void GXInvalidateTexAll();
void GXTexModeSync();

// Bytes of a texture of the format and size, with its mip levels
// (mipmap true, up to maxLod + 1 levels) each padded to whole tiles.
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap,
                            uint8_t maxLod);
