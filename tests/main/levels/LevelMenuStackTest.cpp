/*
 * Checks a stack of menus that owns what is pushed onto it: the order in which it deletes them,
 * and which menu it shows on top meanwhile. LoggedMenu writes a line from its destructor, so the
 * log records the deletions in sequence. The log has to be declared before the stack, since locals
 * are destroyed in reverse order and the stack's end still writes to it.
 */
#include "main/levels/LevelMenuStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/menu/MenuTask.h"

namespace {

// A menu that writes its name into the log when it goes, with what the
// stack showed on top at that moment.
class LoggedMenu : public game::MenuTask {
public:
    // Without a stack the log entry is the bare name; with one it also tells what lay beneath the
    // menu.
    LoggedMenu(const char* name, std::vector<std::string>* log,
               const game::LevelMenuStack* stack = nullptr)
        : game::MenuTask(name), m_log(log), m_stack(stack) {}
    ~LoggedMenu() override {
        std::string entry = getName();
        if (m_stack != nullptr) {
            // The stack must have taken this menu off before deleting it, or active() would return
            // the very object being destroyed.
            const game::MenuTask* top = m_stack->active();
            entry += top != nullptr ? std::string(" over ") + top->getName() : " alone";
        }
        m_log->push_back(entry);
    }
    void updateTask() override {}
    bool isDone() override { return done; }
    bool done = false;

private:
    // Neither pointer is owned; both targets must live until the menu is deleted.
    std::vector<std::string>* m_log;
    const game::LevelMenuStack* m_stack;
};

TEST(LevelMenuStackTest, PushesOntoTheTopAndIgnoresNull) {
    std::vector<std::string> log;
    game::LevelMenuStack stack;
    EXPECT_FALSE(stack.present());
    EXPECT_EQ(stack.active(), nullptr);
    auto* pause = new LoggedMenu("pause", &log);
    auto* pickup = new LoggedMenu("pickup", &log);
    stack.push(pause);
    stack.push(nullptr);
    stack.push(pickup);
    EXPECT_TRUE(stack.present());
    EXPECT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.active(), pickup);
    EXPECT_TRUE(stack.holds("pause"));
    EXPECT_FALSE(stack.holds("ddrgame"));
    // A null name is a valid question and matches no menu.
    EXPECT_FALSE(stack.holds(nullptr));
    EXPECT_TRUE(log.empty());
}

TEST(LevelMenuStackTest, PopsFinishedMenusFromTheTopOnly) {
    std::vector<std::string> log;
    game::LevelMenuStack stack;
    auto* bottom = new LoggedMenu("bottom", &log, &stack);
    auto* middle = new LoggedMenu("middle", &log, &stack);
    auto* top = new LoggedMenu("top", &log, &stack);
    stack.push(bottom);
    stack.push(middle);
    stack.push(top);

    middle->done = true;  // under one still open: stays
    stack.popFinished();
    EXPECT_EQ(stack.size(), 3u);
    EXPECT_TRUE(log.empty());

    top->done = true;  // both finished ones go in one call, the top first
    stack.popFinished();
    EXPECT_EQ(stack.active(), bottom);
    // "middle over bottom" shows that the stack was already updated between the two deletions. The
    // bottom menu is not done, so popping ends there.
    EXPECT_EQ(log, (std::vector<std::string>{"top over middle", "middle over bottom"}));
}

TEST(LevelMenuStackTest, ClearAndTheStacksEndDeleteEveryMenuTopFirst) {
    std::vector<std::string> log;
    {
        game::LevelMenuStack stack;
        stack.push(new LoggedMenu("a", &log, &stack));
        stack.push(new LoggedMenu("b", &log, &stack));
        stack.clear();
        EXPECT_FALSE(stack.present());
        EXPECT_EQ(log, (std::vector<std::string>{"b over a", "a alone"}));
        log.clear();
        // These two get no stack pointer, because they are deleted while the stack itself is being
        // destroyed and should not query it then. Their entries are therefore just "d" and "c".
        stack.push(new LoggedMenu("c", &log));
        stack.push(new LoggedMenu("d", &log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"d", "c"}));
}

}  // namespace
