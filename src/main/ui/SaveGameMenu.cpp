/*
 * Runs the in-level save dialogue as a table of pages whose buttons and per-page updates are
 * methods of one menu object. trySaveBase is the hub: it checks the card, queues the write through
 * saveSelected and sets the next page, either a waiting page or the page of the problem found. The
 * waiting pages' updates poll the card operation and move on; retry, format and file creation lead
 * back to trySaveBase. finish sets the caller's flag and marks the menu done. saveData opens one
 * menu at a time, as that_ and the checking state are static.
 */
#include "main/ui/SaveGameMenu.h"

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "main/critters/GameController.h"
#include "main/services/CheckResetTask.h"
#include "main/services/SaveGameLevel.h"
#include "main/services/TitleOptions.h"
#include "main/ui/CardStatusPages.h"

SaveGameMenu* SaveGameMenu::that_ = nullptr;
int SaveGameMenu::s_cancelDeletePage = -1;
// The page to show once the checking wait is over; -1 means the check itself has not run yet.
int SaveGameMenu::s_checkingDestination = -1;
unsigned SaveGameMenu::s_checkingStartTick = 0;

namespace {

constexpr const char* kFont = "interface/hud/fonts/fournier_mt_regular24b";
// The card file's banner and icons and the menu's art.
constexpr const char* kMemcardFile = "memcard.res";

// A page of the table: which it is, its row and the page back leads to.
struct PageDef {
    SaveGameMenu::PageId page;
    PageRow row;
    int back;
};

void openFromDebugOption(int value) {
    if (value != 0) saveData(false, nullptr);
}

void previewPage(int value) {
    PageMenu::s_previewingPages = true;
    if (SaveGameMenu::that_ != nullptr) SaveGameMenu::that_->setCurrentPage(unsigned(value));
}

bent::DebugOption s_saveGameNow("save game now", 0, 0, 2, openFromDebugOption);
bent::DebugOption s_previewOption("@Preview Save Game Page", 0, 0, 33, previewPage);

}  // namespace

// Takes over input and music for the dialogue and keeps the old input settings for the destructor.
// result is kept as a pointer and written in later frames, so the caller's bool has to outlive the
// menu.
SaveGameMenu::SaveGameMenu(bool flag, bool* result)
    : PageMenu(0, kFont), game::MenuTask(""), m_flag(flag), m_result(result) {
    if (m_result == nullptr) m_result = &m_ownResult;
    m_overwriteConfirmed = true;
    if (tandrel::getResourceManager() != nullptr) {
        bent::ScopedCurrentHeap none(-2);
        tandrel::loadResFile(kMemcardFile, 0, 0);
    }
    // Both are static and outlive a menu. One closed during the checking wait would otherwise
    // leave a destination behind, and the next menu would go there without running its own first
    // check.
    s_cancelDeletePage = -1;
    s_checkingDestination = -1;
    {
        mud::GameStateVar ignore("ignoreController");
        m_keptIgnoreController = ignore.get();
        ignore = 0.0f;
    }
    if (mud::g_sim != nullptr && mud::g_sim->signals != nullptr) {
        m_keptControlPause = mud::g_sim->signals->pausePlayerInput;
        mud::g_sim->signals->pausePlayerInput = 0;
    }
    // The game controller's rumble stops; so does the music, faded.
    if (bent::ControllerState* pad = game::getGameController()) pad->rumble = 0.0f;
    mud::DynamicMusic::stopMusic(0.5f);
    buildPages();
    that_ = this;
}

// Puts back what the constructor changed. It does not write *m_result, so a menu destroyed before
// finish leaves the flag at its last value.
SaveGameMenu::~SaveGameMenu() {
    if (tandrel::getResourceManager() != nullptr) tandrel::unloadResFile(kMemcardFile);
    {
        mud::GameStateVar ignore("ignoreController");
        ignore = m_keptIgnoreController;
    }
    if (mud::g_sim != nullptr && mud::g_sim->signals != nullptr)
        mud::g_sim->signals->pausePlayerInput = m_keptControlPause;
    if (that_ == this) that_ = nullptr;
    if (game::SaveGameLevel::active != nullptr) game::SaveGameLevel::active->playDefaultMusic();
    (void)m_flag;
}

