#pragma once

#include "elem/bent/math/Color4f.h"
#include "main/ui/debug/MenuItem.h"

namespace twig {
class FontResource;
}

namespace mud {

class MenuStack;

// How a menu draws: colours by colour index, margins in pixels, the font
// (fetched anew at every draw) and the indent per level in space widths.
struct MenuRenderAttr {
    enum Colour {
        COLOUR_TITLE = 0,
        COLOUR_PARENT = 1,
        COLOUR_LEAF = 2,
        COLOUR_HIGHLIGHT = 3,
        COLOUR_BACKGROUND = 4,
        COLOUR_FRAME = 5,
        COLOUR_EDITING = 6,
        COLOUR_INFO = 7,
        kColourCount = 8,
    };
    MenuRenderAttr();
    // An index outside the table gives the leaf colour.
    const bent::Color4f& colour(int index) const;

    bent::Color4f colours[kColourCount];
    float hMargin;
    float vMargin;
    const twig::FontResource* font;
    float indent;
};

// One frame of input handed to an input-grab callback; sticks summed over
// the three sticks, x right and y up.
struct MenuInput {
    float frameTime;
    float stickX;
    float stickY;
    int ok;
    int okNeg;
    int cancel;
    int pageUp;
    int pageDown;
};

// The button values menus read (ok-negative is the value no pad sets).
struct MenuButtons {
    static constexpr int BUTTON_MENU_OK = 7;
    static constexpr int BUTTON_MENU_OK2 = 0;
    static constexpr int BUTTON_MENU_OKNEG = 12;
    static constexpr int BUTTON_MENU_OKNEG2 = 12;
    static constexpr int BUTTON_MENU_CANCEL = 4;
    static constexpr int BUTTON_MENU_CANCEL2 = 1;
    static constexpr int BUTTON_MENU_PGUP = 5;
    static constexpr int BUTTON_MENU_PGDN = 6;
};

// A root item that draws itself in a framed box, owns the selection and
// reads controller port 0. Its own text is the title.
//
// Settled here: a font whose line height is below 1 counts it as 1.
class Menu : public MenuItem {
public:
    using InputCallback = void (*)(const MenuInput* input, void* data);

    enum InputState {
        INPUT_IDLE = 0,
        INPUT_WAIT_RELEASE = 1,
        INPUT_REPEAT_HORIZONTAL = 2,
        INPUT_REPEAT_VERTICAL = 3,
        INPUT_REPEAT_PAGE_DOWN = 4,
        INPUT_REPEAT_PAGE_UP = 5,
        INPUT_OK_ARMED = 6,
        INPUT_OKNEG_ARMED = 7,
        INPUT_CANCEL_ARMED = 8,
        INPUT_SELECT = 9,
        INPUT_SELECT_NEG = 10,
        INPUT_CANCEL = 11,
        INPUT_GRABBED = 12,
        INPUT_NEW = 13,
    };
    static constexpr float kStickMove = 0.4f;
    static constexpr float kStickCross = 0.16568543f;
    static constexpr float kRepeatDelay = -0.2833333f;
    static constexpr float kRepeatInterval = 0.05f;

    Menu();
    ~Menu() override;

    Menu* isMenu() override { return this; }
    bool isSelectable() const override { return false; }

    void setTitle(const char* title);
    void renderUI();
    void handleInput(float frameTime);
    void moveSelection(int steps);
    void showItem(MenuItem* item);
    void grabInput(InputCallback callback, void* data);
    void releaseInput();
    bool inputGrabbed() const { return inputCallback != nullptr; }
    MenuItem* getSelected() const { return selected.get(); }

    MenuRenderAttr attr;
    int inputState;
    float repeatTimer;
    bent::WeakPtr<MenuItem> selected;
    int selectedLine;
    int firstVisibleLine;
    std::vector<bent::ref<MenuItem>> itemsToShow;
    int pageSize;
    Callback cancelFn;
    void* cancelData;
    InputCallback inputCallback;
    void* inputData;
    MenuStack* stack;

private:
    void select(MenuItem* item);
    void performSelect(bool negative);
    // One repeat step of a held move: true when it fires this frame.
    bool repeatDue(float frameTime);
};

}  // namespace mud
