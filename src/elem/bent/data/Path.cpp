/*
 * Turns a path into the form the disc file system expects, rewriting it only while the global
 * switch is non-zero.
 */
#include "elem/bent/data/Path.h"

namespace bent {

int32_t g_convertNativePathsToISO9660 = 0;

FString<260> getNativePath(const char* path) {
    FString<260> r(path);
    if (g_convertNativePathsToISO9660 != 0) makePathISO9660(r, r.data(), '/');
    return r;
}

void getNativePath(const char* path, void (*fn)(const FString<260>&, void*), void* user) {
    fn(getNativePath(path), user);
}

void makePathISO9660(const char* src, char* dst, char separator) {
    // dst never runs ahead of src, so working in place is safe.
    int n = 0;
    char* out = dst;
    for (const char* p = src; *p != '\0'; ++p) {
        char c = *p;
        if (c == '/' || c == '\\') {
            if (separator != 0) c = separator;
            n = -1;
        } else if (c == '.') {
            n = -1;
        } else if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        // A separator or dot sets n to -1, so it is copied without using up one of the eight:
        // "longfilename.text" becomes "LONGFILE.TEXT".
        if (n < 8) {
            *out++ = c;
            ++n;
        }
    }
    *out = '\0';
}

}  // namespace bent
