#pragma once

#include "main/shell/SaveGame.h"
#include "main/ui/PageMenu.h"

namespace game {

// The title screen: the page menu from which the player starts a new game
// in one of three save slots, continues a saved game, sets the options and
// opens the extras (loading a game for the extras, the bonus and world-map
// menus, the credits). The menu level makes it, runs it and acts on its
// result code.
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
//
// Settled here:
// - Pages stand at their indices of the front end's page directory; the
//   card pages built so far take the index of the directory page they
//   stand for, the rest of the directory is not built yet.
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
class FrontEnd : public PageMenu {
public:
    // The page directory (the pages built so far).
    enum {
        PAGE_TITLE = 0,
        PAGE_CHOOSE_NEW = 1,
        PAGE_CHOOSE_LOAD = 2,
        PAGE_OPTIONS = 3,
        PAGE_EXTRAS = 4,
        PAGE_WORLD_MAP = 5,
        PAGE_BONUS = 6,
        PAGE_OVERWRITE = 7,
        PAGE_SAVING = 10,
        PAGE_LOADING = 12,
        PAGE_NO_CARDS = 14,
        PAGE_NO_SPACE = 16,
        PAGE_FORMAT_CARD = 17,
        PAGE_FORMATTING = 18,
        PAGE_FORMAT_QUERY = 20,
        PAGE_FAILED_FORMAT = 21,
        PAGE_BAD_SAVEGAME = 27,
        PAGE_STRANGE_DEVICE = 28,
        PAGE_WRONG_REGION = 30,
        PAGE_BROKEN_CARD = 32,
        PAGE_FAILED = 34,
        PAGE_LOAD_FAILED = 35,
        PAGE_DELETE_QUERY = 40,
        PAGE_DELETE_FAILED = 41,
        PAGE_NO_SAVEGAME = 43,
        PAGE_CHECKING = 55,
        PAGE_COUNT = 57
    };
    enum { RESULT_RUNNING = -1, RESULT_LOAD = 0, RESULT_NEXT_LEVEL = 1, RESULT_NEW_GAME = 2 };
    // The options page's controls, in focus order.
    enum { OPTION_MUSIC, OPTION_SOUND, OPTION_RUMBLE, OPTION_DEFAULT };
    static constexpr int NEXT_LEVEL_SIZE = 256;
    static constexpr const char* CREDITS_LEVEL = "loc/movies/english/credits";
    static constexpr const char* JINGLE = "levels/front_end/js_count_grusks01";
    // The jingle's mixing channel (music), played once.
    static constexpr unsigned JINGLE_FLAGS = 2;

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
    void gotoNewGamePage() { newGame(); }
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

    // Frames the title page waits before a pending return to the extras.
    static int waitticks;

private:
    enum Mode { MODE_LOAD, MODE_NEW };
    // The new game's name and used flag in the slot, as the card will show
    // it.
    static void setNewSaveGameName(int slot);
    void check();
    void chooseSlot(int slot);
    void buildChoosePage(unsigned page);
    void statusPage(CardStatus status);
    void buildTitlePage();
    void buildExtrasPages();
    void buildOptionsPage();
    void finish(int code);
    void stopRumbleTest();
    // The options page's sliders moved to the current settings, without
    // their callbacks.
    void showSettings();

    int rumbleTestStart = 0;
    int optionsSnapshotPending = 1;
    Mode m_mode = MODE_LOAD;
    int m_result = RESULT_RUNNING;
    char nextLevel[NEXT_LEVEL_SIZE] = "";
    int m_pending = -1;
    // Page updates still to pass before the card is checked; -1 none asked.
    int m_checkWait = -1;
};

}  // namespace game
