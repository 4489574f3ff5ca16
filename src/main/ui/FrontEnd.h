#pragma once

#include <cstddef>

#include "main/services/SaveGame.h"
#include "main/ui/CardPresenceProbe.h"
#include "main/ui/CardWaitFrames.h"
#include "main/ui/PageMenu.h"

class ProgressDisplay;

namespace game {

// The title screen: the page menu from which the player starts a new game
// in one of three save slots, continues a saved game, sets the options and
// opens the extras (loading a game for the extras, the bonus and world-map
// menus, the credits). The menu level makes it, runs it and acts on its
// result code.
//
// New game: the card is checked and its save file read, so the other two
// slots stay as they are; the player picks a slot (a used one after
// asking); a free first slot starts at once, any other slot is written
// first. A card without the save file offers to make one. Load: the card is
// checked and the file read; the player picks a used slot. Every card
// condition has its page saying what is wrong and what to do: retry (a new
// check after at least six seconds), play without saving, format, delete
// the save file, or restart into the console's menu to make room. Waiting
// pages stay up at least PageMenu::s_minProgressTime.
//
// Settled here:
// - Pages stand at their indices of the front end's page directory.
// - The exit code stays what it was set to until the front end is sent on
//   (loadFailed, gotoExtraMenuPage), so update() answers it on every call
//   after it finished; done is set in the frame it finishes.
// - Finishing with code 0 or 2 clears g_fromFEndPageID, so a game started
//   after a load begun from the extras runs its missions; code 1 (the
//   credits) keeps it, and the next front end reopens the extras.
// - The selected slot is the options' slot; a stored slot outside 0..2
//   reads back as -1 (none).
// - The start jingle plays once on the music channel, not looping, so no
//   released sound is left playing for ever. The music fades out for it
//   only when the disc has the jingle; otherwise the menu's theme plays on.
// - "memcard.res" is loaded into the cache the title screen keeps (1).
// - Adopting a save file's options (setOptionsFromLoad) moves the options
//   page's sliders to them too.
// - The pages behind the bonus and world-map menus (5, 6) open them on the
//   level's menu stack and return to the extras once no menu is up.
// - The card checks run once their waiting page is on the screen
//   (kCheckWaitFrames page updates later), so the player never looks at the
//   page he left while the card is probed; the page's timer starts when the
//   page comes up, so the check's own time counts toward its six seconds.
//   While a card call keeps the game thread waiting, CardWaitFrames draws
//   the frames (the waiting page's progress moving).
// - The new-game check reads the save file the way the load check does, in
//   the background (status 14), and the checking page (55) polls that read;
//   so that page draws its frames while the card is read. Its presence test
//   probes without waiting, at most PROBE_INTERVAL frames apart, and only
//   while no read runs (a pulled card ends the read with "no card").
// - Every waiting page latches the first final status of its operation and
//   acts on that one once its timer has run: an operation that ended early
//   is never polled again, so it cannot be reported as failed afterwards.
// - The format questions re-test the card without reading it
//   (checkCardsForLoadingSafe): nothing runs on in the background.
// - The deleting page's timer starts once, when the page comes up.
// - "manage_mc" restarts through s_restart (the console's hot reset into
//   its menu); nothing is written to the card.
// - A slot is at the game's start when its save name is the start's name
//   ("save_game_00"), or that name with the " (N)" the slot naming adds to
//   keep names apart (its text shortened to make room); an empty start name
//   matches no slot.
// - A save name is read to its first NUL within its 40 bytes and shown cut
//   to 39 bytes on a character boundary.
// - Playing without the card clears slot 0 of the buffer only when the
//   buffer was not read from a card, so a later save cannot drop the
//   card's first slot.
// - "delete" on the corrupt-file pages (36, 37) deletes without a question.
// - The slot pages focus the selected slot when it is one of the three;
//   their buttons are 56 high (not 84), so the three, 60 apart, do not
//   overlap. The dialogues' buttons are 64 high for the same reason.
class FrontEnd : public PageMenu {
public:
    // The page directory.
    enum {
        PAGE_TITLE = 0,
        PAGE_CHOOSE_NEW = 1,
        PAGE_CHOOSE_LOAD = 2,
        PAGE_OPTIONS = 3,
        PAGE_EXTRAS = 4,
        PAGE_WORLD_MAP = 5,
        PAGE_BONUS = 6,
        PAGE_OVERWRITE = 7,
        PAGE_NEW_GAME_QUERY = 8,
        PAGE_CREATE_FAILED = 9,
        PAGE_CREATING = 10,
        PAGE_CREATE_FINISHED = 11,
        PAGE_LOADING = 12,
        PAGE_LOADED = 13,
        PAGE_NO_CARDS = 14,
        PAGE_NO_CARDS_LOAD = 15,
        PAGE_NO_SPACE = 16,
        PAGE_FORMAT_CARD = 17,
        PAGE_FORMATTING = 18,
        PAGE_FORMAT_FINISHED = 19,
        PAGE_FORMAT_QUERY = 20,
        PAGE_FAILED_FORMAT = 21,
        PAGE_FORMAT_CARD_LOAD = 22,
        PAGE_FORMATTING_LOAD = 23,
        PAGE_FORMAT_LOAD_FINISHED = 24,
        PAGE_FORMAT_QUERY_LOAD = 25,
        PAGE_FAILED_FORMAT_LOAD = 26,
        PAGE_BAD_SAVEGAME = 27,
        PAGE_STRANGE_DEVICE = 28,
        PAGE_STRANGE_DEVICE_LOAD = 29,
        PAGE_WRONG_REGION = 30,
        PAGE_WRONG_REGION_LOAD = 31,
        PAGE_BROKEN_CARD = 32,
        PAGE_BROKEN_CARD_LOAD = 33,
        PAGE_FAILED = 34,
        PAGE_LOAD_FAILED = 35,
        PAGE_CORRUPT = 36,
        PAGE_CORRUPT_LOAD = 37,
        PAGE_DELETING = 38,
        PAGE_DELETE_FINISHED = 39,
        PAGE_DELETE_QUERY = 40,
        PAGE_DELETE_FAILED = 41,
        PAGE_NEW_GAME_NOTICE = 42,
        PAGE_NO_SAVEGAME = 43,
        PAGE_EMPTY_SLOT = 44,
        PAGE_OVERWRITING = 45,
        PAGE_OVERWRITE_FINISHED = 46,
        PAGE_OVERWRITE_FAILED = 47,
        PAGE_CARD_CHANGED = 48,
        PAGE_RECHECKING = 49,
        PAGE_NO_SAVE_FILE = 50,
        PAGE_NO_EMPTY_SLOTS = 51,
        PAGE_SAVING_NEW = 52,
        PAGE_SAVE_NEW_FAILED = 53,
        PAGE_SAVE_NEW_FINISHED = 54,
        PAGE_CHECKING = 55,
        PAGE_WAITED = 56,
        PAGE_COUNT = 57
    };
    enum { RESULT_RUNNING = -1, RESULT_LOAD = 0, RESULT_NEXT_LEVEL = 1, RESULT_NEW_GAME = 2 };
    enum { MODE_NONE = 0, MODE_NEW = 1, MODE_LOAD = 2 };
    // The options page's controls, in focus order.
    enum { OPTION_MUSIC, OPTION_SOUND, OPTION_RUMBLE, OPTION_DEFAULT };
    static constexpr int NEXT_LEVEL_SIZE = 256;
    static constexpr const char* CREDITS_LEVEL = "loc/movies/english/credits";
    static constexpr const char* JINGLE = "levels/front_end/js_count_grusks01";
    // The jingle's mixing channel (music), played once.
    static constexpr unsigned JINGLE_FLAGS = 2;
    // The card checks run once their waiting page has been on the screen.
    static constexpr int kCheckWaitFrames = 2;
    // The checking page's presence probes are at least this many frames
    // apart.
    static constexpr int PROBE_INTERVAL = 15;
    // The save file's data size as the no-space page counts its blocks.
    static constexpr int SAVE_FILE_DATA_BYTES = 136264;
    static constexpr int SAVE_FILE_ID_BYTES = 16;

