#pragma once

namespace bent {

// Base of reference-counted objects; the last ref to let go deletes it.
class Counted {
public:
    Counted() : count(0) {}
    // A copy is a new object with no holders.
    Counted(const Counted&) : count(0) {}
    Counted& operator=(const Counted&) { return *this; }
    virtual ~Counted() {}

    int count;
};

// A counted holder of a T (T derives from Counted).
template <class T>
class ref {
public:
    ref() : ptr(nullptr) {}
    ref(T* object) : ptr(object) { acquire(); }  // NOLINT: converts like a pointer
    ref(const ref& other) : ptr(other.ptr) { acquire(); }
    ~ref() { release(); }

    ref& operator=(const ref& other) {
        T* old = ptr;
        ptr = other.ptr;
        acquire();
        releasePtr(old);
        return *this;
    }
    ref& operator=(T* object) {
        T* old = ptr;
        ptr = object;
        acquire();
        releasePtr(old);
        return *this;
    }

    void release() {
        T* old = ptr;
        ptr = nullptr;
        releasePtr(old);
    }

    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    void acquire() {
        if (ptr != nullptr) ++static_cast<Counted*>(ptr)->count;
    }
    static void releasePtr(T* p) {
        if (p == nullptr) return;
        Counted* c = static_cast<Counted*>(p);
        if (--c->count == 0) delete c;
    }

    T* ptr;
};

}  // namespace bent
