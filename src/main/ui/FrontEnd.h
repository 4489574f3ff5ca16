#pragma once

#include "main/shell/SaveGame.h"
#include "main/ui/PageMenu.h"

namespace game {

// The title screen's pages over the menu level. The least the menu level
// relies on: loading a saved game and starting a new one, through the card
// in slot A. The options and extras pages are not built.
//
// Load: the card is checked and its save file read (into scratch memory,
// replacing the buffer only when whole); the player picks a used slot.
// New game: the card's file is read the same way, so the other two slots
// stay as they are; the player picks a slot (a used one after asking), the
// slot is cleared, named after the game's start and marked used, and the
// buffer committed, so the card shows the slot as taken; a write that fails
// leaves the slot empty. Without a save file a new one is made. A slot still
// at the game's start loads as a new game in that slot. Every card status
// has its page with retry, format or delete where they help, and a way on
// without the card.
class FrontEnd : public PageMenu {
public:
    enum {
        PAGE_TITLE,
        PAGE_CHECKING,
        PAGE_LOADING,
        PAGE_CHOOSE_LOAD,
        PAGE_CHOOSE_NEW,
        PAGE_NO_SAVEGAME,
        PAGE_OVERWRITE,
        PAGE_SAVING,
        PAGE_NO_CARDS,
        PAGE_NO_SPACE,
        PAGE_FORMAT_CARD,
        PAGE_FORMAT_QUERY,
        PAGE_FORMATTING,
        PAGE_BAD_SAVEGAME,
        PAGE_DELETE_QUERY,
        PAGE_STRANGE_DEVICE,
        PAGE_WRONG_REGION,
        PAGE_BROKEN_CARD,
        PAGE_FAILED,
        PAGE_FAILED_FORMAT,
        PAGE_DELETE_FAILED,
        PAGE_LOAD_FAILED,
        PAGE_COUNT
    };
    enum { RESULT_RUNNING = -1, RESULT_LOAD = 0, RESULT_NEXT_LEVEL = 1, RESULT_NEW_GAME = 2 };

    FrontEnd();
    ~FrontEnd() override;

    // One frame of the pages: -1 while running, 0 load the chosen slot, 1
    // go to getNextLevel(), 2 start a new game in the chosen slot.
    int update();
    const char* getNextLevel() const { return ""; }
    // The slot chosen to load or to start in; -1 none.
    int getSaveGameSlot() const { return m_slot; }
    void gotoExtraMenuPage(int) {}
    bool extras = false;
    // The chosen slot could not be started (the menu level found no level
    // to resume): the page says so and the front end runs on.
    void loadFailed();

    // Button actions.
    void loadGame();
    void newGame();
    void retry();
    void noSave();
    void backToTitle();
    void chooseSlot0() { chooseSlot(0); }
    void chooseSlot1() { chooseSlot(1); }
    void chooseSlot2() { chooseSlot(2); }
    void startInChosenSlot();
    void formatConfirmQuery();
    void format();
    void deleteConfirmQuery();
    void deleteFile();

    // Page updates.
    // The card is checked once the checking page has been on the screen.
    static constexpr int kCheckWaitFrames = 2;
    void updateChecking();
    void updateLoading();
    void updateSaving();
    void updateFormatting();

private:
    enum Mode { MODE_LOAD, MODE_NEW };
    // The new game's name and used flag in the slot, as the card will show
    // it.
    static void setNewSaveGameName(int slot);
    void check();
    void chooseSlot(int slot);
    void buildChoosePage(unsigned page);
    void statusPage(CardStatus status);

    Mode m_mode = MODE_LOAD;
    int m_result = RESULT_RUNNING;
    int m_slot = -1;
    int m_pending = -1;
    // Page updates still to pass before the card is checked; -1 none asked.
    int m_checkWait = -1;
};

}  // namespace game
