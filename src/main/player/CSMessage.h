#pragma once

#include <cstdint>
#include <string>

#include "elem/mud/world/Message.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/player/CSParamBlock.h"

namespace game {

// Critter-state messages carry their kind (getType: 35 transition, 37
// damage, 38 notification) and travel under a type code of their own range,
// kCSMessageTypeBase plus the kind. Plain messages keep the codes below the
// range, so a plain message that shares a kind's number (the inhaler's
// type 35 to its target has no payload) is never taken for one: only a code
// inside the range is cast to a CSMessage.
constexpr mud::MessageType kCSMessageTypeBase = 0x43530000;
constexpr mud::MessageType kCSMessageTypeEnd = kCSMessageTypeBase + 0x10000;

constexpr mud::MessageType csMessageCode(int kind) { return kCSMessageTypeBase + kind; }
inline bool isCSMessage(const mud::Message& m) {
    return m.type >= kCSMessageTypeBase && m.type < kCSMessageTypeEnd;
}

// A message a receiver may keep: it copies it with clone and lets the copy
// go with release. The sender owns what it builds, often on its stack.
class CSMessage : public mud::Message {
public:
    CSMessage(int kind, mud::Thing* from) : mud::Message(csMessageCode(kind), from) {}
    virtual CSMessage* clone() const = 0;
    virtual void free() = 0;
    virtual int getType() const = 0;
    virtual ~CSMessage() = default;

    // Null-safe: a member call through null would be undefined.
    static void release(CSMessage* message) {
        if (message != nullptr) message->free();
    }
    // The message behind a code of the critter-state range, else null.
    static const CSMessage* from(const mud::Message& m) {
        return isCSMessage(m) ? static_cast<const CSMessage*>(&m) : nullptr;
    }

protected:
    CSMessage(const CSMessage&) = default;
    CSMessage& operator=(const CSMessage&) = default;
};

// Ties a record T to its kind N; the clone is T's copy.
template <class T, int N>
class CSMessageTyped : public CSMessage {
public:
    static constexpr int kType = N;

    explicit CSMessageTyped(mud::Thing* from) : CSMessage(N, from) {}
    CSMessage* clone() const override { return new T(static_cast<const T&>(*this)); }
    void free() override { delete this; }
    int getType() const override { return N; }
};

// What a transition does to a control's stack of states.
enum CSTransitionKind {
    // Suspends the top state and pushes the new one over it.
    TRANSITION_PUSH = 0,
    // Closes the top state and pushes the new one.
    TRANSITION_CHANGE = 1,
    // Closes the top state and resumes the one below; no target.
    TRANSITION_POP = 2,
    // Closes every state, top first, then pushes; target -1 is the
    // control's default state.
    TRANSITION_RESET = 3,
};

// A transition request: a state id and what to do with the stack. The
// message owns a clone of its parameter block; its copies clone it again.
class CSTransitionMessage : public CSMessageTyped<CSTransitionMessage, 35> {
public:
    CSTransitionMessage(mud::Thing* from, int to_, int mode_, int verify_,
                        const CSParamBlock* params_, uint32_t frame_)
        : CSMessageTyped(from),
          to(to_),
          mode(mode_),
          verify(verify_),
          params(CSParamBlock::copy(params_)),
          frame(frame_) {}
    CSTransitionMessage(const CSTransitionMessage& other)
        : CSMessageTyped(other),
          to(other.to),
          mode(other.mode),
          verify(other.verify),
          params(CSParamBlock::copy(other.params)),
          frame(other.frame) {}
    CSTransitionMessage& operator=(const CSTransitionMessage&) = delete;
    ~CSTransitionMessage() override {
        CSParamBlock::release(params);
        params = nullptr;
    }

    int32_t to;
    // A CSTransitionKind.
    int32_t mode;
    // Non-zero: carried out only when the top state accepts the target.
    int32_t verify;
    CSParamBlock* params;
    // The sending critter's scheduler frame when it was made.
    uint32_t frame;
};

// A damage report: the damage message that caused it, copied whole as the
// typed record it is (its sender is a pointer, not a 32-bit word).
class CSDamageMessage : public CSMessageTyped<CSDamageMessage, 37> {
public:
    CSDamageMessage(mud::Thing* from, const TandrelDamageMessage& damage_)
        : CSMessageTyped(from), damage(damage_) {}

    TandrelDamageMessage damage;
};

// A named notification; the receiver compares the name with the ones it
// knows. The name is held by value, so a copy outlives its original.
class CSNotifyMessage : public CSMessageTyped<CSNotifyMessage, 38> {
public:
    CSNotifyMessage(mud::Thing* from, const char* name_)
        : CSMessageTyped(from), name(name_ != nullptr ? name_ : "") {}

    bool is(const char* n) const { return n != nullptr && name == n; }

    std::string name;
};

}  // namespace game
