#pragma once

#include "main/ui/MenuTask.h"

namespace game {

// The in-game pause menu. The least the game level relies on so far: a
// menu named "pause" that keeps the game paused under it, pauses every
// sound while it is up and shows "Paused"; the pause button or A ends it.
// Its pages (resume, files, mission, options, quit) are not built.
class TextManager;

class MenuPause : public MenuTask {
public:
    explicit MenuPause(bool overPausableMenu);
    ~MenuPause() override;

    void updateTask() override;
    void renderMenu() override;

    bool isOverPausableMenu() const { return m_overPausableMenu; }

private:
    bool m_overPausableMenu;
    bool m_firstUpdate = true;
    // While open, texts show through a manager of its own on the menu
    // scheduler; the one it replaced comes back when it closes.
    TextManager* m_textManager = nullptr;
    TextManager* m_savedTextManager = nullptr;
};

}  // namespace game