// Makes one Page per table row and adds it under the row's page id. Rows with buttons wait for a
// choice and have no update action; rows without buttons have one that moves the menu on.
void SaveGameMenu::buildPages() {
    using M = SaveGameMenu;
    const PageAction none = nullptr;
    // The rows carry their own ids, but the array always has PAGE_COUNT elements. An id added to
    // the enum without a row here leaves a zero-filled last element, whose page value 0 is added
    // as PAGE_SAVE_QUERY again.
    const PageDef defs[PAGE_COUNT] = {
        {PAGE_SAVE_QUERY,
         {"save_query",
          {{"yes", pageAction(&M::trySave)}, {"no", pageAction(&M::noSave)}},
          0,
          none},
         -1},
        {PAGE_SAVING, {"saving_wait", {}, 0, pageAction(&M::updateSaving)}, -1},
        {PAGE_SAVE_FINISHED, {"save_finished", {}, 0, pageAction(&M::updateSaveFinished)}, -1},
        {PAGE_NEW_GAME_QUERY_PROBABLY_BAD,
         {"new_game_query_probably_bad",
          {{"yes", pageAction(&M::trySave)}, {"no", pageAction(&M::noSave)}},
          1,
          none},
         -1},
        {PAGE_NEW_GAME_QUERY,
         {"new_game_query",
          {{"yes", pageAction(&M::makeNewSaveFile)}, {"no", pageAction(&M::resetMenu)}},
          1,
          none},
         -1},
        {PAGE_CREATING, {"saving_wait", {}, 0, pageAction(&M::updateNewGameCreate)}, -1},
        {PAGE_CREATE_FAILED,
         {"failed_making_savefile",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          0,
          none},
         0},
        {PAGE_NO_SPACE,
         {"no_space",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          1,
          none},
         -1},
        {PAGE_NO_CARDS,
         {"no_cards",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          1,
          none},
         -1},
        {PAGE_FORMAT_CARD,
         {"format_card",
          {{"no_save", pageAction(&M::noSave)},
           {"retry", pageAction(&M::checkMemoryCard)},
           {"format", pageAction(&M::formatConfirmQuery)}},
          0,
          none},
         -1},
        {PAGE_FORMAT_QUERY,
         {"will_delete_query",
          {{"yes", pageAction(&M::format)}, {"no", pageAction(&M::resetMenu)}},
          1,
          none},
         -1},
        {PAGE_BAD_SAVEGAME,
         {"bad_savegame",
          {{"no_save", pageAction(&M::noSave)},
           {"retry", pageAction(&M::checkMemoryCard)},
           {"delete", pageAction(&M::deleteConfirmQuery)}},
          0,
          none},
         -1},
        {PAGE_STRANGE_DEVICE,
         {"strange_device",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          0,
          none},
         -1},
        {PAGE_WRONG_LANGUAGE,
         {"wrong_language",
          {{"no_save", pageAction(&M::noSave)},
           {"retry", pageAction(&M::checkMemoryCard)},
           {"format", pageAction(&M::formatConfirmQuery)}},
          0,
          none},
         -1},
        {PAGE_BROKEN_CARD,
         {"broken_card",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          0,
          none},
         -1},
        {PAGE_BAD_SAVEGAME_QUERY,
         {"bad_savegame",
          {{"yes", pageAction(&M::deleteConfirmQuery)}, {"no", pageAction(&M::resetMenu)}},
          1,
          none},
         -1},
        {PAGE_SAVE_FAILED,
         {"failed_making_savefile",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          0,
          none},
         -1},
        {PAGE_FORMAT_FAILED,
         {"failed_formatting_card",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          0,
          none},
         -1},
        {PAGE_FORMATTING, {"formatting_wait", {}, 0, pageAction(&M::updateFormatting)}, -1},
        {PAGE_FORMAT_FINISHED,
         {"format_finished", {}, 0, pageAction(&M::updateFormatFinished)},
         -1},
        {PAGE_CARD_CHANGED,
         {"card_changed",
          {{"yes", pageAction(&M::trySaveNoVerify)}, {"no", pageAction(&M::resetMenu)}},
          1,
          none},
         -1},
        {PAGE_NO_SAVE_VERIFY,
         {"no_save_verify",
          {{"yes", pageAction(&M::noSave)}, {"no", pageAction(&M::resetMenu)}},
          1,
          none},
         -1},
        {PAGE_DELETING, {"deleting_wait", {}, 0, pageAction(&M::updateDeleting)}, -1},
        {PAGE_DELETE_FINISHED,
         {"deleting_finished", {}, 0, pageAction(&M::updateDeleteFinished)},
         -1},
        {PAGE_DELETE_FAILED,
         {"delete_failed",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          0,
          none},
         0},
        {PAGE_CHECKING_CARD,
         {"checking_card", {}, 0, pageAction(&M::updateCheckingMemoryCard)},
         -1},
        {PAGE_CARD_SWAPPED, {"mc_changed", {{"ok", pageAction(&M::resetMenu)}}, 0, none}, -1},
        {PAGE_EXIT, {nullptr, {}, 0, pageAction(&M::exitMenuCallback)}, -1},
        {PAGE_OVERWRITE_QUERY,
         {"overwrite_query",
          {{"yes", pageAction(&M::overwriteSelection)}, {"no", pageAction(&M::resetMenu)}},
          1,
          none},
         0},
        {PAGE_OVERWRITING, {"overwriting", {}, 0, pageAction(&M::updateOverwrite)}, -1},
        {PAGE_OVERWRITE_FINISHED,
         {"overwrite_finished", {}, 0, pageAction(&M::updateOverwriteFinished)},
         -1},
        {PAGE_DELETE_FILE_QUERY,
         {"will_delete_file_query",
          {{"yes", pageAction(&M::deleteFile)}, {"no", pageAction(&M::deleteFileCancel)}},
          1,
          none},
         -1},
        {PAGE_OVERWRITE_FAILED,
         {"overwrite_failed",
          {{"no_save", pageAction(&M::noSave)}, {"retry", pageAction(&M::checkMemoryCard)}},
          0,
          none},
         0},
    };
    const mud::mc::WriteFileData description = saveFileDescription();
    for (const PageDef& d : defs) {
        Page* p = makePage(this, d.row);
        // The blocks the save file needs go into this title's %d; the count is fixed when the menu
        // opens.
        if (d.page == PAGE_NO_SPACE)
            p->setFormattedTitle(d.row.title, mud::mc::blocksNeededFor(description));
        p->setBackPage(d.back);
        addPage(p, d.page);
    }
    setCurrentPage(PAGE_SAVE_QUERY);
}

