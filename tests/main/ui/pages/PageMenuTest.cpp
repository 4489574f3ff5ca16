#include "main/ui/PageMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/ui/pages/AcceptControl.h"
#include "main/ui/pages/Button.h"
#include "main/ui/pages/FourPosSlider.h"
#include "main/ui/pages/ProgressDisplay.h"
#include "main/ui/pages/TwoPosSlider.h"

namespace {

// A menu that records what its callbacks were called with.
class RecordingMenu : public PageMenu {
public:
    RecordingMenu() : PageMenu(0, nullptr) {}
    void pressA() { calls.push_back("A"); }
    void pressB() { calls.push_back("B"); }
    void confirmed() { calls.push_back("confirm"); }
    void cancelled() { calls.push_back("cancel"); }
    void slid(int s) { calls.push_back("slid " + std::to_string(s)); }
    int leave(Page*) { return leaveResult; }
    // Replaces the current page with a fresh one, as a menu that rebuilds
    // a page from new data does.
    int rebuild(Page*) {
        Page* p = new Page(this, nullptr, true);
        p->setBackPage(0);
        addPage(p, getCurrentPage());
        return 1;
    }
    std::vector<std::string> calls;
    int leaveResult = 0;
};

class PageMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pad = bent::getPhysicalController(0);
        m_pad->initControllerState();
        m_pad->port = 0;
        game::setGameController(-1);
        m_keptTicks = mud::g_updateTicksPerSecond;
        mud::g_updateTicksPerSecond = 29.97f;
        m_keptAccept = game::BUTTON_ACCEPT;
        m_keptCancel = game::BUTTON_CANCEL;
        game::BUTTON_ACCEPT = bent::BUTTON_A;
        game::BUTTON_CANCEL = bent::BUTTON_B;
        // Sticks left pushed by an earlier test come back first.
        centre();
        m_menu.update();
    }
    void TearDown() override {
        centre();
        m_menu.update();
        m_pad->initControllerState();
        mud::g_updateTicksPerSecond = m_keptTicks;
        game::BUTTON_ACCEPT = m_keptAccept;
        game::BUTTON_CANCEL = m_keptCancel;
        game::controllerPulled = 0;
        PageMenu::s_previewingPages = 0;
    }
    void centre() { m_pad->mainStick = m_pad->cStick = m_pad->dpad = bent::Vec2f(0.0f, 0.0f); }
    void press(int button) {
        m_pad->buttons[button] = 1.0f;
        m_pad->acknowledged[button] = 0;
    }
    // A page of three buttons (A, B, A) at index 0, current.
    Page* buttonPage() {
        Page* p = new Page(&m_menu, nullptr, true);
        for (int i = 0; i < 3; ++i)
            p->addControl(
                new Button("ok", bent::Vec2f(100.0f, 40.0f),
                           pageAction(i == 1 ? &RecordingMenu::pressB : &RecordingMenu::pressA), p,
                           nullptr, nullptr, nullptr));
        m_menu.addPage(p, 0);
        m_menu.setCurrentPage(0);
        return p;
    }
    int frame() const { return int(bent::getSystemScheduler()->currentFrame); }
    void advance(int frames) {
        bent::Scheduler* s = bent::getSystemScheduler();
        s->runTo(s->currentFrame + unsigned(frames), 1.0f / 30.0f);
    }

    bent::ControllerState* m_pad = nullptr;
    float m_keptTicks = 0.0f;
    uint8_t m_keptAccept = 0, m_keptCancel = 0;
    RecordingMenu m_menu;
};

