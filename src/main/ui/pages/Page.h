#pragma once

#include <vector>

#include "elem/bent/math/Vec2f.h"
#include "main/ui/pages/Control.h"

// One screen of a page menu: a title, controls in focus order (owned, and
// deleted with the page), a focus, callbacks into the owner, layout and the
// button prompts drawn in its corner.
//
// Settled here:
// - The focus always names a control of the page, or is 0 on a page without
//   controls: setFocus, setDefaultFocus and the page menu's setCurrentPage
//   clamp it, so no default or kept focus reads past the controls.
// - A title's help text is never used as a format: setFormattedTitle puts
//   the number in place of the first "%d" only and copies the rest as it is.
// - The title wraps greedily (a break re-tests the space that caused it), at
//   character counts, in the page font; a word wider than the line stays
//   whole.
// - A page without a font of its own, in a menu without one, uses the
//   default font; with none at all nothing is drawn.
// - Pages made from the menus' page tables have update actions returning
//   nothing (setUpdate): they count as returning 0, as every update of this
//   system does.
// - A page not given a back page has none (-1); an unset title position is
//   the screen's centre.
// - A page without a title draws no title box.
class Page {
public:
    static constexpr int NO_PAGE = -1;
    static constexpr int TITLE_SIZE = 512;
    static constexpr int PROMPT_TEXT_SIZE = 256;

    Page(PageMenu* owner, const char* font, bool showPrompts);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void addControl(Control* control);
    void addDecoration(Control* control);
    const std::vector<Control*>& getControls() const { return controls; }
    // The focused control, or null on a page without controls.
    Control* getFocusedControl() const;

    void setTitle(const char* key);
    void setFormattedTitle(const char* key, int value);
    void setTitlePos(const bent::Vec2f& pos) { titlePos = pos; }
    const char* getTitle() const { return title; }
    const bent::Vec2f& getTitlePos() const { return titlePos; }
    int getTitleValue() const { return titleValue; }

    void setFocus(int index);
    void setDefaultFocus(int index);
    int getFocus() const { return focus; }
    int getDefaultFocus() const { return defaultFocus; }
    // Sets each control's focused flag from the focus.
    void setFocusFlags();

    void setBackPage(int index) { backPage = index; }
    int getBackPage() const { return backPage; }
    void setConfirmCallback(PageAction callback) { confirmCallback = callback; }
    void setCancelCallback(PageAction callback) { cancelCallback = callback; }
    void setUpdateCallback(PageUpdateCallback callback) { updateCallback = callback; }
    void setUpdate(PageAction action) { updateAction = action; }
    PageAction getConfirmCallback() const { return confirmCallback; }
    PageAction getCancelCallback() const { return cancelCallback; }

    const twig::FontResource* getFont() const;
    PageMenu* getOwner() const { return owner; }

    void layoutVert(float x, float top, float bottom);
    void layoutPackedVert(float x, float top, float step);

    void reset();
    void refresh();
    // The controls', then the decorations' update; the update callback's
    // result (0 without one).
    int update();
    void render();

    // Single input steps, as the page menu's update takes them; each says
    // whether it acted. cancel and confirm leave the current page alone.
    bool pressCurrentButton();
    bool cancel();
    bool confirm();
    bool left();
    bool right();
    bool up();
    bool down();

    // The prompt positions, art, texts and font, and the title box.
    static int s_backRightX, s_backRightY, s_selectLeftX, s_selectLeftY;
    static const int s_optionsSelectX, s_optionsSelectY, s_optionsConfirmX, s_optionsConfirmY,
        s_optionsCancelX, s_optionsCancelY;
    static const char* const s_backTexture;
    static const char* const s_selectTexture;
    static const char* const s_smallFont;
    static char s_selectText[PROMPT_TEXT_SIZE], s_backText[PROMPT_TEXT_SIZE],
        s_confirmText[PROMPT_TEXT_SIZE], s_cancelText[PROMPT_TEXT_SIZE];
    static bool s_initialized;
    static const int s_pageButtonTextOffsetX = 51, s_pageButtonTextOffsetY = 26;
    static constexpr float s_titleXOffset = 5.0f, s_titleYOffset = 10.0f,
                           s_titleWidthOffset = 10.0f, s_titleHeightOffset = 0.0f,
                           s_titleAlpha = 60.0f;
    // Reads the prompt positions from uiSettings and looks the prompt texts
    // up again (the first page does it; the page menu's refresh too).
    static void loadStatics();

private:
    void lookUpTitle(const char* key, bool formatted, int value);
    void wrapTitle();
    void drawTitle();
    void drawPrompts();
    void drawPrompt(const char* texture, const char* text, int x, int y);
    bool focusValid() const { return focus >= 0 && focus < int(controls.size()); }
    int clampFocus(int index) const;

    int backPage = NO_PAGE;
    std::vector<Control*> controls;
    std::vector<Control*> decorations;
    PageAction confirmCallback = nullptr;
    PageAction cancelCallback = nullptr;
    PageUpdateCallback updateCallback = nullptr;
    PageAction updateAction = nullptr;
    char title[TITLE_SIZE] = "";
    int defaultFocus = 0;
    int focus = 0;
    bent::Vec2f titlePos;
    bool showPrompts;
    PageMenu* owner;
    const twig::FontResource* font;
    int titleWidth = 512;
    int titleValue = 0;
};
