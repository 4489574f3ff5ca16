/*
 * Starts the packer with no bit group open: bitPos 8 makes the first writeBit claim a fresh byte.
 */
#include "elem/bent/data/BitPacker.h"

namespace bent {

BitPacker::BitPacker(void* buffer, unsigned int size)
    : begin(static_cast<uint8_t*>(buffer)),
      end(static_cast<uint8_t*>(buffer) + size),
      cur(static_cast<uint8_t*>(buffer)),
      overflow(0),
      bitByteOffset(0),
      bitPos(8) {}

// The plain packer never grows.
void BitPacker::makespace(unsigned int) {}

BitPacker::~BitPacker() = default;

}  // namespace bent
