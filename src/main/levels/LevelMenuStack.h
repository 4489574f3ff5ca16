#pragma once

#include <cstddef>
#include <deque>

namespace game {

class MenuTask;

// The menus open over a level, the last pushed on top. The stack owns its
// menus: a finished top menu is deleted when popped, and what is left goes
// with the stack.
class LevelMenuStack {
public:
    LevelMenuStack() = default;
    ~LevelMenuStack();
    LevelMenuStack(const LevelMenuStack&) = delete;
    LevelMenuStack& operator=(const LevelMenuStack&) = delete;

    // A null menu is ignored; otherwise it becomes the top.
    void push(MenuTask* menu);
    // Deletes the top menu while it is done, so a finished menu over a
    // finished one takes both in one call; one still open stops it.
    void popFinished();
    // Deletes every menu, the top first.
    void clear();

    // The top menu; null with none.
    MenuTask* active() const { return m_menus.empty() ? nullptr : m_menus.back(); }
    bool present() const { return !m_menus.empty(); }
    size_t size() const { return m_menus.size(); }
    // Whether a menu of that name is anywhere on the stack.
    bool holds(const char* name) const;

private:
    std::deque<MenuTask*> m_menus;
};

}  // namespace game
