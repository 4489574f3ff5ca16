#pragma once

#include <cstdint>
#include <initializer_list>

// Every graphics call that changes state or draws is recorded for the frame
// in progress: its name and its arguments as 32-bit words (vertex data is
// folded into the hash only). GXCopyDisp ends a frame: the log's hash
// becomes the last frame's hash and the log starts again. Tests read the
// log and the hashes to check start-up, the state cache and whole frames.
namespace gx {

struct CallRecord {
    const char* name;  // the call's name, a string literal
    uint32_t args[12];
    int count;  // arguments recorded (at most 12)
};

void logCall(const char* name, const uint32_t* args, int count);
inline void logCall(const char* name, std::initializer_list<uint32_t> args) {
    logCall(name, args.begin(), static_cast<int>(args.size()));
}
// Folds bytes into the frame's hash without a record (vertex data).
void hashData(const void* data, uint32_t bytes);
inline uint32_t floatBits(float f) {
    uint32_t u;
    __builtin_memcpy(&u, &f, 4);
    return u;
}

const CallRecord* callLog(int* count);
// Number of recorded calls with this name in the frame so far.
int countCalls(const char* name);
uint64_t frameHash();      // of the frame in progress
uint64_t lastFrameHash();  // of the frame the last GXCopyDisp ended
void endFrameLog();        // GXCopyDisp calls it
void clearCallLog();       // forget the frame in progress (tests)

}  // namespace gx
