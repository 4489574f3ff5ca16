/*
 * Checks how a memory range goes from active to unloaded while its listeners have a say. A slow
 * unload must be agreed by every listener before the fast stage is asked, and an agreed fast stage
 * still waits for the frame to change before the final immediate notice. Pending ranges are
 * retried by a task of the system scheduler, so the tests move time on with runFrame and read what
 * the listeners wrote to g_log. Scheduler, global listeners and log are shared between tests,
 * hence the relative frame numbers and the clears.
 */
#include "elem/bent/memory/MemoryRange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/DieTrap.h"

using bent::MonitoredMemoryRange;

namespace {

std::vector<std::string> g_log;

class Recorder : public bent::MemoryListener {
public:
    explicit Recorder(std::string name) : name(std::move(name)) {}
    void onActivation(MonitoredMemoryRange*) override { g_log.push_back(name + ":act"); }
    bool onSlowUnload(MonitoredMemoryRange*) override {
        g_log.push_back(name + ":slow");
        // Counts refusals down: with 2 it refuses twice and agrees on the third ask. The counter
        // goes on falling below zero, so a test that wants new refusals must assign it again.
        return refuseSlow-- <= 0;
    }
    bool onFastUnload(MonitoredMemoryRange*) override {
        g_log.push_back(name + ":fast");
        if (duringFast) duringFast();
        return refuseFast-- <= 0;
    }
    void onImmediateUnload(MonitoredMemoryRange*) override {
        g_log.push_back(name + ":imm");
        if (duringImmediate) duringImmediate();
    }
    std::string name;
    int refuseSlow = 0;
    int refuseFast = 0;
    std::function<void()> duringFast;
    std::function<void()> duringImmediate;
};

void runFrame() {
    bent::Scheduler* s = bent::getSystemScheduler();
    s->runTo(s->currentFrame + 1, 1.0f);
}

using Log = std::vector<std::string>;

class MemoryRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        range.addListener(&a);
        range.addListener(&b);
        bent::MemoryListener::addGlobalListener(&global);
        range.activate();
        // Drops the entries of the activation above, so that a test's log starts with its own
        // steps.
        g_log.clear();
    }
    char memory[64];
    // The listeners are declared later and so destroyed first, while the range they follow still
    // exists.
    MonitoredMemoryRange range{memory, 64};
    Recorder a{"a"}, b{"b"}, global{"g"};
};

}  // namespace

TEST(MemoryRange, NewRangeIsUnloadedAndIgnoresUnloads) {
    MonitoredMemoryRange r(nullptr, 0);
    EXPECT_EQ(r.state, MonitoredMemoryRange::UNLOADED);
    // ~0u means that no frame is being waited for.
    EXPECT_EQ(r.waitFrame, ~0u);
    EXPECT_TRUE(r.unload(bent::UNLOAD_SLOW));
}

TEST_F(MemoryRangeTest, ActivationThenImmediateUnloadTellEveryoneAtOnce) {
    range.unload(bent::UNLOAD_SLOW);  // pending, so activation has work to undo
    range.activate();
    EXPECT_EQ(range.state, MonitoredMemoryRange::ACTIVE);
    g_log.clear();
    EXPECT_TRUE(range.unload(bent::UNLOAD_IMMEDIATE));
    // The range's own listeners come first, in the order they were added, then the global ones.
    EXPECT_EQ(g_log, (Log{"a:imm", "b:imm", "g:imm"}));
    EXPECT_EQ(range.state, MonitoredMemoryRange::UNLOADED);
    g_log.clear();
    range.activate();
    EXPECT_EQ(g_log, (Log{"a:act", "b:act", "g:act"}));
}

