/*
 * Runs the title screen's pages and the memory-card dialogues behind new game and load game. The
 * constructor builds the pages, many from a table; then callbacks move control: a button starts a
 * card operation, a waiting page's update polls it, latches the first final status and picks the
 * next page. gameSaveFile is the shared buffer, s_inUse mirrors which slots are taken, and m_mode
 * tells a retry whether it serves a new game or a load. update() returns the result that finish()
 * sets. Blocking card checks run inside a CardWaitFrames::Scope so the screen keeps moving.
 */
#include "main/ui/FrontEnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/RumbleHandle.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/critters/GameController.h"
#include "main/critters/LevelHooks.h"
#include "main/services/CheckResetTask.h"
#include "main/services/TitleOptions.h"
#include "main/shell/Globals.h"
#include "main/ui/CardStatusPages.h"
#include "main/ui/FrontEndOptions.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/MenuBonus.h"
#include "main/ui/MenuWorldMap.h"
#include "main/ui/SaveGameMenu.h"
#include "main/ui/pages/FourPosSlider.h"
#include "main/ui/pages/LabelledButton.h"
#include "main/ui/pages/ProgressDisplay.h"
#include "main/ui/pages/TwoPosSlider.h"
#include "platform/os/OSReset.h"

namespace game {

namespace {

constexpr const char* kFont = "interface/hud/fonts/fournier_mt_regular24b";
constexpr const char* kMemcardFile = "memcard.res";
constexpr const char* kButtonArt = "interface/frontend/textures/button_01.tif";
constexpr const char* kButtonBrightArt = "interface/frontend/textures/button_01_bright.tif";
constexpr const char* kSliderArt = "interface/frontend/textures/offlomedhi.tif";
constexpr const char* kArrowArt = "interface/frontend/textures/arrow.tif";
constexpr float kButtonHeight = 96.0f;
constexpr float kSliderBackHeight = 80.0f;
const bent::Vec2f kArrowSize(24.0f, 24.0f);
constexpr float kFixedButtonWidth = 285.0f;
// The dialogues' buttons: three fit between their layout's top and bottom.
constexpr float kDialogueButtonHeight = 64.0f;
// Low enough that the three slots, 60 apart, do not overlap.
const bent::Vec2f kSlotButtonSize(168.0f, 56.0f);
// The waiting pages' sign of life.
constexpr const char* kWaitingWisp = "frontend/textures/wisp_load_00";
constexpr int kWispFrames = 15, kWispTicks = 5;
const bent::Vec2f kWispPos(200.0f, -180.0f);

// The front end's game-state values, made with the first front end.
mud::GameStateVar& mainButtonWidth() {
    static mud::GameStateVar v("* frontend/main button width", 230.0f);
    return v;
}
mud::GameStateVar& dlgButtonWidth() {
    static mud::GameStateVar v("* frontend/dlg button width", 295.0f);
    return v;
}

// Development: fill the selected slot from the running level and save, or
// copy one slot of the buffer over the next (nothing is written then).
void saveGameTest(int) {
    // With no level running the level name stays as it was, while a missing start locator is
    // written as an empty string. snprintf cuts either name to LEVEL_NAME_SIZE - 1 characters and
    // terminates it.
    SaveGameStruct& s = getSaveStruct(selectedSlotIndex());
    if (mud::g_sim != nullptr)
        std::snprintf(s.resumeLevel(), SaveGameStruct::LEVEL_NAME_SIZE, "%s",
                      mud::g_sim->levelName);
    std::snprintf(s.resumeLocator(), SaveGameStruct::LEVEL_NAME_SIZE, "%s",
                  globals.startLocator != nullptr ? globals.startLocator : "");
    saveData(false, nullptr);
}

// from + 1 must still be a slot: with three slots, 0 and 1 are the values that work.
void copySlot(int from) {
    static_assert(sizeof(SaveGameStruct) == SaveGameStruct::SIZE, "a slot is copied whole");
    std::memcpy(&gameSaveFile.slots[from + 1], &gameSaveFile.slots[from], sizeof(SaveGameStruct));
}
void saveGameCopy12(int) { copySlot(0); }
void saveGameCopy23(int) { copySlot(1); }

bent::DebugOption s_saveGameOption("@ Save Game", 0, 0, 2, saveGameTest);
bent::DebugOption s_copy12Option("@ Copy Save #1 to Save #2", 0, 0, 2, saveGameCopy12);
bent::DebugOption s_copy23Option("@ Copy Save #2 to Save #3", 0, 0, 2, saveGameCopy23);

}  // namespace

// Updates the title page lets pass before it follows g_fromFEndPageID. It is static, so front ends
// share it, and the constructor sets it again.
int FrontEnd::waitticks = 0;

namespace {
// A hot reset whose last argument sends the console to its own menu, where the player can make
// room on the card. Control does not come back from it.
[[noreturn]] void restartIntoMenu() { OSResetSystem(OS_RESET_HOTRESET, 0, true); }
}  // namespace

// Held as pointers so that both steps can be replaced. s_resetGameState may stay null, as
// loadGame() tests it; s_restart is called without a test and must point at a function.
void (*FrontEnd::s_restart)() = restartIntoMenu;
void (*FrontEnd::s_resetGameState)() = nullptr;

// A released looping sound would never end, and every new front end would
// add one.
static_assert((FrontEnd::JINGLE_FLAGS & mud::SOUND_LOOPING) == 0, "the jingle plays once");
// The no-space page counts the blocks of the file the card gets.
static_assert(SaveGameFile::SIZE == FrontEnd::SAVE_FILE_DATA_BYTES &&
                  SaveGameFile::ID_SIZE == FrontEnd::SAVE_FILE_ID_BYTES,
              "the save file's size");

// The pages have to exist before setCurrentPage() can show one, and the memory-card resource is
// loaded ahead of building them. The destructor unloads it under the same resource-manager test.
FrontEnd::FrontEnd() : PageMenu(PAGE_TITLE, kFont) {
    if (tandrel::getResourceManager() != nullptr) {
        bent::ScopedCurrentHeap none(-2);
        tandrel::loadResFile(kMemcardFile, 1, 0);
    }
    // The jingle takes the music's place; without it the menu's theme plays on.
    if (auto* jingle = mud::findResource<twig::SoundDataResource>(JINGLE, nullptr)) {
        mud::DynamicMusic::stopMusic(0.5f);
        mud::Sound::playAndRelease(jingle, JINGLE_FLAGS, nullptr, bent::Vec3f(0.0f, 0.0f, 0.0f));
    }
    bent::RumbleHandle::setRumbleState(false, false);
    (void)dlgButtonWidth();
    buildTitlePage();
    buildOptionsPage();
    buildExtrasPages();
    buildCardPages();
    setCurrentPage(PAGE_TITLE);
    // One update goes by on the title page before a page requested in g_fromFEndPageID is opened:
    // the first updateFrontPage() lowers this to 0, the second follows the request.
    waitticks = 1;
    mud::GameStateVar::set("ignoreController", 0.0f);
}

// The title and extras pages' column of main buttons.
void FrontEnd::addMainButtons(Page* p, const PageButton* buttons, int count) {
    const bent::Vec2f size(mainButtonWidth().get(), kButtonHeight);
    for (int i = 0; i < count; ++i)
        p->addControl(new Button(buttons[i].label, size, buttons[i].action, p, kButtonArt,
                                 kButtonBrightArt, nullptr));
    p->layoutPackedVert(-230.0f, 90.0f, -96.0f);
}

void FrontEnd::buildTitlePage() {
    Page* p = new Page(this, nullptr, true);
    const PageButton buttons[] = {{"newgame", pageAction(&FrontEnd::gotoNewGamePage)},
                                  {"loadgame", pageAction(&FrontEnd::gotoLoadGamePage)},
                                  {"options", pageAction(&FrontEnd::gotoOptionsPage)},
                                  {"extra", pageAction(&FrontEnd::gotoExtraPage)}};
    addMainButtons(p, buttons, int(sizeof buttons / sizeof buttons[0]));
    // The focus stays where it was when the player comes back.
    p->setDefaultFocus(-1);
    p->setFocus(0);
    p->setUpdateCallback(pageAction(&FrontEnd::updateFrontPage));
    addPage(p, PAGE_TITLE);
}

void FrontEnd::buildExtrasPages() {
    Page* p = new Page(this, nullptr, true);
    const PageButton buttons[] = {{"eloadgame", pageAction(&FrontEnd::gotoLoadGamePage2)},
                                  {"bonus", pageAction(&FrontEnd::gotoBonusPage)},
                                  {"worldmap", pageAction(&FrontEnd::gotoWorldMapPage)},
                                  {"credits", pageAction(&FrontEnd::gotoCreditsPage)}};
    addMainButtons(p, buttons, int(sizeof buttons / sizeof buttons[0]));
    p->setDefaultFocus(0);
    p->setBackPage(PAGE_TITLE);
    // The callback goes to the title like the back page does, but it also clears extras, which
    // updateLoaded() reads to decide where an unplayed save leads.
    p->setCancelCallback(pageAction(&FrontEnd::cancelExtra));
    addPage(p, PAGE_EXTRAS);
    // Behind the world-map and bonus menus while they run.
    for (unsigned index : {unsigned(PAGE_WORLD_MAP), unsigned(PAGE_BONUS)}) {
        // Both pages can share one set of callbacks, since updateWorldMap() asks whether some menu
        // is still active and not which one.
        Page* behind = new Page(this, nullptr, true);
        behind->setBackPage(PAGE_EXTRAS);
        behind->setConfirmCallback(pageAction(&FrontEnd::confirmWorldMap));
        behind->setCancelCallback(pageAction(&FrontEnd::cancelWorldMap));
        behind->setUpdateCallback(pageAction(&FrontEnd::updateWorldMap));
        addPage(behind, index);
    }
}

void FrontEnd::buildOptionsPage() {
    const float w = mainButtonWidth().get();
    const bent::Vec2f size(w, kButtonHeight), back(w, kSliderBackHeight), slider(w, kButtonHeight);
    const FrontEndOptions::Settings defaults = FrontEndOptions::defaults();
    // showSettings() finds the first three controls by OPTION_MUSIC, OPTION_SOUND and
    // OPTION_RUMBLE, so the order of the addControl() calls must match those indices.
    Page* p = new Page(this, nullptr, true);
    p->addControl(new FourPosSlider(
        "musicvolume", size, defaults.music, pageAction(&FrontEnd::setMusicLevel), p, kButtonArt,
        kButtonBrightArt, back, kSliderArt, slider, kArrowArt, kArrowSize, nullptr));
    p->addControl(new FourPosSlider(
        "soundvolume", size, defaults.sound, pageAction(&FrontEnd::setSoundLevel), p, kButtonArt,
        kButtonBrightArt, back, kSliderArt, slider, kArrowArt, kArrowSize, nullptr));
    p->addControl(new TwoPosSlider("rumble", size, defaults.rumble,
                                   pageAction(&FrontEnd::setRumbleLevel), p, nullptr));
    p->addControl(new Button("default", size, pageAction(&FrontEnd::resetDefaults), p, kButtonArt,
                             kButtonBrightArt, nullptr));
    p->layoutVert(-250.0f, 125.0f, -215.0f);
    p->setDefaultFocus(0);
    p->setBackPage(PAGE_TITLE);
    p->setConfirmCallback(pageAction(&FrontEnd::confirmOptions));
    p->setCancelCallback(pageAction(&FrontEnd::cancelOptions));
    p->setUpdateCallback(pageAction(&FrontEnd::updateOptions));
    addPage(p, PAGE_OPTIONS);
    // The sliders were built showing the defaults. The first call takes over the settings in force
    // and the second moves the sliders to them, which needs the page to have been added already.
    setOptionsFromCurrentSettings();
    showSettings();
}

FrontEnd::~FrontEnd() {
    if (tandrel::getResourceManager() != nullptr) tandrel::unloadResFile(kMemcardFile);
}

int FrontEnd::update() {
    // Page callbacks run inside this call and may call finish(), so m_result is read afterwards
    // and the result goes out in the same update.
    PageMenu::update();
    return m_result;
}

void FrontEnd::render() {
    // While a return to the world map or the bonus menu is requested, the title is still the
    // current page. Not drawing keeps it from showing for the moment before gotoExtraMenuPage()
    // opens the menu and clears the request.
    if (g_fromFEndPageID == FEND_PAGE_WORLD_MAP || g_fromFEndPageID == FEND_PAGE_BONUS) return;
    PageMenu::render();
}

int FrontEnd::getSlotSelection() const {
    const int s = g_TitleOptions.selectedSaveSlot;
    // A value outside the slots counts as no choice: with three slots, 3 gives -1 just as -1 does.
    // Callers that need a slot then fall back to 0.
    return s >= 0 && s < SaveGameFile::SLOT_COUNT ? s : -1;
}

void FrontEnd::setSlotSelection(int slot) { g_TitleOptions.selectedSaveSlot = slot; }

// Leaving for another level keeps g_fromFEndPageID, so the credits, started from the extras, can
// lead back to them in the next front end. The other results clear it.
void FrontEnd::finish(int code) {
    m_result = code;
    done = 1;
    // Nothing was started from the extras: the game runs its missions.
    if (code != RESULT_NEXT_LEVEL) g_fromFEndPageID = FEND_PAGE_NONE;
}

void FrontEnd::exit() { finish(RESULT_LOAD); }
void FrontEnd::exitToLevel() { finish(RESULT_NEXT_LEVEL); }
void FrontEnd::exitToNewGame() { finish(RESULT_NEW_GAME); }

// Title page and extras

int FrontEnd::updateFrontPage(Page*) {
    // Runs on each update of the title page, so any way back to the title also drops the extras
    // flag. With no request pending, gotoExtraMenuPage() returns through its default case and the
    // title stays.
    extras = false;
    if (waitticks > 0)
        --waitticks;
    else
        gotoExtraMenuPage(g_fromFEndPageID);
    return 0;
}

void FrontEnd::gotoOptionsPage() { setCurrentPage(PAGE_OPTIONS); }

void FrontEnd::gotoExtraPage() {
    setCurrentPage(PAGE_EXTRAS);
    extras = true;
}

void FrontEnd::cancelExtra() {
    setCurrentPage(PAGE_TITLE);
    extras = false;
}

void FrontEnd::gotoLoadGamePage2() {
    loadGame();
    // Backing out of the load returns straight to the extras; a game loaded
    // from here is taken in while the player goes back to them.
    waitticks = 0;
    g_fromFEndPageID = FEND_PAGE_EXTRAS;
}

// The bonus and world-map menus run on the level's menu stack over the page
// behind them, which returns to the extras once they are gone.
static void openExtraMenu(MenuTask* menu) {
    const MenuLevelHooks& hooks = menuLevelHooks();
    // A true return means the menu was taken over. Otherwise it is deleted here, and
    // updateWorldMap(), finding no active menu, goes back to the extras.
    if (hooks.pushNewMenu == nullptr || !hooks.pushNewMenu(menu)) delete menu;
}

void FrontEnd::gotoBonusPage() {
    setCurrentPage(PAGE_BONUS);
    openExtraMenu(new MenuBonus);
}

void FrontEnd::gotoWorldMapPage() {
    setCurrentPage(PAGE_WORLD_MAP);
    openExtraMenu(new MenuWorldMap);
}

void FrontEnd::gotoCreditsPage() {
    std::snprintf(nextLevel, sizeof nextLevel, "%s", CREDITS_LEVEL);
    g_fromFEndPageID = FEND_PAGE_EXTRAS;
    exitToLevel();
}

int FrontEnd::updateWorldMap(Page*) {
    const MenuLevelHooks& hooks = menuLevelHooks();
    // A missing hook counts as no menu, so the player is not left on an empty page.
    if (hooks.activeMenu != nullptr && hooks.activeMenu() != nullptr) return 0;
    gotoExtraPage();
    return 0;
}

void FrontEnd::gotoExtraMenuPage(int which) {
    switch (which) {
        case FEND_PAGE_WORLD_MAP:
            gotoWorldMapPage();
            break;
        case FEND_PAGE_BONUS:
            gotoBonusPage();
            break;
        case FEND_PAGE_EXTRAS:
            gotoExtraPage();
            break;
        default:
            // An unknown request changes nothing: result, request and waitticks stay as they were.
            return;
    }
    // The front end goes on from here.
    m_result = RESULT_RUNNING;
    // The request is used up, otherwise the title page would jump to the same place on its next
    // visit.
    g_fromFEndPageID = FEND_PAGE_NONE;
    waitticks = 1;
}

// Options page

void FrontEnd::setOptionsInTitle() { FrontEndOptions::apply(FrontEndOptions::current); }

void FrontEnd::setOptionsFromCurrentSettings() {
    FrontEndOptions::current =
        FrontEndOptions::fromOptions(g_TitleOptions.musicVolume, g_TitleOptions.soundEffectsVolume,
                                     g_TitleOptions.rumbleEnabled);
    setOptionsInTitle();
}

// Unlike setOptionsFromCurrentSettings() this also moves the sliders, because the options page
// already exists when a save is loaded. During construction buildOptionsPage() does that step
// itself.
void FrontEnd::setOptionsFromLoad() {
    FrontEndOptions::current = FrontEndOptions::fromOptions(
        getSavedMusicVolume(), getSavedSoundVolume(), getSavedRumbleEnable());
    setOptionsInTitle();
    showSettings();
}

void FrontEnd::showSettings() {
    Page* p = getPage(PAGE_OPTIONS);
    if (p == nullptr) return;
    const std::vector<Control*>& c = p->getControls();
    c[OPTION_MUSIC]->setSetting(FrontEndOptions::current.music);
    c[OPTION_SOUND]->setSetting(FrontEndOptions::current.sound);
    c[OPTION_RUMBLE]->setSetting(FrontEndOptions::current.rumble);
}

void FrontEnd::setMusicLevel(int position) {
    float table[FrontEndOptions::POSITIONS];
    FrontEndOptions::musicTable(table);
    // Clamped first, because the position indexes the table on the next line. The choice is kept
    // as a position for the slider and passed on as the volume from the table.
    FrontEndOptions::current.music = FrontEndOptions::clampPosition(position);
    g_TitleOptions.setMusicVolume(table[FrontEndOptions::current.music]);
}

void FrontEnd::setSoundLevel(int position) {
    float table[FrontEndOptions::POSITIONS];
    FrontEndOptions::soundTable(table);
    FrontEndOptions::current.sound = FrontEndOptions::clampPosition(position);
    g_TitleOptions.setSoundEffectsVolume(table[FrontEndOptions::current.sound]);
}

void FrontEnd::setRumbleLevel(int position) {
    // Position 1 is on and other values are off. The pad shakes as a sample if the rumble row has
    // the focus, so switching rumble on from elsewhere stays still. The start frame lets
    // updateOptions() end the sample.
    FrontEndOptions::current.rumble = position == 1 ? 1 : 0;
    bent::ControllerState* pad = getGameController();
    if (FrontEndOptions::current.rumble != 0 && getFocus() == OPTION_RUMBLE) {
        if (pad != nullptr) pad->rumble = FrontEndOptions::rumbleStrength();
        rumbleTestStart = int(bent::getSystemScheduler()->currentFrame);
    } else if (pad != nullptr) {
        pad->rumble = 0.0f;
    }
}

void FrontEnd::stopRumbleTest() {
    if (bent::ControllerState* pad = getGameController()) pad->rumble = 0.0f;
    rumbleTestStart = 0;
}

int FrontEnd::updateOptions(Page*) {
    const int now = int(bent::getSystemScheduler()->currentFrame);
    // The sample lasts half a second: at 60 ticks per second, 30 frames. A start of 0 means no
    // sample is timed. With the focus on another row the motor is switched off on every update, so
    // moving away ends the sample.
    if (getFocus() != OPTION_RUMBLE ||
        (rumbleTestStart != 0 &&
         float(now - rumbleTestStart) >= 0.5f * mud::g_updateTicksPerSecond))
        stopRumbleTest();
    // confirmOptions() and cancelOptions() raise this flag, so the first update of the following
    // visit records the settings that a cancel goes back to.
    if (optionsSnapshotPending != 0) {
        FrontEndOptions::original = FrontEndOptions::current;
        optionsSnapshotPending = 0;
    }
    return 0;
}

void FrontEnd::confirmOptions() {
    setOptionsInTitle();
    setCurrentPage(PAGE_TITLE);
    optionsSnapshotPending = 1;
    bent::RumbleHandle::setRumbleState(false, false);
    // updateOptions() no longer runs once the title page is current, so a sample still shaking the
    // pad has to be ended here.
    stopRumbleTest();
}

void FrontEnd::cancelOptions() {
    // Restored before the next two calls, since both work from current: one moves the sliders, the
    // other applies the settings to the running game.
    FrontEndOptions::current = FrontEndOptions::original;
    showSettings();
    setOptionsInTitle();
    setCurrentPage(PAGE_TITLE);
    optionsSnapshotPending = 1;
    bent::RumbleHandle::setRumbleState(false, false);
    stopRumbleTest();
}

void FrontEnd::resetDefaults() {
    FrontEndOptions::current = FrontEndOptions::defaults();
    setOptionsInTitle();
    if (Page* p = getPage(PAGE_OPTIONS)) p->reset();
}

// New game, load game and the card dialogues

struct FrontEnd::CardPage {
    // The values index the widths array in buildCardPages(), so both lists must keep the same
    // order.
    enum Width { DLG, MAIN, FIXED };
    // A null label ends a row's list early. A row with three buttons has no terminator, and the
    // end of the array stops the loop instead.
    struct Btn {
        const char* label;
        PageAction action;
    };
    unsigned index;
    const char* title;
    float titleY;
    int back;
    Width width;
    Btn buttons[3];
    // Passed to layoutVert(). A row without buttons is not laid out, hence the zeros there.
    float x, top, bottom;
    // Index of the button focused by default. The yes/no questions use 1, the "no", so a hasty
    // confirm does not overwrite, format or delete anything.
    int focus;
    // Set for the pages that wait for something. A row with an update and no buttons also gets the
    // moving wisp.
    PageUpdateCallback update;
};

void FrontEnd::buildCardPages() {
    using F = FrontEnd;
    using C = CardPage;
    const PageUpdateCallback none = nullptr;
    // noSave and noLoad share one action and differ in their label, so a dialogue met while
    // loading can word the same way out differently.
    const C::Btn noSave{"no_save", pageAction(&F::noSavePlay)};
    const C::Btn noLoad{"no_load", pageAction(&F::noSavePlay)};
    const C::Btn retry{"retry", pageAction(&F::checkMemoryCard)};
    const C::Btn ok{"ok", pageAction(&F::resetToFront)};
    const C::Btn no{"no", pageAction(&F::backupToPreviousPage)};
    const C::Btn end{nullptr, nullptr};
    // The two slot pages are not in this table; buildSlotPage() makes them. Load versions of a
    // page exist where the way on differs: "format" on PAGE_FORMAT_CARD leads back to a new game,
    // on PAGE_FORMAT_CARD_LOAD back to loading.
    const CardPage rows[] = {
        {PAGE_OVERWRITE,
         "overwrite_query",
         120,
         PAGE_CHOOSE_NEW,
         C::MAIN,
         {{"yes", pageAction(&F::overwriteSelection)}, no, end},
         -230,
         -40,
         -160,
         1,
         none},
        {PAGE_NEW_GAME_QUERY,
         "new_game_query",
         110,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, {"create_new_savefile", pageAction(&F::makeNewSaveFile)}},
         -230,
         -40,
         -180,
         0,
         none},
        {PAGE_CREATE_FAILED,
         "failed_making_savefile",
         90,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -75,
         -160,
         0,
         none},
        {PAGE_CREATING,
         "saving_wait",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateNewGameCreate)},
        {PAGE_CREATE_FINISHED,
         "save_finished",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateCreateFinished)},
        {PAGE_LOADING,
         "loading_wait",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateLoading)},
        {PAGE_LOADED,
         "loading_complete",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateLoaded)},
        {PAGE_NO_SPACE,
         "frontend_no_space",
         95,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, {"manage_mc", pageAction(&F::resetToManageMemoryCard)}},
         -230,
         -80,
         -210,
         0,
         none},
        {PAGE_NEW_GAME_NOTICE,
         "new_game_query",
         110,
         PAGE_TITLE,
         C::MAIN,
         {ok, end},
         -230,
         -60,
         -160,
         0,
         none},
        {PAGE_NO_SAVEGAME,
         "no_save_data_to_load",
         90,
         -1,
         C::MAIN,
         {ok, end},
         -230,
         -60,
         -160,
         0,
         none},
        {PAGE_EMPTY_SLOT,
         "cant_load_empty_slot",
         100,
         -1,
         C::MAIN,
         {ok, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_OVERWRITING,
         "overwriting",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateOverwrite)},
        {PAGE_OVERWRITE_FINISHED,
         "overwrite_finished",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateOverwriteFinished)},
        {PAGE_OVERWRITE_FAILED,
         "overwrite_failed",
         90,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -75,
         -160,
         0,
         none},
        {PAGE_NO_SAVE_FILE, "no_save_file", 90, -1, C::MAIN, {ok, end}, -230, -70, -160, 0, none},
        {PAGE_NO_EMPTY_SLOTS,
         "warn_no_empty_slots",
         100,
         PAGE_TITLE,
         C::MAIN,
         {{"ok", pageAction(&F::gotoNewGamePageNoCheck)}, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_SAVING_NEW,
         "saving_wait",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateNewGameSaving)},
        {PAGE_SAVE_NEW_FAILED,
         "failed_making_savefile",
         90,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -75,
         -160,
         0,
         none},
        {PAGE_SAVE_NEW_FINISHED,
         "save_finished",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateNewGameSaveFinished)},
        {PAGE_CHECKING,
         "checking_card",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateNewGameWaiting)},
        {PAGE_WAITED,
         "newgame_waited",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateNewGameWaited)},
        {PAGE_NO_CARDS,
         "no_cards",
         130,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_NO_CARDS_LOAD,
         "no_cards_for_loading",
         130,
         PAGE_TITLE,
         C::DLG,
         {ok, retry, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_FORMAT_CARD,
         "format_card",
         110,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, {"format", pageAction(&F::showFormatForNewGameQuery)}},
         -230,
         -40,
         -180,
         0,
         none},
        {PAGE_FORMATTING,
         "formatting_wait",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateFormattingForNewGame)},
        {PAGE_FORMAT_FINISHED,
         "format_finished",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateFormatFinished)},
        {PAGE_FORMAT_QUERY,
         "will_delete_query",
         90,
         PAGE_TITLE,
         C::MAIN,
         {{"yes", pageAction(&F::formatForNewGame)}, no, end},
         -230,
         -75,
         -160,
         1,
         none},
        {PAGE_FAILED_FORMAT,
         "failed_formatting_card",
         90,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -75,
         -160,
         0,
         none},
        {PAGE_FORMAT_CARD_LOAD,
         "format_card",
         110,
         PAGE_TITLE,
         C::FIXED,
         {noLoad, retry, {"format", pageAction(&F::showFormatForLoadingQuery)}},
         -230,
         -40,
         -180,
         0,
         none},
        {PAGE_FORMATTING_LOAD,
         "formatting_wait",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateFormattingForLoad)},
        {PAGE_FORMAT_LOAD_FINISHED,
         "format_finished",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateFormatForLoadFinished)},
        {PAGE_FORMAT_QUERY_LOAD,
         "will_delete_query",
         90,
         PAGE_TITLE,
         C::MAIN,
         {{"yes", pageAction(&F::formatForLoading)}, no, end},
         -230,
         -75,
         -160,
         1,
         none},
        {PAGE_FAILED_FORMAT_LOAD,
         "failed_formatting_card",
         90,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -75,
         -160,
         0,
         none},
        {PAGE_BAD_SAVEGAME,
         "bad_savegame",
         105,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, {"delete", pageAction(&F::deleteFileConfirm)}},
         -230,
         -40,
         -190,
         0,
         none},
        {PAGE_STRANGE_DEVICE,
         "strange_device",
         130,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_STRANGE_DEVICE_LOAD,
         "strange_device",
         130,
         PAGE_TITLE,
         C::FIXED,
         {noLoad, retry, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_WRONG_REGION,
         "wrong_language",
         105,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, {"format", pageAction(&F::showFormatForNewGameQuery)}},
         -230,
         -50,
         -180,
         0,
         none},
        {PAGE_WRONG_REGION_LOAD,
         "wrong_language",
         105,
         PAGE_TITLE,
         C::FIXED,
         {noLoad, retry, {"format", pageAction(&F::showFormatForLoadingQuery)}},
         -230,
         -50,
         -180,
         0,
         none},
        {PAGE_BROKEN_CARD,
         "broken_card",
         105,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -70,
         -160,
         0,
         none},
        {PAGE_BROKEN_CARD_LOAD,
         "broken_card_load",
         105,
         PAGE_TITLE,
         C::FIXED,
         {noLoad, retry, end},
         -230,
         -70,
         -160,
         0,
         none},
        {PAGE_FAILED,
         "failed_making_savefile",
         90,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -75,
         -160,
         0,
         none},
        {PAGE_LOAD_FAILED,
         "failed_loading_savefile",
         120,
         PAGE_TITLE,
         C::FIXED,
         {ok, retry, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_CORRUPT,
         "corrupt_file",
         120,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, {"delete", pageAction(&F::deleteFile)}},
         -230,
         -40,
         -190,
         0,
         none},
        {PAGE_CORRUPT_LOAD,
         "corrupt_file",
         120,
         PAGE_TITLE,
         C::DLG,
         {noLoad, retry, {"delete", pageAction(&F::deleteFile)}},
         -230,
         -40,
         -190,
         0,
         none},
        {PAGE_DELETING,
         "deleting_wait",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateDeleting)},
        {PAGE_DELETE_FINISHED,
         "deleting_finished",
         30,
         -1,
         C::MAIN,
         {ok, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_DELETE_QUERY,
         "will_delete_file_query",
         90,
         -1,
         C::MAIN,
         {{"yes", pageAction(&F::deleteFile)}, no, end},
         -230,
         -65,
         -160,
         1,
         none},
        {PAGE_DELETE_FAILED,
         "delete_failed",
         120,
         PAGE_TITLE,
         C::DLG,
         {noSave, retry, end},
         -230,
         -40,
         -160,
         0,
         none},
        {PAGE_CARD_CHANGED, "mc_changed", 110, -1, C::MAIN, {ok, end}, -230, -60, -160, 0, none},
        {PAGE_RECHECKING,
         "checking_card",
         30,
         -1,
         C::DLG,
         {end},
         0,
         0,
         0,
         0,
         pageAction(&F::updateCheckingMemoryCard)},
    };
    // In the order of CardPage::Width: DLG is 0, MAIN is 1 and FIXED is 2.
    const float widths[] = {dlgButtonWidth().get(), mainButtonWidth().get(), kFixedButtonWidth};
    for (const CardPage& row : rows) {
        Page* p = new Page(this, nullptr, true);
        if (row.index == PAGE_NO_SPACE) {
            // The player is told how much room to make.
            const mud::mc::WriteFileData description = saveFileDescription();
            p->setFormattedTitle(row.title, mud::mc::blocksNeededFor(description));
        } else {
            p->setTitle(row.title);
        }
        p->setTitlePos(bent::Vec2f(0.0f, row.titleY));
        p->setBackPage(row.back);
        int count = 0;
        for (const CardPage::Btn& b : row.buttons) {
            if (b.label == nullptr) break;
            p->addControl(new Button(b.label, bent::Vec2f(widths[row.width], kDialogueButtonHeight),
                                     b.action, p, kButtonArt, kButtonBrightArt, nullptr));
            ++count;
        }
        if (count > 0) {
            p->layoutVert(row.x, row.top, row.bottom);
            p->setDefaultFocus(row.focus);
        }
        if (row.update != nullptr) {
            p->setUpdateCallback(row.update);
            // A page without buttons gives the player nothing to move, so it gets an animation.
            // The pointer is also kept in m_progress so that drawWaitFrame() can step it during a
            // blocking call.
            if (count == 0) {
                auto* wisp = new ProgressDisplay(kWaitingWisp, kWispFrames, kWispTicks, p, nullptr);
                wisp->position = kWispPos;
                p->addDecoration(wisp);
                m_progress[row.index] = wisp;
            }
        }
        addPage(p, row.index);
    }
    buildSlotPage(PAGE_CHOOSE_NEW);
    buildSlotPage(PAGE_CHOOSE_LOAD);
}

