#pragma once

#include <cstdint>

#include "main/menu/MenuTask.h"
#include "main/services/SaveGame.h"
#include "main/ui/PageMenu.h"

// The dialogue that saves the game from inside a level: asks, checks the
// card in slot A, refreshes the other two slots from it, writes the
// selected slot and commits the buffer, and leads through every card
// problem with retry, format, delete and continue-without-saving choices.
//
// While open it holds "memcard.res" loaded: the card file's banner and
// icons, and the buttons and waiting dot its pages are drawn with.
//
// Unlike the first design, success is shown only after a write that was
// queued and completed: a save attempt that queues nothing goes to the
// page of its failure. Formatting re-checks the card without reading it,
// so the progress in memory is never replaced by the card's copy.
class SaveGameMenu : public PageMenu, public game::MenuTask {
public:
    // The pages, by name: three pairs share a title (saving_wait,
    // failed_making_savefile, bad_savegame).
    enum PageId : unsigned {
        PAGE_SAVE_QUERY,
        PAGE_SAVING,  // saving_wait, writing the save
        PAGE_SAVE_FINISHED,
        PAGE_NEW_GAME_QUERY_PROBABLY_BAD,
        PAGE_NEW_GAME_QUERY,
        PAGE_CREATING,       // saving_wait, making the save file
        PAGE_CREATE_FAILED,  // failed_making_savefile, back to the query
        PAGE_NO_SPACE,
        PAGE_NO_CARDS,
        PAGE_FORMAT_CARD,
        PAGE_FORMAT_QUERY,  // will_delete_query
        PAGE_BAD_SAVEGAME,  // bad_savegame: retry or delete
        PAGE_STRANGE_DEVICE,
        PAGE_WRONG_LANGUAGE,
        PAGE_BROKEN_CARD,
        PAGE_BAD_SAVEGAME_QUERY,  // bad_savegame: delete it?
        PAGE_SAVE_FAILED,         // failed_making_savefile
        PAGE_FORMAT_FAILED,
        PAGE_FORMATTING,
        PAGE_FORMAT_FINISHED,
        PAGE_CARD_CHANGED,
        PAGE_NO_SAVE_VERIFY,
        PAGE_DELETING,
        PAGE_DELETE_FINISHED,
        PAGE_DELETE_FAILED,
        PAGE_CHECKING_CARD,
        PAGE_CARD_SWAPPED,  // mc_changed
        PAGE_EXIT,          // no title: closes the menu
        PAGE_OVERWRITE_QUERY,
        PAGE_OVERWRITING,
        PAGE_OVERWRITE_FINISHED,
        PAGE_DELETE_FILE_QUERY,  // will_delete_file_query
        PAGE_OVERWRITE_FAILED,
        PAGE_COUNT
    };
    static SaveGameMenu* that_;

    // result: set true when the menu's work is over (saved, failed or
    // declined), false while a card operation is pending; null: the menu's
    // own flag.
    SaveGameMenu(bool flag, bool* result);
    ~SaveGameMenu() override;

    void updateTask() override;
    void renderMenu() override;
    bool isDone() override { return done; }
    bool pauseGame() override { return true; }

    // Button actions.
    void trySave();
    void trySaveNoVerify();
    void overwriteSelection();
    void noSave();
    void noSaveVerify();
    void resetMenu();
    void formatConfirmQuery();
    void deleteConfirmQuery();
    void deleteFileCancel();
    void checkMemoryCard();
    void makeNewSaveFile();
    void format();
    void deleteFile();

    // Page updates.
    void updateSaving();
    void updateOverwrite();
    void updateSaveFinished();
    void updateOverwriteFinished();
    void updateNewGameCreate();
    void updateFormatting();
    void updateFormatFinished();
    void updateDeleting();
    void updateDeleteFinished();
    void updateCheckingMemoryCard();
    void exitMenuCallback();

    // flags: 1 check the card id, 2 the first check only, 4 skip the first
    // check.
    void trySaveBase(int flags);
    bool getOverwriteConfirmed() const { return m_overwriteConfirmed; }

private:
    void buildPages();
    void updateWriting(unsigned successPage, bool overwrite);
    // Fills and commits the selected slot: 0 when the write was queued.
    CardStatus saveSelected();
    void failurePage(CardStatus status);
    void finish();

    bool m_flag;
    bool* m_result;
    bool m_ownResult = false;
    float m_keptIgnoreController = 0.0f;
    uint32_t m_keptControlPause = 0;
    bool m_overwriteConfirmed = true;

    static int s_cancelDeletePage;
    static int s_checkingDestination;
    static unsigned s_checkingStartTick;
};

// Opens the save-game menu on the active level unless one is open already.
void saveData(bool flag, bool* result);
