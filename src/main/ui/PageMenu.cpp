#include "main/ui/PageMenu.h"

#include "elem/bent/gamecube/Controller.h"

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

void PageMenu::update() {
    ++m_frame;
    Page* p = getPage(m_current);
    if (p == nullptr) return;
    bent::ControllerState* pad = bent::getPhysicalController(0);
    auto pressed = [&](int b) {
        if (pad == nullptr || pad->buttons[b] <= 0.0f || pad->acknowledged[b] != 0) return false;
        pad->acknowledged[b] = 1;
        return true;
    };
    const int count = int(p->getControls().size());
    if (count > 0 && pressed(bent::BUTTON_DPAD_UP)) m_focus = (m_focus + count - 1) % count;
    if (count > 0 && pressed(bent::BUTTON_DPAD_DOWN)) m_focus = (m_focus + 1) % count;
    if (pressed(bent::BUTTON_A)) {
        activateFocus();
    } else if (pressed(bent::BUTTON_B) && p->getBackPage() != Page::NO_PAGE) {
        setCurrentPage(unsigned(p->getBackPage()));
    }
    p = getPage(m_current);
    if (p != nullptr && p->getUpdate() != nullptr) (this->*(p->getUpdate()))();
}

void PageMenu::render() {
    // The 2D text layer does not exist yet: nothing is drawn.
    ++m_renders;
}

void PageMenu::startPageTimer(int seconds) {
    float s = seconds < 0 ? DEFAULT_PAGE_SECONDS : float(seconds);
    m_timerEnd = m_frame + unsigned(s * FRAMES_PER_SECOND + 0.5f);
}

bool PageMenu::checkPageTimerElapsed() const { return m_frame >= m_timerEnd; }