void FrontEnd::buildSlotPage(unsigned index) {
    const bool load = index == PAGE_CHOOSE_LOAD;
    // Entry i must act on slot i, the same number kSlots passes to the update callback: the second
    // button runs newGame1 or loadGame1 and shows the name in slots[1]. If the two disagreed, the
    // player would pick one save and get another.
    const PageAction actions[SaveGameFile::SLOT_COUNT] = {
        load ? pageAction(&FrontEnd::loadGame0) : pageAction(&FrontEnd::newGame0),
        load ? pageAction(&FrontEnd::loadGame1) : pageAction(&FrontEnd::newGame1),
        load ? pageAction(&FrontEnd::loadGame2) : pageAction(&FrontEnd::newGame2)};
    const PageControlCallback slotUpdate =
        load ? pageAction(&FrontEnd::updateLoad) : pageAction(&FrontEnd::updateNew);
    static const char* const kLabels[SaveGameFile::SLOT_COUNT] = {"slot_1", "slot_2", "slot_3"};
    // The slot number rides in the user data.
    static int kSlots[SaveGameFile::SLOT_COUNT] = {0, 1, 2};
    Page* p = new Page(this, nullptr, true);
    p->setTitle("game_title");
    p->setTitlePos(bent::Vec2f(0.0f, 133.0f));
    // kSlots is static because the buttons are given pointers into it, and the callbacks read them
    // long after this function has returned.
    for (int i = 0; i < SaveGameFile::SLOT_COUNT; ++i)
        p->addControl(new LabelledButton(kLabels[i], kSlotButtonSize, actions[i], slotUpdate,
                                         &kSlots[i], p, kButtonArt, kButtonBrightArt, nullptr));
    p->layoutVert(-255.0f, 0.0f, -120.0f);
    p->setDefaultFocus(0);
    p->setBackPage(PAGE_TITLE);
    addPage(p, index);
}

