#include "main/levels/LevelMenuStack.h"

#include <cstring>

#include "main/menu/MenuTask.h"

namespace game {

LevelMenuStack::~LevelMenuStack() { clear(); }

void LevelMenuStack::push(MenuTask* menu) {
    if (menu != nullptr) m_menus.push_back(menu);
}

void LevelMenuStack::popFinished() {
    while (!m_menus.empty() && m_menus.back()->isDone()) {
        MenuTask* top = m_menus.back();
        m_menus.pop_back();
        delete top;
    }
}

void LevelMenuStack::clear() {
    // Off the stack before its destructor runs: a menu that asks for the
    // top while it goes does not find itself.
    while (!m_menus.empty()) {
        MenuTask* top = m_menus.back();
        m_menus.pop_back();
        delete top;
    }
}

bool LevelMenuStack::holds(const char* name) const {
    if (name == nullptr) return false;
    for (const MenuTask* m : m_menus)
        if (std::strcmp(m->getName(), name) == 0) return true;
    return false;
}

}  // namespace game
