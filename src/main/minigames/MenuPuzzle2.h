#pragma once

#include "elem/mud/effects/EffectDriver.h"
#include "main/menu/MenuTask.h"
#include "main/minigames/MenuCacheFile.h"

namespace game {

class MenuPuzzleItem;

// The puzzle-piece gallery ("puzzle"), opened from the pause menu: over a
// black fade it loads "menus/menu_puzzle.res" with the level's frame
// frozen, shows one item of nine pages with the counts of the five kinds
// of collected pieces, and pages with the stick; cancel fades out, unloads
// and hands back to the pause menu below.
//
// States: 0 fade out (and the display flies off), 1 load once the fade
// and the display are done, 2 fade in, 3 wait, 4 paging, 5 fade out on
// cancel, 6 unload (the display flies back), 7 fade in, 8 wait, 9 done.
//
// Settled here:
// - the destructor unloads what is still loaded (a level switch or a quit
//   deletes the menu in any state), so no freeze, suspension, file or
//   item outlives it;
// - without a heads-up display its steps are skipped (nothing to wait
//   for); without a level nothing is frozen;
// - cancel and the stick are refused while "ignoreController" is above 0:
//   the level scripts own that value, and input works again once it
//   returns to 0.
class MenuPuzzle2 : public MenuTask, public mud::EffectDriver {
public:
    static constexpr const char* kFile = "menus/menu_puzzle.res";
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr int kPages = 9;

    MenuPuzzle2();
    ~MenuPuzzle2() override;

    void updateTask() override;
    void loadMenuItems() override;
    void unloadMenuItems() override;
    MenuTaskResult handleButtonPress(ButtonPress press, int controller) override;
    MenuTaskResult handleStickMove(StickDirection direction, int controller) override;
    bool readyToTransition() override { return m_puzzleState == 9; }
    void flyOff(MenuItemDirection direction) override;
    void updateFlyOnDone() override;
    void init() override { loadMenuItems(); }
    void renderMenu() override;
    bool isDone() override { return m_puzzleState == 9; }

    void getEffectCells(twig::CellSet* cells) const override;

    int getPage() const { return m_page; }
    int getPuzzleState() const { return m_puzzleState; }
    MenuPuzzleItem* getItem() const { return m_item; }
    const MenuCacheFile& getFile() const { return m_file; }

private:
    void runState();

    int m_page = 1;
    MenuPuzzleItem* m_item = nullptr;
    int m_puzzleState = 0;
    MenuCacheFile m_file;
};

// The gallery the pause menu pushes.
MenuTask* createPuzzleMenu();

}  // namespace game