void FrontEnd::drawWaitFrame(void* context) {
    auto* fe = static_cast<FrontEnd*>(context);
    // Page updates do not run while the game thread is blocked, so the wisp is stepped here. Pages
    // without one give null and are drawn as they are.
    if (ProgressDisplay* wisp = fe->getProgressDisplay(fe->getCurrentPage())) wisp->update();
    // CardWaitFrames draws every other frame, hence two ticks of time for each drawing: at 60
    // ticks per second, about 0.033 s.
    runninglevel::render(2.0f * mud::g_secondsPerUpdateTick);
}

ProgressDisplay* FrontEnd::getProgressDisplay(unsigned page) const {
    // The unsigned comparison also turns away a negative page number, which becomes a huge one on
    // conversion.
    return page < unsigned(PAGE_COUNT) ? m_progress[page] : nullptr;
}

bool FrontEnd::isInUse(int slot) const {
    // The range test comes first, so updateLoad() may pass -1 for a button without a slot number.
    return slot >= 0 && slot < SaveGameFile::SLOT_COUNT && s_inUse[slot] != 0;
}

// s_inUse is a copy of the buffer's used flags, and the slot pages and chooseNewSlot() read the
// copy. It has to be refreshed after a card read may have replaced the buffer, or the pages would
// describe the old contents.
void FrontEnd::refreshInUse() {
    for (int i = 0; i < SaveGameFile::SLOT_COUNT; ++i)
        s_inUse[i] = gameSaveFile.slots[i].isUsed() ? 1 : 0;
}

