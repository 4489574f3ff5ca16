#pragma once

#include <atomic>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bent {

// The allocator's lock. It is taken twice for every block and held for a
// few dozen instructions, almost never by two threads at once, so it is a
// flag: taking it free is one exchange, giving it back one store (a mutex
// pays a second atomic operation and two calls into the C library). A
// thread that finds it held spins briefly, then yields.
class HeapLock {
public:
    void lock() {
        while (m_held.exchange(true, std::memory_order_acquire)) {
            for (int spins = 0; m_held.load(std::memory_order_relaxed); ++spins) {
                if (spins < 64) {
#if defined(__SSE2__)
                    _mm_pause();
#endif
                } else {
                    std::this_thread::yield();
                }
            }
        }
    }
    bool try_lock() { return !m_held.exchange(true, std::memory_order_acquire); }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

}  // namespace bent