void SaveGameMenu::updateTask() {
    PageMenu::update();
    // Run from outside its scheduler (a level's own update, a test) it is
    // still waiting there: once is enough.
    if (getScheduler() != nullptr && !isScheduled()) scheduleNextFrame();
}

void SaveGameMenu::renderMenu() { PageMenu::render(); }

// The flag says that the menu's work is over, not that a save exists: noSave comes through here
// too.
void SaveGameMenu::finish() {
    *m_result = true;
    done = true;
}

void SaveGameMenu::trySave() { trySaveBase(1); }
// The yes of card_changed. The player has accepted the other card, and with the id check on, the
// changed status would only come up again.
void SaveGameMenu::trySaveNoVerify() { trySaveBase(0); }

void SaveGameMenu::overwriteSelection() {
    m_overwriteConfirmed = true;
    trySaveBase(1);
}

void SaveGameMenu::noSave() { finish(); }
void SaveGameMenu::noSaveVerify() { setCurrentPage(PAGE_NO_SAVE_VERIFY); }
void SaveGameMenu::resetMenu() { setCurrentPage(PAGE_SAVE_QUERY); }
void SaveGameMenu::formatConfirmQuery() { setCurrentPage(PAGE_FORMAT_QUERY); }

// Stores the page before leaving it, so that a no can return there: asked from PAGE_BAD_SAVEGAME,
// s_cancelDeletePage becomes 11 and deleteFileCancel goes back to page 11.
void SaveGameMenu::deleteConfirmQuery() {
    s_cancelDeletePage = int(getCurrentPage());
    setCurrentPage(PAGE_DELETE_FILE_QUERY);
}

