/*
 * Copies bytes into and out of buffers the caller owns, with separate read and write positions
 * that setting a buffer puts back to 0.
 */
#include "main/player/MemStream.h"

#include <cstring>

namespace game {

void MemStream::setWriteBuffer(void* buffer, unsigned int capacity) {
    writeBuf = static_cast<unsigned char*>(buffer);
    writePos = 0;
    writeCap = buffer != nullptr ? capacity : 0;
}

void MemStream::setReadBuffer(const void* buffer, unsigned int capacity) {
    readBuf = static_cast<const unsigned char*>(buffer);
    readPos = 0;
    readCap = buffer != nullptr ? capacity : 0;
}

bool MemStream::read(void* buffer, unsigned int& size) {
    const unsigned int asked = size;
    // The position never passes the capacity, so this cannot wrap. With 10 bytes left and 16
    // asked, 10 are copied, size becomes 10 and the result is false.
    const unsigned int left = readCap - readPos;
    size = asked < left ? asked : left;
    if (size > 0) std::memcpy(buffer, readBuf + readPos, size);
    readPos += size;
    return size == asked;
}

bool MemStream::write(const void* buffer, unsigned int& size) {
    const unsigned int asked = size;
    const unsigned int left = writeCap - writePos;
    size = asked < left ? asked : left;
    if (size > 0) std::memcpy(writeBuf + writePos, buffer, size);
    writePos += size;
    return size == asked;
}

}  // namespace game
