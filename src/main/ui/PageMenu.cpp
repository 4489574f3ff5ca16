#include "main/ui/PageMenu.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/FontResource.h"
#include "elem/resdata/SurfaceResource.h"
#include "main/player/GameController.h"
#include "main/ui/PageText.h"

bool PageMenu::s_previewingPages = false;

void Page::setTitle(const char* key) {
    m_title = key;
    m_formatted = false;
}

void Page::setFormattedTitle(const char* key, int value) {
    m_title = key;
    m_titleValue = value;
    m_formatted = true;
}

Page* makePage(const PageRow& row) {
    Page* p = new Page;
    p->setTitle(row.title);
    for (const Button& b : row.buttons)
        if (b.label != nullptr) p->addControl(b);
    p->setDefaultFocus(row.focus);
    p->setUpdate(row.update);
    return p;
}

void Page::addControl(const Button& button) { m_controls.push_back(button); }

PageMenu::PageMenu(int firstPage, const char* font)
    : m_current(firstPage < 0 ? 0u : unsigned(firstPage)), m_font(font) {}

PageMenu::~PageMenu() {
    for (Page* p : m_pages) delete p;
}

void PageMenu::addPage(Page* page, unsigned index) {
    if (index >= m_pages.size()) m_pages.resize(index + 1, nullptr);
    delete m_pages[index];
    m_pages[index] = page;
    if (index == m_current) m_focus = page != nullptr ? page->getDefaultFocus() : 0;
}

Page* PageMenu::getPage(unsigned index) const {
    return index < m_pages.size() ? m_pages[index] : nullptr;
}

void PageMenu::setCurrentPage(unsigned index) {
    if (getPage(index) == nullptr) return;
    m_current = index;
    m_focus = m_pages[index]->getDefaultFocus();
}

void PageMenu::setFocus(int index) {
    Page* p = getPage(m_current);
    if (p != nullptr && index >= 0 && index < int(p->getControls().size())) m_focus = index;
}

void PageMenu::activateFocus() {
    Page* p = getPage(m_current);
    if (p == nullptr || m_focus < 0 || m_focus >= int(p->getControls().size())) return;
    PageAction action = p->getControls()[size_t(m_focus)].action;
    if (action != nullptr) (this->*action)();
}

namespace {
constexpr float kStickThreshold = 0.5f;
}  // namespace

void PageMenu::update() {
    ++m_frame;
    Page* p = getPage(m_current);
    if (p == nullptr) return;
    // The pad the player plays with (pad 0 while none is chosen): a player
    // on another port can answer the menus too.
    bent::ControllerState* pad = game::getGameController();
    const int count = int(p->getControls().size());
    // The main stick moves the focus as the d-pad does, once per push.
    const float y = pad != nullptr ? pad->mainStick.y : 0.0f;
    const int stick = y > kStickThreshold ? 1 : (y < -kStickThreshold ? -1 : 0);
    const bool stickUp = stick == 1 && m_stickDirection != 1;
    const bool stickDown = stick == -1 && m_stickDirection != -1;
    m_stickDirection = stick;
    if (count > 0 && (game::buttonPressed(pad, bent::BUTTON_DPAD_UP) || stickUp))
        m_focus = (m_focus + count - 1) % count;
    if (count > 0 && (game::buttonPressed(pad, bent::BUTTON_DPAD_DOWN) || stickDown))
        m_focus = (m_focus + 1) % count;
    if (game::buttonPressed(pad, bent::BUTTON_A)) {
        activateFocus();
    } else if (game::buttonPressed(pad, bent::BUTTON_B) && p->getBackPage() != Page::NO_PAGE) {
        setCurrentPage(unsigned(p->getBackPage()));
    }
    p = getPage(m_current);
    if (p != nullptr && p->getUpdate() != nullptr) (this->*(p->getUpdate()))();
}

