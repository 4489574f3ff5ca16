#pragma once

#include "main/menu/MenuTask.h"

namespace game {

class MenuPauseItem;
class TextManager;

// The in-game pause menu ("pause"): its one item, a MenuPauseItem, draws
// the pages from "menus/pause/fx_pause_menu": the pause page (resume, the
// collected files, mission, options, quit), the options page (music and
// sound volume, pad rumble), the mission page and the quit question. While
// it is up every sound is paused, the heads-up display is flown on, help
// text goes to a text manager of its own on the menu scheduler and the
// music is silent except while the music row is lit.
//
// Rows (selection): 0 resume, 1 files, 2 mission, 3 options, 4 quit on the
// pause page; 5 music, 6 sound, 7 rumble on the options page; 12 yes and
// 13 no on the quit question. States: 0 pause page flying in, 1 about to
// take input, 2 pause page, 3 options flying in, 4 options, 5 mission, 7
// the puzzle-piece menu is to be pushed, 8 it has closed, 11 quit question,
// 12 closing.
//
// Settled here:
// - the stick clamps the selection to the rows of the page being shown in
//   every state (a page flying in too), and moves nothing on the mission
//   page or while closing;
// - the destructor undoes only what the first update did: a menu deleted
//   before it ran resumes no sound and leaves the text manager alone;
// - "ignoreController" gets back the value it had above 0, not just 1;
// - once the quit's level switch is posted no input is taken;
// - the collected-files row asks the puzzle-piece menu hook; without one
//   the page stays (a debug message says so).
class MenuPause : public MenuTask {
public:
    enum State {
        STATE_PAUSE_IN = 0,
        STATE_PAUSE_READY = 1,
        STATE_PAUSE = 2,
        STATE_OPTIONS_IN = 3,
        STATE_OPTIONS = 4,
        STATE_MISSION = 5,
        STATE_PUZZLE = 7,
        STATE_PUZZLE_DONE = 8,
        STATE_QUIT = 11,
        STATE_CLOSING = 12,
    };
    static constexpr const char* kQuitLevel = "loc/levels/english/splash_screen";
    // Polls after a page switch before readyToTransition may answer true.
    static constexpr int kSwitchPolls = 3;

    explicit MenuPause(bool overPausableMenu);
    ~MenuPause() override;

    void updateTask() override;
    void loadMenuItems() override;
    void unloadMenuItems() override;
    MenuTaskResult handleButtonPress(ButtonPress button, int controller) override;
    MenuTaskResult handleStickMove(StickDirection direction, int controller) override;
    bool readyToTransition() override;
    void flyOff(MenuItemDirection direction) override;
    void updateFlyOnDone() override;
    void init() override;
    void renderMenu() override;

    void switchToPause();
    void switchToOption();
    void switchToMission();
    void switchToQuitConfirm();

    // Fills the texts of the pause item from the help-text tables (start-up;
    // a second call replaces the first set).
    static void loadStrings();
    // "text" of helptext.generic.gc_<key>, else of helptext.generic.<key>,
    // else the default.
    static const char* getPauseText(const char* key, const char* def);

    // The puzzle-piece menu that the files row pushes over this one; the
    // owner of that menu sets it at start-up. Null: not built.
    static MenuTask* (*s_createPuzzleMenu)();

    bool isOverPausableMenu() const { return m_overPausableMenu != 0; }
    int getSelection() const { return m_selection; }
    int getPageState() const { return m_pageState; }
    MenuPauseItem* getItem() const { return m_item; }
    bool isQuitPosted() const { return m_quitPosted; }

private:
    void clampSelection();
    MenuTaskResult close();

    int m_selection = 0;
    int m_pageState = STATE_PAUSE_IN;
    int m_transitionPolls = 0;
    int m_overPausableMenu;
    int m_controllerIgnoreSeen = 0;
    int m_firstUpdate = 1;
    MenuPauseItem* m_item = nullptr;
    TextManager* m_savedTextManager = nullptr;
    TextManager* m_textManager = nullptr;
    float m_savedIgnoreController = 0.0f;
    bool m_initDone = false;
    bool m_quitPosted = false;
};

}  // namespace game