bool FrontEnd::allInUse() const {
    for (int used : s_inUse)
        if (used == 0) return false;
    return true;
}

// Buffer and flag are cleared together, so a slot whose write failed is offered as unused again
// and not as a half-made save. A slot out of range is ignored.
void FrontEnd::clearSlot(int slot) {
    if (slot < 0 || slot >= SaveGameFile::SLOT_COUNT) return;
    gameSaveFile.slots[slot].clear();
    s_inUse[slot] = 0;
}

void FrontEnd::setNewSaveGameName(int slot) {
    // The slot is selected before setSaveGameName() runs, because that call is given no slot
    // number. The selection stays changed afterwards.
    g_TitleOptions.selectedSaveSlot = slot;
    (void)getSaveStruct(slot);
    setSaveGameName(0.0f);
    getSaveStruct(slot).setUsed(true);
}

void FrontEnd::gotoWithTimer(unsigned page) {
    // Starts the page's display time afresh. stayOn() alone resets the latch but not the timer, so
    // time already spent on a page goes on counting.
    startPageTimer(-1);
    stayOn(page);
}

void FrontEnd::stayOn(unsigned page) {
    m_latched = false;
    // BUSY is the neutral value: with the latch open, a new page does not see the outcome of the
    // operation before it.
    m_latchedStatus = CARD_STATUS_BUSY;
    setCurrentPage(page);
}

