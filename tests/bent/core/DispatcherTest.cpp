/*
 * Checks the dispatcher by the order in which scripted frames log their updates, deaths,
 * suspensions and exceptions. A Dispatcher is the head of a ring of threads, and each thread is a
 * stack of frames linked by lowerFrame, of which the top one is updated. The number update returns
 * decides what follows: 0 runs the thread again at once, 1 removes the frame and goes on, 2 moves
 * the frames above it to a new thread and goes on, 3 yields, 4 removes the frame and yields, 5
 * ends the thread.
 */
#include "elem/bent/core/Dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/DieTrap.h"

using bent::Dispatcher;
using bent::DispatchFrame;
using bent::DispatchThread;
using bent::WeakPtr;

namespace {

std::vector<std::string> g_log;
using Log = std::vector<std::string>;

// A frame whose update runs the test's script; logs its updates and death.
class Step : public DispatchFrame {
public:
    using Body = std::function<int(Step&)>;
    Step(std::string name, Body body) : name(std::move(name)), body(std::move(body)) {}
    // A frame that answers the same every time.
    Step(std::string name, int result)
        : name(std::move(name)), body([result](Step&) { return result; }) {}
    ~Step() override { g_log.push_back(name + "~"); }

    int update() override {
        g_log.push_back(name);
        return body(*this);
    }
    bool canBeSuspended() override { return suspendable; }
    void handleSuspend() override { g_log.push_back(name + ":suspend"); }
    void handleResume() override { g_log.push_back(name + ":resume"); }
    // An empty handles refuses every condition these tests raise, so an exception discards a Step
    // unless the test gave it a matching one.
    bool handleException(const char* what) override {
        g_log.push_back(name + ":" + what);
        return handles == what;
    }

    std::string name;
    Body body;
    bool suspendable = true;
    std::string handles;
};

// Answers from a list, one per update; then keeps yielding.
Step::Body seq(std::vector<int> results) {
    // The position is shared, so copies of the returned function go on along one list.
    auto i = std::make_shared<size_t>(0);
    return [results, i](Step&) { return *i < results.size() ? results[(*i)++] : 3; };
}

int count(const std::string& what) {
    int n = 0;
    for (auto& s : g_log) n += s == what;
    return n;
}

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    // Destroyed after the test's locals, so frames left over may still hold references to them; by
    // then only their destructors run.
    Dispatcher d;
};

}  // namespace

TEST_F(DispatcherTest, ResultsDecideWhatRunsNext) {
    WeakPtr<DispatchThread> popper = d.spawn(new Step("pop", 1));
    // 0 and 2 each run the frame again within the pass, 2 having nothing above it to split off,
    // and 3 ends the visit.
    d.spawn(new Step("again", seq({0, 2, 3})));
    WeakPtr<DispatchThread> popYield = d.spawn(new Step("popyield", 4));
    DispatchThread* two = d.spawn(new Step("low", 3));
    two->push(new Step("high", 4));
    WeakPtr<DispatchThread> ender = d.spawn(new Step("end", 5));
    ender->push(new Step("top", 5));
    d.updateDispatcher();
    // 4 removes high and yields, so low first runs in the next pass; 5 takes the whole thread, so
    // end dies without an update.
    EXPECT_EQ(g_log, (Log{"pop", "pop~", "again", "again", "again", "popyield", "popyield~", "high",
                          "high~", "top", "top~", "end~"}));
    // The emptied thread went in the same pass; 4 deleted its thread at once.
    EXPECT_FALSE(popper);
    EXPECT_FALSE(popYield);
    EXPECT_FALSE(ender);
    EXPECT_EQ(d.currentThread, nullptr);
    g_log.clear();
    d.updateDispatcher();
    EXPECT_EQ(g_log, (Log{"again", "low"}));
}

TEST_F(DispatcherTest, SplitAndSpawnAddThreadsThatRunLaterInTheSamePass) {
    bool split = false;
    d.spawn(new Step("parent", [&](Step&) {
        if (!split) {
            split = true;
            // Pushed on the current thread, above parent; the 2 then moves it to a thread at the
            // tail and parent runs again.
            d.push(new Step("child", 3));
            return 2;  // the child becomes a thread of its own
        }
        d.spawn(new Step("spawned", 3));
        return 3;
    }));
    d.spawn(new Step("other", 3));
    d.updateDispatcher();
    EXPECT_EQ(g_log, (Log{"parent", "parent", "other", "child", "spawned"}));
    int threads = 0;
    // Counts parent, other, child and spawned; the ring ends where it comes back to the
    // dispatcher.
    for (bent::Circular* n = d.next; n != &d; n = n->next) ++threads;
    EXPECT_EQ(threads, 4);
}

