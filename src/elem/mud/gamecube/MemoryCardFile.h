#pragma once

#include <cstdint>

#include "elem/bent/data/MD5.h"
#include "elem/mud/gamecube/MemoryCard.h"

struct CARDFileInfo;

// The container of a game's card file, big-endian:
//   0 u32 data length, 4 u32 data offset, 8 u32 id length, 12 u32 id offset,
//   16 u32 icon count (0-8), 20 u32 banner present (0 or 1),
//   24 char[32] title, 56 char[32] comment,
//   88 banner (96 x 32 indices, 512-byte palette) when present, then the
//   icons (32 x 32 indices each, one shared 512-byte palette) when any,
//   zero fill, the data section, zero fill, the id section, and the MD5 of
//   everything but the fills. The file is whole 8 KB blocks.
//
// The operations below run on the calling thread and make card library
// calls on a mounted, checked card; the service's worker runs them.
namespace mud {
namespace mc {

constexpr int HEADER_SIZE = 88;
constexpr int BANNER_BYTES = 96 * 32 + 512;
constexpr int ICON_BYTES = 32 * 32;
constexpr int PALETTE_BYTES = 512;
constexpr int DIGEST_BYTES = 16;
constexpr int BLOCK_SIZE = 8192;

struct FileLayout {
    bool banner = false;
    int iconCount = 0;
    uint32_t dataOffset = 0;
    uint32_t idOffset = 0;
    uint32_t fileLength = 0;
};

// The layout of a file written from the description (banner and icons only
// when their surfaces qualify).
FileLayout computeSize(const WriteFileData& data);

// A header's fields, checked against each other and the file's length:
// banner flag 0 or 1, at most 8 icons, sections in order, 512-aligned and
// inside the file. RESULT_SIZE_MISMATCH when they are not.
struct FileHeader {
    uint32_t dataLength, dataOffset, idLength, idOffset, iconCount, banner;
    char title[NAME_LENGTH];
    char comment[NAME_LENGTH];
};
Result parseHeader(const uint8_t* bytes, uint32_t fileLength, FileHeader* out);

// The I/O buffer the operations share: one 8 KB block, aligned to 32.
uint8_t* ioBuffer();

// Writes the whole file through the open handle (the worker's write step).
Result writeFileContents(CARDFileInfo* file, const WriteFileData& data, const FileLayout& layout);
// Reads and verifies an open file of fileLength bytes, delivering the data
// (or the id) section into buffer of length bytes.
Result readFileContents(CARDFileInfo* file, uint32_t fileLength, unsigned char* buffer, int length,
                        bool idOnly);

// The card library's result as a service result, for the steps that take
// the common mapping (no card, I/O error, else other error).
Result cardResult(int32_t cardResult);

}  // namespace mc
}  // namespace mud
