#pragma once

#include <cstdint>
#include <vector>

#include "elem/bent/data/FString.h"
#include "main/ui/pages/Page.h"

namespace twig {
class FontResource;
}

// One button of a page table row: its label key and what it does.
struct PageButton {
    const char* label;
    PageAction action;
};

// A page as one row of a menu's page table: its title key, up to three
// buttons (a null label ends them), the button focused first and its update.
struct PageRow {
    const char* title;
    PageButton buttons[3];
    int focus;
    PageAction update;
};

// The page a row describes, in the common shape of the menus' pages: the
// title at the top, the buttons down the left side in the page menu's
// button art, and on a page without buttons the waiting wisp.
Page* makePage(PageMenu* owner, const PageRow& row);
Page* makePage(PageMenu* owner, const char* title, const PageButton* buttons, int count, int focus,
               PageAction update);

// The pages of a flat 2D screen, by index: the current page, controller
// input turned into focus moves and presses, the page timer and the menu
// strings. A plain base class: the front end and the save menus derive
// from it and store their members as callbacks.
//
// Settled here:
// - The current page reads as unsigned; only the destructor sets it to -1
//   (NO_PAGE as unsigned).
// - setCurrentPage refuses (and reports) an index without a page: the
//   current page stays as it was. Cancel and an update result lead to the
//   back page only when it is 0 or more.
// - A replaced page is deleted with its controls.
// - Accept on a control without select runs the page's confirm callback and
//   plays the select sound only when the page has one.
// - The page timer deadline is whole system-scheduler frames in 64 bits.
// - The menu font falls back to the default font (no font: nothing drawn).
// - Construction stops the rumble of the game's pad (the pad the player
//   plays with, pad 0 while none is chosen), as the menus always did.
// - refresh also reloads the prompt texts and positions (after a change of
//   language or of the scripts).
class PageMenu {
public:
    static float s_minProgressTime;
    static int s_previewingPages;
    // The rate at which the owners count their own page updates.
    static constexpr float FRAMES_PER_SECOND = 30.0f;
    static constexpr const char* DEFAULT_FONT = "interface/hud/fonts/fournier_mt_regular24b";
    // Whatever a stick component within this of the centre does is nothing.
    static constexpr float DEAD_ZONE = 0.05f;
    static constexpr int STRING_SIZE = 256;

    PageMenu(int firstPage, const char* font);
    // Virtual so that a menu deleted through its base goes whole.
    virtual ~PageMenu();
    PageMenu(const PageMenu&) = delete;
    PageMenu& operator=(const PageMenu&) = delete;

    void addPage(Page* page, unsigned index);
    Page* getPage(int index) const;
    void setCurrentPage(unsigned index);
    unsigned getCurrentPage() const { return unsigned(currentPage); }
    const twig::FontResource* getFont() const { return font; }
    // The current page's focus (0 without a page); setFocus forwards.
    int getFocus() const;
    void setFocus(int index);

    // One frame: the page's update, then accept, else cancel, else the
    // three sticks. Returns the done flag.
    int update();
    void render();
    void reset();
    void refresh();
    // Presses the focused control, as accept does on a control with select.
    void activateFocus();
    // Whether the last update acted on input.
    int getInputHandled() const { return inputHandled; }

    // The text of a control or prompt key: "helptext.generic.mnu_<key>".text,
    // replaced by the "gc_mnu_" entry when there is one; the look-up path
    // when there is no text (reported).
    static bent::FString<STRING_SIZE> getString(const char* key);
    // The same for a title key, without "mnu_".
    static bent::FString<Page::TITLE_SIZE> getTitleString(const char* key);

    // seconds -1: s_minProgressTime.
    void startPageTimer(int seconds);
    // Restarts the timer (and answers false) while the controller is pulled.
    bool checkPageTimerElapsed();
    int64_t getPageTimerDeadline() const { return pageTimerDeadline; }

    // update calls made, for owners that count their own frames.
    unsigned getPageFrame() const { return updates; }
    unsigned getRenderCount() const { return renders; }

    int done = 0;

private:
    void drawTVSafe();
    void handleSticks(Page* page, const bent::Vec2f* const sticks[3]);

    int inputHandled = 0;
    std::vector<Page*> pages;
    int firstPage;
    const twig::FontResource* font;
    int currentPage;
    int64_t pageTimerDeadline = 0;
    unsigned updates = 0;
    unsigned renders = 0;

    // Per stick (main, C, D-pad): pushed, waiting to come back to the centre.
    static int waitingForCenter[3];
};