void SaveGameMenu::deleteFileCancel() {
    setCurrentPage(s_cancelDeletePage < 0 ? unsigned(PAGE_SAVE_QUERY)
                                          : unsigned(s_cancelDeletePage));
    s_cancelDeletePage = -1;
}

// Behind every retry button. With a card in the slot, updateCheckingMemoryCard does the work over
// the next frames; without one the wait is skipped.
void SaveGameMenu::checkMemoryCard() {
    startPageTimer(-1);
    setCurrentPage(memoryCardInserted(0) ? PAGE_CHECKING_CARD : PAGE_NO_CARDS);
}

// Order matters: options and game state are filled in before commitData queues the write. A failed
// saveGame returns before setUsed and the commit, so a slot that was not filled is neither marked
// used nor written. CARD_STATUS_FOUND means only that the write was accepted; updateWriting learns
// how it ended.
CardStatus SaveGameMenu::saveSelected() {
    game::gameSaveFile.setOptions(game::g_TitleOptions.soundEffectsVolume,
                                  game::g_TitleOptions.musicVolume,
                                  game::g_TitleOptions.rumbleEnabled);
    game::SaveGameStruct& slot = game::getSaveStruct(game::selectedSlotIndex());
    if (!game::saveGame(slot)) return CARD_STATUS_FAILED;
    slot.setUsed(true);
    return commitData(0, m_result) ? CARD_STATUS_FOUND : CARD_STATUS_FAILED;
}

void SaveGameMenu::failurePage(CardStatus s) {
    setCurrentPage(game::cardStatusPage(s, game::CARD_PAGES_SAVE_WRITE));
}

// One save attempt in up to three steps: a first check for a missing or damaged save, a second
// check that decides how to go on, then the write. With flag 2 it stops after the first step and,
// if that found no trouble, leaves the current page unchanged, which updateCheckingMemoryCard
// relies on. The flags are bits: 5 is 4 + 1, skipping the first check and verifying the card id.
void SaveGameMenu::trySaveBase(int flags) {
    if (!(flags & 4)) {
        CardStatus s = checkCardsForLoadingSafe();
        // Only these three and a missing card stop the attempt here. Other statuses, such as
        // CARD_STATUS_BROKEN, go on to the second check, whose default case picks a page for what
        // it finds.
        if (s == CARD_STATUS_READ_FAILED || s == CARD_STATUS_DAMAGED || s == CARD_STATUS_FAILED) {
            setCurrentPage(PAGE_BAD_SAVEGAME);
            return;
        }
        if (s == CARD_STATUS_NO_CARD) {
            setCurrentPage(PAGE_NO_CARDS);
            return;
        }
    }
    if (flags & 2) return;
    CardStatus s = checkCardsForSaving(true, false, true);
    switch (s) {
        case CARD_STATUS_FOUND: {
            if (game::g_slotOnNewCardContainsGame && !m_overwriteConfirmed) {
                setCurrentPage(PAGE_OVERWRITE_QUERY);
                return;
            }
            CardStatus r = CARD_STATUS_FOUND;
            if (flags & 1) {
                bool same = false;
                r = verifySummary(0, &same);
                // Another card counts as changed only when its slot already holds a game; with an
                // empty slot there is no game to lose and the save goes on unasked.
                if (r == CARD_STATUS_FOUND && !same && game::g_slotOnNewCardContainsGame)
                    r = CARD_STATUS_CHANGED;
            }
            if (r == CARD_STATUS_FOUND) r = saveSelected();
            if (r != CARD_STATUS_FOUND) {
                failurePage(r);
                return;
            }
            m_overwriteConfirmed = true;
            // Gives the waiting page its minimum time: updateWriting does not look at the result
            // until this timer has elapsed.
            startPageTimer(-1);
            setCurrentPage(PAGE_SAVING);
            return;
        }
        case CARD_STATUS_NO_FILE:
        case CARD_STATUS_COMPLETED: {
            startPageTimer(-1);
            CardStatus r = saveSelected();
            if (r != CARD_STATUS_FOUND)
                failurePage(r);
            else
                setCurrentPage(PAGE_SAVING);
            return;
        }
        default:
            setCurrentPage(game::cardStatusPage(s, game::CARD_PAGES_SAVE_CHECK));
            return;
    }
}

