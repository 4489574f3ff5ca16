#pragma once

#include <cstdint>

#include "elem/bent/data/FString.h"

namespace bent {

// The room a path or resource name takes, its terminator included.
constexpr unsigned kPathSize = 260;
using PathString = FString<kPathSize>;

// Non-zero: getNativePath converts paths to the disc's ISO 9660 form.
extern int32_t g_convertNativePathsToISO9660;

// The path as the disc file system wants it (null gives the empty string,
// longer paths are cut at 259 characters).
PathString getNativePath(const char* path);
void getNativePath(const char* path, void (*fn)(const PathString&, void*), void* user);

// Every directory name, file name and extension keeps its first 8
// characters, upper-cased; '/' and '\\' become separator (unchanged when it
// is 0). src and dst may be the same buffer.
void makePathISO9660(const char* src, char* dst, char separator);

}  // namespace bent