CardStatus FrontEnd::latch(CardStatus status) {
    // The first status other than BUSY is kept until stayOn() clears it. BUSY, NO_CARD and
    // COMPLETED on three updates give BUSY, NO_CARD and NO_CARD, so a page held by its timer acts
    // on one outcome, even if the polls stop or answer differently later.
    if (!m_latched && status != CARD_STATUS_BUSY) {
        m_latched = true;
        m_latchedStatus = status;
    }
    return m_latched ? m_latchedStatus : CARD_STATUS_BUSY;
}

// Shows the page now and leaves the blocking check to its update, since a check made here would
// hold the screen on the old page. What an earlier attempt left behind is dropped first: a pending
// read, an assumed missing file and a running probe.
void FrontEnd::checkAfterShown(unsigned page, int mode) {
    m_mode = mode;
    m_operationPending = false;
    m_assumeNoSaveFile = false;
    m_probe.cancel();
    m_probeWait = 0;
    gotoWithTimer(page);
    // Counted down by the page's update: a value of 2 lets two updates pass, the third runs the
    // check and leaves -1, and from then on the update polls.
    m_checkWait = kCheckWaitFrames;
}

// The new game

void FrontEnd::newGame(bool afterFormat) {
    // Kept until the countdown ends. After a format a missing file is expected, so newGameStatus()
    // then makes one without asking.
    m_checkAfterFormat = afterFormat;
    checkAfterShown(PAGE_CHECKING, MODE_NEW);
}

bool FrontEnd::newGameProblemPage(CardStatus status) {
    // Returns false and changes nothing for the four statuses the callers handle themselves.
    // Otherwise the page from the shared table is shown at once, without waiting for the page
    // timer.
    switch (status) {
        case CARD_STATUS_FOUND:
        case CARD_STATUS_NO_FILE:
        case CARD_STATUS_COMPLETED:
        case CARD_STATUS_BUSY:
            return false;
        default:
            // Any other failure says so rather than leaving the player
            // waiting.
            setCurrentPage(cardStatusPage(status, CARD_PAGES_FRONT_END));
            return true;
    }
}

void FrontEnd::runNewGameCheck(bool afterFormat) {
    CardWaitFrames::Scope wait(m_waitFrames);
    // The file is read in the background (into scratch memory, reaching
    // the buffer only whole and sound); the checking page polls the read.
    newGameStatus(checkCardsForLoading(), afterFormat);
}

void FrontEnd::newGameStatus(CardStatus status, bool afterFormat) {
    m_checkStatus = status;
    switch (status) {
        case CARD_STATUS_FOUND:
        case CARD_STATUS_COMPLETED:
            refreshInUse();
            // A full file is reported at once. With a free slot the checking page stays up, and
            // updateNewGameWaiting() opens the slot page when the timer has run, so a quick answer
            // does not make the message flash by.
            if (allInUse()) {
                setCurrentPage(PAGE_NO_EMPTY_SLOTS);
                return;
            }
            stayOn(PAGE_CHECKING);
            return;
        case CARD_STATUS_NO_FILE:
            if (afterFormat) {
                makeNewSaveFile();
                return;
            }
            // Nothing is left to poll in this case. updateNewGameWaiting() reads the flag as
            // NO_FILE and asks about a new file once the timer has run.
            m_assumeNoSaveFile = true;
            stayOn(PAGE_CHECKING);
            return;
        case CARD_STATUS_BUSY:
            // The read goes on in the background, and this flag makes the page's update poll it.
            m_operationPending = true;
            stayOn(PAGE_CHECKING);
            return;
        default:
            newGameProblemPage(status);
            return;
    }
}

// A read that failed for a reason of its own (a header that does not add
// up) is a save file that cannot be read.
static CardStatus readStatus(CardStatus s) {
    return s == CARD_STATUS_FAILED ? CARD_STATUS_READ_FAILED : s;
}

int FrontEnd::updateNewGameWaiting(Page*) {
    // The page works in steps: count down, run the check, then wait for a final status. Each step
    // returns to the frame loop, so the page keeps being drawn between them.
    if (m_checkWait >= 0) {
        if (m_checkWait-- > 0) return 0;
        runNewGameCheck(m_checkAfterFormat);
        return 0;
    }
    CardStatus status;
    if (m_assumeNoSaveFile) {
        status = CARD_STATUS_NO_FILE;
    } else if (m_operationPending) {
        bool finished = false;
        status = readStatus(pollLoadGame(&finished));
        if (finished) {
            m_operationPending = false;
            // Recorded once, when the read ends. noSavePlay() uses it to decide whether slot 0 of
            // the buffer may stay as it is.
            m_bufferFromCard = status == CARD_STATUS_COMPLETED;
        }
    } else {
        status = m_checkStatus;
    }
    // Latched before the probe is looked at, so that an empty slot can replace the kept status
    // below.
    status = latch(status);
    // The slot is watched while nothing else runs on the card: a card
    // pulled during the read ends the read with "no card".
    if (!m_operationPending) {
        bool present = true;
        if (m_probe.poll(&present)) {
            m_probeWait = PROBE_INTERVAL;
            // The latch is overwritten on purpose: FOUND or COMPLETED may have been fixed before
            // the card was pulled, and latch() would hand it back on the next update.
            if (!present) m_latchedStatus = status = CARD_STATUS_NO_CARD;
        } else if (!m_probe.running() && m_probeWait-- <= 0) {
            // If start() refuses, m_probeWait stays below zero and the next update tries again.
            // After an answer the wait begins anew at PROBE_INTERVAL, so the slot is not
            // questioned on every update.
            m_probe.start();
        }
    }
    // A usable file and a missing one wait for the timer below; a problem does not and changes the
    // page in this update.
    const bool elapsed = checkPageTimerElapsed();
    switch (status) {
        case CARD_STATUS_FOUND:
        case CARD_STATUS_COMPLETED:
            if (!elapsed) return 0;
            refreshInUse();
            if (allInUse()) {
                setCurrentPage(PAGE_NO_EMPTY_SLOTS);
            } else {
                gotoNewGamePageNoCheck();
            }
            break;
        case CARD_STATUS_NO_FILE:
            if (!elapsed) return 0;
            m_assumeNoSaveFile = false;
            setCurrentPage(PAGE_NEW_GAME_QUERY);
            break;
        case CARD_STATUS_BUSY:
            return 0;
        default:
            newGameProblemPage(status);
            break;
    }
    // Reached when the page has been left. The cases still waiting return above and keep the probe
    // going, and a late answer must not reach the next check.
    m_probe.cancel();
    return 0;
}

