#pragma once

namespace bent {

class Weakable;

// The untyped part of a weak pointer: a link in its target's list.
class WeakPtrBase {
public:
    WeakPtrBase() : target(nullptr), next(nullptr) {}
    ~WeakPtrBase() { reset(); }

    inline void set(Weakable* object);
    inline void reset();

    Weakable* target;
    WeakPtrBase* next;
};

// Base of objects that weak pointers may point at. Its destructor clears
// them all; a derived class may clear them earlier with clearWeakPtrList.
class Weakable {
public:
    Weakable() : weakPtrList(nullptr) {}
    // Weak pointers aim at one object: a copy starts with none.
    Weakable(const Weakable&) : weakPtrList(nullptr) {}
    Weakable& operator=(const Weakable&) { return *this; }
    ~Weakable() { clearWeakPtrList(); }

    void clearWeakPtrList() {
        while (WeakPtrBase* p = weakPtrList) {
            weakPtrList = p->next;
            p->target = nullptr;
            p->next = nullptr;
        }
    }

    WeakPtrBase* weakPtrList;
};

void WeakPtrBase::set(Weakable* object) {
    reset();
    if (object == nullptr) return;
    target = object;
    next = object->weakPtrList;
    object->weakPtrList = this;
}

void WeakPtrBase::reset() {
    if (target == nullptr) return;
    WeakPtrBase** link = &target->weakPtrList;
    while (*link != nullptr && *link != this) link = &(*link)->next;
    if (*link == this) *link = next;
    target = nullptr;
    next = nullptr;
}

// The base through which weak pointers to T reach its Weakable. A class
// with more than one Weakable base names the one to use by specialising
// this beside its own declaration.
template <class T>
struct WeakTarget {
    using type = T;
};

// A reference that reads null once its target has died. T derives from
// Weakable.
template <class T>
class WeakPtr : private WeakPtrBase {
    // Looked up only where a pointer converts, so T may be incomplete
    // where the weak pointer is declared.
    template <class U>
    static typename WeakTarget<U>::type* via(U* object) {
        return object;
    }
    template <class U>
    static U* from(Weakable* base, U*) {
        return static_cast<U*>(static_cast<typename WeakTarget<U>::type*>(base));
    }

public:
    WeakPtr() = default;
    WeakPtr(T* object) { set(via(object)); }  // NOLINT: converts like a pointer
    WeakPtr(const WeakPtr& other) : WeakPtrBase() { set(other.target); }
    WeakPtr& operator=(const WeakPtr& other) {
        if (this != &other) set(other.target);
        return *this;
    }
    WeakPtr& operator=(T* object) {
        set(via(object));
        return *this;
    }

    T* get() const { return target != nullptr ? from(target, static_cast<T*>(nullptr)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return target != nullptr; }
    bool operator==(const T* object) const { return get() == object; }
    bool operator!=(const T* object) const { return get() != object; }

    void reset() { WeakPtrBase::reset(); }
};

}  // namespace bent
