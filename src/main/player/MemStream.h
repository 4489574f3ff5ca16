#pragma once

#include "main/player/ControllerRecorder.h"

namespace game {

// Both streams over buffers the caller owns: each call copies what still
// fits (writing) or is left (reading) and advances its own position.
class MemStream : public IReadStream, public IWriteStream {
public:
    MemStream() = default;
    void setWriteBuffer(void* buffer, unsigned int capacity);
    void setReadBuffer(const void* buffer, unsigned int capacity);

    bool read(void* buffer, unsigned int& size) override;
    bool write(const void* buffer, unsigned int& size) override;

    unsigned int getWritePosition() const { return writePos; }
    unsigned int getReadPosition() const { return readPos; }

private:
    unsigned char* writeBuf = nullptr;
    unsigned int writePos = 0;
    unsigned int writeCap = 0;
    const unsigned char* readBuf = nullptr;
    unsigned int readPos = 0;
    unsigned int readCap = 0;
};

}  // namespace game
