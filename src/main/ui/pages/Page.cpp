/*
 * Runs one menu page: it owns the controls, moves a focus index among them, wraps and draws the
 * title, and shows the button prompts. Input steps go to the focused control or to the page's own
 * callbacks, and their result tells the caller whether the step was taken. Changes of focus and
 * added controls go through setFocusFlags, which keeps the index and the controls' focused flags
 * in agreement. Prompt positions and texts are shared by all pages and loaded with the first one.
 * Screen y grows upward, so lower lines and prompts have smaller values.
 */
#include "main/ui/pages/Page.h"

#include <cstdio>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/FontResource.h"
#include "elem/resdata/SurfaceResource.h"
#include "main/shell/ShellUtilities.h"
#include "main/ui/PageMenu.h"
#include "platform/os/OS.h"

int Page::s_backRightX = 125;
int Page::s_backRightY = -190;
int Page::s_selectLeftX = 125;
int Page::s_selectLeftY = -140;
const int Page::s_optionsSelectX = 125;
const int Page::s_optionsSelectY = -190;
const int Page::s_optionsConfirmX = 125;
const int Page::s_optionsConfirmY = -140;
const int Page::s_optionsCancelX = 125;
const int Page::s_optionsCancelY = -190;
const char* const Page::s_backTexture = "interface/frontend/textures/back.tif";
const char* const Page::s_selectTexture = "interface/frontend/textures/select.tif";
const char* const Page::s_smallFont = "interface/hud/fonts/fournier_mt_regular24b";
char Page::s_selectText[PROMPT_TEXT_SIZE] = "";
char Page::s_backText[PROMPT_TEXT_SIZE] = "";
char Page::s_confirmText[PROMPT_TEXT_SIZE] = "";
char Page::s_cancelText[PROMPT_TEXT_SIZE] = "";
bool Page::s_initialized = false;

namespace {

bent::DebugOption s_drawTitles("draw frontend titles", 1, 0, 2);

constexpr float kPromptWidth = 128.0f, kPromptHeight = 64.0f;
// The title box stays below this line.
constexpr float kTitleTop = 195.0f;

const bent::Color4f kWhite(1.0f, 1.0f, 1.0f, 1.0f);

void play(const char* sound) { game::playSound(sound, bent::Vec3f(0.0f, 0.0f, 0.0f), false); }

void copyPromptText(char* out, const char* key) {
    std::snprintf(out, Page::PROMPT_TEXT_SIZE, "%s", PageMenu::getString(key).c_str());
}

int promptPosition(const mud::ConfigTable& t, const char* key, int current) {
    // Truncated toward zero, within what a screen position can be.
    return int(t.getFloat(key, float(current), -4096.0f, 4096.0f));
}

}  // namespace

// The flag keeps later pages from loading again, so the prompt texts stay as they were looked up
// here until this is called once more.
void Page::loadStatics() {
    s_initialized = true;
    mud::ConfigTable ui("uiSettings");
    s_backRightX = promptPosition(ui, "backRightPosX", s_backRightX);
    s_backRightY = promptPosition(ui, "backRightPosY", s_backRightY);
    s_selectLeftX = promptPosition(ui, "selectLeftPosX", s_selectLeftX);
    s_selectLeftY = promptPosition(ui, "selectLeftPosY", s_selectLeftY);
    copyPromptText(s_selectText, "select");
    copyPromptText(s_backText, "back");
    copyPromptText(s_confirmText, "confirm");
    copyPromptText(s_cancelText, "cancel");
}

Page::Page(PageMenu* menu, const char* fontName, bool prompts)
    : titlePos(0.0f, 0.0f),
      showPrompts(prompts),
      owner(menu),
      font(fontName != nullptr ? mud::findResource<twig::FontResource>(fontName) : nullptr) {
    if (!s_initialized) loadStatics();
}

// Both lists own their controls: each must come from new and be added once, to one list only, or
// it would be deleted twice.
Page::~Page() {
    for (Control* c : controls) delete c;
    for (Control* c : decorations) delete c;
}