int FrontEnd::updateNewGameWaited(Page*) {
    if (checkPageTimerElapsed()) gotoNewGamePageNoCheck();
    return 0;
}

void FrontEnd::gotoNewGamePageNoCheck() {
    // Set here as well because the player can arrive from the no-empty-slots page; a later retry
    // goes by the mode. The slot chosen last gets the focus, or the first one without a valid
    // choice.
    m_mode = MODE_NEW;
    const int selected = getSlotSelection();
    getPage(PAGE_CHOOSE_NEW)->setDefaultFocus(selected >= 0 ? selected : 0);
    setCurrentPage(PAGE_CHOOSE_NEW);
}

// Three ways on: a used slot asks first, and its "no" comes back to this page through
// gPreviousPage; an unused first slot starts the game without a write; the other two are written
// to the card before the game starts.
void FrontEnd::chooseNewSlot(int slot) {
    setSlotSelection(slot);
    if (s_inUse[slot] != 0) {
        gPreviousPage = getCurrentPage();
        setCurrentPage(PAGE_OVERWRITE);
        return;
    }
    // The first slot starts at once; the save in the level writes it.
    if (slot == 0) {
        exitToNewGame();
        return;
    }
    saveNewGameAtStart(slot);
}

void FrontEnd::saveNewGameAtStart(int slot) {
    CardWaitFrames::Scope wait(m_waitFrames);
    gameSaveFile.slots[slot].clear();
    // The slot counts as taken from here on. If the commit cannot start, clearSlot() below undoes
    // both the flag and the buffer, and updateWrite() does the same when a write that did start
    // fails later.
    s_inUse[slot] = 1;
    setNewSaveGameName(slot);
    bool finished = false;
    if (!commitData(0, &finished)) {
        clearSlot(slot);
        setCurrentPage(PAGE_SAVE_NEW_FAILED);
        return;
    }
    // Tells updateNewGameSaving() to poll the write. gotoWithTimer() then opens the latch, so an
    // older status cannot be taken for this write's outcome.
    m_operationPending = true;
    gotoWithTimer(PAGE_SAVING_NEW);
}

void FrontEnd::overwriteSelection() {
    CardWaitFrames::Scope wait(m_waitFrames);
    // The slot comes from the selection, since the question page passes no number; whoever opens
    // PAGE_OVERWRITE has to select the slot first.
    const int slot = selectedSlotIndex();
    s_inUse[slot] = 0;
    gameSaveFile.slots[slot].clear();
    setNewSaveGameName(slot);
    bool finished = false;
    if (!commitData(0, &finished)) {
        clearSlot(slot);
        setCurrentPage(PAGE_OVERWRITE_FAILED);
        return;
    }
    m_operationPending = !finished;
    if (finished) m_latched = true;
    // A commit may finish inside the call, and then the waiting page is skipped for the finished
    // one.
    gotoWithTimer(finished ? PAGE_OVERWRITE_FINISHED : PAGE_OVERWRITING);
}

void FrontEnd::makeNewSaveFile() {
    CardWaitFrames::Scope wait(m_waitFrames);
    // Starts over with a new file in the buffer whose slots all count as unused, and marks the
    // buffer as not coming from the card. Room is checked before anything is committed, so a full
    // card leads to the no-space page without a write.
    newSaveFile();
    m_bufferFromCard = false;
    for (int& used : s_inUse) used = 0;
    mud::mc::Result result = mud::mc::RESULT_DONE;
    if (checkForEnoughFreeSpace(0, result)) {
        setNewSaveGameName(0);
        bool finished = false;
        if (commitData(0, &finished)) {
            m_operationPending = true;
            gotoWithTimer(PAGE_CREATING);
        } else {
            // The name went into slot 0 before the commit, so it is taken out again when the
            // commit fails.
            resetToUnusedSaveGame(0);
            setCurrentPage(PAGE_CREATE_FAILED);
        }
        return;
    }
    if (result == mud::mc::RESULT_NO_CARD) {
        // The card went missing after the earlier check, so these lines start the rechecking page
        // just as checkMemoryCard() does for a retry.
        m_cardCheckStart = int64_t(bent::getSystemScheduler()->currentFrame);
        startPageTimer(-1);
        s_memcardPresentAtStartOfCheck = memoryCardInserted(0);
        setCurrentPage(PAGE_RECHECKING);
        return;
    }
    setCurrentPage(PAGE_NO_SPACE);
}

// The three writing pages: the write's first final status is kept; a
// failed write clears the slot it was writing at once, and the page changes
// once the timer has run.
int FrontEnd::updateWrite(int slot, const unsigned rows[WRITE_PAGES]) {
    CardStatus s = CARD_STATUS_BUSY;
    if (m_operationPending) {
        bool finished = false;
        s = pollSaveGame(&finished);
        // A final status ends the polling. From the next update on, s starts as BUSY and latch()
        // supplies the kept outcome.
        if (s != CARD_STATUS_BUSY) m_operationPending = false;
    }
    // Worked out before latch(), which sets m_latched; asked afterwards it would be false every
    // time, and a failed write would leave its slot marked as used.
    const bool first = !m_latched && s != CARD_STATUS_BUSY;
    s = latch(s);
    if (first && s != CARD_STATUS_COMPLETED) clearSlot(slot);
    if (s == CARD_STATUS_BUSY || !checkPageTimerElapsed()) return 0;
    unsigned next;
    // rows lists the next pages in a fixed order: completed, no room, no card, input/output error,
    // anything else. An IO_ERROR while creating a file gives rows[3], PAGE_BROKEN_CARD.
    switch (s) {
        case CARD_STATUS_COMPLETED:
            next = rows[0];
            break;
        case CARD_STATUS_NO_ROOM:
            next = rows[1];
            break;
        case CARD_STATUS_NO_CARD:
            next = rows[2];
            break;
        case CARD_STATUS_IO_ERROR:
            next = rows[3];
            break;
        default:
            next = rows[4];
            break;
    }
    gotoWithTimer(next);
    return 0;
}

// makeNewSaveFile() writes slot 0, so that number is passed directly; the two updates below work
// on the selected slot. A failure clears the slot passed here, so it must be the one being
// written.
int FrontEnd::updateNewGameCreate(Page*) {
    static const unsigned rows[WRITE_PAGES] = {PAGE_CREATE_FINISHED, PAGE_NO_SPACE, PAGE_FAILED,
                                               PAGE_BROKEN_CARD, PAGE_FAILED};
    return updateWrite(0, rows);
}

int FrontEnd::updateNewGameSaving(Page*) {
    static const unsigned rows[WRITE_PAGES] = {PAGE_SAVE_NEW_FINISHED, PAGE_NO_SPACE,
                                               PAGE_SAVE_NEW_FAILED, PAGE_BROKEN_CARD,
                                               PAGE_SAVE_NEW_FAILED};
    return updateWrite(selectedSlotIndex(), rows);
}

int FrontEnd::updateOverwrite(Page*) {
    static const unsigned rows[WRITE_PAGES] = {PAGE_OVERWRITE_FINISHED, PAGE_NO_SPACE,
                                               PAGE_OVERWRITE_FAILED, PAGE_BROKEN_CARD,
                                               PAGE_OVERWRITE_FAILED};
    return updateWrite(selectedSlotIndex(), rows);
}

int FrontEnd::updateCreateFinished(Page*) {
    if (!checkPageTimerElapsed()) return 0;
    // Selected before the question page can open, because overwriteSelection() works on the
    // selected slot.
    setSlotSelection(0);
    if (s_inUse[0] != 0) {
        gPreviousPage = PAGE_CREATE_FINISHED;
        setCurrentPage(PAGE_OVERWRITE);
        return 0;
    }
    exitToNewGame();
    return 0;
}

int FrontEnd::updateNewGameSaveFinished(Page*) {
    if (checkPageTimerElapsed()) exitToNewGame();
    return 0;
}

int FrontEnd::updateOverwriteFinished(Page*) {
    if (checkPageTimerElapsed()) exitToNewGame();
    return 0;
}

// Loading

void FrontEnd::loadGame() {
    checkAfterShown(PAGE_LOADING, MODE_LOAD);
    // Runs when the loading page has been set but before the card is checked, as the check waits
    // for the countdown in updateLoading(). The hook may be null.
    if (s_resetGameState != nullptr) s_resetGameState();
}

