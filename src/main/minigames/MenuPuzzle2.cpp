/*
 * Drives the gallery as a state machine that updateTask advances by at most one state per update.
 * The input handlers change nothing but m_puzzleState and m_page, and leave loading and unloading
 * to runState, which does both behind the fade. m_item doubles as the mark that the gallery is
 * loaded, so the methods that use it test it first. Paging pushes m_page into the item through
 * setfocus, which works out what the page shows.
 */
#include "main/minigames/MenuPuzzle2.h"

#include "elem/bent/math/Color4f.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Sim.h"
#include "main/minigames/MenuPuzzleItem.h"
#include "main/minigames/MiniGameHud.h"
#include "main/shell/Globals.h"
#include "main/shell/ShellUtilities.h"

namespace game {

namespace {

mud::Fader* fader() { return mud::g_sim != nullptr ? mud::g_sim->fader : nullptr; }

void fade(bool out) {
    mud::Fader* f = fader();
    if (f == nullptr) return;
    if (out)
        f->fadeOut(MenuPuzzle2::kFadeSeconds, bent::Color4f::BLACK);
    else
        f->fadeIn(MenuPuzzle2::kFadeSeconds, bent::Color4f::BLACK);
}

// No fader counts as a finished fade; otherwise the states that wait on it would never be left.
bool fadeDone() {
    mud::Fader* f = fader();
    return f == nullptr || f->fadeComplete();
}

twig::CellID menuCell() {
    if (mud::g_sim == nullptr || globals.cells[Globals::MENU_CELL] == nullptr)
        return twig::CellID::INVALID;
    return mud::g_sim->getCellID(globals.cells[Globals::MENU_CELL]);
}

// A missing value lets input through, as does one that does not read as a number, since the
// fallback is 0.
bool inputIgnored() {
    mud::SharedValue* v = mud::SharedValue::find("ignoreController");
    return v != nullptr && mud::checkedFloat(v->value, 0.0f) > 0.0f;
}

}  // namespace

MenuTask* createPuzzleMenu() { return new MenuPuzzle2(); }

MenuPuzzle2::MenuPuzzle2() : MenuTask("puzzle") {}

MenuPuzzle2::~MenuPuzzle2() { unloadMenuItems(); }

void MenuPuzzle2::loadMenuItems() {
    // Makes a repeated load harmless: an item and file from an earlier call go first instead of
    // leaking.
    unloadMenuItems();
    m_file.load(kFile);
    MenuTask::loadMenuItems();
    m_item = new MenuPuzzleItem(menuCell(), true, true);
    m_item->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
    m_item->select(0, true, false);
    m_page = 1;
    m_item->setfocus(1);
}

void MenuPuzzle2::unloadMenuItems() {
    // A null item means nothing is loaded, so repeated calls and the destructor's call do nothing
    // more. The item is deleted before the file is released, the reverse of the load order.
    if (m_item == nullptr) return;
    delete m_item;
    m_item = nullptr;
    m_file.release();
}

MenuTaskResult MenuPuzzle2::handleButtonPress(ButtonPress press, int controller) {
    // Cancel just requests the close; the item stays alive and drawn until the fade out has ended
    // in state 6.
    if (m_puzzleState == 4 && !inputIgnored() && press == BUTTONPRESS_CANCEL) m_puzzleState = 5;
    return MenuTask::handleButtonPress(press, controller);
}

MenuTaskResult MenuPuzzle2::handleStickMove(StickDirection direction, int controller) {
    const MenuTaskResult result = MenuTask::handleStickMove(direction, controller);
    if (m_puzzleState != 4 || inputIgnored() || m_item == nullptr) return result;
    const bool back = direction == STICK_UP || direction == STICK_LEFT;
    // Any direction but up and left pages forward. The ends do not wrap: down on page 9 gives 10,
    // which fails the range test, so the page stays 9 and no sound plays.
    const int page = back ? m_page - 1 : m_page + 1;
    if (page >= 1 && page <= kPages) {
        playSound(back ? "menus/sounds/up" : "menus/sounds/down", bent::Vec3f(), false);
        m_page = page;
    }
    m_item->setfocus(m_page);
    return MENU_KEEP_OPEN;
}

void MenuPuzzle2::flyOff(MenuItemDirection direction) {
    MenuTask::flyOff(direction);
    if (m_item != nullptr) m_item->flyOff(direction);
}

void MenuPuzzle2::updateFlyOnDone() {
    m_itemsReady = m_item != nullptr && m_item->isIdle() ? 1 : 0;
}

void MenuPuzzle2::renderMenu() {
    // Unloading does not clear m_itemsReady, so the item itself has to be tested as well.
    if (m_itemsReady == 0 || m_item == nullptr) return;
    // The counts are placed from the screen's centre.
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    m_item->render();
}

void MenuPuzzle2::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    const twig::CellID cell = menuCell();
    if (cell != twig::CellID::INVALID) cells->add(cell);
}

void MenuPuzzle2::runState() {
    switch (m_puzzleState) {
        case 0:
            fade(true);
            if (minigamehud::present()) {
                minigamehud::flyoff();
                minigamehud::seriousFlyOff();
            }
            m_puzzleState = 1;
            break;
        case 1:
            // isIdle answers true without a display: nothing to wait for.
            if (!fadeDone() || !minigamehud::isIdle()) break;
            init();
            m_puzzleState = 2;
            break;
        case 2:
            fade(false);
            m_puzzleState = 3;
            break;
        case 3:
        case 8:
            if (fadeDone()) ++m_puzzleState;
            break;
        case 5:
            fade(true);
            m_puzzleState = 6;
            break;
        case 6:
            // The item must not vanish in view, so unloading waits for full black.
            if (!fadeDone()) break;
            unloadMenuItems();
            if (minigamehud::present()) {
                minigamehud::seriousFlyOn();
                minigamehud::flyon();
            }
            m_puzzleState = 7;
            break;
        case 7:
            fade(false);
            m_puzzleState = 8;
            break;
        // States 4 and 9 rest here: cancel moves 4 on to 5, and 9 is what isDone and
        // readyToTransition report.
        default:
            break;
    }
}

void MenuPuzzle2::updateTask() {
    runState();
    MenuTask::updateTask();
}

}  // namespace game