TEST_F(MemoryRangeTest, AgreedSlowUnloadCompletesOnlyAfterTheFrameEnds) {
    unsigned frame = bent::getSystemScheduler()->currentFrame;
    EXPECT_FALSE(range.unload(bent::UNLOAD_SLOW));
    // With no refusal in the slow stage, the same call goes straight on to the fast one, and the
    // wait starts at the frame of that agreement.
    EXPECT_EQ(g_log, (Log{"a:slow", "b:slow", "g:slow", "a:fast", "b:fast", "g:fast"}));
    EXPECT_EQ(range.state, MonitoredMemoryRange::FAST_UNLOAD_PENDING);
    EXPECT_EQ(range.waitFrame, frame);
    runFrame();  // the frame in which the unload was asked for ends
    EXPECT_EQ(range.state, MonitoredMemoryRange::FAST_UNLOAD_PENDING);
    g_log.clear();
    runFrame();
    EXPECT_EQ(range.state, MonitoredMemoryRange::UNLOADED);
    EXPECT_EQ(g_log, (Log{"a:fast", "b:fast", "g:fast", "a:imm", "b:imm", "g:imm"}));
    g_log.clear();
    runFrame();
    runFrame();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(MemoryRangeTest, NotReleasedInTheFrameOfTheUnloaderRunThatFindsItAgreed) {
    // Another range keeps the unloader running every frame. A task before
    // the unloader's bucket unloads ours in frame F; the unloader then tries
    // it in the same frame F, which may still draw from it.
    MonitoredMemoryRange held(nullptr, 0);
    Recorder holder("h");
    holder.refuseSlow = 1000;
    held.addListener(&holder);
    held.activate();
    held.unload(bent::UNLOAD_SLOW);
    runFrame();
    runFrame();

    struct Unloading : bent::Task {
        // Bucket 5 runs before the unloader's bucket 12, so the unload and the unloader's first
        // retry fall in the same frame.
        Unloading(MonitoredMemoryRange* r) : Task(bent::getSystemScheduler(), 5), range(r) {}
        void updateTask() override { range->unload(bent::UNLOAD_FAST); }
        MonitoredMemoryRange* range;
    } early(&range);
    // The held range stays in its slow stage: drop what it is told.
    auto ours = [] {
        // Our range enters at the fast stage and logs no slow entries, so this filter hides
        // nothing of it. The global listener hears both ranges, which is why g:slow is dropped
        // too.
        Log out;
        for (const std::string& e : g_log)
            if (e != "h:slow" && e != "g:slow") out.push_back(e);
        return out;
    };
    early.scheduleSoon();
    bent::Scheduler* s = bent::getSystemScheduler();
    const unsigned frame = s->currentFrame;
    g_log.clear();
    runFrame();
    EXPECT_EQ(range.waitFrame, frame);
    EXPECT_EQ(range.state, MonitoredMemoryRange::FAST_UNLOAD_PENDING);
    // Asked once by unload and once by the unloader, never released.
    EXPECT_EQ(ours(), (Log{"a:fast", "b:fast", "g:fast", "a:fast", "b:fast", "g:fast"}));
    g_log.clear();
    runFrame();
    EXPECT_EQ(range.state, MonitoredMemoryRange::UNLOADED);
    EXPECT_EQ(ours(), (Log{"a:fast", "b:fast", "g:fast", "a:imm", "b:imm", "g:imm"}));
    // Ends the pending unload before held and its listener go out of scope.
    held.activate();
}

TEST_F(MemoryRangeTest, RefusalsAreAskedAgainEveryFrameAndEveryoneIsAsked) {
    a.refuseSlow = 2;
    range.unload(bent::UNLOAD_SLOW);
    // a refuses, yet b and g are still asked, and no fast round follows.
    EXPECT_EQ(g_log, (Log{"a:slow", "b:slow", "g:slow"}));
    // The limit of five frames ends the loop if the range never unloads.
    for (int i = 0; i < 5 && range.state != MonitoredMemoryRange::UNLOADED; ++i) runFrame();
    EXPECT_EQ(range.state, MonitoredMemoryRange::UNLOADED);
    int slowAsks = 0;
    for (auto& s : g_log) slowAsks += s == "a:slow";
    // Two refusals and the agreement; once agreed, the slow question is not put again.
    EXPECT_EQ(slowAsks, 3);

    // A fast refusal resets the wait.
    range.activate();
    b.refuseFast = 1;
    range.unload(bent::UNLOAD_FAST);
    EXPECT_EQ(range.waitFrame, ~0u);
    // The refusal came in unload itself, so the first full agreement comes from a retry and the
    // wait starts there. That makes three frames where an unload agreed at once takes two.
    runFrame();
    runFrame();
    EXPECT_EQ(range.state, MonitoredMemoryRange::FAST_UNLOAD_PENDING);
    runFrame();
    EXPECT_EQ(range.state, MonitoredMemoryRange::UNLOADED);
}

TEST_F(MemoryRangeTest, SpeedOnlyRisesAndActivationCancels) {
    a.refuseSlow = 100;
    range.unload(bent::UNLOAD_SLOW);
    EXPECT_EQ(range.state, MonitoredMemoryRange::SLOW_UNLOAD_PENDING);
    range.unload(bent::UNLOAD_FAST);
    EXPECT_EQ(range.state, MonitoredMemoryRange::FAST_UNLOAD_PENDING);
    g_log.clear();
    range.unload(bent::UNLOAD_SLOW);
    // A slower request during a fast unload is ignored: the stage stays and nobody is asked again.
    EXPECT_TRUE(g_log.empty());
    range.activate();
    EXPECT_EQ(range.state, MonitoredMemoryRange::ACTIVE);
    g_log.clear();
    runFrame();
    runFrame();
    EXPECT_TRUE(g_log.empty());  // no longer pending
}

TEST(MemoryRange, WithoutListenersStillWaitsForTheFrameToChange) {
    MonitoredMemoryRange r(nullptr, 0);
    r.activate();
    // With nobody to refuse, the range is agreed at once, but the frame rule still holds it back.
    EXPECT_FALSE(r.unload(bent::UNLOAD_FAST));
    runFrame();
    EXPECT_EQ(r.state, MonitoredMemoryRange::FAST_UNLOAD_PENDING);
    runFrame();
    EXPECT_EQ(r.state, MonitoredMemoryRange::UNLOADED);
}

TEST_F(MemoryRangeTest, ListenersMayLeaveWhileBeingTold) {
    Recorder* c = new Recorder("c");
    Recorder d("d");
    range.addListener(c);
    range.addListener(&d);
    // b leaves on its own and takes c, the next in the ring, with it.
    b.duringImmediate = [&] {
        // After this, neither b's link nor a saved pointer to c can lead the walk onwards, since b
        // has left the ring and c is freed. The walk must still reach d.
        b.removeNode();
        delete c;
    };
    range.unload(bent::UNLOAD_IMMEDIATE);
    EXPECT_EQ(g_log, (Log{"a:imm", "b:imm", "d:imm", "g:imm"}));
    g_log.clear();
    range.activate();
    EXPECT_EQ(g_log, (Log{"a:act", "d:act", "g:act"}));
}

TEST_F(MemoryRangeTest, UnloadStartedFromTheUnloaderItselfIsScheduledOnce) {
    MonitoredMemoryRange other(nullptr, 0);
    other.activate();
    a.refuseFast = 1;
    // While the unloader retries this range, a listener starts another
    // unload, which schedules the unloader that is running.
    a.duringFast = [&] {
        // Bucket 12 is the unloader's. The first ask comes directly from the unload call below,
        // outside that bucket, and so does not start the other unload.
        if (bent::getSystemScheduler()->runningBucket == 12) other.unload(bent::UNLOAD_SLOW);
    };
    range.unload(bent::UNLOAD_FAST);
    auto msg = catchDie([] {
        for (int i = 0; i < 6; ++i) runFrame();
    });
    // The message is read only when the check fails, which is just when there is one.
    EXPECT_FALSE(msg) << *msg;
    EXPECT_EQ(range.state, MonitoredMemoryRange::UNLOADED);
    EXPECT_EQ(other.state, MonitoredMemoryRange::UNLOADED);
}

TEST(MemoryRange, GlobalRingOutlivesItsListeners) {
    MonitoredMemoryRange r(nullptr, 0);
    {
        Recorder gone("gone");
        bent::MemoryListener::addGlobalListener(&gone);
    }
    r.activate();  // finds the global ring empty and drops it
    g_log.clear();
    Recorder later("later");
    // The ring that held the earlier listener has been dropped, so this call has to start a new
    // one.
    bent::MemoryListener::addGlobalListener(&later);
    r.unload(bent::UNLOAD_IMMEDIATE);
    EXPECT_EQ(g_log, (Log{"later:imm"}));
}