namespace {

constexpr float kPanelMaxWidth = 520.0f;
constexpr float kMargin = 24.0f;
constexpr float kTitleGap = 16.0f;
constexpr float kButtonWidth = 256.0f;
constexpr float kButtonHeight = 48.0f;
constexpr float kButtonGap = 10.0f;
constexpr float kRingRadius = 30.0f;
constexpr float kDotSize = 14.0f;
constexpr int kMaxLines = 8;
constexpr int kLineBytes = 160;

const bent::Color4f kPanel(0.04f, 0.03f, 0.10f, 0.85f);
const bent::Color4f kRim(0.84f, 0.69f, 0.38f, 1.0f);
const bent::Color4f kTitleColour(1.0f, 0.95f, 0.85f, 1.0f);
const bent::Color4f kLabel(0.97f, 0.92f, 0.80f, 1.0f);
const bent::Color4f kFocusedLabel(0.18f, 0.10f, 0.04f, 1.0f);
const bent::Color4f kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// A title's lines, wrapped to a width; no allocation.
struct Lines {
    char text[kMaxLines][kLineBytes];
    int count = 0;
};

void wrap(const twig::FontResource* font, const char* text, float width, Lines* out) {
    out->count = 0;
    char line[kLineBytes] = "";
    char candidate[kLineBytes];
    const char* p = text;
    while (*p != '\0' && out->count < kMaxLines) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end != '\0' && *end != ' ' && *end != '\n') ++end;
        const int n = int(end - p);
        if (n > 0) {
            if (line[0] == '\0')
                std::snprintf(candidate, sizeof candidate, "%.*s", n, p);
            else
                std::snprintf(candidate, sizeof candidate, "%s %.*s", line, n, p);
            if (line[0] != '\0' && mud::ui::stringExtent(font, candidate) > width) {
                std::memcpy(out->text[out->count++], line, sizeof line);
                std::snprintf(line, sizeof line, "%.*s", n, p);
            } else {
                std::memcpy(line, candidate, sizeof line);
            }
        }
        p = end;
        if (*p == '\n') {
            if (out->count < kMaxLines) std::memcpy(out->text[out->count++], line, sizeof line);
            line[0] = '\0';
            ++p;
        }
    }
    if (line[0] != '\0' && out->count < kMaxLines)
        std::memcpy(out->text[out->count++], line, sizeof line);
}

// The text with its one number put in place of the first "%d" (by hand: a
// help text is never used as a format).
void formatTitle(const char* text, bool formatted, int value, char* out, size_t size) {
    const char* at = formatted ? std::strstr(text, "%d") : nullptr;
    if (at == nullptr) {
        std::snprintf(out, size, "%s", text);
        return;
    }
    std::snprintf(out, size, "%.*s%d%s", int(at - text), text, value, at + 2);
}

void centredText(const twig::FontResource* font, const char* text, float centreX, float baseline) {
    const float x = std::floor(centreX - mud::ui::stringExtent(font, text) * 0.5f);
    mud::ui::drawText(font, bent::Vec2f(x, baseline), text, 1.0f);
}

twig::SurfaceResource* surface(const char* name) {
    return mud::findResource<twig::SurfaceResource>(name);
}

}  // namespace