TEST_F(DispatcherTest, ForkMovesTheFramesAboveToANewThread) {
    Step* base = new Step("base", 3);
    DispatchThread* t = d.spawn(base);
    EXPECT_EQ(d.fork(base), nullptr);  // top already
    EXPECT_EQ(d.fork(nullptr), nullptr);
    Step* mid = new Step("mid", 3);
    Step* top = new Step("top", 3);
    // Linked before the push, so one push puts both frames on the thread: base, mid, top.
    top->lowerFrame = mid;
    t->push(top);
    DispatchThread* f = d.fork(base);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(t->topFrame, base);
    EXPECT_EQ(base->lowerFrame, nullptr);
    EXPECT_EQ(f->topFrame, top);
    EXPECT_EQ(mid->lowerFrame, nullptr);
    EXPECT_EQ(mid->thread, f);
    EXPECT_EQ(d.prev, static_cast<bent::Circular*>(f));  // at the tail
}

TEST_F(DispatcherTest, ExceptionsDiscardFramesDownToAHandler) {
    Step* bottom = new Step("bottom", 3);
    DispatchThread* t = d.spawn(bottom);
    Step* handler = new Step("handler", 3);
    handler->handles = "hurt";
    t->push(handler);
    t->push(new Step("a", 3));
    t->push(new Step("b", 3));
    // The stack is asked from the top: b and a refuse and are destroyed, handler accepts and stays
    // on top, and bottom is not asked.
    EXPECT_TRUE(t->raiseException("hurt"));
    EXPECT_EQ(g_log, (Log{"b:hurt", "b~", "a:hurt", "a~", "handler:hurt"}));
    EXPECT_EQ(t->topFrame, handler);
    g_log.clear();
    // Nobody takes this one, so handler and bottom go too; the thread itself stays until the next
    // pass.
    EXPECT_FALSE(t->raiseException("ouch"));
    EXPECT_EQ(t->topFrame, nullptr);
    WeakPtr<DispatchThread> w = t;
    d.updateDispatcher();
    EXPECT_FALSE(w);  // the empty thread goes on its next visit
}

TEST_F(DispatcherTest, FrameDestroyedByItsOwnUpdateIsNotTouchedAgain) {
    Step* keep = new Step("keep", 3);
    keep->handles = "x";
    DispatchThread* t = d.spawn(keep);
    // The frame's script lives in the frame: it keeps what it needs on the
    // stack before the frame goes.
    Step* doomed = new Step("doomed", [&](Step& self) {
        Dispatcher* disp = &d;
        self.thread->raiseException("x");  // destroys this very frame
        disp->push(new Step("fresh", 3));  // possibly at its address
        // 1 would remove the top frame, which is now fresh; the answer has to be dropped because
        // the frame that gave it is gone.
        return 1;
    });
    t->push(doomed);
    d.updateDispatcher();
    ASSERT_NE(t->topFrame, nullptr);
    EXPECT_EQ(static_cast<Step*>(t->topFrame)->name, "fresh");
    EXPECT_EQ(count("doomed~"), 1);
    EXPECT_EQ(count("fresh~"), 0);
}

TEST_F(DispatcherTest, ThreadDeletedDuringItsOwnUpdateLetsThePassGoOn) {
    DispatchThread* first = d.spawn(new Step("first", 3));
    d.spawn(new Step("killer", [&](Step&) {
        Dispatcher* disp = &d;
        disp->killNewerThreads(first);  // itself and everything after it
        disp->spawn(new Step("late", 3));
        // The thread has gone with its frame, so 0 cannot run it again; the pass goes on with
        // late, which now follows first in the ring.
        return 0;
    }));
    d.spawn(new Step("victim", 3));
    d.updateDispatcher();
    EXPECT_EQ(g_log, (Log{"first", "killer", "killer~", "victim~", "late"}));
}

TEST_F(DispatcherTest, KillAndValidity) {
    DispatchThread* a = d.spawn(new Step("a", 3));
    DispatchThread* b = d.spawn(new Step("b", 3));
    d.killNewerThreads(b);  // the last: nothing
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(d.isValidThread(b), b);
    d.killNewerThreads(a);
    EXPECT_EQ(g_log, (Log{"b~"}));
    EXPECT_EQ(d.isValidThread(b), nullptr);
    d.spawn(new Step("c", 3));
    d.killOtherThreads();
    EXPECT_EQ(d.next, &d);
}