    FrontEnd();
    ~FrontEnd() override;

    // One frame of the pages: -1 while running, 0 load the chosen slot, 1
    // go to getNextLevel(), 2 start a new game in the chosen slot.
    int update();
    // Nothing while a world-map level or a bonus is being started from the
    // extras.
    void render();
    const char* getNextLevel() const { return nextLevel; }
    // The slot chosen to load or to start in; -1 none.
    int getSaveGameSlot() const { return getSlotSelection(); }
    int getSlotSelection() const;
    void setSlotSelection(int slot);
    // Reopens an extra: 1 the bonus menu, 2 the world map, 3 the extras
    // page; anything else does nothing.
    void gotoExtraMenuPage(int which);
    // Extras open: the player works from the extras page.
    bool extras = false;
    // The chosen slot could not be started (the menu level found no level
    // to resume): the page says so and the front end runs on.
    void loadFailed();

    // Finishing with exit code 0, 1 or 2.
    void exit();
    void exitToLevel();
    void exitToNewGame();

    // Title page and extras.
    void gotoNewGamePage() { newGame(false); }
    void gotoLoadGamePage() { loadGame(); }
    void gotoOptionsPage();
    void gotoExtraPage();
    void cancelExtra();
    void gotoLoadGamePage2();
    void gotoBonusPage();
    void gotoWorldMapPage();
    void gotoCreditsPage();
    void confirmWorldMap() {}
    void cancelWorldMap() { gotoExtraPage(); }
    int updateFrontPage(Page*);
    int updateWorldMap(Page*);

