/*
 * Answers load-time range questions about one resource, working in offsets from its start. A check
 * that reads text tests the extent before it touches a byte, and one that passes marks the bytes
 * it covered when a read map is set. The checks on a pointer field resolve it with target() first
 * and hand the result to text().
 */
#include "elem/resdata/ResourceBounds.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "elem/bent/data/BigEndian.h"

namespace twig {

bool ResourceBounds::target(int64_t field, int64_t* out) const {
    int32_t raw = bent::loadBES32(m_base + field);
    if (raw == bent::kSelfRelNull) return false;
    *out = field + raw;
    // The result is not range-checked here and can be negative or past the end, so a caller has to
    // test it before reading there.
    return true;
}

void ResourceBounds::mark(int64_t offset, int64_t length) const {
    if (m_map == nullptr) return;
    std::fill(m_map->begin() + offset, m_map->begin() + offset + length, uint8_t{1});
}

bool ResourceBounds::read(int64_t offset, int64_t length) const {
    if (!inside(offset, length)) return false;
    mark(offset, length);
    return true;
}

bool ResourceBounds::text(int64_t offset) const {
    if (!inside(offset, 1)) return false;
    // The search stops at the resource's end, so an unterminated text fails. With size 10 and
    // offset 6 it looks at four bytes; a NUL at 8 marks bytes 6 to 8.
    const void* end = std::memchr(m_base + offset, 0, static_cast<size_t>(m_size - offset));
    if (end == nullptr) return false;
    mark(offset, static_cast<const uint8_t*>(end) - (m_base + offset) + 1);
    return true;
}

bool ResourceBounds::textOrNull(int64_t field) const {
    int64_t t;
    return !target(field, &t) || text(t);
}

bool ResourceBounds::textAt(int64_t field) const {
    int64_t t;
    return target(field, &t) && text(t);
}

namespace {

char s_fault[240];

}  // namespace

const char* resourceFault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(s_fault, sizeof s_fault, format, args);
    va_end(args);
    return s_fault;
}

}  // namespace twig
