#pragma once

#include "main/menu/MenuTask.h"

namespace game {

class MenuBonusItem;

// The bonus menu ("bonus"), opened from the front end's extras: nine bonus
// movies in a grid of three by three; a movie plays once the present of its
// number has been found. Accept on an open entry starts its movie through a
// level switch (g_fromFEndPageID then marks a bonus, so the front end
// reopens the extras); cancel closes the menu and returns to the extras.
//
// Settled here:
// - once accept has posted a switch, the menu takes no more input: the
//   switch and its marker stand as posted;
// - the marker set is FEND_PAGE_BONUS, the value the front end reads
//   (FrontEndPage.h).
class MenuBonus : public MenuTask {
public:
    static constexpr int kSwitchPolls = 3;

    MenuBonus();
    ~MenuBonus() override;

    void loadMenuItems() override;
    void unloadMenuItems() override;
    MenuTaskResult handleButtonPress(ButtonPress button, int controller) override;
    MenuTaskResult handleStickMove(StickDirection direction, int controller) override;
    bool readyToTransition() override;
    void flyOff(MenuItemDirection direction) override;
    void updateFlyOnDone() override;
    void init() override { loadMenuItems(); }
    void renderMenu() override;

    int getSelection() const { return m_selection; }
    MenuBonusItem* getItem() const { return m_item; }
    bool isSwitchPosted() const { return m_switchPosted; }

private:
    bool itemIdle() const;

    int m_selection = 0;
    int m_transitionPolls = 0;
    MenuBonusItem* m_item = nullptr;
    bool m_switchPosted = false;
};

}  // namespace game