    // Options page.
    void setOptionsInTitle();
    void setOptionsFromCurrentSettings();
    void setOptionsFromLoad();
    void setMusicLevel(int position);
    void setSoundLevel(int position);
    void setRumbleLevel(int position);
    int updateOptions(Page*);
    void confirmOptions();
    void cancelOptions();
    void resetDefaults();
    // The system-scheduler frame the rumble test began; 0 none runs.
    int getRumbleTestStart() const { return rumbleTestStart; }

    // New game and load game.
    void newGame(bool afterFormat);
    void newGameButton() { newGame(false); }
    void loadGame();
    void newGame0() { chooseNewSlot(0); }
    void newGame1() { chooseNewSlot(1); }
    void newGame2() { chooseNewSlot(2); }
    void loadGame0() { chooseLoadSlot(0); }
    void loadGame1() { chooseLoadSlot(1); }
    void loadGame2() { chooseLoadSlot(2); }
    void updateNew(Control* control, void* slot);
    void updateLoad(Control* control, void* slot);
    void gotoNewGamePageNoCheck();
    void overwriteSelection();
    void saveNewGameAtStart(int slot);
    void makeNewSaveFile();
    void noSavePlay();
    void resetToFront();
    void backupToPreviousPage();
    void resetToUnusedSaveGame(int slot);
    int updateNewGameWaiting(Page*);
    int updateNewGameWaited(Page*);
    int updateNewGameCreate(Page*);
    int updateCreateFinished(Page*);
    int updateNewGameSaving(Page*);
    int updateNewGameSaveFinished(Page*);
    int updateOverwrite(Page*);
    int updateOverwriteFinished(Page*);
    int updateLoading(Page*);
    int updateLoaded(Page*);

    // The card dialogues.
    void checkMemoryCard();
    int updateCheckingMemoryCard(Page*);
    void showFormatForNewGameQuery();
    void showFormatForLoadingQuery();
    void formatForNewGame();
    void formatForLoading();
    int updateFormattingForNewGame(Page*);
    int updateFormattingForLoad(Page*);
    int updateFormatFinished(Page*);
    int updateFormatForLoadFinished(Page*);
    void deleteFileConfirm();
    void deleteFile();
    int updateDeleting(Page*);
    void resetToManageMemoryCard();

    // The slots' used flags as the pages show them.
    bool isInUse(int slot) const;
    int getMode() const { return m_mode; }
    unsigned getPreviousPage() const { return gPreviousPage; }
    // The progress display of a waiting page, or null.
    ProgressDisplay* getProgressDisplay(unsigned page) const;
    // The frames drawn while a card call keeps the game waiting.
    const CardWaitFrames& getWaitFrames() const { return m_waitFrames; }

