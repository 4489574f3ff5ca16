#pragma once

#include "main/menu/MenuTask.h"

namespace game {

class MenuWorldMapItem;

// The world map ("worldmap"), opened from the front end's extras: five
// story locations to revisit, each open once its level has been completed,
// with the puzzle pieces and presents found there. Accept on an open one
// starts its level at its locator (g_fromFEndPageID then marks a revisit);
// cancel closes the menu, at once (it has no fly-off), and returns to the
// extras.
//
// Settled here:
// - once accept has posted a switch, the menu takes no more input;
// - the marker set is FEND_PAGE_WORLD_MAP (FrontEndPage.h).
class MenuWorldMap : public MenuTask {
public:
    MenuWorldMap();
    ~MenuWorldMap() override;

    void loadMenuItems() override;
    void unloadMenuItems() override;
    MenuTaskResult handleButtonPress(ButtonPress button, int controller) override;
    MenuTaskResult handleStickMove(StickDirection direction, int controller) override;
    bool readyToTransition() override;
    void updateFlyOnDone() override;
    void init() override { loadMenuItems(); }
    void renderMenu() override;

    int getSelection() const { return m_selection; }
    MenuWorldMapItem* getItem() const { return m_item; }
    bool isSwitchPosted() const { return m_switchPosted; }

private:
    bool itemIdle() const;

    int m_selection = 0;
    MenuWorldMapItem* m_item = nullptr;
    bool m_switchPosted = false;
};

}  // namespace game
