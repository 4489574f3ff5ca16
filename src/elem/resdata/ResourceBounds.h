#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace twig {

// The extent of one loaded resource, for load-time checks of its records.
// Offsets are from the resource's start and kept in 64 bits, so that no
// sum of a file's values wraps; nothing outside is ever dereferenced.
class ResourceBounds {
public:
    ResourceBounds(const void* data, size_t size)
        : m_base(static_cast<const uint8_t*>(data)), m_size(static_cast<int64_t>(size)) {}

    int64_t size() const { return m_size; }
    const uint8_t* at(int64_t offset) const { return m_base + offset; }
    // The offset of p, which lies inside.
    int64_t offsetOf(const void* p) const { return static_cast<const uint8_t*>(p) - m_base; }
    bool inside(int64_t offset, int64_t length) const {
        return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
    }
    // While a map (one byte per resource byte) is given, read() and the text
    // checks mark the bytes they cover, so that a check can learn whether
    // bytes the program writes overlap bytes it reads.
    void setReadMap(std::vector<uint8_t>* map) { m_map = map; }
    bool wasRead(int64_t offset) const { return m_map != nullptr && (*m_map)[offset] != 0; }
    // inside(), and the bytes are marked as read.
    bool read(int64_t offset, int64_t length) const;
    // The target of the self-relative pointer at field (which must lie
    // inside); false for null.
    bool target(int64_t field, int64_t* out) const;
    // A NUL-terminated text starting at offset lies inside.
    bool text(int64_t offset) const;
    // The self-relative pointer at field is null, or names a text inside.
    bool textOrNull(int64_t field) const;
    // The self-relative pointer at field names a text inside.
    bool textAt(int64_t field) const;

private:
    void mark(int64_t offset, int64_t length) const;

    const uint8_t* m_base;
    int64_t m_size;
    std::vector<uint8_t>* m_map = nullptr;
};

// printf into one static buffer: the text of the last fault found.
const char* resourceFault(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace twig