void PageMenu::render() {
    ++m_renders;
    Page* page = getPage(m_current);
    if (page == nullptr || page->getTitle() == nullptr) return;
    const twig::FontResource* font = mud::findResource<twig::FontResource>(m_font);
    if (font == nullptr) font = mud::ui::getDefaultFont();
    if (font == nullptr) return;

    mud::ui::setupTransform();
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    const bent::Vec2f screen = mud::ui::getScreenDim();
    const float panelWidth = std::fmin(kPanelMaxWidth, screen.x - 2.0f * kMargin);

    char title[512];
    formatTitle(game::pageText(page->getTitle()), page->hasTitleValue(), page->getTitleValue(),
                title, sizeof title);
    static Lines s_lines;
    wrap(font, title, panelWidth - 2.0f * kMargin, &s_lines);

    const float lineHeight = float(font->getLineHeight() + font->getLineSpacing());
    const std::vector<Button>& buttons = page->getControls();
    const int count = int(buttons.size());
    const float body = count > 0 ? count * kButtonHeight + (count - 1) * kButtonGap
                                 : 2.0f * kRingRadius + kDotSize;
    const float panelHeight = 2.0f * kMargin + s_lines.count * lineHeight + kTitleGap + body;
    const float left = -std::floor(panelWidth * 0.5f);
    const float top = std::floor(panelHeight * 0.5f);

    rancid::drawing::setupShader(kPanel, nullptr, 0.0f, 0);
    rancid::drawing::drawQuad(left, -top, panelWidth, 2.0f * top);
    rancid::drawing::setupShader(kRim, nullptr, 0.0f, 0);
    rancid::drawing::drawQuad(left, top - 2.0f, panelWidth, 2.0f);
    rancid::drawing::drawQuad(left, -top, panelWidth, 2.0f);
    rancid::drawing::drawQuad(left, -top, 2.0f, 2.0f * top);
    rancid::drawing::drawQuad(left + panelWidth - 2.0f, -top, 2.0f, 2.0f * top);

    // The glyph cell's middle lies (ascent - descent) / 2 above the baseline.
    const float cellMiddle = float(font->getAscent() - font->getDescent()) * 0.5f;
    float y = top - kMargin;
    mud::ui::setupFontShader(font, kTitleColour);
    for (int i = 0; i < s_lines.count; ++i) {
        centredText(font, s_lines.text[i], 0.0f, y - float(font->getAscent()));
        y -= lineHeight;
    }
    y -= kTitleGap;

    if (count == 0) {
        // The waiting ring, lit dot first, the ones behind it fading.
        twig::SurfaceResource* dot = surface(LOADING_TEXTURE);
        const float cy = y - kRingRadius - kDotSize * 0.5f;
        const int lit = int(m_frame / unsigned(PROGRESS_FRAMES)) % PROGRESS_DOTS;
        for (int i = 0; i < PROGRESS_DOTS; ++i) {
            const int behind = (lit - i + PROGRESS_DOTS) % PROGRESS_DOTS;
            const float a = std::fmax(0.2f, 1.0f - 0.15f * float(behind));
            const float angle = 1.5707963f - 6.2831853f * float(i) / float(PROGRESS_DOTS);
            const float x = std::floor(kRingRadius * std::cos(angle) - kDotSize * 0.5f);
            const float dy = std::floor(cy + kRingRadius * std::sin(angle) - kDotSize * 0.5f);
            rancid::drawing::setupShader(bent::Color4f(kRim.r, kRim.g, kRim.b, a), dot, 0.0f, 0);
            rancid::drawing::drawQuad(x, dy, kDotSize, kDotSize);
        }
    } else {
        twig::SurfaceResource* normal = surface(BUTTON_TEXTURE);
        twig::SurfaceResource* bright = surface(BUTTON_BRIGHT_TEXTURE);
        // As wide as the longest label needs, within the panel.
        float width = kButtonWidth;
        for (const Button& b : buttons)
            width = std::fmax(
                width, mud::ui::stringExtent(font, game::pageText(b.label)) + 2.0f * kMargin);
        width = std::floor(std::fmin(width, panelWidth - 2.0f * kMargin));
        const float x = -std::floor(width * 0.5f);
        for (int i = 0; i < count; ++i) {
            const bool focused = i == m_focus;
            const float by = y - kButtonHeight;
            twig::SurfaceResource* tex = focused ? bright : normal;
            // Without the art: flat buttons in the art's colours.
            const bent::Color4f face = tex != nullptr ? kWhite
                                       : focused      ? bent::Color4f(0.83f, 0.61f, 0.32f, 1.0f)
                                                      : bent::Color4f(0.36f, 0.24f, 0.16f, 1.0f);
            rancid::drawing::setupShader(face, tex, 0.0f, 0);
            // Texel row 0 is the picture's top.
            rancid::drawing::drawQuad(x, by, width, kButtonHeight, 0.0f, 1.0f, 1.0f, 0.0f);
            mud::ui::setupFontShader(font, focused ? kFocusedLabel : kLabel);
            centredText(font, game::pageText(buttons[size_t(i)].label), 0.0f,
                        std::floor(by + kButtonHeight * 0.5f - cellMiddle));
            y = by - kButtonGap;
        }
    }
    rancid::drawing::flush();
}

void PageMenu::startPageTimer(int seconds) {
    float s = seconds < 0 ? DEFAULT_PAGE_SECONDS : float(seconds);
    m_timerEnd = m_frame + unsigned(s * FRAMES_PER_SECOND + 0.5f);
}

bool PageMenu::checkPageTimerElapsed() const { return m_frame >= m_timerEnd; }