// Shared by saving and overwriting. Once the page timer has elapsed it reads the card result each
// frame. While the write is pending the caller's flag is false; any other result, failures
// included, sets it true and leads to another page.
void SaveGameMenu::updateWriting(unsigned successPage, bool overwrite) {
    if (!checkPageTimerElapsed()) return;
    g_writingToMemCard = 1;
    switch (mud::mc::getResult()) {
        // Returns before the clear at the end, so g_writingToMemCard stays 1 for as long as the
        // write is pending.
        case mud::mc::RESULT_PENDING:
            *m_result = false;
            return;
        case mud::mc::RESULT_DONE:
            *m_result = true;
            startPageTimer(-1);
            setCurrentPage(successPage);
            break;
        case mud::mc::RESULT_NO_CARD:
            *m_result = true;
            setCurrentPage(overwrite ? PAGE_OVERWRITE_FAILED : PAGE_SAVE_FAILED);
            break;
        case mud::mc::RESULT_IO_ERROR:
            *m_result = true;
            setCurrentPage(PAGE_BROKEN_CARD);
            break;
        case mud::mc::RESULT_NO_SPACE:
            *m_result = true;
            setCurrentPage(PAGE_NO_SPACE);
            break;
        default:
            *m_result = true;
            setCurrentPage(overwrite ? PAGE_OVERWRITE_FAILED : PAGE_SAVE_FAILED);
            break;
    }
    g_writingToMemCard = 0;
}

void SaveGameMenu::updateSaving() { updateWriting(PAGE_SAVE_FINISHED, false); }
void SaveGameMenu::updateOverwrite() { updateWriting(PAGE_OVERWRITE_FINISHED, true); }

void SaveGameMenu::updateSaveFinished() {
    if (checkPageTimerElapsed()) finish();
}

void SaveGameMenu::updateOverwriteFinished() {
    if (checkPageTimerElapsed()) finish();
}

// Writes a fresh save file first; the player's game follows in a separate trySaveBase. That
// happens here if the commit reports itself written at once, otherwise from updateNewGameCreate.
void SaveGameMenu::makeNewSaveFile() {
    game::newSaveFile();
    bool written = false;
    if (!commitData(0, &written)) {
        setCurrentPage(PAGE_CREATE_FAILED);
        return;
    }
    startPageTimer(-1);
    if (written)
        trySaveBase(1);
    else
        setCurrentPage(PAGE_CREATING);
}

// Hands each of the four listed results, failures too, to trySaveBase, whose card checks then
// choose the page. An unlisted result waits for the page timer and becomes PAGE_SAVE_FAILED.
void SaveGameMenu::updateNewGameCreate() {
    mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING) return;
    g_writingToMemCard = 0;
    if (r == mud::mc::RESULT_DONE || r == mud::mc::RESULT_NO_CARD ||
        r == mud::mc::RESULT_IO_ERROR || r == mud::mc::RESULT_NO_SPACE) {
        trySaveBase(1);
    } else if (checkPageTimerElapsed()) {
        setCurrentPage(PAGE_SAVE_FAILED);
    }
}

