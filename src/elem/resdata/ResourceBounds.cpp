#include "elem/resdata/ResourceBounds.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "elem/bent/data/BigEndian.h"

namespace twig {

bool ResourceBounds::target(int64_t field, int64_t* out) const {
    int32_t raw = bent::loadBES32(m_base + field);
    if (raw == bent::kSelfRelNull) return false;
    *out = field + raw;
    return true;
}

bool ResourceBounds::text(int64_t offset) const {
    if (!inside(offset, 1)) return false;
    return std::memchr(m_base + offset, 0, static_cast<size_t>(m_size - offset)) != nullptr;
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