void Page::addControl(Control* control) {
    if (control == nullptr) return;
    controls.push_back(control);
    // With one control the clamp leaves only index 0, so the first one added is focused without a
    // call to setFocus.
    setFocusFlags();
}

// Decorations are updated and drawn, but the focus, layout, reset and refresh loops below pass
// over them.
void Page::addDecoration(Control* control) {
    if (control != nullptr) decorations.push_back(control);
}

Control* Page::getFocusedControl() const {
    return focusValid() ? controls[size_t(focus)] : nullptr;
}

const twig::FontResource* Page::getFont() const {
    if (font != nullptr) return font;
    if (owner != nullptr && owner->getFont() != nullptr) return owner->getFont();
    return mud::ui::getDefaultFont();
}

// Focus

int Page::clampFocus(int index) const {
    const int count = int(controls.size());
    // An empty page also gives 0, so a focus of 0 does not prove that a control exists;
    // getFocusedControl asks focusValid first.
    if (count == 0) return 0;
    return index < 0 ? 0 : (index >= count ? count - 1 : index);
}

// With three controls, an index of 5 is reported and becomes 2. A negative index leaves the focus
// unchanged.
void Page::setFocus(int index) {
    if (index >= 0 && index >= int(controls.size()) && !controls.empty())
        OSReport("page: focus %d past its %d controls, %d taken\n", index, int(controls.size()),
                 int(controls.size()) - 1);
    if (index >= 0) focus = clampFocus(index);
    setFocusFlags();
}

void Page::setDefaultFocus(int index) {
    defaultFocus = index;
    setFocus(index);
}

void Page::setFocusFlags() {
    focus = clampFocus(focus);
    for (size_t i = 0; i < controls.size(); ++i) controls[i]->focused = int(i) == focus ? 1 : 0;
}

// Titles

void Page::setTitle(const char* key) { lookUpTitle(key, false, 0); }

void Page::setFormattedTitle(const char* key, int value) { lookUpTitle(key, true, value); }

// Only the first "%d" is replaced: "Level %d of %d" with 3 becomes "Level 3 of %d". A null key
// empties the title and skips the wrapping.
void Page::lookUpTitle(const char* key, bool formatted, int value) {
    titleValue = value;
    if (key == nullptr) {
        title[0] = '\0';
        return;
    }
    const bent::FString<TITLE_SIZE> text = PageMenu::getTitleString(key);
    const char* s = text.c_str();
    const char* at = formatted ? std::strstr(s, "%d") : nullptr;
    // The number by hand: a help text is never a format.
    if (at == nullptr)
        std::snprintf(title, sizeof title, "%s", s);
    else
        std::snprintf(title, sizeof title, "%.*s%d%s", int(at - s), s, value, at + 2);
    wrapTitle();
}

// Breaks lines greedily by turning spaces into newlines in place, so the text never changes
// length. accepted is the last space at which the current line still fits, or -1 when there is
// none yet. If ten characters of equal width fit, "one two three four" becomes "one two" and
// "three four". The font and titleWidth are those at the time of the call; without a font the
// title stays on one line.
void Page::wrapTitle() {
    for (char* c = title; *c != '\0'; ++c)
        if (*c == '\n') *c = ' ';
    const twig::FontResource* f = getFont();
    if (f == nullptr) return;
    auto width = [&](size_t from, size_t to) {
        char line[TITLE_SIZE];
        std::memcpy(line, title + from, to - from);
        line[to - from] = '\0';
        return mud::ui::stringExtent(f, line);
    };
    size_t lineStart = 0;
    long accepted = -1;
    const float limit = float(titleWidth);
    for (size_t i = 0; title[i] != '\0'; ++i) {
        if (title[i] != ' ') continue;
        if (width(lineStart, i) <= limit) {
            accepted = long(i);
            continue;
        }
        if (accepted < 0) {
            // One word wider than the line: whole, on a line of its own.
            title[i] = '\n';
            lineStart = i + 1;
            continue;
        }
        title[accepted] = '\n';
        lineStart = size_t(accepted) + 1;
        accepted = -1;
        // This space against the new line.
        if (width(lineStart, i) <= limit) {
            accepted = long(i);
        } else {
            title[i] = '\n';
            lineStart = i + 1;
        }
    }
    // The last word has no space after it, so the loop has not measured the final line; it gets
    // its one possible break here.
    if (accepted >= 0 && width(lineStart, std::strlen(title)) > limit) title[accepted] = '\n';
}

