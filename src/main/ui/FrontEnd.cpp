#include "main/ui/FrontEnd.h"

#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "main/shell/CheckResetTask.h"
#include "main/shell/TitleOptions.h"
#include "main/ui/pages/LabelledButton.h"

namespace game {

namespace {

constexpr const char* kFont = "interface/hud/fonts/fournier_mt_regular24b";
constexpr const char* kMemcardFile = "memcard.res";
constexpr const char* kButtonArt = "interface/frontend/textures/button_01.tif";
constexpr const char* kButtonBrightArt = "interface/frontend/textures/button_01_bright.tif";

}  // namespace

FrontEnd::FrontEnd() : PageMenu(PAGE_TITLE, kFont) {
    if (tandrel::getResourceManager() != nullptr) {
        bent::ScopedCurrentHeap none(-2);
        tandrel::loadResFile(kMemcardFile, 0, 0);
    }
    using F = FrontEnd;
    const PageAction none = nullptr;
    const PageRow defs[PAGE_COUNT] = {
        {"title_menu",
         {{"load_game", pageAction(&F::loadGame)}, {"new_game", pageAction(&F::newGame)}},
         0,
         none},
        {"checking_card", {}, 0, pageAction(&F::updateChecking)},
        {"loading_wait", {}, 0, pageAction(&F::updateLoading)},
        {"choose_load_slot", {}, 0, none},
        {"choose_new_slot", {}, 0, none},
        {"no_savegame",
         {{"ok", pageAction(&F::backToTitle)}, {"new_game", pageAction(&F::newGame)}},
         0,
         none},
        {"new_game_overwrite",
         {{"yes", pageAction(&F::startInChosenSlot)}, {"no", pageAction(&F::newGame)}},
         1,
         none},
        {"saving_wait", {}, 0, pageAction(&F::updateSaving)},
        {"no_cards",
         {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"no_space",
         {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"format_card",
         {{"retry", pageAction(&F::retry)},
          {"format", pageAction(&F::formatConfirmQuery)},
          {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"will_delete_query",
         {{"yes", pageAction(&F::format)}, {"no", pageAction(&F::retry)}},
         1,
         none},
        {"formatting_wait", {}, 0, pageAction(&F::updateFormatting)},
        {"bad_savegame",
         {{"retry", pageAction(&F::retry)},
          {"delete", pageAction(&F::deleteConfirmQuery)},
          {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"will_delete_file_query",
         {{"yes", pageAction(&F::deleteFile)}, {"no", pageAction(&F::retry)}},
         1,
         none},
        {"strange_device",
         {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"wrong_language",
         {{"retry", pageAction(&F::retry)},
          {"format", pageAction(&F::formatConfirmQuery)},
          {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"broken_card",
         {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"failed_making_savefile",
         {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"failed_formatting_card",
         {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"delete_failed",
         {{"retry", pageAction(&F::retry)}, {"no_save", pageAction(&F::noSave)}},
         0,
         none},
        {"failed_loading", {{"ok", pageAction(&F::backToTitle)}}, 0, none},
    };
    const mud::mc::WriteFileData description = saveFileDescription();
    for (int i = 0; i < PAGE_COUNT; ++i) {
        Page* p = makePage(this, defs[i]);
        if (i == PAGE_NO_SPACE)
            p->setFormattedTitle(defs[i].title, mud::mc::blocksNeededFor(description));
        addPage(p, unsigned(i));
    }
    getPage(PAGE_CHOOSE_LOAD)->setBackPage(PAGE_TITLE);
    getPage(PAGE_CHOOSE_NEW)->setBackPage(PAGE_TITLE);
    setCurrentPage(PAGE_TITLE);
}

FrontEnd::~FrontEnd() {
    if (tandrel::getResourceManager() != nullptr) tandrel::unloadResFile(kMemcardFile);
}

int FrontEnd::update() {
    PageMenu::update();
    return m_result;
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
                g_TitleOptions.setSoundEffectsVolume(getSavedSoundVolume());
                g_TitleOptions.setMusicVolume(getSavedMusicVolume());
                g_TitleOptions.setRumbleEnable(getSavedRumbleEnable() != 0);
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
        g_TitleOptions.selectedSaveSlot = slot;
        m_slot = slot;
        // The game goes on in this slot, whichever way it starts.
        const bool atStart = isAtStartOfGame(getSaveStruct(slot));
        m_result = atStart ? RESULT_NEW_GAME : RESULT_LOAD;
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
        m_slot = m_pending;
        m_result = RESULT_NEW_GAME;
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
    m_slot = -1;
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
    m_slot = slot;
    m_result = RESULT_NEW_GAME;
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
