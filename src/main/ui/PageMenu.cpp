/*
 * Runs a set of owned pages, one of them current, and turns pad input into focus moves, presses
 * and page changes. Each frame, update runs the page's own update first, then at most one of
 * accept, cancel or the sticks; render draws the safe-area bands and then the current page. Page
 * callbacks may replace pages while update is running, so it compares the page pointer after the
 * page's update and reads the back index before cancelling. The stick latches and the preview flag
 * are static and so shared by all menus.
 */
#include "main/ui/PageMenu.h"

#include <cmath>
#include <cstdio>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/Streaming.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/FontResource.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/TitleOptions.h"
#include "main/ui/pages/Button.h"
#include "main/ui/pages/ProgressDisplay.h"
#include "platform/os/OS.h"

// Seconds that startPageTimer uses for a negative argument, rounded down: 6.9 would count as 6.
float PageMenu::s_minProgressTime = 6.0f;
// While nonzero, update stops before the page's own update and any input, yet the page is still
// drawn.
int PageMenu::s_previewingPages = 0;
// Shared between menus, so a stick still held when another menu takes over gives no move until it
// has centred.
int PageMenu::waitingForCenter[3] = {0, 0, 0};

namespace {

bent::DebugOption s_showActionSafe("show action safe area", 0, 0, 2);
bent::DebugOption s_showTitleSafe("show title safe area", 0, 0, 2);
bent::DebugOption s_drawFrontend("draw frontend", 1, 0, 2);

// "text" of the entry at the path made from the format and key, or null.
const char* entryText(const char* format, const char* key, char* path, size_t size) {
    std::snprintf(path, size, format, key);
    mud::ConfigTable entry(path);
    return entry.getString("text", nullptr);
}

// Tries the gcFormat entry first and the plain one only when that has no text. The result is
// printed through "%s" so that a percent sign in a text is not read as a format.
template <unsigned N>
bent::FString<N> lookUp(const char* format, const char* gcFormat, const char* key) {
    bent::FString<N> out;
    if (key == nullptr) key = "";
    char path[N];
    char gcPath[N];
    const char* text = entryText(gcFormat, key, gcPath, sizeof gcPath);
    if (text == nullptr) text = entryText(format, key, path, sizeof path);
    // Getting here means the second look-up ran, so path has been filled and can stand in as the
    // text.
    if (text == nullptr) {
        OSReport("page menu: no text at %s\n", path);
        text = path;
    }
    out.printf("%s", text);
    return out;
}

// The common shape of the menus' own pages.
const char* const kButtonTexture = "interface/frontend/textures/button_01.tif";
const char* const kButtonBrightTexture = "interface/frontend/textures/button_01_bright.tif";
const char* const kWaitingWisp = "frontend/textures/wisp_load_00";
constexpr int kWispFrames = 15, kWispTicks = 5;
const bent::Vec2f kWispPos(200.0f, -180.0f);
const bent::Vec2f kButtonSize(285.0f, 72.0f);
constexpr float kButtonX = -230.0f, kButtonTop = 0.0f, kButtonStep = -80.0f;
const bent::Vec2f kTitlePos(0.0f, 130.0f);

}  // namespace

Page* makePage(PageMenu* owner, const PageRow& row) {
    // Buttons after the first null label are left out: labels "yes", null, "back" count as 1.
    int count = 0;
    while (count < 3 && row.buttons[count].label != nullptr) ++count;
    return makePage(owner, row.title, row.buttons, count, row.focus, row.update);
}

Page* makePage(PageMenu* owner, const char* title, const PageButton* buttons, int count, int focus,
               PageAction update) {
    Page* p = new Page(owner, nullptr, true);
    p->setTitle(title);
    p->setTitlePos(kTitlePos);
    for (int i = 0; i < count; ++i)
        p->addControl(new Button(buttons[i].label, kButtonSize, buttons[i].action, p,
                                 kButtonTexture, kButtonBrightTexture, nullptr));
    if (count == 0 && update != nullptr) {
        Control* wisp = new ProgressDisplay(kWaitingWisp, kWispFrames, kWispTicks, p, nullptr);
        wisp->position = kWispPos;
        p->addDecoration(wisp);
    }
    p->layoutPackedVert(kButtonX, kButtonTop, kButtonStep);
    p->setDefaultFocus(focus);
    p->setUpdate(update);
    return p;
}

