/*
 * Builds script resources: a chunk is optionally compressed behind an 8-byte prefix, then wrapped
 * in a record of length and offset.
 */
#include "reswrite/LuaScriptWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace reswrite {

std::string packLuaChunk(const std::string& chunk) {
    // compressBound gives the worst case, so the buffer holds whatever compress2 produces;
    // compress2 then replaces size with the length really written.
    uLongf size = compressBound(static_cast<uLong>(chunk.size()));
    std::vector<Bytef> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(chunk.data()),
                  static_cast<uLong>(chunk.size()), Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "reswrite: cannot pack a script of %zu bytes\n", chunk.size());
        std::abort();
    }
    std::string packed = "ZLIB";
    uint32_t n = static_cast<uint32_t>(chunk.size());
    // Lowest byte first, whatever the host's order: 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) packed.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    packed.append(reinterpret_cast<const char*>(out.data()), size);
    return packed;
}

std::string luaScriptData(const std::string& chunk, bool compressed) {
    return compressed ? packLuaChunk(chunk) : chunk;
}

Blob makeLuaScriptRecord(const std::string& data) {
    Blob b;
    // This is the stored length, so for a packed chunk it includes the prefix.
    b.put32(static_cast<uint32_t>(data.size()));
    b.put32(4);  // the data follows the record
    b.putBytes(data.data(), data.size());
    return b;
}

Blob makeLuaScript(const std::string& chunk, bool compressed) {
    return makeLuaScriptRecord(luaScriptData(chunk, compressed));
}

}  // namespace reswrite
