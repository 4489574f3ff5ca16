#include "main/ui/debug/Menu.h"

#include <cmath>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "main/ui/debug/MenuStack.h"

namespace mud {

MenuRenderAttr::MenuRenderAttr()
    : colours{bent::Color4f(0.27f, 0.3f, 0.94f, 1.0f),  bent::Color4f(0.13f, 0.85f, 0.33f, 1.0f),
              bent::Color4f(0.84f, 0.46f, 0.15f, 1.0f), bent::Color4f(0.84f, 0.84f, 0.16f, 1.0f),
              bent::Color4f(0.0f, 0.0f, 0.0f, 0.75f),   bent::Color4f(1.0f, 0.0f, 0.0f, 1.0f),
              bent::Color4f(1.0f, 0.3f, 0.3f, 1.0f),    bent::Color4f(0.63f, 0.47f, 0.92f, 1.0f)},
      hMargin(5.0f),
      vMargin(5.0f),
      font(nullptr),
      indent(3.0f) {}

const bent::Color4f& MenuRenderAttr::colour(int index) const {
    return index >= 0 && index < kColourCount ? colours[index] : colours[COLOUR_LEAF];
}

// Starts in INPUT_NEW, so the first handleInput call picks a line and then waits for a release; a
// button still down from before does not act in this menu.
Menu::Menu()
    : inputState(INPUT_NEW),
      repeatTimer(0.0f),
      selectedLine(0),
      firstVisibleLine(0),
      pageSize(0),
      cancelFn(nullptr),
      cancelData(nullptr),
      inputCallback(nullptr),
      inputData(nullptr),
      stack(nullptr) {
    text = "No title";
    colourIndex = MenuRenderAttr::COLOUR_TITLE;
}

Menu::~Menu() {
    itemsToShow.clear();
    selected = nullptr;
}

void Menu::setTitle(const char* title) { text = title != nullptr ? title : ""; }

void Menu::showItem(MenuItem* item) {
    if (item != nullptr) itemsToShow.push_back(item);
}

// Keeps one grab: a second call replaces the first. The data pointer is not owned, so the grabber
// must release the input before that object goes away.
void Menu::grabInput(InputCallback callback, void* data) {
    inputCallback = callback;
    inputData = data;
}

void Menu::releaseInput() {
    inputCallback = nullptr;
    inputData = nullptr;
}

namespace {

// Whether the item still hangs in the tree under this menu.
bool inTree(MenuItem* item, Menu* menu) {
    // clearChildren() nulls the parent link, so a line that was taken out but is still referenced
    // ends its walk early and gives false.
    for (MenuItem* m = item; m != nullptr; m = m->parent)
        if (m == menu) return true;
    return false;
}

}  // namespace

void Menu::renderUI() {
    ui::setOrigin(ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    const bent::Vec2f screen = ui::getScreenDim();
    const float width = 0.95f * screen.x;
    const float maxHeight = 0.5f * screen.y;
    attr.font = ui::getDefaultFont();
    if (attr.font == nullptr) return;
    const int h = attr.font->getLineHeight() < 1 ? 1 : attr.font->getLineHeight();
    const int total = getLineCount();
    // Rows include the title. The box aims for at most half the screen height, but has no fewer
    // than two rows: the title and one line below it.
    int visible = static_cast<int>(maxHeight / static_cast<float>(h));
    if (visible > total) visible = total;
    if (visible < 2) visible = 2;
    const float height = static_cast<float>(visible * h);
    const float left = std::floor(0.5f - width / 2.0f);
    const float top = std::floor(height / 2.0f + 0.5f);

    rancid::drawing::setupShader(attr.colour(MenuRenderAttr::COLOUR_BACKGROUND), nullptr, 0.0f, 0);
    const float x0 = left - attr.hMargin, y0 = top - height - attr.vMargin;
    const float w = width + 2.0f * attr.hMargin, bh = height + 2.0f * attr.vMargin;
    rancid::drawing::drawQuad(x0, y0, w, bh);
    rancid::drawing::flush();
    rancid::drawing::setupShader(attr.colour(MenuRenderAttr::COLOUR_FRAME), nullptr, 0.0f, 0);
    rancid::drawing::drawLine(bent::Vec2f(x0, y0), bent::Vec2f(x0 + w, y0));
    rancid::drawing::drawLine(bent::Vec2f(x0 + w, y0), bent::Vec2f(x0 + w, y0 + bh));
    rancid::drawing::drawLine(bent::Vec2f(x0 + w, y0 + bh), bent::Vec2f(x0, y0 + bh));
    rancid::drawing::drawLine(bent::Vec2f(x0, y0 + bh), bent::Vec2f(x0, y0));
    rancid::drawing::flush();

    auto scrollTo = [&](int line) {
        if (line < firstVisibleLine)
            firstVisibleLine = line;
        else if (line > firstVisibleLine + visible - 2)
            firstVisibleLine = line - visible + 2;
    };
    // Queued items a callback has since taken out of this menu are skipped.
    for (bent::ref<MenuItem>& item : itemsToShow)
        if (inTree(item.get(), this)) scrollTo(item->getFlatIndex());
    itemsToShow.clear();
    // The selection comes after the queued items, so it wins when both do not fit.
    if (MenuItem* s = selected.get()) {
        if (inTree(s, this)) {
            selectedLine = s->getFlatIndex();
            scrollTo(selectedLine);
        }
    }
    if (firstVisibleLine > total - visible + 1) firstVisibleLine = total - visible + 1;
    if (firstVisibleLine < 1) firstVisibleLine = 1;

    const float ascent = static_cast<float>(attr.font->getAscent());
    render(bent::Vec2f(left, top - ascent), attr, 0, 1);
    render(bent::Vec2f(left, top - (static_cast<float>(h) + ascent)), attr, firstVisibleLine,
           firstVisibleLine + visible - 1);
    // One less than the rows below the title, so a page step over selectable lines leaves one line
    // of overlap.
    pageSize = visible - 2;
}

void Menu::select(MenuItem* item) {
    MenuItem* old = selected.get();
    if (item == old) return;
    if (old != nullptr) old->onHighlight(false);
    if (item != nullptr) item->onHighlight(true);
    selected = item;
    selectedLine = item != nullptr ? item->getFlatIndex() : 0;
}

// Positive steps go down, negative up, and only selectable lines count. Zero steps just repairs
// the selection: it keeps the current line if it is still valid, else takes the nearest selectable
// line above it, else the first in the tree.
void Menu::moveSelection(int steps) {
    MenuItem* cur = selected.get();
    // A selection a rebuild took out of the tree starts again at the top.
    if (cur != nullptr && !inTree(cur, this)) cur = nullptr;
    MenuItem* start = cur != nullptr ? cur : this;
    MenuItem* found = nullptr;
    for (MenuItem* m = start; m != nullptr; m = m->prevInOrder())
        if (m->isSelectable()) {
            found = m;
            break;
        }
    if (found == nullptr)
        for (MenuItem* m = this; m != nullptr; m = m->nextInOrder())
            if (m->isSelectable()) {
                found = m;
                break;
            }
    if (found == nullptr) {
        if (selected.get() != nullptr) select(nullptr);
        return;
    }
    MenuItem* result = found;
    int remaining = 0;
    if (steps > 0) {
        int n = 0;
        for (MenuItem* m = found->nextInOrder(); m != nullptr && n < steps; m = m->nextInOrder())
            if (m->isSelectable()) {
                result = m;
                ++n;
            }
    } else if (steps < 0) {
        int n = 0;
        for (MenuItem* m = found->prevInOrder(); m != nullptr && n < -steps; m = m->prevInOrder())
            if (m->isSelectable()) {
                result = m;
                ++n;
            }
        remaining = -steps - n;
    }
    if (result != selected.get()) select(result);
    if (result != nullptr) selectedLine = result->getFlatIndex();
    if (remaining > 0 && firstVisibleLine > 1) {
        firstVisibleLine -= remaining;
        if (firstVisibleLine < 1) firstVisibleLine = 1;
    }
}

namespace {

// Takes a press by marking it, so a second call for the button gives false until the mark is
// cleared. A button value outside the table reads as not pressed.
bool press(bent::ControllerState* c, int b) {
    if (b < 0 || b >= bent::kControllerButtonCount) return false;
    if (c->buttons[b] > 0.0f && c->acknowledged[b] == 0) {
        c->acknowledged[b] = 1;
        return true;
    }
    return false;
}

bool held(const bent::ControllerState* c, int b) {
    return b >= 0 && b < bent::kControllerButtonCount && c->buttons[b] > 0.0f;
}

}  // namespace

bool Menu::repeatDue(float frameTime) {
    // The timer starts at kRepeatDelay, below zero, so the first repeat comes after about 0.33
    // seconds and later ones every 0.05. It is reset to zero, so a long frame fires one repeat and
    // drops the rest.
    repeatTimer += frameTime;
    if (repeatTimer < kRepeatInterval) return false;
    repeatTimer = 0.0f;
    return true;
}

void Menu::performSelect(bool negative) {
    if (MenuItem* s = selected.get()) {
        // The selection is a weak pointer; this reference keeps the item alive if its callback
        // removes it from the tree.
        bent::ref<MenuItem> hold(s);
        if (negative)
            s->onSelectNeg();
        else
            s->onSelect();
    }
    moveSelection(0);
}

void Menu::handleInput(float frameTime) {
    // A callback may take this menu off its stack; the reference keeps it alive until the state is
    // written below.
    bent::ref<MenuItem> self(this);
    bent::ControllerState* c = bent::getPhysicalController(0);
    const bool ok = press(c, MenuButtons::BUTTON_MENU_OK) || press(c, MenuButtons::BUTTON_MENU_OK2);
    const bool okNeg =
        press(c, MenuButtons::BUTTON_MENU_OKNEG) || press(c, MenuButtons::BUTTON_MENU_OKNEG2);
    const bool cancel =
        press(c, MenuButtons::BUTTON_MENU_CANCEL) || press(c, MenuButtons::BUTTON_MENU_CANCEL2);
    const bool pgUp = held(c, MenuButtons::BUTTON_MENU_PGUP);
    const bool pgDn = held(c, MenuButtons::BUTTON_MENU_PGDN);
    const float x = c->mainStick.x + c->cStick.x + c->dpad.x;
    const float y = c->mainStick.y + c->cStick.y + c->dpad.y;
    const float ax = std::fabs(x), ay = std::fabs(y);
    // One axis must pass 0.4 while the other stays below about 0.166, so a diagonal push starts
    // nothing.
    const bool vertical = ay > kStickMove && ax < kStickCross;
    const bool horizontal = ax > kStickMove && ay < kStickCross;

    switch (inputState) {
        case INPUT_NEW:
            moveSelection(0);
            inputState = INPUT_WAIT_RELEASE;
            break;
        case INPUT_IDLE:
            if (inputCallback != nullptr) {
                inputState = INPUT_GRABBED;
            } else if (ok) {
                inputState = INPUT_OK_ARMED;
            } else if (okNeg) {
                inputState = INPUT_OKNEG_ARMED;
            } else if (cancel) {
                inputState = INPUT_CANCEL_ARMED;
            } else if (vertical) {
                repeatTimer = kRepeatDelay;
                moveSelection(y > 0.0f ? -1 : 1);
                inputState = INPUT_REPEAT_VERTICAL;
            } else if (horizontal) {
                repeatTimer = kRepeatDelay;
                performSelect(x < 0.0f);
                inputState = INPUT_REPEAT_HORIZONTAL;
            } else if (pgDn) {
                repeatTimer = kRepeatDelay;
                moveSelection(pageSize);
                inputState = INPUT_REPEAT_PAGE_DOWN;
            } else if (pgUp) {
                repeatTimer = kRepeatDelay;
                moveSelection(-pageSize);
                inputState = INPUT_REPEAT_PAGE_UP;
            }
            break;
        case INPUT_WAIT_RELEASE:
            if (!ok && !okNeg && !cancel && !pgUp && !pgDn && ay < kStickMove)
                inputState = INPUT_IDLE;
            break;
        case INPUT_REPEAT_HORIZONTAL:
            if (ax <= kStickMove || ay > kStickCross)
                inputState = INPUT_IDLE;
            else if (repeatDue(frameTime))
                performSelect(x < 0.0f);
            break;
        case INPUT_REPEAT_VERTICAL:
            if (ay <= kStickMove || ax > kStickCross)
                inputState = INPUT_IDLE;
            else if (repeatDue(frameTime))
                moveSelection(y > 0.0f ? -1 : 1);
            break;
        case INPUT_REPEAT_PAGE_DOWN:
            if (!pgDn)
                inputState = INPUT_IDLE;
            else if (repeatDue(frameTime))
                moveSelection(pageSize);
            break;
        case INPUT_REPEAT_PAGE_UP:
            if (!pgUp)
                inputState = INPUT_IDLE;
            else if (repeatDue(frameTime))
                moveSelection(-pageSize);
            break;
        case INPUT_OK_ARMED:
            if (!ok) inputState = INPUT_SELECT;
            break;
        case INPUT_OKNEG_ARMED:
            if (!okNeg) inputState = INPUT_SELECT_NEG;
            break;
        case INPUT_CANCEL_ARMED:
            if (!cancel) inputState = INPUT_CANCEL;
            break;
        case INPUT_SELECT:
            // If the callback grabs the input, the wait state still comes first, so the press that
            // selected is not handed to the grabber.
            performSelect(false);
            inputState = INPUT_WAIT_RELEASE;
            break;
        case INPUT_SELECT_NEG:
            performSelect(true);
            inputState = INPUT_WAIT_RELEASE;
            break;
        case INPUT_CANCEL:
            if (cancelFn != nullptr) {
                cancelFn(this, cancelData);
                moveSelection(0);
            }
            inputState = INPUT_WAIT_RELEASE;
            break;
        case INPUT_GRABBED:
            if (inputCallback != nullptr) {
                MenuInput in{frameTime, x, y, ok, okNeg, cancel, pgUp, pgDn};
                inputCallback(&in, inputData);
            } else {
                // The grab has ended; waiting for a release keeps the press that ended it from
                // acting on the menu.
                inputState = INPUT_WAIT_RELEASE;
            }
            break;
        default:
            inputState = INPUT_WAIT_RELEASE;
            break;
    }
}

}  // namespace mud
