#pragma once

#include "main/player/ControllerRecorder.h"

namespace game {

// A gzip file (zlib), closed by the destructor. A stream whose file did not
// open reads and writes nothing (size 0, false).
class GzipStream {
public:
    GzipStream(const char* path, const char* mode);
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;
    ~GzipStream();

    bool isOpen() const { return file != nullptr; }

protected:
    // zlib's gzFile.
    void* file;
};

class GzipReadStream : public GzipStream, public IReadStream {
public:
    explicit GzipReadStream(const char* path) : GzipStream(path, "rb") {}
    bool read(void* buffer, unsigned int& size) override;
};

// Opens with "wb": zlib opens no gzip file for reading and writing at once,
// so a "wb+" open would never succeed.
class GzipWriteStream : public GzipStream, public IWriteStream {
public:
    explicit GzipWriteStream(const char* path) : GzipStream(path, "wb") {}
    bool write(const void* buffer, unsigned int& size) override;
};

}  // namespace game