// The card may have been exchanged since the player agreed to erase it, so formatCard must not run
// before this second look at its status.
void SaveGameMenu::format() {
    // The re-check reads nothing: the progress in memory stays.
    CardStatus s = checkCardsForLoadingSafe();
    if (s == CARD_STATUS_NO_CARD) {
        setCurrentPage(PAGE_NO_CARDS);
        return;
    }
    // Only a broken or wrong-region card is formatted. If the check now gives CARD_STATUS_FOUND,
    // for example, the player gets the swapped-card page and nothing is erased.
    if (s != CARD_STATUS_BROKEN && s != CARD_STATUS_WRONG_REGION) {
        setCurrentPage(PAGE_CARD_SWAPPED);
        return;
    }
    formatCard(0);
    g_writingToMemCard = 1;
    mud::mc::Result r = mud::mc::getResult();
    if (r == mud::mc::RESULT_PENDING || r == mud::mc::RESULT_DONE) {
        startPageTimer(-1);
        setCurrentPage(r == mud::mc::RESULT_PENDING ? PAGE_FORMATTING : PAGE_FORMAT_FINISHED);
    } else {
        g_writingToMemCard = 0;
        setCurrentPage(PAGE_FORMAT_FAILED);
    }
}

// A failure shows at once, while a success is held until the page timer elapses. Until then
// pollFormat is called again each frame and has to go on reporting finished.
void SaveGameMenu::updateFormatting() {
    bool finished = false;
    bool ok = pollFormat(&finished);
    if (!finished) return;
    if (!ok) {
        setCurrentPage(PAGE_FORMAT_FAILED);
    } else if (checkPageTimerElapsed()) {
        startPageTimer(-1);
        setCurrentPage(PAGE_FORMAT_FINISHED);
    }
}

void SaveGameMenu::updateFormatFinished() {
    if (checkPageTimerElapsed()) trySaveBase(1);
}

void SaveGameMenu::deleteFile() {
    startPageTimer(-1);
    if (deleteSaveFile() == mud::mc::RESULT_DONE) {
        startPageTimer(-1);
        setCurrentPage(PAGE_DELETING);
        return;
    }
    setCurrentPage(memoryCardInserted(0) ? PAGE_DELETE_FAILED : PAGE_NO_CARDS);
}

void SaveGameMenu::updateDeleting() {
    bool finished = false;
    if (!pollDelete(&finished)) {
        setCurrentPage(PAGE_DELETE_FAILED);
        return;
    }
    if (checkPageTimerElapsed()) {
        startPageTimer(-1);
        setCurrentPage(PAGE_DELETE_FINISHED);
    }
}

// Returns to the question instead of saving by itself, unlike the end of a format.
void SaveGameMenu::updateDeleteFinished() {
    if (checkPageTimerElapsed()) setCurrentPage(PAGE_SAVE_QUERY);
}

// Works in two phases told apart by s_checkingDestination. The first call checks the card, notes
// the page the check chose and puts the waiting page back; later calls hold it for two seconds and
// then act on the noted page.
void SaveGameMenu::updateCheckingMemoryCard() {
    if (s_checkingDestination < 0) {
        trySaveBase(2);
        // 8 is PAGE_NO_CARDS, which is shown without the wait.
        if (getCurrentPage() == 8) return;
        s_checkingDestination = int(getCurrentPage());
        setCurrentPage(PAGE_CHECKING_CARD);
        s_checkingStartTick = getPageFrame();
        return;
    }
    // Counted in frames: at 60 per second, a wait begun at tick 100 holds through tick 220 and
    // ends at 221.
    if (float(getPageFrame() - s_checkingStartTick) <= 2.0f * FRAMES_PER_SECOND) return;
    const int destination = s_checkingDestination;
    s_checkingDestination = -1;
    if (!memoryCardInserted(0)) {
        setCurrentPage(PAGE_NO_CARDS);
    } else if (destination == 25) {
        // 25 is PAGE_CHECKING_CARD: the first check changed nothing, so the save goes on. 5 skips
        // that check and verifies the card id.
        trySaveBase(5);
    } else {
        setCurrentPage(unsigned(destination));
    }
}

void SaveGameMenu::exitMenuCallback() { finish(); }

// When it opens nothing, result is left unwritten, so a caller cannot count on it turning true.
void saveData(bool flag, bool* result) {
    // One menu at a time: two would lose each other's card operations.
    if (SaveGameMenu::that_ != nullptr || game::SaveGameLevel::active == nullptr) return;
    game::SaveGameLevel::active->pushNewMenu(new SaveGameMenu(flag, result));
}
