#pragma once

#include <cstdint>
#include <string>

#include "reswrite/ResourceWriter.h"

// Script resources ("lua!"): the record (data length, then the data's
// offset counted from that field) followed by the chunk, plain or packed
// as "ZLIB", the unpacked length little-endian and a zlib stream.
namespace reswrite {

// The packed form of a chunk.
std::string packLuaChunk(const std::string& chunk);
// The data of a record as written: the chunk, or its packed form.
std::string luaScriptData(const std::string& chunk, bool compressed);
// A whole "lua!" resource holding data as it stands (tests build bad
// records through it).
Blob makeLuaScriptRecord(const std::string& data);
Blob makeLuaScript(const std::string& chunk, bool compressed);

}  // namespace reswrite
