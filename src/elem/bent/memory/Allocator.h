#pragma once

#include <new>

namespace bent {

// The allocator interface that factories are handed.
class VAllocator {
public:
    virtual void* allocate(unsigned int size) = 0;
    virtual void* allocate(unsigned int size, const char* file, int line) = 0;
    virtual void free(void* p) = 0;

protected:
    ~VAllocator() = default;
};

// The current heap, falling back to the system allocator.
class MallocAllocator : public VAllocator {
public:
    void* allocate(unsigned int size) override;
    void* allocate(unsigned int size, const char* file, int line) override;
    void free(void* p) override;
};

// Refuses once all instances together would hold more than limit bytes.
class LimitedAllocator : public VAllocator {
public:
    explicit LimitedAllocator(unsigned bytes) : limit(bytes) {}

    void* allocate(unsigned int size) override;
    void* allocate(unsigned int size, const char* file, int line) override;
    void free(void* p) override;

    unsigned limit;
    static unsigned s_totalAllocated;
};

// Null when the allocator fails, else a default-constructed T.
template <class T>
T* newObj(VAllocator& allocator) {
    void* p = allocator.allocate(sizeof(T));
    return p != nullptr ? new (p) T : nullptr;
}

template <class T, class A>
T* newObj(VAllocator& allocator, const A& arg) {
    void* p = allocator.allocate(sizeof(T));
    return p != nullptr ? new (p) T(arg) : nullptr;
}

template <class T>
void deleteObj(VAllocator& allocator, T* obj) {
    if (obj == nullptr) return;
    obj->~T();
    allocator.free(obj);
}

// Room for n elements, nothing constructed.
template <class T>
T* allocArray(VAllocator& allocator, unsigned n) {
    return static_cast<T*>(allocator.allocate(n * sizeof(T)));
}

template <class T>
T* newArray(VAllocator& allocator, unsigned n) {
    T* p = allocArray<T>(allocator, n);
    if (p != nullptr)
        for (unsigned i = 0; i < n; ++i) new (p + i) T;
    return p;
}

template <class T>
void deleteArray(VAllocator& allocator, T* p, unsigned n) {
    if (p == nullptr) return;
    for (unsigned i = 0; i < n; ++i) p[i].~T();
    allocator.free(p);
}

}  // namespace bent
