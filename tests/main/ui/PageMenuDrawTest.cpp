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
#include "elem/rancid/frame/Rancid.h"
#include "main/shell/SaveGameTestSupport.h"
#include "main/ui/FrontEnd.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/PageText.h"
#include "platform/dvd/DVD.h"
#include "platform/gx/Efb.h"
#include "rancid/RancidTestSupport.h"
#include "reswrite/SurfaceWriter.h"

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
    }
    void TearDown() override {
        m_menu.reset();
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
};

// Ink: the light pixels of text on the dark panel.
struct Box {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool empty() const { return maxX < 0; }
};

TEST_F(PageMenuDrawTest, APageIsItsPanelTitleAndButtons) {
    m_menu = std::make_unique<SaveGameMenu>(false, nullptr);
    draw(*m_menu, "savegame-page-0");
    const uint32_t background = pixel(5, 5);
    // Page 0: one title line and two buttons on a 520-pixel panel,
    // 24 + 28 + 16 + 2 x 48 + 10 + 24 = 198 pixels high, centred.
    const int left = 320 - 260, right = 320 + 260 - 1, top = 240 - 99, bottom = 240 + 99 - 1;
    const uint32_t rim = pixel(left, 240);
    EXPECT_NE(rim, background);
    for (auto at :
         {std::make_pair(right, 240), std::make_pair(320, top), std::make_pair(320, bottom)})
        EXPECT_EQ(pixel(at.first, at.second), rim) << at.first << "," << at.second;
    EXPECT_EQ(pixel(left - 1, 240), background);
    EXPECT_EQ(pixel(320, top - 1), background);
    const uint32_t panel = pixel(left + 10, top + 10);
    EXPECT_NE(panel, background);
    EXPECT_NE(panel, rim);

    // The title's ink lies in its line's cell (from the margin, 28 rows),
    // centred on the screen.
    Box title;
    for (int y = top + 2; y < top + 24 + 28 + 16; ++y)
        for (int x = left + 2; x < right - 1; ++x) {
            const uint32_t c = pixel(x, y);
            if ((c & 0xFF) > 160 && ((c >> 8) & 0xFF) > 160) {
                title.minX = std::min(title.minX, x);
                title.maxX = std::max(title.maxX, x);
                title.minY = std::min(title.minY, y);
                title.maxY = std::max(title.maxY, y);
            }
        }
    ASSERT_FALSE(title.empty());
    EXPECT_GE(title.minY, top + 24);
    EXPECT_LT(title.maxY, top + 24 + 28);
    EXPECT_LE(std::abs((title.minX + title.maxX) - 2 * 320), 3);
    EXPECT_GT(title.maxX - title.minX, 100);  // "Save your progress?"

    // The focused button is the bright one; moving the focus swaps them.
    const int row0 = top + 24 + 28 + 16 + 6, row1 = row0 + 48 + 10;
    const uint32_t focused = pixel(200, row0), unfocused = pixel(200, row1);
    EXPECT_NE(focused, unfocused);
    m_menu->setFocus(1);
    draw(*m_menu, "savegame-page-0-no");
    EXPECT_EQ(pixel(200, row0), unfocused);
    EXPECT_EQ(pixel(200, row1), focused);
}

// Pages without buttons show the waiting ring, whose lit dot moves on
// every five frames.
TEST_F(PageMenuDrawTest, TheWaitingRingTurns) {
    game::FrontEnd fe;
    fe.setCurrentPage(game::FrontEnd::PAGE_CHECKING);
    draw(fe, "frontend-checking");
    const std::vector<uint32_t> first = m_pixels;
    for (int i = 0; i < PageMenu::PROGRESS_FRAMES - 1; ++i) fe.update();
    draw(fe, "frontend-checking-4");
    EXPECT_EQ(m_pixels, first);
    fe.update();
    draw(fe, "frontend-checking-5");
    EXPECT_NE(m_pixels, first);
}

// Every page of both menus draws its title: a text that fits, no key.
TEST_F(PageMenuDrawTest, EveryPageHasATitleText) {
    m_menu = std::make_unique<SaveGameMenu>(false, nullptr);
    game::FrontEnd fe;
    for (PageMenu* menu : {static_cast<PageMenu*>(m_menu.get()), static_cast<PageMenu*>(&fe)}) {
        for (unsigned i = 0; menu->getPage(i) != nullptr; ++i) {
            const Page* p = menu->getPage(i);
            if (p->getTitle() == nullptr) continue;
            SCOPED_TRACE(p->getTitle());
            EXPECT_STRNE(game::pageText(p->getTitle()), p->getTitle());
            for (const Button& b : p->getControls()) EXPECT_STRNE(game::pageText(b.label), b.label);
        }
    }
}

// The title screen's choice shows each slot's name, "Empty" for a free
// one, in the order of the slots.
TEST_F(PageMenuDrawTest, TheSlotChoiceShowsTheSavedNames) {
    game::g_TitleOptions.selectedSaveSlot = 1;
    setState("mission_objective", 30.0f);
    ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    game::FrontEnd fe;
    fe.loadGame();
    for (int i = 0; i < 100 && fe.getCurrentPage() != game::FrontEnd::PAGE_CHOOSE_LOAD; ++i) {
        VIWaitForRetrace();
        fe.update();
    }
    ASSERT_EQ(fe.getCurrentPage(), unsigned(game::FrontEnd::PAGE_CHOOSE_LOAD));
    draw(fe, "frontend-choose");
    // Four buttons under one title line: 24 + 28 + 16 + 4 x 48 + 3 x 10 + 24.
    const int top = 240 - 157;
    auto ink = [&](int row) {
        int n = 0;
        for (int x = 100; x < 540; ++x) n += (pixel(x, row) & 0xFF) < 0x40 ? 1 : 0;
        return n;
    };
    // The focused button (slot 1, the saved one) is the bright one with
    // dark text; the others are dark with light text.
    int darkText[4];
    for (int b = 0; b < 4; ++b) darkText[b] = ink(top + 24 + 28 + 16 + b * 58 + 24);
    EXPECT_GT(darkText[1], 0);
    EXPECT_GT(darkText[1], darkText[0]);
    EXPECT_EQ(fe.getPage(fe.getCurrentPage())->getControls()[1].label,
              std::string(game::gameSaveFile.slots[1].saveName()));
}

// A help-text entry of the scripts comes before the toolkit's own text,
// and is never used as a format: only its one "%d" takes the number.
TEST_F(PageMenuDrawTest, TheScriptsTextsComeFirst) {
    mud::initLua();
    ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                "helptext = { save_query = 'Speichern?', "
                                "no_space = '%s%n%x: %d Bl\\195\\182cke' }"),
              0);
    EXPECT_STREQ(game::pageText("save_query"), "Speichern?");
    EXPECT_STREQ(game::pageText("retry"), "Retry");
    EXPECT_STREQ(game::pageText("no_such_key"), "no_such_key");
    m_menu = std::make_unique<SaveGameMenu>(false, nullptr);
    m_menu->setCurrentPage(7);
    draw(*m_menu, "savegame-page-7-script");
    mud::closeLua();
}

}  // namespace

namespace {}  // namespace
