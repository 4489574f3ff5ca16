#pragma once

// Keeps a variable's value for a scope: a test that changes a global (the
// simulation, a registered hook, a pad's state) gives the next test what it
// found. restore() puts the value back early, where the order of tear-down
// matters; the destructor then changes nothing more.
template <class T>
class ScopedValue {
public:
    explicit ScopedValue(T& slot) : slot_(&slot), saved_(slot) {}
    ScopedValue(T& slot, const T& value) : slot_(&slot), saved_(slot) { slot = value; }
    ~ScopedValue() { restore(); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

    void restore() {
        if (slot_ != nullptr) *slot_ = saved_;
        slot_ = nullptr;
    }
    const T& saved() const { return saved_; }

private:
    T* slot_;
    T saved_;
};