void FrontEnd::runLoadCheck() {
    CardWaitFrames::Scope wait(m_waitFrames);
    loadStatus(checkCardsForLoading());
}

// Deals with the check's immediate answer. Problems go straight to the load versions of the
// dialogues, so the shared status table with its new-game pages is not used. A read still running,
// or a file already at hand, stays on the loading page for updateLoading().
void FrontEnd::loadStatus(CardStatus status) {
    m_checkStatus = status;
    switch (status) {
        case CARD_STATUS_FOUND:
        case CARD_STATUS_COMPLETED:
            refreshInUse();
            stayOn(PAGE_LOADING);
            return;
        case CARD_STATUS_BUSY:
            m_operationPending = true;
            stayOn(PAGE_LOADING);
            return;
        case CARD_STATUS_NO_FILE:
        case CARD_STATUS_NO_ROOM:
            setCurrentPage(PAGE_NO_SAVEGAME);
            return;
        case CARD_STATUS_NO_CARD:
            setCurrentPage(PAGE_NO_CARDS_LOAD);
            return;
        case CARD_STATUS_BROKEN:
            setCurrentPage(PAGE_FORMAT_CARD_LOAD);
            return;
        case CARD_STATUS_OTHER_DEVICE:
            setCurrentPage(PAGE_STRANGE_DEVICE_LOAD);
            return;
        case CARD_STATUS_WRONG_REGION:
            setCurrentPage(PAGE_WRONG_REGION_LOAD);
            return;
        case CARD_STATUS_IO_ERROR:
            setCurrentPage(PAGE_BROKEN_CARD_LOAD);
            return;
        case CARD_STATUS_DAMAGED:
            setCurrentPage(PAGE_CORRUPT_LOAD);
            return;
        default:
            setCurrentPage(PAGE_LOAD_FAILED);
            return;
    }
}

int FrontEnd::updateLoading(Page*) {
    // The same countdown as on the new-game page. After it, failures found by the read wait for
    // the page timer too, and the slot is not probed: the read's own status says whether the card
    // is gone.
    if (m_checkWait >= 0) {
        if (m_checkWait-- > 0) return 0;
        runLoadCheck();
        return 0;
    }
    CardStatus status = m_checkStatus;
    if (m_operationPending) {
        bool finished = false;
        status = readStatus(pollLoadGame(&finished));
        if (finished) {
            m_operationPending = false;
            m_bufferFromCard = status == CARD_STATUS_COMPLETED;
        }
    }
    status = latch(status);
    // The timer is asked once there is a final status, so the message stays for its minimum time
    // however fast the card answers.
    if (status == CARD_STATUS_BUSY || !checkPageTimerElapsed()) return 0;
    unsigned next;
    switch (status) {
        case CARD_STATUS_FOUND:
        case CARD_STATUS_COMPLETED: {
            refreshInUse();
            const int selected = getSlotSelection();
            // Refreshed flags and the default focus have to be in place before the page opens; the
            // slot chosen last is offered again.
            getPage(PAGE_CHOOSE_LOAD)->setDefaultFocus(selected >= 0 ? selected : 0);
            next = PAGE_CHOOSE_LOAD;
            break;
        }
        case CARD_STATUS_NO_FILE:
            next = PAGE_NO_SAVEGAME;
            break;
        case CARD_STATUS_NO_ROOM:
            next = PAGE_NO_SPACE;
            break;
        case CARD_STATUS_NO_CARD:
            next = PAGE_NO_CARDS_LOAD;
            break;
        case CARD_STATUS_IO_ERROR:
            next = PAGE_BROKEN_CARD_LOAD;
            break;
        case CARD_STATUS_DAMAGED:
            next = PAGE_CORRUPT_LOAD;
            break;
        // CARD_STATUS_READ_FAILED, which readStatus() makes of a plain failure, ends up here.
        default:
            next = PAGE_LOAD_FAILED;
            break;
    }
    gotoWithTimer(next);
    return 0;
}

void FrontEnd::chooseLoadSlot(int slot) {
    setSlotSelection(slot);
    // An empty slot is turned away here, so updateLoaded() meets slots that hold a save. The
    // selection was already changed and stays on the empty slot.
    if (s_inUse[slot] == 0) {
        setCurrentPage(PAGE_EMPTY_SLOT);
        return;
    }
    // Applied while the "loaded" message is still to come, so the save's own settings are in force
    // before the game starts, and the options page shows them too.
    setOptionsFromLoad();
    gotoWithTimer(PAGE_LOADED);
}

int FrontEnd::updateLoaded(Page*) {
    if (!checkPageTimerElapsed()) return 0;
    const int slot = selectedSlotIndex();
    char start[SaveGameStruct::NAME_SIZE];
    startOfGameName(start, sizeof start);
    // A save that still carries the opening name was never played on: it begins as a new game, or,
    // when chosen from the extras, leads back to them. Any other name ends the front end with
    // RESULT_LOAD.
    if (!isStartOfGameName(gameSaveFile.slots[slot].saveName(), start)) {
        s_inUse[slot] = 1;
        exit();
        return 0;
    }
    // Never played past its start.
    if (!extras)
        exitToNewGame();
    else
        gotoExtraMenuPage(FEND_PAGE_EXTRAS);
    return 0;
}

void FrontEnd::updateNew(Control* control, void* user) { updateLoad(control, user); }

void FrontEnd::updateLoad(Control* control, void* user) {
    // The cast is unchecked, so this callback belongs on a LabelledButton alone. The text is set
    // anew on each call, which is how a cleared slot turns to "unused" without being told. Without
    // user data the slot is -1, and isInUse() answers false for it.
    auto* button = static_cast<LabelledButton*>(control);
    const int slot = user != nullptr ? *static_cast<const int*>(user) : -1;
    if (isInUse(slot)) {
        char shown[SaveGameStruct::NAME_SIZE];
        showSaveName(gameSaveFile.slots[slot].saveName(), shown, sizeof shown);
        button->valueText = shown;
    } else {
        button->valueText = getString("unused").c_str();
    }
}

void FrontEnd::startOfGameName(char* out, size_t size) {
    // Without the entry the slot naming uses the key itself, and so does
    // this.
    mud::ConfigTable entry(nullptr);
    const char* text = entry.findTable("helptext.generic.save_game_00")
                           ? entry.getString("text", nullptr)
                           : nullptr;
    showSaveName(text != nullptr ? text : "save_game_00", out, size);
}

void FrontEnd::showSaveName(const char* name, char* out, size_t size) {
    if (size == 0) return;
    // strnlen stops at NAME_SIZE, so a name that fills its field without a terminator is still
    // read within the field.
    size_t n = strnlen(name, SaveGameStruct::NAME_SIZE);
    const size_t room = std::min<size_t>(size - 1, SaveGameStruct::NAME_SIZE - 1);
    // With size 8, room is 7. For six ASCII letters and a two-byte character, n drops from 8 to 7;
    // name[7] is the character's second byte, so n becomes 6 and the character is left out whole.
    if (n > room) {
        n = room;
        // Not inside a character: back off continuation bytes.
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, name, n);
    out[n] = '\0';
}

bool FrontEnd::isStartOfGameName(const char* saveName, const char* start) {
    const size_t startLength = std::strlen(start);
    // An empty start would equal an empty name and make such a save look unplayed, so it matches
    // nothing.
    if (startLength == 0) return false;
    char name[SaveGameStruct::NAME_SIZE];
    showSaveName(saveName, name, sizeof name);
    if (std::strcmp(name, start) == 0) return true;
    // The slot naming keeps names apart with " (N)", shortening the text
    // to make room.
    const size_t n = std::strlen(name);
    // For start "Dawn" and name "Dawn (2)", open is at index 5, the one digit at 6 and the closing
    // bracket at 7. base is 4, the length of the start, and the four letters agree. "Dawn (x)"
    // fails on the digit test and "Dawn ()" for having no digit.
    const char* open = std::strrchr(name, '(');
    if (open == nullptr || open == name || open[-1] != ' ' || name[n - 1] != ')') return false;
    for (const char* d = open + 1; d < name + n - 1; ++d)
        if (*d < '0' || *d > '9') return false;
    if (open + 1 == name + n - 1) return false;
    const size_t base = size_t(open - 1 - name);
    // A base shorter than the start is accepted below on condition that the name fills its field.
    // Without that, another name that merely begins alike, such as "Da (2)" for "Dawn", would pass
    // for a shortened one.
    if (base == startLength) return std::strncmp(name, start, base) == 0;
    // Shortened: the name fills its field.
    return base < startLength && n == size_t(SaveGameStruct::NAME_SIZE - 1) &&
           std::strncmp(name, start, base) == 0;
}

// Ways on without the card