TEST_F(DispatcherTest, SuspendAllThreadsHoldsOthersUntilTheSectionEnds) {
    int sectionRuns = 0;
    Step* boss = new Step("boss", [&](Step&) {
        if (count("boss") == 1) {
            d.suspendAllThreads();
            d.push(new Step("section", [&](Step&) { return ++sectionRuns < 3 ? 3 : 1; }));
            // Runs the section in the same visit, so it has its first update in pass 1.
            return 0;
        }
        return 3;
    });
    d.spawn(boss);
    d.spawn(new Step("minion", 3));
    Step* stubborn = new Step("stubborn", 3);
    stubborn->suspendable = false;
    d.spawn(stubborn);
    // Passes 1 to 3 update section; its 1 in pass 3 ends the suspension, minion runs again in that
    // same pass, and pass 4 brings minion to 2 and stubborn to 4.
    for (int i = 0; i < 4; ++i) d.updateDispatcher();
    EXPECT_EQ(sectionRuns, 3);
    // The minion sat out the section; the stubborn one never stopped.
    EXPECT_EQ(count("minion:suspend"), 1);
    EXPECT_EQ(count("minion:resume"), 1);
    EXPECT_EQ(count("minion"), 2);
    EXPECT_EQ(count("stubborn"), 4);
    EXPECT_EQ(count("stubborn:suspend"), 0);
    EXPECT_EQ(count("boss:suspend"), 1);
    EXPECT_GE(count("boss:resume"), 1);
}

TEST_F(DispatcherTest, SuspensionResumesOnlyTheThreadsItSuspended) {
    WeakPtr<DispatchThread> minion = d.spawn(new Step("minion", 3));
    DispatchThread* stranger = nullptr;
    d.spawn(new Step("boss", [&](Step&) {
        if (count("boss") > 1) return 3;
        d.suspendAllThreads();
        // The suspended minion dies, and another thread (perhaps at its
        // address) is suspended by someone else.
        delete minion.get();
        stranger = d.spawn(new Step("stranger", 3));
        // Suspended apart from suspendAllThreads; the end of section must leave this count at 1
        // even if stranger has the dead minion's address.
        stranger->handleSuspend();
        d.push(new Step("section", 1));
        return 0;
    }));
    d.updateDispatcher();
    d.updateDispatcher();
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(stranger->suspended, 1);
    EXPECT_EQ(count("stranger"), 0);
}

TEST_F(DispatcherTest, ConditionReachingTheSuspensionFrameGoesToTheSuspendedThreads) {
    Step* guard = new Step("guard", 3);
    guard->handles = "alarm";
    DispatchThread* other = d.spawn(guard);
    other->push(new Step("patrol", 3));
    DispatchThread* boss = nullptr;
    d.spawn(new Step("boss", [&](Step& self) {
        boss = self.thread;
        if (count("boss") == 1) {
            d.suspendAllThreads();
            d.push(new Step("section", 3));
        }
        return 3;
    }));
    d.updateDispatcher();
    EXPECT_EQ(other->suspended, 1);
    g_log.clear();
    // section refuses, the suspension frame below it resumes other and raises the alarm there,
    // where patrol refuses and guard accepts; on the raising thread boss refuses too, so the
    // result is false.
    EXPECT_FALSE(boss->raiseException("alarm"));
    EXPECT_EQ(other->suspended, 0);
    EXPECT_EQ(other->topFrame, guard);
    EXPECT_EQ(count("patrol~"), 1);
    EXPECT_EQ(count("boss~"), 1);  // the condition went on down the raising thread
}

TEST_F(DispatcherTest, ScopedSpawnMakesAThreadOnlyOutsideAPass) {
    {
        Dispatcher::ScopedSpawn scope(&d);
        EXPECT_NE(d.currentThread, nullptr);
        d.push(new Step("pushed", 3));
    }
    EXPECT_EQ(d.currentThread, nullptr);
    ASSERT_NE(d.next, &d);
    { Dispatcher::ScopedSpawn empty(&d); }
    EXPECT_EQ(d.next->next, &d);  // the empty one went again

    d.spawn(new Step("outer", [&](Step& self) {
        if (count("outer") == 1) {
            // In a pass the scope leaves the current thread as it is, so inner lands on top of
            // outer and the 0 runs it at once.
            Dispatcher::ScopedSpawn inside(&d);
            EXPECT_EQ(d.currentThread, self.thread);
            d.push(new Step("inner", 3));
            return 0;
        }
        return 3;
    }));
    d.updateDispatcher();
    EXPECT_EQ(g_log, (Log{"pushed", "outer", "inner"}));
}

TEST_F(DispatcherTest, MisuseIsFatal) {
    // push dies before it takes the frame, so the test keeps ownership; s below goes with the
    // dispatcher instead.
    std::unique_ptr<Step> lost(new Step("lost", 3));
    auto msg = catchDie([&] { d.push(lost.get()); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Dispatcher::push without a current thread.");
    Step* s = new Step("s", 3);
    d.spawn(s);
    msg = catchDie([&] { d.spawn(s); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "DispatchFrame pushed while it belongs to a thread.");
}

TEST(Dispatcher, DestructionDestroysEveryFrameFromTheTop) {
    g_log.clear();
    {
        // The inner scope ends the dispatcher before the log is read; threads go in ring order,
        // each from its top frame down.
        Dispatcher d;
        DispatchThread* t = d.spawn(new Step("low", 3));
        t->push(new Step("high", 3));
        d.spawn(new Step("solo", 3));
    }
    EXPECT_EQ(g_log, (Log{"high~", "low~", "solo~"}));
}
