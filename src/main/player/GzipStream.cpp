/*
 * Wraps zlib's gz calls as streams whose size argument goes in as bytes asked and comes back as
 * bytes moved.
 */
#include "main/player/GzipStream.h"

#include <zlib.h>

namespace game {

GzipStream::GzipStream(const char* path, const char* mode)
    : file(path != nullptr ? gzopen(path, mode) : nullptr) {}

GzipStream::~GzipStream() {
    if (file != nullptr) gzclose(static_cast<gzFile>(file));
}

bool GzipReadStream::read(void* buffer, unsigned int& size) {
    const unsigned int asked = size;
    const int got = file != nullptr ? gzread(static_cast<gzFile>(file), buffer, asked) : 0;
    // gzread returns -1 on an error, so anything not positive becomes 0 before the cast; otherwise
    // size would turn into a huge count.
    size = got > 0 ? static_cast<unsigned int>(got) : 0;
    return size == asked;
}

bool GzipWriteStream::write(const void* buffer, unsigned int& size) {
    const unsigned int asked = size;
    const int put =
        file != nullptr && asked > 0 ? gzwrite(static_cast<gzFile>(file), buffer, asked) : 0;
    size = put > 0 ? static_cast<unsigned int>(put) : 0;
    return size == asked;
}

}  // namespace game
