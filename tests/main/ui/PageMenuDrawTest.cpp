#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelTypes.h"
#include "main/services/SaveGameTestSupport.h"
#include "main/ui/FrontEnd.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/pages/Button.h"
#include "main/ui/pages/FourPosSlider.h"
#include "main/ui/pages/LabelledButton.h"
#include "main/ui/pages/TwoPosSlider.h"
#include "platform/dvd/DVD.h"
#include "platform/gx/Efb.h"
#include "rancid/RancidTestSupport.h"
#include "reswrite/SurfaceWriter.h"
#include "support/GoldenImage.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class PageMenuDrawTest : public SaveGameFixture {
protected:
    void SetUp() override {
        SaveGameFixture::SetUp();
#ifdef TANDREL_SAMPLE_DISC
        setenv("TANDREL_DISC", TANDREL_SAMPLE_DISC, 1);
#endif
        bent::initHardware(nullptr, nullptr);
        tandrel::initResourceManager();
        m_backend = std::make_unique<rancidtest::Backend>();
#ifdef TANDREL_SAMPLE_DISC
        // The disc's scripts hold the menus' strings and prompt positions.
        tandrel::loadResFile("lua_english.res", 3, 0);
        mud::initLua();
        game::defineLuaButtons();
        game::defineLuaLevelFactories();
        ASSERT_EQ(mud::lua_doresource(g_LuaState, "lua/init"), 0);
        m_scripts = true;
#endif
        Page::loadStatics();
        TwoPosSlider::s_init = false;
    }
    void TearDown() override {
        m_menu.reset();
        if (m_scripts) {
            mud::closeLua();
            tandrel::unloadResFile("lua_english.res");
        }
        m_backend.reset();
        unsetenv("TANDREL_DISC");
        DVDInit();
        SaveGameFixture::TearDown();
    }
    // One frame of the menu over a plain background; the picture is kept
    // for the probes (and written as PNG when TANDREL_FRAMES names a folder).
    void draw(PageMenu& menu, const char* name) {
        rancid::beginScene();
        rancid::setViewport(0, 0, kWidth, kHeight);
        rancid::firstClearViewport(bent::Color4f(0.25f, 0.5f, 0.25f, 1.0f), rancid::CLEAR_ALL);
        menu.render();
        rancid::endScene(false);
        m_pixels.assign(size_t(kWidth) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) m_pixels[size_t(y) * kWidth + x] = gx::efbColor(x, y);
        if (const char* dir = std::getenv("TANDREL_FRAMES")) {
            reswrite::Picture p;
            p.width = kWidth;
            p.height = kHeight;
            for (uint32_t c : m_pixels) p.rgba.push_back(c | 0xFF000000u);
            std::vector<uint8_t> png = reswrite::encodePng(p);
            std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
    }
    uint32_t pixel(int x, int y) const { return m_pixels[size_t(y) * kWidth + x] & 0xFFFFFFu; }

    std::unique_ptr<rancidtest::Backend> m_backend;
    std::unique_ptr<SaveGameMenu> m_menu;
    std::vector<uint32_t> m_pixels;
    bool m_scripts = false;
};

// Screen pixels (y down) of a page point (centre origin, y up).
int sx(float x) { return int(x) + kWidth / 2; }
int sy(float y) { return kHeight / 2 - int(y); }

bool green(uint32_t c) { return ((c >> 8) & 0xFF) > (c & 0xFF) + 40; }
bool red(uint32_t c) { return (c & 0xFF) > ((c >> 8) & 0xFF) + 40; }

// A menu of the kinds the toolkit offers, for drawing.
class ShowMenu : public PageMenu {
public:
    ShowMenu() : PageMenu(0, nullptr) {}
    void nothing() {}
    void slid(int) {}
};

// Ink: the light pixels of text on the dark panel.
struct Box {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool empty() const { return maxX < 0; }
};

#ifdef TANDREL_SAMPLE_DISC