void FrontEnd::noSavePlay() {
    setSlotSelection(0);
    s_inUse[0] = 0;
    // A buffer read from the card keeps its slot 0. Any other buffer may hold leftovers of an
    // abandoned attempt, so the slot is emptied before the game starts with it.
    if (!m_bufferFromCard) gameSaveFile.slots[0].clear();
    exitToNewGame();
}

void FrontEnd::resetToFront() {
    // Ends the attempt: with the mode gone, nothing later takes this for a load still in progress.
    m_mode = MODE_NONE;
    setCurrentPage(PAGE_TITLE);
}

void FrontEnd::backupToPreviousPage() {
    // Holds a single step back. After use it points at the title, so going back again without a
    // new question leads there and not round in a circle.
    setCurrentPage(gPreviousPage);
    gPreviousPage = PAGE_TITLE;
}

void FrontEnd::resetToUnusedSaveGame(int slot) {
    const int selected = getSlotSelection();
    // Two slots are involved: the selected one is cleared in the buffer, the given one loses its
    // flag. In makeNewSaveFile() both are slot 0.
    if (selected >= 0) gameSaveFile.slots[selected].clear();
    if (slot >= 0 && slot < SaveGameFile::SLOT_COUNT) s_inUse[slot] = 0;
}

void FrontEnd::loadFailed() {
    m_result = RESULT_RUNNING;
    // With no selection, the next slot page puts the focus on the first slot and not on the save
    // that failed.
    setSlotSelection(-1);
    setCurrentPage(PAGE_LOAD_FAILED);
}

// The card dialogues

void FrontEnd::checkMemoryCard() {
    CardWaitFrames::Scope wait(m_waitFrames);
    // A frame number of its own, beside the page timer, because updateCheckingMemoryCard()
    // measures the wait from it. The card's presence is noted now, to be compared when the wait is
    // over.
    m_cardCheckStart = int64_t(bent::getSystemScheduler()->currentFrame);
    startPageTimer(-1);
    s_memcardPresentAtStartOfCheck = memoryCardInserted(0);
    setCurrentPage(PAGE_RECHECKING);
}

int FrontEnd::updateCheckingMemoryCard(Page*) {
    const int64_t now = int64_t(bent::getSystemScheduler()->currentFrame);
    // Seconds times ticks per second gives frames: a minimum of 2 s at 60 ticks would hold the
    // page for 120 frames. Until then the card is left alone.
    if (float(now - m_cardCheckStart) < s_minProgressTime * mud::g_updateTicksPerSecond) return 0;
    CardWaitFrames::Scope wait(m_waitFrames);
    // A card that was there and is gone gets the no-card page directly. If none was there at the
    // start, the full check below decides, so a card put in meanwhile is picked up.
    if (s_memcardPresentAtStartOfCheck && !memoryCardInserted(0)) {
        setCurrentPage(m_mode == MODE_LOAD ? PAGE_NO_CARDS_LOAD : PAGE_NO_CARDS);
        return 0;
    }
    if (m_mode == MODE_LOAD)
        loadGame();
    else
        newGame(false);
    return 0;
}

void FrontEnd::showFormatForNewGameQuery() {
    CardWaitFrames::Scope wait(m_waitFrames);
    // The dialogue may have been open for a while, so the card is examined again before the
    // question. One that is neither broken nor from another region does not reach it.
    const CardStatus s = checkCardsForLoadingSafe();
    if (s == CARD_STATUS_NO_CARD) {
        setCurrentPage(PAGE_NO_CARDS);
        return;
    }
    if (s == CARD_STATUS_BROKEN || s == CARD_STATUS_WRONG_REGION) {
        gPreviousPage = getCurrentPage();
        setCurrentPage(PAGE_FORMAT_QUERY);
        return;
    }
    // The card was changed meanwhile.
    refreshInUse();
    setCurrentPage(PAGE_CARD_CHANGED);
}

void FrontEnd::showFormatForLoadingQuery() {
    // The card is not examined here; formatFor() does that after the "yes".
    gPreviousPage = getCurrentPage();
    setCurrentPage(PAGE_FORMAT_QUERY_LOAD);
}

void FrontEnd::formatFor(int mode) {
    CardWaitFrames::Scope wait(m_waitFrames);
    const bool load = mode == MODE_LOAD;
    // Formatting erases the card, and the player may have swapped it while the question was open,
    // so it is checked once more right before the format starts.
    const CardStatus s = checkCardsForLoadingSafe();
    // When loading, a missing card goes on to the next test instead and is reported as a changed
    // card.
    if (!load && s == CARD_STATUS_NO_CARD) {
        setCurrentPage(PAGE_NO_CARDS);
        return;
    }
    if (s != CARD_STATUS_BROKEN && s != CARD_STATUS_WRONG_REGION) {
        // Another card, or one that no longer needs it: nothing is formatted.
        refreshInUse();
        setCurrentPage(PAGE_CARD_CHANGED);
        return;
    }
    formatCard(0);
    bool finished = false;
    // The first poll tells whether the format got going: false is a failure, true with finished
    // still unset means it runs on and the waiting page polls it.
    if (pollFormat(&finished)) {
        m_operationPending = !finished;
        gotoWithTimer(load ? PAGE_FORMATTING_LOAD : PAGE_FORMATTING);
        // Must come after gotoWithTimer(), which opens the latch. With nothing left to poll, this
        // kept status is what lets the waiting page move on.
        if (finished) latch(CARD_STATUS_COMPLETED);
    } else {
        setCurrentPage(load ? PAGE_FAILED_FORMAT_LOAD : PAGE_FAILED_FORMAT);
    }
}

void FrontEnd::formatForNewGame() { formatFor(MODE_NEW); }
void FrontEnd::formatForLoading() { formatFor(MODE_LOAD); }

int FrontEnd::updateFormatting(unsigned failedPage, unsigned finishedPage) {
    CardStatus s = CARD_STATUS_BUSY;
    if (m_operationPending) {
        bool finished = false;
        const bool ok = pollFormat(&finished);
        // The answer counts once the format has finished; until then the status stays BUSY and the
        // page waits.
        if (finished) {
            m_operationPending = false;
            s = ok ? CARD_STATUS_COMPLETED : CARD_STATUS_FAILED;
        }
    }
    s = latch(s);
    // A failure is shown at once, while success waits for the timer so that the message can be
    // read.
    if (s == CARD_STATUS_FAILED) {
        setCurrentPage(failedPage);
        return 0;
    }
    if (s == CARD_STATUS_COMPLETED && checkPageTimerElapsed()) gotoWithTimer(finishedPage);
    return 0;
}

int FrontEnd::updateFormattingForNewGame(Page*) {
    return updateFormatting(PAGE_FAILED_FORMAT, PAGE_FORMAT_FINISHED);
}

int FrontEnd::updateFormattingForLoad(Page*) {
    return updateFormatting(PAGE_FAILED_FORMAT_LOAD, PAGE_FORMAT_LOAD_FINISHED);
}

int FrontEnd::updateFormatFinished(Page*) {
    // true has the new file made without asking, since a freshly formatted card holds none.
    if (checkPageTimerElapsed()) newGame(true);
    return 0;
}

int FrontEnd::updateFormatForLoadFinished(Page*) {
    if (checkPageTimerElapsed()) loadGame();
    return 0;
}

void FrontEnd::deleteFileConfirm() {
    // Remembered so that "no" returns to the dialogue that offered the delete.
    gPreviousPage = getCurrentPage();
    setCurrentPage(PAGE_DELETE_QUERY);
}

void FrontEnd::deleteFile() {
    CardWaitFrames::Scope wait(m_waitFrames);
    deleteSaveFile();
    bool finished = false;
    if (pollDelete(&finished)) {
        // The timer starts once, here.
        gotoWithTimer(PAGE_DELETING);
        return;
    }
    // The delete did not get going. An empty slot explains it better than a failed delete, so the
    // card's presence picks the page.
    setCurrentPage(memoryCardInserted(0) ? PAGE_DELETE_FAILED : PAGE_NO_CARDS);
}

int FrontEnd::updateDeleting(Page*) {
    bool finished = false;
    // Once the delete has finished, the latch ends the polling and the timer alone is waited for.
    // A failed poll leaves the page without that wait.
    if (!m_latched) {
        const bool ok = pollDelete(&finished);
        if (!ok) {
            setCurrentPage(PAGE_DELETE_FAILED);
            return 0;
        }
        if (finished) latch(CARD_STATUS_COMPLETED);
    }
    if (m_latched && checkPageTimerElapsed()) setCurrentPage(PAGE_DELETE_FINISHED);
    return 0;
}

void FrontEnd::resetToManageMemoryCard() {
    // Sounds and music are stopped first, because the default s_restart does not return.
    mud::stopAllSounds(true);
    mud::DynamicMusic::stopMusic(0.0f);
    s_restart();
}

}  // namespace game
