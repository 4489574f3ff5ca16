#pragma once

namespace game {

// The arguments a transition hands to the state it makes. Callers build a
// block on their own stack and pass its address; whatever keeps one beyond
// the call keeps a clone, and lets it go through release.
class CSParamBlock {
public:
    virtual ~CSParamBlock() = default;
    virtual CSParamBlock* clone() const = 0;
    virtual void free() = 0;

    // Null-safe: a member call through null would be undefined.
    static void release(CSParamBlock* block) {
        if (block != nullptr) block->free();
    }
    static CSParamBlock* copy(const CSParamBlock* block) {
        return block != nullptr ? block->clone() : nullptr;
    }
};

// A state's plain ParamBlock struct made cloneable: the clone copies it
// member by member (a member with its own copy, such as a weak pointer,
// copies itself).
template <class T>
class CSParamBlockTyped : public CSParamBlock, public T {
public:
    CSParamBlockTyped() = default;
    explicit CSParamBlockTyped(const T& values) : T(values) {}

    CSParamBlock* clone() const override { return new CSParamBlockTyped(*this); }
    void free() override { delete this; }
};

}  // namespace game
