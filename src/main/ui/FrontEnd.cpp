#include "main/ui/FrontEnd.h"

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
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/levels/BaseLevel.h"
#include "main/player/GameController.h"
#include "main/shell/CheckResetTask.h"
#include "main/shell/Globals.h"
#include "main/shell/SaveGameMenu.h"
#include "main/shell/TitleOptions.h"
#include "main/ui/FrontEndOptions.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/MenuBonus.h"
#include "main/ui/MenuWorldMap.h"
#include "main/ui/pages/FourPosSlider.h"
#include "main/ui/pages/LabelledButton.h"
#include "main/ui/pages/TwoPosSlider.h"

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
    SaveGameStruct& s = getSaveStruct(selectedSlotIndex());
    if (mud::g_sim != nullptr)
        std::snprintf(s.resumeLevel(), SaveGameStruct::LEVEL_NAME_SIZE, "%s",
                      mud::g_sim->levelName);
    std::snprintf(s.resumeLocator(), SaveGameStruct::LEVEL_NAME_SIZE, "%s",
                  globals.startLocator != nullptr ? globals.startLocator : "");
    saveData(false, nullptr);
}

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

int FrontEnd::waitticks = 0;

// A released looping sound would never end, and every new front end would
// add one.
static_assert((FrontEnd::JINGLE_FLAGS & mud::SOUND_LOOPING) == 0, "the jingle plays once");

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
    using F = FrontEnd;
    const PageAction none = nullptr;
    struct Row {
        int index;
        PageRow def;
    };
    const Row defs[] = {
        {PAGE_CHECKING, {"checking_card", {}, 0, pageAction(&F::updateChecking)}},
        {PAGE_LOADING, {"loading_wait", {}, 0, pageAction(&F::updateLoading)}},
        {PAGE_CHOOSE_LOAD, {"choose_load_slot", {}, 0, none}},
        {PAGE_CHOOSE_NEW, {"choose_new_slot", {}, 0, none}},
        {PAGE_NO_SAVEGAME,
         {"no_savegame",
          {{"ok", pageAction(&F::backToTitle)}, {"new_game", pageAction(&F::newGame)}},
          0,
          none}},
        {PAGE_OVERWRITE,
         {"new_game_overwrite",
          {{"yes", pageAction(&F::startInChosenSlot)}, {"no", pageAction(&F::newGame)}},
          1,
          none}},
        {PAGE_SAVING, {"saving_wait", {}, 0, pageAction(&F::updateSaving)}},
        {PAGE_NO_CARDS,
         {"no_cards",
          {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_NO_SPACE,
         {"no_space",
          {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_FORMAT_CARD,
         {"format_card",
          {{"retry", pageAction(&F::retry)},
           {"format", pageAction(&F::formatConfirmQuery)},
           {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_FORMAT_QUERY,
         {"will_delete_query",
          {{"yes", pageAction(&F::format)}, {"no", pageAction(&F::retry)}},
          1,
          none}},
        {PAGE_FORMATTING, {"formatting_wait", {}, 0, pageAction(&F::updateFormatting)}},
        {PAGE_BAD_SAVEGAME,
         {"bad_savegame",
          {{"retry", pageAction(&F::retry)},
           {"delete", pageAction(&F::deleteConfirmQuery)},
           {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_DELETE_QUERY,
         {"will_delete_file_query",
          {{"yes", pageAction(&F::deleteFile)}, {"no", pageAction(&F::retry)}},
          1,
          none}},
        {PAGE_STRANGE_DEVICE,
         {"strange_device",
          {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_WRONG_REGION,
         {"wrong_language",
          {{"retry", pageAction(&F::retry)},
           {"format", pageAction(&F::formatConfirmQuery)},
           {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_BROKEN_CARD,
         {"broken_card",
          {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_FAILED,
         {"failed_making_savefile",
          {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_FAILED_FORMAT,
         {"failed_formatting_card",
          {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_DELETE_FAILED,
         {"delete_failed",
          {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
          0,
          none}},
        {PAGE_LOAD_FAILED, {"failed_loading", {{"ok", pageAction(&F::backToTitle)}}, 0, none}},
    };
    const mud::mc::WriteFileData description = saveFileDescription();
    for (const Row& row : defs) {
        Page* p = makePage(this, row.def);
        if (row.index == PAGE_NO_SPACE)
            p->setFormattedTitle(row.def.title, mud::mc::blocksNeededFor(description));
        addPage(p, unsigned(row.index));
    }
    getPage(PAGE_CHOOSE_LOAD)->setBackPage(PAGE_TITLE);
    getPage(PAGE_CHOOSE_NEW)->setBackPage(PAGE_TITLE);
    setCurrentPage(PAGE_TITLE);
    waitticks = 1;
    mud::GameStateVar::set("ignoreController", 0.0f);
}

void FrontEnd::buildTitlePage() {
    const bent::Vec2f size(mainButtonWidth().get(), kButtonHeight);
    Page* p = new Page(this, nullptr, true);
    const PageButton buttons[] = {{"newgame", pageAction(&FrontEnd::gotoNewGamePage)},
                                  {"loadgame", pageAction(&FrontEnd::gotoLoadGamePage)},
                                  {"options", pageAction(&FrontEnd::gotoOptionsPage)},
                                  {"extra", pageAction(&FrontEnd::gotoExtraPage)}};
    for (const PageButton& b : buttons)
        p->addControl(
            new Button(b.label, size, b.action, p, kButtonArt, kButtonBrightArt, nullptr));
    p->layoutPackedVert(-230.0f, 90.0f, -96.0f);
    // The focus stays where it was when the player comes back.
    p->setDefaultFocus(-1);
    p->setFocus(0);
    p->setUpdateCallback(pageAction(&FrontEnd::updateFrontPage));
    addPage(p, PAGE_TITLE);
}

void FrontEnd::buildExtrasPages() {
    const bent::Vec2f size(mainButtonWidth().get(), kButtonHeight);
    Page* p = new Page(this, nullptr, true);
    const PageButton buttons[] = {{"eloadgame", pageAction(&FrontEnd::gotoLoadGamePage2)},
                                  {"bonus", pageAction(&FrontEnd::gotoBonusPage)},
                                  {"worldmap", pageAction(&FrontEnd::gotoWorldMapPage)},
                                  {"credits", pageAction(&FrontEnd::gotoCreditsPage)}};
    for (const PageButton& b : buttons)
        p->addControl(
            new Button(b.label, size, b.action, p, kButtonArt, kButtonBrightArt, nullptr));
    p->layoutPackedVert(-230.0f, 90.0f, -96.0f);
    p->setDefaultFocus(0);
    p->setBackPage(PAGE_TITLE);
    p->setCancelCallback(pageAction(&FrontEnd::cancelExtra));
    addPage(p, PAGE_EXTRAS);
    // Behind the world-map and bonus menus while they run.
    for (unsigned index : {unsigned(PAGE_WORLD_MAP), unsigned(PAGE_BONUS)}) {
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
    setOptionsFromCurrentSettings();
    showSettings();
}

FrontEnd::~FrontEnd() {
    if (tandrel::getResourceManager() != nullptr) tandrel::unloadResFile(kMemcardFile);
}

int FrontEnd::update() {
    PageMenu::update();
    return m_result;
}

void FrontEnd::render() {
    if (g_fromFEndPageID == FEND_PAGE_WORLD_MAP || g_fromFEndPageID == FEND_PAGE_BONUS) return;
    PageMenu::render();
}

int FrontEnd::getSlotSelection() const {
    const int s = g_TitleOptions.selectedSaveSlot;
    return s >= 0 && s < SaveGameFile::SLOT_COUNT ? s : -1;
}

void FrontEnd::setSlotSelection(int slot) { g_TitleOptions.selectedSaveSlot = slot; }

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
    BaseLevel* level = BaseLevel::activeLevel;
    if (level != nullptr && level->getActiveMenu() != nullptr) return 0;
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
            return;
    }
    // The front end goes on from here.
    m_result = RESULT_RUNNING;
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
    if (getFocus() != OPTION_RUMBLE ||
        (rumbleTestStart != 0 &&
         float(now - rumbleTestStart) >= 0.5f * mud::g_updateTicksPerSecond))
        stopRumbleTest();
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
    stopRumbleTest();
}

void FrontEnd::cancelOptions() {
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

void FrontEnd::loadGame() {
    m_mode = MODE_LOAD;
    check();
}

void FrontEnd::newGame() {
    m_mode = MODE_NEW;
    check();
}

void FrontEnd::retry() { check(); }
void FrontEnd::backToTitle() { setCurrentPage(PAGE_TITLE); }
void FrontEnd::formatConfirmQuery() { setCurrentPage(PAGE_FORMAT_QUERY); }
void FrontEnd::deleteConfirmQuery() { setCurrentPage(PAGE_DELETE_QUERY); }

void FrontEnd::check() {
    setCurrentPage(PAGE_CHECKING);
    m_checkWait = kCheckWaitFrames;
}

void FrontEnd::updateChecking() {
    // The card's first answers keep the game waiting: the checking page is
    // drawn and shown before (a drawn frame shows on the next swap), so
    // the player does not look at the last page meanwhile.
    if (m_checkWait < 0) return;
    if (m_checkWait-- > 0) return;
    // The file is read into scratch memory; the buffer takes it only when
    // it arrived whole and sound.
    statusPage(checkCardsForLoading());
}

void FrontEnd::statusPage(CardStatus status) {
    switch (status) {
        case CARD_STATUS_BUSY:
            setCurrentPage(PAGE_LOADING);
            return;
        case CARD_STATUS_FOUND:
        case CARD_STATUS_COMPLETED:
            if (m_mode == MODE_LOAD) {
                setOptionsFromLoad();
            }
            buildChoosePage(m_mode == MODE_LOAD ? PAGE_CHOOSE_LOAD : PAGE_CHOOSE_NEW);
            return;
        case CARD_STATUS_NO_FILE:
            if (m_mode == MODE_LOAD) {
                setCurrentPage(PAGE_NO_SAVEGAME);
                return;
            }
            newSaveFile();
            buildChoosePage(PAGE_CHOOSE_NEW);
            return;
        case CARD_STATUS_NO_ROOM:
            // Room matters only for a file still to be made.
            setCurrentPage(m_mode == MODE_LOAD ? PAGE_NO_SAVEGAME : PAGE_NO_SPACE);
            return;
        case CARD_STATUS_NO_CARD:
            setCurrentPage(PAGE_NO_CARDS);
            return;
        case CARD_STATUS_BROKEN:
            setCurrentPage(PAGE_FORMAT_CARD);
            return;
        case CARD_STATUS_OTHER_DEVICE:
            setCurrentPage(PAGE_STRANGE_DEVICE);
            return;
        case CARD_STATUS_WRONG_REGION:
            setCurrentPage(PAGE_WRONG_REGION);
            return;
        case CARD_STATUS_READ_FAILED:
        case CARD_STATUS_DAMAGED:
            setCurrentPage(PAGE_BAD_SAVEGAME);
            return;
        case CARD_STATUS_IO_ERROR:
            setCurrentPage(PAGE_BROKEN_CARD);
            return;
        default:
            setCurrentPage(PAGE_FAILED);
            return;
    }
}

void FrontEnd::buildChoosePage(unsigned index) {
    const PageAction slots[SaveGameFile::SLOT_COUNT] = {pageAction(&FrontEnd::chooseSlot0),
                                                        pageAction(&FrontEnd::chooseSlot1),
                                                        pageAction(&FrontEnd::chooseSlot2)};
    const PageButton back{"back", pageAction(&FrontEnd::backToTitle)};
    Page* p = makePage(this, index == PAGE_CHOOSE_LOAD ? "choose_load_slot" : "choose_new_slot",
                       nullptr, 0, 0, nullptr);
    for (int i = 0; i < SaveGameFile::SLOT_COUNT; ++i) {
        const SaveGameStruct& s = gameSaveFile.slots[i];
        // A used slot shows its name (the slot's own text) in the box.
        auto* b = new LabelledButton(s.isUsed() ? "saved_game" : "empty_slot",
                                     bent::Vec2f(200.0f, 64.0f), slots[i], nullptr, nullptr, p,
                                     kButtonArt, kButtonBrightArt, nullptr);
        b->valueText = s.isUsed() ? s.saveName() : "";
        p->addControl(b);
    }
    p->addControl(new Button(back.label, bent::Vec2f(200.0f, 64.0f), back.action, p, kButtonArt,
                             kButtonBrightArt, nullptr));
    p->layoutPackedVert(-280.0f, 55.0f, -70.0f);
    p->setDefaultFocus(selectedSlotIndex());
    p->setBackPage(PAGE_TITLE);
    addPage(p, index);
    setCurrentPage(index);
}

void FrontEnd::chooseSlot(int slot) {
    const bool used = gameSaveFile.slots[slot].isUsed();
    if (m_mode == MODE_LOAD) {
        if (!used) return;  // nothing to load there
        setSlotSelection(slot);
        // The game goes on in this slot, whichever way it starts.
        if (isAtStartOfGame(getSaveStruct(slot)))
            exitToNewGame();
        else
            exit();
        return;
    }
    m_pending = slot;
    if (used)
        setCurrentPage(PAGE_OVERWRITE);
    else
        startInChosenSlot();
}

void FrontEnd::startInChosenSlot() {
    if (m_pending < 0) return;
    g_TitleOptions.selectedSaveSlot = m_pending;
    getSaveStruct(m_pending).clear();
    setNewSaveGameName(m_pending);
    bool finished = false;
    if (!commitData(0, &finished)) {
        getSaveStruct(m_pending).clear();
        setCurrentPage(PAGE_FAILED);
        return;
    }
    startPageTimer(-1);
    setCurrentPage(PAGE_SAVING);
}

void FrontEnd::updateSaving() {
    if (!checkPageTimerElapsed()) return;
    bool finished = false;
    CardStatus s = pollSaveGame(&finished);
    if (!finished) return;
    if (s == CARD_STATUS_COMPLETED) {
        setSlotSelection(m_pending);
        exitToNewGame();
        return;
    }
    // The card does not hold the new game, so neither does the slot.
    getSaveStruct(m_pending).clear();
    statusPage(s == CARD_STATUS_NO_ROOM || s == CARD_STATUS_NO_CARD || s == CARD_STATUS_IO_ERROR
                   ? s
                   : CARD_STATUS_FAILED);
}

void FrontEnd::setNewSaveGameName(int slot) {
    g_TitleOptions.selectedSaveSlot = slot;
    setSaveGameName(0.0f);
    getSaveStruct(slot).setUsed(true);
}

void FrontEnd::loadFailed() {
    m_result = RESULT_RUNNING;
    setSlotSelection(-1);
    setCurrentPage(PAGE_LOAD_FAILED);
}

void FrontEnd::updateLoading() {
    bool finished = false;
    CardStatus s = pollLoadGame(&finished);
    // A read that failed for a reason of its own (a header that does not
    // add up) is a save file that cannot be read.
    if (finished) statusPage(s == CARD_STATUS_FAILED ? CARD_STATUS_READ_FAILED : s);
}

void FrontEnd::noSave() {
    if (m_mode == MODE_LOAD) {
        setCurrentPage(PAGE_TITLE);
        return;
    }
    // A new game that the card will not keep.
    const int slot = selectedSlotIndex();
    getSaveStruct(slot).clear();
    setSlotSelection(slot);
    exitToNewGame();
}

void FrontEnd::format() {
    // The card may have changed since the question: only a card that still
    // needs it is formatted.
    CardStatus s = checkCardsForLoadingSafe();
    if (s != CARD_STATUS_BROKEN && s != CARD_STATUS_WRONG_REGION) {
        check();
        return;
    }
    formatCard(0);
    setCurrentPage(PAGE_FORMATTING);
}

void FrontEnd::updateFormatting() {
    bool finished = false;
    const bool ok = pollFormat(&finished);
    if (!finished) return;
    if (ok)
        check();
    else
        setCurrentPage(PAGE_FAILED_FORMAT);
}

void FrontEnd::deleteFile() {
    if (deleteSaveFile() == mud::mc::RESULT_DONE) {
        check();
        return;
    }
    setCurrentPage(memoryCardInserted(0) ? PAGE_DELETE_FAILED : PAGE_NO_CARDS);
}

}  // namespace game