void Page::drawTitle() {
    // A page without a title shows no title box either.
    if (s_drawTitles.get() == 0 || title[0] == '\0') return;
    const twig::FontResource* f = getFont();
    if (f == nullptr) return;
    const float lineHeight = float(f->getLineHeight()) * 1.25f;
    int newlines = 0;
    for (const char* c = title; *c != '\0'; ++c) newlines += *c == '\n' ? 1 : 0;
    float half = float(newlines) * lineHeight * 0.5f;
    if (half > kTitleTop - titlePos.y) half = kTitleTop - titlePos.y;
    char line[TITLE_SIZE];
    float widest = 0.0f;
    // A first pass only measures, because the box must be drawn before the text and its width
    // depends on the widest line.
    for (const char* s = title;;) {
        const char* end = std::strchr(s, '\n');
        const size_t n = end != nullptr ? size_t(end - s) : std::strlen(s);
        std::memcpy(line, s, n);
        line[n] = '\0';
        const float w = mud::ui::stringExtent(f, line);
        if (w > widest) widest = w;
        if (end == nullptr) break;
        s = end + 1;
    }
    rancid::drawing::setupShader(bent::Color4f(0.0f, 0.0f, 0.0f, s_titleAlpha / 100.0f), nullptr,
                                 0.0f, 0);
    rancid::drawing::drawQuad(titlePos.x - widest * 0.5f - s_titleXOffset,
                              titlePos.y - half - s_titleYOffset, widest + s_titleWidthOffset,
                              float(newlines + 1) * lineHeight + s_titleHeightOffset);
    mud::ui::setupFontShader(f, kWhite);
    int k = 0;
    for (const char* s = title;; ++k) {
        const char* end = std::strchr(s, '\n');
        const size_t n = end != nullptr ? size_t(end - s) : std::strlen(s);
        std::memcpy(line, s, n);
        line[n] = '\0';
        const float w = mud::ui::stringExtent(f, line);
        mud::ui::drawText(f, bent::Vec2f(titlePos.x - w * 0.5f, titlePos.y + half - k * lineHeight),
                          line, 1.0f);
        if (end == nullptr) break;
        s = end + 1;
    }
    rancid::drawing::flush();
}

// Layout

void Page::layoutVert(float x, float top, float bottom) {
    const size_t n = controls.size();
    // A single control goes midway; spreading needs at least two, as the step divides by n - 1.
    // Three controls from 100 to -100 get a step of -100 and sit at 100, 0 and -100.
    if (n == 1) {
        controls[0]->position = bent::Vec2f(x, (top + bottom) * 0.5f);
        return;
    }
    const float step = n > 1 ? (bottom - top) / float(n - 1) : 0.0f;
    for (size_t i = 0; i < n; ++i) controls[i]->position = bent::Vec2f(x, top + float(i) * step);
}

// The step is signed: top 100 and step -40 place three controls at 100, 60 and 20.
void Page::layoutPackedVert(float x, float top, float step) {
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->position = bent::Vec2f(x, top + float(i) * step);
}

// Frames

void Page::reset() {
    for (Control* c : controls) c->reset();
}

void Page::refresh() {
    for (Control* c : controls) c->refresh();
}

