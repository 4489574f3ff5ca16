/*
 * Keeps the concrete types private to this unit and hands each out as a base pointer to a new heap
 * object, which the caller then owns; the yielding kinds return the same result.
 */
#include "OpaqueObjects.h"

namespace opaque {

namespace {

struct Counting : Updatable {
    void update() override { work.body(); }
    Work work;
};

struct YieldingFrame : bent::DispatchFrame {
    int update() override {
        work.body();
        return bent::DISPATCH_YIELD;
    }
    Work work;
};

struct YieldingPlainFrame : Frame {
    int update() override {
        work.body();
        return bent::DISPATCH_YIELD;
    }
    Work work;
};

}  // namespace

Updatable* makeUpdatable() { return new Counting; }
bent::DispatchFrame* makeYieldingFrame() { return new YieldingFrame; }
Frame* makeYieldingPlainFrame() { return new YieldingPlainFrame; }

}  // namespace opaque
