#include "platform/gx/GXCallLog.h"

#include <cstring>
#include <vector>

#include "platform/gx/GXGeometry.h"

namespace gx {

namespace {

constexpr uint64_t kFnvBasis = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// The records keep their capacity from frame to frame, so a steady frame
// allocates nothing.
std::vector<CallRecord>& records() {
    static std::vector<CallRecord> s(4096);
    return s;
}
size_t s_count = 0;
uint64_t s_hash = kFnvBasis;
uint64_t s_lastHash = kFnvBasis;

void fold(const void* data, size_t bytes) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t h = s_hash;
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * kFnvPrime;
    s_hash = h;
}

}  // namespace

void logCall(const char* name, const uint32_t* args, int count) {
    // Vertices sent before this call see the state they were sent under.
    flushVertices();
    if (count > 12) count = 12;
    std::vector<CallRecord>& r = records();
    if (s_count == r.size()) r.resize(r.size() * 2);
    CallRecord& rec = r[s_count++];
    rec.name = name;
    rec.count = count;
    fold(name, std::strlen(name) + 1);
    if (count > 0) {
        std::memcpy(rec.args, args, sizeof(uint32_t) * count);
        fold(args, sizeof(uint32_t) * count);
    }
}

void hashData(const void* data, uint32_t bytes) { fold(data, bytes); }

const CallRecord* callLog(int* count) {
    *count = static_cast<int>(s_count);
    return records().data();
}

int countCalls(const char* name) {
    int n = 0;
    const std::vector<CallRecord>& r = records();
    for (size_t i = 0; i < s_count; ++i) n += std::strcmp(r[i].name, name) == 0;
    return n;
}

uint64_t frameHash() { return s_hash; }
uint64_t lastFrameHash() { return s_lastHash; }

void endFrameLog() {
    s_lastHash = s_hash;
    clearCallLog();
}

void clearCallLog() {
    s_count = 0;
    s_hash = kFnvBasis;
}

}  // namespace gx