// The save question: its title at the top, its two buttons down the left,
// the focused one bright, and the select prompt (no back page) in the
// corner.
TEST_F(PageMenuDrawTest, APageIsItsTitleButtonsAndPrompt) {
    m_menu = std::make_unique<SaveGameMenu>(false, nullptr);
    draw(*m_menu, "savegame-page-0");
    const uint32_t background = pixel(5, 5);
    Box title;
    for (int y = sy(130.0f) - 30; y < sy(130.0f) + 8; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = pixel(x, y);
            if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200) {
                title.minX = std::min(title.minX, x);
                title.maxX = std::max(title.maxX, x);
            }
        }
    ASSERT_FALSE(title.empty());
    EXPECT_LE(std::abs((title.minX + title.maxX) - kWidth), 4);
    EXPECT_GT(title.maxX - title.minX, 100);  // "Save your progress?"

    // Buttons at (-230, 0) and (-230, -80), 285 x 72.
    const int row0 = sy(0.0f) - 10, row1 = sy(-80.0f) - 10, col = sx(-220.0f);
    const uint32_t focused = pixel(col, row0), unfocused = pixel(col, row1);
    EXPECT_NE(focused, background);
    EXPECT_NE(focused, unfocused);
    EXPECT_TRUE(green(pixel(sx(125.0f + 26.0f), sy(-190.0f + 32.0f))));
    EXPECT_EQ(pixel(sx(125.0f + 26.0f), sy(-140.0f + 32.0f)), background) << "no back prompt";
    m_menu->setFocus(1);
    draw(*m_menu, "savegame-page-0-no");
    EXPECT_EQ(pixel(col, row0), unfocused);
    EXPECT_EQ(pixel(col, row1), focused);
}

// A page of every drawn kind, with a confirm callback and a back page: the
// cancel prompt, and the confirm prompt while a slider has the focus.
TEST_F(PageMenuDrawTest, GoldenPageWithSlidersAndPrompts) {
    {
        bent::ScopedCurrentHeap none(-2);
        tandrel::loadResFile("memcard.res", 0, 0);
    }
    {
        ShowMenu menu;
        Page* p = new Page(&menu, nullptr, true);
        p->setTitle("choose_new_slot");
        p->setTitlePos(bent::Vec2f(0.0f, 195.0f));
        auto* labelled = new LabelledButton(
            "saved_game", bent::Vec2f(200.0f, 64.0f), pageAction(&ShowMenu::nothing), nullptr,
            nullptr, p, "interface/frontend/textures/button_01.tif",
            "interface/frontend/textures/button_01_bright.tif", nullptr);
        labelled->valueText = "Start of the game";
        labelled->position = bent::Vec2f(-280.0f, 105.0f);
        p->addControl(labelled);
        auto* two = new TwoPosSlider("rumble", bent::Vec2f(285.0f, 62.0f), 1,
                                     pageAction(&ShowMenu::slid), p, nullptr);
        two->position = bent::Vec2f(-280.0f, -15.0f);
        p->addControl(two);
        auto* four = new FourPosSlider(
            "music", bent::Vec2f(285.0f, 62.0f), 0, pageAction(&ShowMenu::slid), p,
            "interface/frontend/textures/button_01.tif",
            "interface/frontend/textures/button_01_bright.tif", bent::Vec2f(285.0f, 80.0f),
            "interface/frontend/textures/offlomedhi.tif", bent::Vec2f(285.0f, 62.0f),
            "interface/frontend/textures/arrow.tif", bent::Vec2f(26.0f, 26.0f), nullptr);
        four->position = bent::Vec2f(-280.0f, -170.0f);
        p->addControl(four);
        p->setDefaultFocus(1);
        p->setConfirmCallback(pageAction(&ShowMenu::nothing));
        p->setBackPage(0);
        menu.addPage(p, 0);
        menu.setCurrentPage(0);
        draw(menu, "page-sliders");
        EXPECT_TRUE(goldentest::matchesGoldenPicture("page_sliders",
                                                     goldentest::grabEfb(0, 0, kWidth, kHeight)));
        // Cancel prompt (red) where back goes; confirm (green) where select.
        EXPECT_TRUE(red(pixel(sx(125.0f + 14.0f), sy(-190.0f + 32.0f))));
        EXPECT_TRUE(green(pixel(sx(125.0f + 14.0f), sy(-140.0f + 32.0f))));
        // The four-position slider at 0 shows its "off" art, in grey; its
        // arrow moves with the setting.
        auto art = [&]() {
            std::vector<uint32_t> row;
            for (int x = sx(-280.0f); x < sx(5.0f); ++x)
                row.push_back(pixel(x, sy(-170.0f - 31.0f)));
            return row;
        };
        const std::vector<uint32_t> off = art();
        twig::SurfaceResource* offArt = four->getSliderArt();
        ASSERT_NE(offArt, nullptr);
        four->setSetting(2);
        draw(menu, "page-sliders-2");
        EXPECT_NE(art(), off);
        EXPECT_NE(four->getSliderArt(), offArt);
        // Art without an "_off" twin shows itself at 0 too.
        FourPosSlider plain("music", bent::Vec2f(285.0f, 62.0f), 0, nullptr, p, nullptr, nullptr,
                            bent::Vec2f(), "interface/frontend/textures/arrow.tif", bent::Vec2f(),
                            nullptr, bent::Vec2f(), nullptr);
        EXPECT_NE(plain.getSliderArt(), nullptr);
        plain.setSetting(3);
        const twig::SurfaceResource* normal = plain.getSliderArt();
        plain.setSetting(0);
        EXPECT_EQ(plain.getSliderArt(), normal);
        EXPECT_NE(pixel(sx(-280.0f + 0.578125f * 285.0f + 13.0f), sy(-170.0f + 5.0f)),
                  pixel(sx(-280.0f + 0.0208333f * 285.0f + 13.0f), sy(-170.0f + 5.0f)));
    }
    tandrel::unloadResFile("memcard.res");
}

