/*
 * Runs the pause menu as a state machine over one MenuPauseItem, which draws all the pages. The
 * first updateTask calls init; later ones advance m_pageState, while button and stick handlers
 * change the page and m_selection. The selection is one numbering across pages: 0 to 4 on the
 * pause page, 5 to 7 on the options and 12 to 13 on the quit question. Sounds, the text manager
 * and the ignoreController variable are taken over while the menu lives, and the destructor gives
 * them back.
 */
#include "main/ui/MenuPause.h"

#include <cmath>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/RumbleHandle.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/TitleOptions.h"
#include "main/shell/Globals.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/MenuCommon.h"
#include "main/ui/MenuPauseItem.h"
#include "main/ui/TextManager.h"
#include "platform/os/OS.h"

namespace game {

// While this is null, accepting row 1 leaves the pause page up.
MenuTask* (*MenuPause::s_createPuzzleMenu)() = nullptr;

namespace {

struct PauseText {
    const char* key;
    const char* def;
};

// loadStrings appends in this order, so an entry's place here is its index in sm_text. A
// selectable row's label stands one past its row number: row 0 is entry 1, row 5 is entry 6 and
// row 12 is entry 13.
const PauseText kTexts[MenuPauseItem::kTexts] = {
    {"pausemenu_label", "Paused"},
    {"pausemenu_1", "Resume Game"},
    {"pausemenu_2", "ZRT FILE"},
    {"pausemenu_3", "MISSION"},
    {"pausemenu_4", "OPTION"},
    {"pausemenu_5", "QUIT_GAME"},
    {"pausemenu_6", "MUSIC VOLUME"},
    {"pausemenu_7", "SOUND VOLUME"},
    {"pausemenu_8", "PAD RUMBLE"},
    {"mnu_areyousure1", "Are you sure you"},
    {"mnu_areyousure2", "want to quit?"},
    {"mnu_areyousure3", "Unsaved progress"},
    {"mnu_areyousure4", "will be lost."},
    {"mnu_yes", "XXX"},
    {"mnu_no", "YYY"},
};

// Bound by name without writing it: a value a script set stays.
mud::GameStateVar& ignoreController() {
    // A function static, so the variable is bound at the first call rather than at program start.
    static mud::GameStateVar v("ignoreController");
    return v;
}

}  // namespace

// For "mnu_yes" this tries helptext.generic.gc_mnu_yes, then helptext.generic.mnu_yes, and then
// falls back to def. The gc_ entry wins when both exist.
const char* MenuPause::getPauseText(const char* key, const char* def) {
    char path[96];
    std::snprintf(path, sizeof path, "helptext.generic.gc_%s", key != nullptr ? key : "");
    const char* text = menuEntryText(path);
    if (text != nullptr) return text;
    std::snprintf(path, sizeof path, "helptext.generic.%s", key != nullptr ? key : "");
    text = menuEntryText(path);
    return text != nullptr ? text : def;
}

void MenuPause::loadStrings() {
    // A second start-up replaces the texts rather than adding after them.
    MenuPauseItem::sm_text.clear();
    for (const PauseText& t : kTexts) {
        char cut[MenuPauseItem::kTextSize];
        copyMenuText(cut, sizeof cut, getPauseText(t.key, t.def));
        MenuPauseItem::sm_text.emplace_back(cut);
    }
}

MenuPause::MenuPause(bool overPausableMenu)
    : MenuTask("pause"), m_overPausableMenu(overPausableMenu ? 1 : 0) {
    // A positive value found at creation is kept for the destructor, because updateTask sets the
    // variable to zero while the menu runs.
    const float ignore = ignoreController().get();
    if (ignore > 0.0f) {
        m_controllerIgnoreSeen = 1;
        m_savedIgnoreController = ignore;
    }
}

// A menu destroyed before its first update has not run init, so m_initDone guards the steps that
// undo it.
MenuPause::~MenuPause() {
    if (m_initDone) mud::resumeAllSounds();
    unloadMenuItems();
    if (m_initDone) {
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyoff();
        // The saved manager goes back before this menu's own is deleted, so the sim is not left
        // pointing at a deleted one. If another manager has taken the place since, it stays.
        if (mud::g_sim != nullptr && mud::g_sim->helpTextManager == m_textManager)
            mud::g_sim->helpTextManager = m_savedTextManager;
        delete m_textManager;
        m_textManager = nullptr;
    }
    if (m_controllerIgnoreSeen != 0) ignoreController() = m_savedIgnoreController;
    unschedule();
}

// Called from the first updateTask, not from the constructor, so creating the menu does not yet
// pause sounds or load the item.
void MenuPause::init() {
    loadMenuItems();
    flyOff(MENUITEM_FLY_PLUS);
    m_selection = 0;
    m_pageState = STATE_PAUSE_IN;
    m_transitionPolls = 0;
    if (mud::g_sim != nullptr && mud::g_sim->menuScheduler != nullptr) {
        // Read before make, which replaces the current manager.
        m_savedTextManager = TextManager::get();
        // Made current without deleting the one it replaces: that one comes
        // back when the menu closes.
        m_textManager = TextManager::make(mud::g_sim->menuScheduler);
    }
    mud::pauseAllSounds();
    if (bent::ControllerState* pad = getGameController()) pad->rumble = 0.0f;
    bent::RumbleHandle::setRumbleState(false, false);
    m_initDone = true;
}

void MenuPause::loadMenuItems() {
    MenuTask::loadMenuItems();
    // A repeated load replaces the item instead of leaking the old one.
    delete m_item;
    m_item = new MenuPauseItem(MenuPauseItem::kPath, menuInterfaceCell(), m_overPausableMenu != 0);
    m_item->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyon();
}

void MenuPause::unloadMenuItems() {
    // Makes a second call harmless: the item is deleted and the HUD sent off once per load.
    if (m_item == nullptr) return;
    delete m_item;
    m_item = nullptr;
    if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->flyoff();
}

void MenuPause::renderMenu() {
    if (m_item == nullptr) return;
    // Locators are placed from the centre of the screen.
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    m_item->render();
}

// Each call counts, so asking is not free of effect. The first kSwitchPolls calls after a reset
// answer false even if the item is idle, and after that the item's idleness decides. A missing
// item counts as idle.
bool MenuPause::readyToTransition() {
    ++m_transitionPolls;
    if (m_transitionPolls <= kSwitchPolls) return false;
    return m_item == nullptr || m_item->isIdle();
}

void MenuPause::updateFlyOnDone() { m_itemsReady = m_item == nullptr || m_item->isIdle() ? 1 : 0; }

// Ends in STATE_PAUSE_IN whatever the direction, so a caller that wants another state must set it
// after this call, as close and the puzzle row do.
void MenuPause::flyOff(MenuItemDirection direction) {
    m_itemsReady = 0;
    m_transitionPolls = 0;
    if (m_item != nullptr) m_item->flyOff(direction);
    m_pageState = STATE_PAUSE_IN;
}

void MenuPause::updateTask() {
    if (m_done) return;
    // The first update does the set-up alone; page logic starts with the next one.
    if (m_firstUpdate != 0) {
        m_firstUpdate = 0;
        init();
        if (!isScheduled()) scheduleNextFrame();
        return;
    }
    // Music preview: heard only while its row is lit.
    if (m_item != nullptr && m_item->getHighlightedRow() == 5)
        g_TitleOptions.setMusicVolume(m_item->getMusicVolume());
    else
        g_TitleOptions.setMusicVolume(-100.0f);
    if (m_item != nullptr) {
        // Half a second in ticks. At 60 ticks a second that is 30, so a rumble preview begun at
        // frame 100 is stopped from frame 130 on.
        const float ticks = mud::g_updateTicksPerSecond * 0.5f;
        const float now = static_cast<float>(bent::getSystemScheduler()->currentFrame);
        if (std::isfinite(ticks) && now - m_item->getRumblePreviewStart() >= ticks)
            if (bent::ControllerState* pad = getGameController()) pad->rumble = 0.0f;
    }
    // The puzzle-piece menu is over this one: nothing moves here.
    const MenuLevelHooks& hooks = menuLevelHooks();
    MenuTask* top = hooks.activeMenu != nullptr ? hooks.activeMenu() : nullptr;
    // The task keeps itself scheduled while covered, so it notices when the other menu has gone
    // and carries on from the same page state.
    if (top != nullptr && top != this) {
        if (!isScheduled()) scheduleNextFrame();
        return;
    }
    const float ignore = ignoreController().get();
    if (ignore > 0.0f) {
        m_controllerIgnoreSeen = 1;
        m_savedIgnoreController = ignore;
    }
    // Cleared on every update, in case a script sets it again while the menu is open. The last
    // positive value seen is what the destructor restores.
    if (ignore != 0.0f) ignoreController() = 0.0f;

    MenuTask::updateTask();

    switch (m_pageState) {
        case STATE_PAUSE_IN:
            if (readyToTransition()) m_pageState = STATE_PAUSE_READY;
            break;
        case STATE_PAUSE_READY:
            m_pageState = STATE_PAUSE;
            break;
        case STATE_OPTIONS_IN:
            if (readyToTransition()) m_pageState = STATE_OPTIONS;
            break;
        case STATE_PUZZLE: {
            // Set before the push, so that the first update after the puzzle menu has gone brings
            // the pause page back. If no menu was pushed, that happens on the next update.
            m_pageState = STATE_PUZZLE_DONE;
            MenuTask* puzzle = s_createPuzzleMenu != nullptr ? s_createPuzzleMenu() : nullptr;
            // When the push is refused the new menu still belongs to this code and is deleted.
            if (puzzle != nullptr && hooks.pushNewMenu != nullptr && !hooks.pushNewMenu(puzzle))
                delete puzzle;
            break;
        }
        case STATE_PUZZLE_DONE:
            flyOff(MENUITEM_FLY_PLUS);
            if (m_item != nullptr) {
                m_item->turnOnText();
                m_item->fadeInText();
            }
            m_pageState = STATE_PAUSE_IN;
            break;
        default:
            break;
    }
}

MenuTaskResult MenuPause::close() {
    flyOff(MENUITEM_FLY_MINUS);
    // Must follow flyOff, which has just set STATE_PAUSE_IN. m_item is used unchecked here because
    // handleButtonPress has already returned when it is null.
    m_pageState = STATE_CLOSING;
    m_item->turnOffControls();
    m_item->turnOffText();
    return MENU_CLOSE;
}

MenuTaskResult MenuPause::handleButtonPress(ButtonPress button, int) {
    // Once the quit is posted all buttons are ignored, so the level switch cannot be posted twice.
    if (m_item == nullptr || m_quitPosted) return MENU_KEEP_OPEN;
    switch (button) {
        case BUTTONPRESS_PAUSE:
            return close();
        case BUTTONPRESS_CANCEL:
            // Cancel undoes the option changes, while accept on the same page keeps them. Both
            // return to row 3, the row that opened the options. On the pause and quit pages cancel
            // does nothing.
            if (m_pageState == STATE_OPTIONS) {
                m_item->resetOptionsToPreviousSettings();
                m_selection = 3;
                switchToPause();
            } else if (m_pageState == STATE_MISSION) {
                m_selection = 2;
                switchToPause();
            }
            return MENU_KEEP_OPEN;
        case BUTTONPRESS_ACCEPT:
            break;
        default:
            return MENU_KEEP_OPEN;
    }
    switch (m_pageState) {
        case STATE_PAUSE:
            switch (m_selection) {
                case 0:
                    return close();
                case 1:
                    // The press is dropped while the item is still moving or too few polls have
                    // passed; the player has to press again.
                    if (!readyToTransition()) break;
                    if (s_createPuzzleMenu == nullptr) {
                        OSReport("pause menu: no puzzle-piece menu; the pause page stays\n");
                        break;
                    }
                    m_item->turnOffText();
                    flyOff(MENUITEM_FLY_MINUS);
                    m_pageState = STATE_PUZZLE;
                    break;
                case 2:
                    switchToMission();
                    break;
                case 3:
                    switchToOption();
                    break;
                case 4:
                    switchToQuitConfirm();
                    break;
                default:
                    break;
            }
            break;
        case STATE_OPTIONS:
            m_selection = 3;
            switchToPause();
            break;
        case STATE_QUIT:
            // Row 12 confirms the quit. Any other row goes back to the pause page with row 4 lit,
            // where the question was opened.
            if (m_selection == 12) {
                postLevelSwitch(kQuitLevel, "");
                g_TitleOptions.setMusicVolume(m_item->getMusicVolume());
                mud::DynamicMusic::stopMusic(0.0f);
                g_fromFEndPageID = FEND_PAGE_NONE;
                // The menu stays until the switch removes the level.
                m_quitPosted = true;
            } else {
                m_selection = 4;
                switchToPause();
            }
            break;
        default:
            break;
    }
    return MENU_KEEP_OPEN;
}

// Stops at the ends of a page instead of wrapping: up from row 5 on the options gives 4, which
// becomes 5 again. On the mission page and while closing the value is left alone.
void MenuPause::clampSelection() {
    switch (m_pageState) {
        case STATE_PAUSE_IN:
        case STATE_PAUSE_READY:
        case STATE_PAUSE:
        case STATE_PUZZLE:
        case STATE_PUZZLE_DONE:
            m_selection = m_selection < 0 ? 0 : (m_selection > 4 ? 4 : m_selection);
            break;
        case STATE_OPTIONS_IN:
        case STATE_OPTIONS:
            m_selection = m_selection < 5 ? 5 : (m_selection > 7 ? 7 : m_selection);
            break;
        case STATE_QUIT:
            m_selection = m_selection < 12 ? 12 : (m_selection > 13 ? 13 : m_selection);
            break;
        default:
            break;
    }
}

MenuTaskResult MenuPause::handleStickMove(StickDirection direction, int) {
    // Over a pausable menu only resume is shown.
    if (m_item == nullptr || m_overPausableMenu != 0 || m_quitPosted) return MENU_KEEP_OPEN;
    // Sideways moves go to the item on whatever page is shown and leave m_selection as it is.
    if (direction == STICK_LEFT || direction == STICK_RIGHT) {
        m_item->handleOption(direction == STICK_LEFT ? -1 : 1);
        return MENU_KEEP_OPEN;
    }
    if (m_pageState == STATE_MISSION || m_pageState == STATE_CLOSING) return MENU_KEEP_OPEN;
    const int before = m_selection;
    m_selection += direction == STICK_DOWN ? 1 : -1;
    clampSelection();
    m_item->setHighlightedRow(m_selection);
    // At the end of a list the clamp restores the old row, so no sound plays.
    if (m_selection != before)
        playMenuSound(direction == STICK_DOWN ? "menus/sounds/down" : "menus/sounds/up");
    return MENU_KEEP_OPEN;
}

// Callers set m_selection first, since it picks the row to light on return.
void MenuPause::switchToPause() {
    m_itemsReady = 0;
    m_transitionPolls = 0;
    m_pageState = STATE_PAUSE_IN;
    if (m_item != nullptr) {
        m_item->setHighlightedRow(m_selection);
        m_item->switchToPause();
    }
}

void MenuPause::switchToOption() {
    m_itemsReady = 0;
    m_transitionPolls = 0;
    m_pageState = STATE_OPTIONS_IN;
    m_selection = 5;
    if (m_item != nullptr) {
        m_item->setHighlightedRow(m_selection);
        // Saved on entry, before the player can change anything, so that cancel has settings to go
        // back to.
        m_item->saveCurrentOptionSettings();
        m_item->switchToOption();
    }
}

// There is no arriving state as for the options: cancel works at once. m_selection is not changed,
// and cancel sets it to 2.
void MenuPause::switchToMission() {
    m_itemsReady = 0;
    m_transitionPolls = 0;
    m_pageState = STATE_MISSION;
    if (m_item != nullptr) m_item->switchToMission();
}

void MenuPause::switchToQuitConfirm() {
    m_itemsReady = 0;
    m_transitionPolls = 0;
    m_pageState = STATE_QUIT;
    // Starts on row 13, so pressing accept without moving returns to the pause page instead of
    // quitting.
    m_selection = 13;
    if (m_item != nullptr) {
        m_item->setHighlightedRow(m_selection);
        m_item->switchToQuitConfirm();
    }
}

}  // namespace game