    // Whether a slot's save name is the name of the game's start.
    static bool isStartOfGameName(const char* saveName, const char* startName);
    // The save name as shown: at most 39 bytes, cut on a character
    // boundary, from a name that may lack its terminator.
    static void showSaveName(const char* saveName, char* out, size_t size);
    // The name of the game's start: "text" of helptext.generic.save_game_00,
    // at most 39 bytes; without the entry its key, as the slot naming has
    // it then (not "????", which no slot would ever be named).
    static void startOfGameName(char* out, size_t size);

    // The console's restart into its menu; tests put their own.
    static void (*s_restart)();
    // Clears the game's state before a load (persistent data, game states,
    // the active child, the globals); the menu level sets it.
    static void (*s_resetGameState)();

    // Frames the title page waits before a pending return to the extras.
    static int waitticks;

private:
    struct CardPage;
    void addMainButtons(Page* p, const PageButton* buttons, int count);
    void buildTitlePage();
    void buildExtrasPages();
    void buildOptionsPage();
    void buildCardPages();
    void buildSlotPage(unsigned index);
    void finish(int code);
    void stopRumbleTest();
    // The options page's sliders moved to the current settings, without
    // their callbacks.
    void showSettings();

    // The new game's name and used flag in the slot, as the card will show
    // it.
    static void setNewSaveGameName(int slot);
    void chooseNewSlot(int slot);
    void chooseLoadSlot(int slot);
    void refreshInUse();
    bool allInUse() const;
    void clearSlot(int slot);
    // Shows a waiting page whose check runs kCheckWaitFrames updates later.
    void checkAfterShown(unsigned page, int mode);
    void runNewGameCheck(bool afterFormat);
    void runLoadCheck();
    void newGameStatus(CardStatus status, bool afterFormat);
    void loadStatus(CardStatus status);
    // The new-game problem page of a status; false when it has none.
    bool newGameProblemPage(CardStatus status);
    // The common step of the waiting pages: the first final status of
    // their operation is kept.
    CardStatus latch(CardStatus status);
    void gotoWithTimer(unsigned page);
    // The page, its timer running on (the check began with it).
    void stayOn(unsigned page);
    void formatFor(int mode);
    // The page after a write: done, no room, no card, a damaged card, any
    // other failure.
    static constexpr int WRITE_PAGES = 5;
    int updateWrite(int slot, const unsigned rows[WRITE_PAGES]);
    // One frame while a card call waits: the waiting page's progress moves
    // and the level draws its frame with the front end over it.
    static void drawWaitFrame(void* frontEnd);
    int updateFormatting(unsigned failedPage, unsigned finishedPage);

    int rumbleTestStart = 0;
    int optionsSnapshotPending = 1;
    int m_mode = MODE_NONE;
    int m_result = RESULT_RUNNING;
    char nextLevel[NEXT_LEVEL_SIZE] = "";
    // Page updates still to pass before the check runs; -1 none asked.
    int m_checkWait = -1;
    bool m_checkAfterFormat = false;
    int s_inUse[SaveGameFile::SLOT_COUNT] = {0, 0, 0};
    unsigned gPreviousPage = PAGE_TITLE;
    bool m_assumeNoSaveFile = false;
    // The status the new-game check handed to the checking page.
    CardStatus m_checkStatus = CARD_STATUS_FAILED;
    // A read or write runs that the current waiting page polls.
    bool m_operationPending = false;
    bool m_latched = false;
    CardStatus m_latchedStatus = CARD_STATUS_BUSY;
    // The buffer holds what a card read gave.
    bool m_bufferFromCard = false;
    int64_t m_cardCheckStart = 0;
    bool s_memcardPresentAtStartOfCheck = false;
    CardPresenceProbe m_probe;
    int m_probeWait = 0;
    ProgressDisplay* m_progress[PAGE_COUNT] = {};
    CardWaitFrames m_waitFrames{drawWaitFrame, this};
};

}  // namespace game