// The list is still empty here, so the first page has no focus flags yet; addPage sets them when a
// page is stored at that index.
PageMenu::PageMenu(int first, const char* fontName)
    : firstPage(first),
      font(mud::findResource<twig::FontResource>(fontName != nullptr ? fontName : DEFAULT_FONT)),
      currentPage(first) {
    const float v = game::g_TitleOptions.musicVolume;
    mud::streaming::setVolume(v, v);
    if (bent::ControllerState* pad = game::getGameController()) pad->rumble = 0.0f;
}

PageMenu::~PageMenu() {
    // Set first, so that looking up the current page while the pages are being deleted finds null
    // instead of a freed one.
    currentPage = -1;
    for (Page* p : pages) delete p;
    pages.clear();
    rancid::invalidateTextureCache();
}

// Takes ownership of the page. Storing at index 4 in a list of 2 grows it to 5 and leaves 2 and 3
// null, so readers have to expect gaps.
void PageMenu::addPage(Page* page, unsigned index) {
    if (index >= pages.size()) pages.resize(size_t(index) + 1, nullptr);
    // Storing the same page again must not delete it.
    if (pages[index] != page) delete pages[index];
    pages[index] = page;
    if (page != nullptr && int(index) == currentPage) page->setFocusFlags();
}

Page* PageMenu::getPage(int index) const {
    return index >= 0 && size_t(index) < pages.size() ? pages[size_t(index)] : nullptr;
}

void PageMenu::setCurrentPage(unsigned index) {
    // An index of -1 arrives as the largest unsigned value and is refused like a gap in the list.
    Page* p = index < pages.size() ? pages[index] : nullptr;
    if (p == nullptr) {
        OSReport("page menu: no page %u; page %d stays\n", index, currentPage);
        return;
    }
    currentPage = int(index);
    // A negative default keeps whatever focus the page already has.
    if (p->getDefaultFocus() >= 0) p->setFocus(p->getDefaultFocus());
    p->setFocusFlags();
}

int PageMenu::getFocus() const {
    Page* p = getPage(currentPage);
    return p != nullptr ? p->getFocus() : 0;
}

void PageMenu::setFocus(int index) {
    if (Page* p = getPage(currentPage)) p->setFocus(index);
}

void PageMenu::activateFocus() {
    if (Page* p = getPage(currentPage)) p->pressCurrentButton();
}

int PageMenu::update() {
    ++updates;
    done = 0;
    if (currentPage < 0) {
        done = 1;
        return 1;
    }
    inputHandled = 0;
    bent::ControllerState* pad = game::getGameController();
    Page* page = getPage(currentPage);
    if (s_previewingPages != 0 || page == nullptr) return done;

    const int index = currentPage;
    // The page updates even while the controller is pulled; only the input below is held back.
    const int result = page->update();
    // An update may rebuild its own page; input then waits for the next frame.
    if (getPage(index) != page) return done;
    if (result != 0 && page->getBackPage() >= 0) setCurrentPage(unsigned(page->getBackPage()));
    if (game::controllerPulled != 0 && game::gSquelchControllerMessage == 0) return done;
    if (pad == nullptr) return done;

    // The steps act on the page this frame began with.
    if (game::buttonPressed(pad, game::BUTTON_ACCEPT)) {
        Control* focused = page->getFocusedControl();
        if (focused == nullptr || focused->hasSelect() == 0)
            page->confirm();
        else
            page->pressCurrentButton();
        inputHandled = 1;
    } else if (page->getBackPage() >= 0 && game::buttonPressed(pad, game::BUTTON_CANCEL)) {
        // Read first: the callback may rebuild the page.
        const unsigned back = unsigned(page->getBackPage());
        page->cancel();
        inputHandled = 1;
        // Runs after the callback, so an existing back page wins over a page the callback chose.
        setCurrentPage(back);
    } else {
        const bent::Vec2f* const sticks[3] = {&pad->mainStick, &pad->cStick, &pad->dpad};
        handleSticks(page, sticks);
    }
    return done;
}

