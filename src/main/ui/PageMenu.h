#pragma once

#include <vector>

class PageMenu;

// A page's button action or update: a member of the page menu (or of a
// menu derived from it).
using PageAction = void (PageMenu::*)();

// A control: a label key and what it does.
struct Button {
    const char* label;
    PageAction action;
};

// A menu member as a page action.
template <class F>
PageAction pageAction(F f) {
    return static_cast<PageAction>(f);
}

// A page as one row of a menu's page table: its title key, up to three
// buttons (a null label ends them), the button focused first and its update.
struct PageRow {
    const char* title;
    Button buttons[3];
    int focus;
    PageAction update;
};

// One page: a title key (optionally formatted with one number), buttons,
// the button focused first, the page the back button leads to, and an
// update run every frame while the page is current.
class Page {
public:
    static constexpr int NO_PAGE = -1;

    void setTitle(const char* key);
    void setFormattedTitle(const char* key, int value);
    void addControl(const Button& button);
    void setDefaultFocus(int index) { m_defaultFocus = index; }
    void setBackPage(int page) { m_backPage = page; }
    void setUpdate(PageAction update) { m_update = update; }

    const char* getTitle() const { return m_title; }
    int getTitleValue() const { return m_titleValue; }
    bool hasTitleValue() const { return m_formatted; }
    const std::vector<Button>& getControls() const { return m_controls; }
    int getDefaultFocus() const { return m_defaultFocus; }
    int getBackPage() const { return m_backPage; }
    PageAction getUpdate() const { return m_update; }

private:
    const char* m_title = nullptr;
    int m_titleValue = 0;
    bool m_formatted = false;
    std::vector<Button> m_controls;
    int m_defaultFocus = 0;
    int m_backPage = NO_PAGE;
    PageAction m_update = nullptr;
};

// The page a row describes.
Page* makePage(const PageRow& row);

// A menu of pages by index. The least the shell's menus rely on: pages,
// focus, the accept and cancel buttons of the game's pad, the page timer,
// the done flag and drawing.
//
// A page is drawn centred on a dark panel: its title, wrapped to the
// panel, then its buttons one under the other (the focused one bright), or,
// on a page without buttons, the waiting ring: PROGRESS_DOTS dots with the
// lit one moving on every PROGRESS_FRAMES frames.
class PageMenu {
public:
    // The page timer's default: the least time a page is shown.
    static constexpr float DEFAULT_PAGE_SECONDS = 1.0f;
    // The rate of update calls the page timer counts in.
    static constexpr float FRAMES_PER_SECOND = 30.0f;
    static bool s_previewingPages;
    static constexpr int PROGRESS_DOTS = 15;
    static constexpr int PROGRESS_FRAMES = 5;
    static constexpr const char* BUTTON_TEXTURE = "interface/frontend/textures/button_01.tif";
    static constexpr const char* BUTTON_BRIGHT_TEXTURE =
        "interface/frontend/textures/button_01_bright.tif";
    static constexpr const char* LOADING_TEXTURE = "interface/frontend/textures/loading_dot.tif";

    PageMenu(int firstPage, const char* font);
    virtual ~PageMenu();
    PageMenu(const PageMenu&) = delete;
    PageMenu& operator=(const PageMenu&) = delete;

    // The menu owns its pages.
    void addPage(Page* page, unsigned index);
    Page* getPage(unsigned index) const;
    void setCurrentPage(unsigned index);
    unsigned getCurrentPage() const { return m_current; }
    int getFocus() const { return m_focus; }
    void setFocus(int index);

    // One frame: the page clock, the game's pad (up and down on the d-pad
    // or the main stick move the focus, A runs the focused button, B goes to the back page), then
    // the page's update.
    void update();
    // Draws the current page in screen space; the caller has begun the
    // scene (and drawn what lies under the menu).
    void render();
    // Runs the focused control's action, as the accept button does.
    void activateFocus();

    // seconds -1: the default time.
    void startPageTimer(int seconds);
    bool checkPageTimerElapsed() const;
    // Frames run by update.
    unsigned getPageFrame() const { return m_frame; }
    unsigned getRenderCount() const { return m_renders; }

    bool done = false;

private:
    std::vector<Page*> m_pages;
    unsigned m_current;
    int m_focus = 0;
    // The main stick's last direction (1 up, -1 down, 0 neither).
    int m_stickDirection = 0;
    const char* m_font;
    unsigned m_frame = 0;
    unsigned m_timerEnd = 0;
    unsigned m_renders = 0;
};
