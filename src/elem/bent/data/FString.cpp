/*
 * Bounded copying and appending of C strings, and printf-style formatting onto std::string. The
 * formatting functions all end in stringvaprintf, which appends; the variants that replace or
 * return text clear or create the string first and then call it.
 */
#include "elem/bent/data/FString.h"

#include <cctype>
#include <memory>

namespace bent {

unsigned int strlcpy(char* dst, const char* src, unsigned int size) {
    size_t len = std::strlen(src);
    if (size > 0) {
        // One byte is kept for the terminator: size 4 and "hello" copy 3 characters and return 5,
        // so a result of size or more means the text was cut.
        size_t n = len < size - 1 ? len : size - 1;
        // memmove: callers sometimes copy a string onto a part of itself.
        std::memmove(dst, src, n);
        dst[n] = '\0';
    }
    return static_cast<unsigned int>(len);
}

unsigned int strlcat(char* dst, const char* src, unsigned int size) {
    size_t srcLen = std::strlen(src);
    const void* nul = std::memchr(dst, '\0', size);
    // No terminator within size, which includes size 0: there is no end to append at, so dst stays
    // as it is.
    if (nul == nullptr) return static_cast<unsigned int>(size + srcLen);
    size_t dstLen = static_cast<const char*>(nul) - dst;
    size_t room = size - dstLen - 1;
    size_t n = srcLen < room ? srcLen : room;
    std::memmove(dst + dstLen, src, n);
    dst[dstLen + n] = '\0';
    return static_cast<unsigned int>(dstLen + srcLen);
}

void stringvaprintf(std::string* out, const char* format, va_list args) {
    char stackBuf[2048];
    // Each formatting pass consumes its own copy of the arguments, so a retry
    // never reads a spent list.
    va_list ap;
    va_copy(ap, args);
    // When the text does not fit, vsnprintf returns the length it needed, without the terminator;
    // that length sizes the second pass.
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, ap);
    va_end(ap);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof stackBuf) {
        out->append(stackBuf, static_cast<size_t>(n));
        return;
    }
    // The size must exceed n to leave room for the terminator: n = 4096 gives 8192.
    size_t size = 4096;
    while (size <= static_cast<size_t>(n)) size *= 2;
    std::unique_ptr<char[]> heapBuf(new char[size]);
    va_copy(ap, args);
    int m = std::vsnprintf(heapBuf.get(), size, format, ap);
    va_end(ap);
    // The text was measured above; a formatter that changes its mind gets no
    // further tries.
    if (m < 0 || static_cast<size_t>(m) >= size) return;
    out->append(heapBuf.get(), static_cast<size_t>(m));
}

void stringaprintf(std::string* out, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    stringvaprintf(out, format, ap);
    va_end(ap);
}

void stringvprintf(std::string* out, const char* format, va_list args) {
    // Clearing comes before formatting, so the arguments must not point into *out.
    out->clear();
    stringvaprintf(out, format, args);
}

void stringprintf(std::string* out, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    stringvprintf(out, format, ap);
    va_end(ap);
}

std::string stringvprintf(const char* format, va_list args) {
    std::string s;
    stringvaprintf(&s, format, args);
    return s;
}

std::string stringprintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string s = stringvprintf(format, ap);
    va_end(ap);
    return s;
}

std::string tolower(const std::string& s) {
    std::string r(s);
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string toupper(const std::string& s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

}  // namespace bent