// Waiting pages show the wisp, which moves on every five frames.
TEST_F(PageMenuDrawTest, TheWaitingWispTurns) {
    {
        bent::ScopedCurrentHeap none(-2);
        tandrel::loadResFile("memcard.res", 0, 0);
    }
    {
        ShowMenu menu;
        menu.addPage(
            makePage(&menu, PageRow{"checking_card", {}, 0, pageAction(&ShowMenu::nothing)}), 0);
        menu.setCurrentPage(0);
        draw(menu, "waiting");
        const std::vector<uint32_t> first = m_pixels;
        EXPECT_NE(pixel(sx(200.0f + 32.0f + 20.0f), sy(-180.0f + 32.0f)) & 0xFF,
                  pixel(5, 5) & 0xFF);
        for (int i = 0; i < 4; ++i) menu.update();
        draw(menu, "waiting-4");
        EXPECT_EQ(m_pixels, first);
        menu.update();
        draw(menu, "waiting-5");
        EXPECT_NE(m_pixels, first);
    }
    tandrel::unloadResFile("memcard.res");
}

// Every page of both menus has its title and labels on the disc.
TEST_F(PageMenuDrawTest, EveryPageHasItsTextsOnTheDisc) {
    m_menu = std::make_unique<SaveGameMenu>(false, nullptr);
    game::FrontEnd fe;
    for (PageMenu* menu : {static_cast<PageMenu*>(m_menu.get()), static_cast<PageMenu*>(&fe)}) {
        for (int i = 0; i < game::FrontEnd::PAGE_COUNT; ++i) {
            const Page* p = menu->getPage(i);
            if (p == nullptr) continue;
            SCOPED_TRACE(p->getTitle());
            EXPECT_EQ(std::string(p->getTitle()).find("helptext."), std::string::npos);
            for (Control* c : p->getControls()) {
                if (c->hasSelect() == 0) continue;
                EXPECT_EQ(std::string(static_cast<Button*>(c)->getLabelText()).find("helptext."),
                          std::string::npos);
            }
        }
    }
    // The options page's sliders.
    for (const char* key : {"musicvolume", "soundvolume", "rumble"})
        EXPECT_EQ(std::string(PageMenu::getString(key).c_str()).find("helptext."),
                  std::string::npos)
            << key;
    for (const char* key : {"game_title", "credits_1", "credits_5"})
        EXPECT_EQ(std::string(PageMenu::getTitleString(key).c_str()).find("helptext."),
                  std::string::npos)
            << key;
    for (const char* prompt : {Page::s_selectText, Page::s_backText, Page::s_confirmText,
                               Page::s_cancelText, TwoPosSlider::s_off, TwoPosSlider::s_on})
        EXPECT_EQ(std::string(prompt).find("helptext."), std::string::npos) << prompt;
}