// Controls and decorations update first, even without an owner. Then updateCallback takes
// precedence and its result is returned; updateAction runs only when there is no callback, and the
// result is then 0.
int Page::update() {
    for (Control* c : controls) c->update();
    for (Control* c : decorations) c->update();
    if (owner == nullptr) return 0;
    if (updateCallback != nullptr) return (owner->*updateCallback)(this);
    if (updateAction != nullptr) (owner->*updateAction)();
    return 0;
}

void Page::render() {
    for (Control* c : controls) c->render();
    for (Control* c : decorations) c->render();
    if (title[0] != '\0') drawTitle();
    if (showPrompts) drawPrompts();
    rancid::drawing::flush();
}

void Page::drawPrompt(const char* texture, const char* text, int x, int y) {
    rancid::drawing::setupShader(kWhite, mud::findResource<twig::SurfaceResource>(texture), 0.0f,
                                 0xC0000);
    rancid::drawing::drawQuad(float(x), float(y), kPromptWidth, kPromptHeight);
    const twig::FontResource* f = mud::findResource<twig::FontResource>(s_smallFont);
    if (f == nullptr) f = mud::ui::getDefaultFont();
    if (f == nullptr) return;
    mud::ui::setupFontShader(f, kWhite);
    mud::ui::drawText(
        f, bent::Vec2f(float(x + s_pageButtonTextOffsetX), float(y + s_pageButtonTextOffsetY)),
        text, 1.0f);
}

// A page with a confirm callback shows cancel, plus select when the focused control takes a press,
// else confirm. Without one, a negative backPage means no back prompt, and select alone uses its
// own fixed place; otherwise back is shown, with select added only when the control takes a press.
void Page::drawPrompts() {
    Control* focused = getFocusedControl();
    const bool select = focused != nullptr && focused->hasSelect() != 0;
    if (confirmCallback != nullptr) {
        drawPrompt(s_backTexture, s_cancelText, s_optionsCancelX, s_optionsCancelY);
        if (select)
            drawPrompt(s_selectTexture, s_selectText, s_selectLeftX, s_selectLeftY);
        else
            drawPrompt(s_selectTexture, s_confirmText, s_optionsConfirmX, s_optionsConfirmY);
        return;
    }
    if (backPage < 0) {
        if (select) drawPrompt(s_selectTexture, s_selectText, s_optionsSelectX, s_optionsSelectY);
        return;
    }
    drawPrompt(s_backTexture, s_backText, s_backRightX, s_backRightY);
    if (select) drawPrompt(s_selectTexture, s_selectText, s_selectLeftX, s_selectLeftY);
}

// Input steps

bool Page::pressCurrentButton() {
    Control* c = getFocusedControl();
    if (c == nullptr || c->hasSelect() == 0) return false;
    play("menus/sounds/select_fe");
    c->buttonDown();
    return true;
}

bool Page::confirm() {
    if (confirmCallback == nullptr || owner == nullptr) return false;
    (owner->*confirmCallback)();
    play("menus/sounds/select_fe");
    return true;
}

// Counts as taken even when there is no cancel callback, and the sound plays either way.
bool Page::cancel() {
    if (cancelCallback != nullptr && owner != nullptr) (owner->*cancelCallback)();
    play("menus/sounds/select_fe");
    return true;
}

// A control that takes left but is already at its end still returns true here, only without the
// sound.
bool Page::left() {
    Control* c = getFocusedControl();
    if (c == nullptr || c->hasLeft() == 0) return false;
    if (c->left() != 0) play("menus/sounds/left");
    return true;
}

bool Page::right() {
    Control* c = getFocusedControl();
    if (c == nullptr || c->hasRight() == 0) return false;
    if (c->right() != 0) play("menus/sounds/right");
    return true;
}

// The focus stops at the ends instead of wrapping; at the first control nothing changes and no
// sound plays.
bool Page::up() {
    if (focus <= 0) return false;
    --focus;
    play("menus/sounds/up");
    setFocusFlags();
    return true;
}

bool Page::down() {
    if (focus + 1 >= int(controls.size())) return false;
    ++focus;
    play("menus/sounds/down");
    setFocusFlags();
    return true;
}