// Each stick gives one move per push: leaving the dead zone sets its latch, and only a return
// within 0.05 on both axes clears it. Sideways wins on a diagonal, so (0.3, 0.9) means right.
void PageMenu::handleSticks(Page* page, const bent::Vec2f* const sticks[3]) {
    for (int i = 0; i < 3; ++i) {
        const bent::Vec2f& s = *sticks[i];
        const bool centred = std::fabs(s.x) <= DEAD_ZONE && std::fabs(s.y) <= DEAD_ZONE;
        if (waitingForCenter[i] != 0) {
            if (centred) waitingForCenter[i] = 0;
            continue;
        }
        if (centred) continue;
        waitingForCenter[i] = 1;
        inputHandled = 1;
        if (s.x < -DEAD_ZONE)
            page->left();
        else if (s.x > DEAD_ZONE)
            page->right();
        else if (s.y < -DEAD_ZONE)
            page->down();
        else
            page->up();
    }
}

void PageMenu::drawTVSafe() {
    const bent::Vec2f half = mud::ui::getScreenDim() * 0.5f;
    // Shades the border outside the fraction f of the screen. With a half width of 100 and f 0.8
    // the side strips are 20 wide; they run only between the top and bottom strips, so no corner
    // is blended twice.
    auto cover = [&](float f, const bent::Color4f& colour) {
        const float w = half.x, h = half.y, fw = f * w, fh = f * h;
        rancid::drawing::setupShader(colour, nullptr, 0.0f, 0);
        rancid::drawing::drawQuad(-w, -h, 2.0f * w, h - fh);
        rancid::drawing::drawQuad(-w, fh, 2.0f * w, h - fh);
        rancid::drawing::drawQuad(-w, -fh, w - fw, 2.0f * fh);
        rancid::drawing::drawQuad(fw, -fh, w - fw, 2.0f * fh);
    };
    if (s_showTitleSafe.get() != 0) cover(0.8f, bent::Color4f(1.0f, 0.0f, 0.0f, 0.5f));
    if (s_showActionSafe.get() != 0) cover(0.9f, bent::Color4f(1.0f, 1.0f, 1.0f, 0.5f));
    rancid::drawing::flush();
}

void PageMenu::render() {
    ++renders;
    (void)s_drawFrontend;
    mud::ui::setupTransform();
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    drawTVSafe();
    if (Page* p = getPage(currentPage)) p->render();
}

void PageMenu::reset() {
    // Set even when that page is missing, unlike in setCurrentPage; a page added there later
    // becomes the current one.
    currentPage = firstPage;
    Page* p = getPage(currentPage);
    if (p == nullptr) return;
    p->reset();
    p->setFocusFlags();
}

void PageMenu::refresh() {
    font = mud::findResource<twig::FontResource>(DEFAULT_FONT);
    Page::loadStatics();
    for (Page* p : pages)
        if (p != nullptr) p->refresh();
}

bent::FString<PageMenu::STRING_SIZE> PageMenu::getString(const char* key) {
    return lookUp<STRING_SIZE>("helptext.generic.mnu_%s", "helptext.generic.gc_mnu_%s", key);
}

bent::FString<Page::TITLE_SIZE> PageMenu::getTitleString(const char* key) {
    return lookUp<Page::TITLE_SIZE>("helptext.generic.%s", "helptext.generic.gc_%s", key);
}

void PageMenu::startPageTimer(int seconds) {
    const float s = seconds < 0 ? std::floor(s_minProgressTime) : float(seconds);
    const float ticks = mud::g_updateTicksPerSecond;
    // At 60 ticks a second, 6 seconds from frame 1000 give the deadline 1360. A rate that is zero,
    // negative or not finite gives 0 frames, which keeps a non-finite product out of the integer
    // cast.
    const double frames = std::isfinite(ticks) && ticks > 0.0f ? double(s) * double(ticks) : 0.0;
    pageTimerDeadline = int64_t(bent::getSystemScheduler()->currentFrame) + int64_t(frames);
}

bool PageMenu::checkPageTimerElapsed() {
    if (game::controllerPulled != 0) {
        // The wait starts over at the minimum time, whatever length was asked for before.
        startPageTimer(-1);
        return false;
    }
    // Strictly later: a deadline of 1360 has elapsed at frame 1361, so a timer of 0 seconds still
    // waits out its own frame.
    return int64_t(bent::getSystemScheduler()->currentFrame) > pageTimerDeadline;
}