// The title screen and its options page as the player sees them: four
// buttons down the left, the first bright; the options' two four-position
// sliders, the rumble slider and "default".
TEST_F(PageMenuDrawTest, GoldenFrontEndTitleAndOptions) {
    game::g_fromFEndPageID = 0;
    game::g_TitleOptions.setMusicVolume(-5.0f);
    game::g_TitleOptions.setSoundEffectsVolume(0.0f);
    game::g_TitleOptions.setRumbleEnable(true);
    {
        game::FrontEnd fe;
        draw(fe, "frontend-title");
        EXPECT_TRUE(goldentest::matchesGoldenPicture("frontend_title",
                                                     goldentest::grabEfb(0, 0, kWidth, kHeight)));
        // The four buttons at y 90, -6, -102, -198: the first one bright.
        const int col = sx(-220.0f);
        const uint32_t first = pixel(col, sy(90.0f) - 10), second = pixel(col, sy(-6.0f) - 10);
        EXPECT_NE(first, second);
        EXPECT_EQ(pixel(col, sy(-102.0f) - 10), second);
        EXPECT_EQ(pixel(col, sy(-198.0f) - 10), second);
        fe.gotoOptionsPage();
        fe.update();
        draw(fe, "frontend-options");
        EXPECT_TRUE(goldentest::matchesGoldenPicture("frontend_options",
                                                     goldentest::grabEfb(0, 0, kWidth, kHeight)));
        // The music slider at medium, the effects slider at high.
        const Page* p = fe.getPage(game::FrontEnd::PAGE_OPTIONS);
        EXPECT_EQ(static_cast<FourPosSlider*>(p->getControls()[0])->getSetting(), 2);
        EXPECT_EQ(static_cast<FourPosSlider*>(p->getControls()[1])->getSetting(), 3);
        EXPECT_EQ(static_cast<TwoPosSlider*>(p->getControls()[2])->getSetting(), 1);
    }
    game::g_TitleOptions.setMusicVolume(0.0f);
}

// Titles wrap greedily at 512 pixels: no line is wider unless it is one
// word, and the next word would not have fitted on the line before.
TEST_F(PageMenuDrawTest, TitlesWrapGreedily) {
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "helptext.generic.wrap_test = { text = 'one two three four five "
                                "six seven eight nine ten eleven twelve thirteen fourteen fifteen "
                                "sixteen seventeen eighteen nineteen twenty twentyone twentytwo "
                                "twentythree' }"
                                "helptext.generic.wide_test = { text = 'a ' .. string.rep('w', "
                                "80) .. ' b' }"),
              0);
    ShowMenu menu;
    Page p(&menu, nullptr, true);
    const twig::FontResource* font = p.getFont();
    ASSERT_NE(font, nullptr);
    p.setTitle("wrap_test");
    std::vector<std::string> lines;
    std::string all = p.getTitle();
    for (size_t at = 0;;) {
        const size_t end = all.find('\n', at);
        lines.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_LE(mud::ui::stringExtent(font, lines[i].c_str()), 512.0f);
        if (i + 1 < lines.size()) {
            const std::string longer =
                lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '));
            EXPECT_GT(mud::ui::stringExtent(font, longer.c_str()), 512.0f);
        }
    }
    p.setTitle("wide_test");
    const std::string wide = p.getTitle();
    EXPECT_EQ(wide, "a\n" + std::string(80, 'w') + "\nb");
}

// The title screen's slot choice shows each slot's saved name beside its
// button, and focuses the selected slot.
TEST_F(PageMenuDrawTest, TheSlotChoiceShowsTheSavedNames) {
    game::g_TitleOptions.selectedSaveSlot = 1;
    setState("mission_objective", 30.0f);
    ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    game::FrontEnd fe;
    fe.loadGame();
    for (int i = 0; i < 1000 && fe.getCurrentPage() != game::FrontEnd::PAGE_CHOOSE_LOAD; ++i) {
        bent::waitForNextFrame();
        fe.update();
    }
    ASSERT_EQ(fe.getCurrentPage(), unsigned(game::FrontEnd::PAGE_CHOOSE_LOAD));
    fe.update();
    draw(fe, "frontend-choose");
    const Page* p = fe.getPage(int(fe.getCurrentPage()));
    ASSERT_EQ(p->getControls().size(), 3u);
    EXPECT_EQ(p->getFocus(), 1);
    EXPECT_STREQ(static_cast<LabelledButton*>(p->getControls()[1])->valueText.c_str(),
                 game::gameSaveFile.slots[1].saveName());
    EXPECT_STREQ(static_cast<LabelledButton*>(p->getControls()[0])->valueText.c_str(),
                 PageMenu::getString("unused").c_str());
    // The value box: dark, right of the slot's button.
    const uint32_t box = pixel(sx(0.0f), sy(-6.0f + 30.0f));
    EXPECT_LT(box & 0xFF, pixel(5, 5) & 0xFF);
}

#endif

}  // namespace

namespace {}  // namespace