// Every stick moves the focus once per push, only outside the dead zone,
// never past the ends; sideways goes to the focused control.
TEST_F(PageMenuTest, SticksMoveTheFocusOncePerPushWithoutWrapping) {
    buttonPage();
    struct Step {
        const char* what;
        bent::Vec2f main, c, dpad;
        int focus;
        int handled;
    };
    const bent::Vec2f o(0.0f, 0.0f);
    const Step steps[] = {
        {"up on the first stays", bent::Vec2f(0.0f, 1.0f), o, o, 0, 1},
        {"back to the centre", o, o, o, 0, 0},
        {"inside the dead zone", bent::Vec2f(0.0f, -0.05f), o, o, 0, 0},
        {"just outside it", bent::Vec2f(0.0f, -0.06f), o, o, 1, 1},
        {"held: no repeat", bent::Vec2f(0.0f, -1.0f), o, o, 1, 0},
        {"released within the dead zone", bent::Vec2f(0.04f, -0.04f), o, o, 1, 0},
        {"pushed again", bent::Vec2f(0.0f, -1.0f), o, o, 2, 1},
        {"all centred", o, o, o, 2, 0},
        {"down on the last stays", o, o, bent::Vec2f(0.0f, -1.0f), 2, 1},
        {"centred", o, o, o, 2, 0},
        {"main and d-pad up together: two", bent::Vec2f(0.0f, 1.0f), o, bent::Vec2f(0.0f, 1.0f), 0,
         1},
        {"centred", o, o, o, 0, 0},
        {"the C-stick too", o, bent::Vec2f(0.0f, -0.5f), o, 1, 1},
        {"centred", o, o, o, 1, 0},
        {"diagonal: sideways only (buttons do not slide)", bent::Vec2f(0.7f, -0.7f), o, o, 1, 1},
        {"centred", o, o, o, 1, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        m_pad->mainStick = s.main;
        m_pad->cStick = s.c;
        m_pad->dpad = s.dpad;
        m_menu.update();
        EXPECT_EQ(m_menu.getFocus(), s.focus);
        EXPECT_EQ(m_menu.getInputHandled(), s.handled);
        const std::vector<Control*>& controls = m_menu.getPage(0)->getControls();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(controls[size_t(i)]->focused, i == s.focus ? 1 : 0);
    }
    EXPECT_TRUE(m_menu.calls.empty());
}

// Left and right reach the focused slider; its setting and callback follow,
// and the ends hold.
TEST_F(PageMenuTest, SidewaysMovesTheFocusedSlider) {
    Page* p = new Page(&m_menu, nullptr, true);
    auto* two = new TwoPosSlider("rumble", bent::Vec2f(200.0f, 20.0f), 0,
                                 pageAction(&RecordingMenu::slid), p, nullptr);
    p->addControl(two);
    m_menu.addPage(p, 0);
    m_menu.setCurrentPage(0);
    struct Step {
        float x;
        int setting;
        const char* call;
    } steps[] = {{-1.0f, 0, "slid 0"}, {0.0f, 0, nullptr},  {1.0f, 1, "slid 1"},
                 {0.0f, 1, nullptr},   {1.0f, 1, "slid 1"}, {0.0f, 1, nullptr}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        m_menu.calls.clear();
        m_pad->mainStick.x = s.x;
        m_menu.update();
        EXPECT_EQ(two->getSetting(), s.setting);
        if (s.call != nullptr) {
            ASSERT_EQ(m_menu.calls.size(), 1u);
            EXPECT_EQ(m_menu.calls[0], s.call);
        } else {
            EXPECT_TRUE(m_menu.calls.empty());
        }
    }
}

TEST_F(PageMenuTest, SlidersHoldTheirEndsAndClampSettings) {
    Page* p = new Page(&m_menu, nullptr, true);
    m_menu.addPage(p, 0);
    TwoPosSlider two("rumble", bent::Vec2f(200.0f, 20.0f), 0, pageAction(&RecordingMenu::slid), p,
                     nullptr);
    EXPECT_EQ(two.left(), 0);  // no left sound
    EXPECT_EQ(two.getSetting(), 0);
    EXPECT_EQ(two.right(), 1);
    EXPECT_EQ(two.right(), 0);
    EXPECT_EQ(m_menu.calls, (std::vector<std::string>{"slid 0", "slid 1", "slid 1"}));
    EXPECT_EQ(two.hasSelect(), 0);
    EXPECT_EQ(two.hasLeft(), 1);

    FourPosSlider four("music", bent::Vec2f(200.0f, 20.0f), 3, pageAction(&RecordingMenu::slid), p,
                       nullptr, nullptr, bent::Vec2f(), "offlomedhi.tif", bent::Vec2f(), nullptr,
                       bent::Vec2f(), nullptr);
    m_menu.calls.clear();
    EXPECT_EQ(four.right(), 0);
    EXPECT_EQ(four.getSetting(), 3);
    EXPECT_EQ(four.left(), 1);
    four.setSetting(1);  // no callback
    EXPECT_EQ(m_menu.calls, (std::vector<std::string>{"slid 3", "slid 2"}));
    four.reset();  // back to the initial setting, with the callback
    EXPECT_EQ(four.getSetting(), 3);
    EXPECT_EQ(m_menu.calls.back(), "slid 3");

    // Settings from saved or script data outside the positions are clamped.
    struct Case {
        int in, two, four;
    } cases[] = {{7, 1, 3}, {-3, 0, 0}, {2, 1, 2}, {1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        two.setSetting(c.in);
        four.setSetting(c.in);
        EXPECT_EQ(two.getSetting(), c.two);
        EXPECT_EQ(four.getSetting(), c.four);
        TwoPosSlider made("rumble", bent::Vec2f(), c.in, nullptr, p, nullptr);
        EXPECT_EQ(made.getSetting(), c.two);
    }
}

// A text offset of (0, 0) is automatic, as (-1, -1) is: centred across,
// 41 up.
TEST_F(PageMenuTest, AZeroTextOffsetIsAutomatic) {
    Page* p = new Page(&m_menu, nullptr, true);
    m_menu.addPage(p, 0);
    Button automatic("ok", bent::Vec2f(120.0f, 64.0f), nullptr, p, nullptr, nullptr, nullptr);
    Button zero("ok", bent::Vec2f(120.0f, 64.0f), bent::Vec2f(0.0f, 0.0f), nullptr, p, nullptr,
                nullptr, nullptr);
    Button fixed("ok", bent::Vec2f(120.0f, 64.0f), bent::Vec2f(7.0f, 9.0f), nullptr, p, nullptr,
                 nullptr, nullptr);
    EXPECT_EQ(zero.labelOffset().x, automatic.labelOffset().x);
    EXPECT_EQ(zero.labelOffset().y, Button::AUTO_TEXT_Y);
    EXPECT_EQ(automatic.labelOffset().y, Button::AUTO_TEXT_Y);
    EXPECT_EQ(fixed.labelOffset().x, 7.0f);
    EXPECT_EQ(fixed.labelOffset().y, 9.0f);
}

TEST_F(PageMenuTest, TheOffArtNameIsBuiltWithinItsBuffer) {
    struct Case {
        const char* name;
        const char* off;
    } cases[] = {
        {"interface/frontend/textures/offlomedhi.tif",
         "interface/frontend/textures/offlomedhi_off.tif"},
        {"slider.png", "slider_off"},
        {"abcd", "_off"},
        {"abc", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "null");
        char out[FourPosSlider::OFF_NAME_SIZE];
        const bool made = FourPosSlider::offTextureName(c.name, out, sizeof out);
        EXPECT_EQ(made, c.off != nullptr);
        if (c.off != nullptr) {
            EXPECT_STREQ(out, c.off);
        }
    }
    // A buffer without room for the twin's name gives none.
    char small[15];
    EXPECT_TRUE(FourPosSlider::offTextureName("slide1.tif", small, sizeof small));
    EXPECT_STREQ(small, "slide1_off.tif");
    EXPECT_FALSE(FourPosSlider::offTextureName("slide1.tif", small, sizeof small - 1));
}

// Accept presses a control with select; on one without, only a page with a
// confirm callback answers. Cancel needs a back page.
TEST_F(PageMenuTest, AcceptAndCancel) {
    Page* p = buttonPage();
    m_menu.setFocus(1);
    press(game::BUTTON_ACCEPT);
    m_menu.update();
    EXPECT_EQ(m_menu.calls, std::vector<std::string>{"B"});
    m_menu.update();  // held: once
    EXPECT_EQ(m_menu.calls.size(), 1u);

    Page* sliders = new Page(&m_menu, nullptr, true);
    sliders->addControl(new TwoPosSlider("rumble", bent::Vec2f(), 0, nullptr, sliders, nullptr));
    m_menu.addPage(sliders, 1);
    m_menu.setCurrentPage(1);
    m_menu.calls.clear();
    press(game::BUTTON_ACCEPT);
    m_menu.update();
    EXPECT_TRUE(m_menu.calls.empty()) << "no confirm callback: nothing";
    EXPECT_EQ(m_menu.getInputHandled(), 1);
    sliders->setConfirmCallback(pageAction(&RecordingMenu::confirmed));
    press(game::BUTTON_ACCEPT);
    m_menu.update();
    EXPECT_EQ(m_menu.calls, std::vector<std::string>{"confirm"});

    // Cancel: nothing without a back page, even with a cancel callback.
    m_menu.calls.clear();
    sliders->setCancelCallback(pageAction(&RecordingMenu::cancelled));
    press(game::BUTTON_CANCEL);
    m_menu.update();
    EXPECT_EQ(m_menu.getCurrentPage(), 1u);
    EXPECT_TRUE(m_menu.calls.empty());
    sliders->setBackPage(0);
    press(game::BUTTON_CANCEL);
    m_menu.update();
    EXPECT_EQ(m_menu.getCurrentPage(), 0u);
    EXPECT_EQ(m_menu.calls, std::vector<std::string>{"cancel"});
    // Without a cancel callback it still goes back.
    p->setBackPage(1);
    press(game::BUTTON_CANCEL);
    m_menu.update();
    EXPECT_EQ(m_menu.getCurrentPage(), 1u);

    // An accept control takes the press and shows nothing.
    Page* accept = new Page(&m_menu, nullptr, true);
    accept->addControl(new AcceptControl(accept, pageAction(&RecordingMenu::pressA)));
    m_menu.addPage(accept, 2);
    m_menu.setCurrentPage(2);
    m_menu.calls.clear();
    press(game::BUTTON_ACCEPT);
    m_menu.update();
    EXPECT_EQ(m_menu.calls, std::vector<std::string>{"A"});
}

// A non-zero update result leads to the back page, and only to one that
// exists: a waiting page without one stays.
TEST_F(PageMenuTest, AnUpdateResultLeadsToTheBackPageOnly) {
    buttonPage();
    Page* waiting = new Page(&m_menu, nullptr, true);
    waiting->setUpdateCallback(pageAction(&RecordingMenu::leave));
    m_menu.addPage(waiting, 1);
    m_menu.setCurrentPage(1);
    m_menu.leaveResult = 1;
    EXPECT_EQ(m_menu.update(), 0);
    EXPECT_EQ(m_menu.getCurrentPage(), 1u);
    waiting->setBackPage(0);
    m_menu.update();
    EXPECT_EQ(m_menu.getCurrentPage(), 0u);
}

// A page whose update (or cancel) replaces it is not touched afterwards.
TEST_F(PageMenuTest, APageRebuiltByItsOwnUpdateIsLeftAlone) {
    Page* p = new Page(&m_menu, nullptr, true);
    p->setUpdateCallback(pageAction(&RecordingMenu::rebuild));
    p->setBackPage(0);
    m_menu.addPage(p, 0);
    m_menu.setCurrentPage(0);
    press(game::BUTTON_CANCEL);
    m_menu.update();
    EXPECT_NE(m_menu.getPage(0), p);
    EXPECT_EQ(m_menu.getCurrentPage(), 0u);
    // The fresh page takes the press now.
    m_menu.getPage(0)->setCancelCallback(pageAction(&RecordingMenu::cancelled));
    m_menu.update();
    EXPECT_EQ(m_menu.calls, std::vector<std::string>{"cancel"});
}

// Bad page numbers and focus indices are refused or clamped, never read.
TEST_F(PageMenuTest, BadPagesAndFocusesAreRefusedOrClamped) {
    Page* p = buttonPage();
    m_menu.setCurrentPage(5);
    EXPECT_EQ(m_menu.getCurrentPage(), 0u);
    m_menu.addPage(nullptr, 3);  // an empty entry
    m_menu.setCurrentPage(3);
    EXPECT_EQ(m_menu.getCurrentPage(), 0u);
    EXPECT_EQ(m_menu.getPage(-1), nullptr);
    EXPECT_EQ(m_menu.getPage(99), nullptr);

    p->setFocus(7);
    EXPECT_EQ(p->getFocus(), 2);
    p->setFocus(-1);  // keeps the focus
    EXPECT_EQ(p->getFocus(), 2);

    Page* one = new Page(&m_menu, nullptr, true);
    one->addControl(new Button("ok", bent::Vec2f(), nullptr, one, nullptr, nullptr, nullptr));
    one->setDefaultFocus(1);
    EXPECT_EQ(one->getFocus(), 0);
    m_menu.addPage(one, 1);
    m_menu.setCurrentPage(1);
    EXPECT_EQ(m_menu.getFocus(), 0);
    EXPECT_EQ(one->getControls()[0]->focused, 1);

    // A page without controls: accept and the sticks find nothing to act on.
    Page* empty = new Page(&m_menu, nullptr, true);
    empty->setDefaultFocus(4);
    EXPECT_EQ(empty->getFocus(), 0);
    EXPECT_EQ(empty->getFocusedControl(), nullptr);
    m_menu.addPage(empty, 2);
    m_menu.setCurrentPage(2);
    press(game::BUTTON_ACCEPT);
    m_pad->mainStick = bent::Vec2f(-1.0f, 0.0f);
    m_menu.update();
    m_pad->mainStick = bent::Vec2f(0.0f, -1.0f);
    m_menu.update();
    EXPECT_TRUE(m_menu.calls.empty());
}

// The timer runs in system-scheduler frames: after startPageTimer(-1) in
// frame F it is up only after F + 6 seconds of ticks; while the controller
// is pulled it starts again.
TEST_F(PageMenuTest, ThePageTimerCountsSixSecondsOfFrames) {
    m_menu.startPageTimer(-1);
    const int f = frame();
    const int last = f + int(6.0f * mud::g_updateTicksPerSecond);
    advance(last - f);
    EXPECT_FALSE(m_menu.checkPageTimerElapsed());
    advance(1);
    EXPECT_TRUE(m_menu.checkPageTimerElapsed());

    m_menu.startPageTimer(2);
    advance(int(2.0f * mud::g_updateTicksPerSecond) - 10);
    game::controllerPulled = 1;
    EXPECT_FALSE(m_menu.checkPageTimerElapsed());
    game::controllerPulled = 0;
    // Restarted with the six seconds where the controller came back.
    advance(int(6.0f * mud::g_updateTicksPerSecond));
    EXPECT_FALSE(m_menu.checkPageTimerElapsed());
    advance(1);
    EXPECT_TRUE(m_menu.checkPageTimerElapsed());
}

// While the pages are previewed nothing runs; a pulled controller stops
// input but not the page's update.
TEST_F(PageMenuTest, PreviewAndPulledControllerHoldInput) {
    buttonPage();
    Page* p = m_menu.getPage(0);
    p->setUpdateCallback(pageAction(&RecordingMenu::leave));
    p->setBackPage(0);
    PageMenu::s_previewingPages = 1;
    press(game::BUTTON_ACCEPT);
    EXPECT_EQ(m_menu.update(), 0);
    EXPECT_TRUE(m_menu.calls.empty());
    PageMenu::s_previewingPages = 0;
    game::controllerPulled = 1;
    m_menu.update();
    EXPECT_TRUE(m_menu.calls.empty());
    game::gSquelchControllerMessage = 1;
    m_menu.update();
    EXPECT_EQ(m_menu.calls, std::vector<std::string>{"A"});
    game::gSquelchControllerMessage = 0;
}

TEST_F(PageMenuTest, AProgressDisplayLoopsItsFrames) {
    Page* p = new Page(&m_menu, nullptr, true);
    m_menu.addPage(p, 0);
    ProgressDisplay wisp("frontend/textures/wisp_load_00", 15, 5, p, nullptr);
    // Update n (the constructor's is 0) shows frame n / 5, round again at 75.
    const struct {
        int update;
        const char* shown;
    } cases[] = {{0, "00"}, {4, "00"}, {5, "01"}, {70, "14"}, {74, "14"}, {75, "00"}, {80, "01"}};
    int done = 0;
    for (const auto& c : cases) {
        for (; done < c.update; ++done) wisp.update();
        EXPECT_EQ(std::string(wisp.getCurrentTextureName()),
                  std::string("frontend/textures/wisp_load_00") + c.shown + ".tif")
            << "update " << c.update;
    }
    // Counts below 1 are taken as 1: every update shows frame 00.
    ProgressDisplay still("x", 0, 0, p, nullptr);
    still.update();
    EXPECT_STREQ(still.getCurrentTextureName(), "x00.tif");
}

// Menu strings come from the scripts' help texts: labels under "mnu_",
// titles without; a "gc_" entry wins; a missing one shows its path. A
// title's "%d" takes the number and nothing else in it is a format.
TEST_F(PageMenuTest, StringsComeFromTheHelpTexts) {
    mud::initLua();
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "helptext = { generic = {"
                                " mnu_yes = { text = 'Yes' }, mnu_no = { text = 'No' },"
                                " gc_mnu_no = { text = 'Nein' },"
                                " no_space = { text = '%s%n%x: %d blocks %d' } } }"),
              0);
    EXPECT_STREQ(PageMenu::getString("yes").c_str(), "Yes");
    EXPECT_STREQ(PageMenu::getString("no").c_str(), "Nein");
    EXPECT_STREQ(PageMenu::getString("missing").c_str(), "helptext.generic.mnu_missing");
    EXPECT_STREQ(PageMenu::getTitleString("no_space").c_str(), "%s%n%x: %d blocks %d");
    Page p(&m_menu, nullptr, true);
    p.setFormattedTitle("no_space", 17);
    EXPECT_STREQ(p.getTitle(), "%s%n%x: 17 blocks %d");
    // A label longer than a button holds is cut on a character boundary.
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "helptext.generic.mnu_long = { text = string.rep('a', 38) .. "
                                "'\\195\\182\\195\\182' }"),
              0);
    Button b("long", bent::Vec2f(), nullptr, &p, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(b.getLabelText()), std::string(38, 'a'));
    mud::closeLua();
}

}  // namespace
