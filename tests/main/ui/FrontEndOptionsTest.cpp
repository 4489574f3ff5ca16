#include "main/ui/FrontEndOptions.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/services/SaveGameTestSupport.h"
#include "main/ui/FrontEnd.h"
#include "main/ui/FrontEndPage.h"
#include "main/ui/pages/FourPosSlider.h"
#include "main/ui/pages/TwoPosSlider.h"
#include "platform/pad/PAD.h"

namespace {

using game::FrontEnd;
using game::FrontEndOptions;

// The front end driven by the pad alone, with the options' script table.
class FrontEndInputTest : public SaveGameFixture {
protected:
    void SetUp() override {
        SaveGameFixture::SetUp();
        mud::initLua();
        ASSERT_EQ(mud::lua_dostring(g_LuaState,
                                    "settings = { defaultMusic = 3, defaultSound = 3, "
                                    "defaultRumble = 1, musicLow = -10, musicMed = -5, "
                                    "musicHi = 0, soundLow = -12, soundMed = -6, soundHi = 0, "
                                    "rumbleHi = 0.75 }"),
                  0);
        game::BUTTON_ACCEPT = bent::BUTTON_A;
        game::BUTTON_CANCEL = bent::BUTTON_B;
        pad().initControllerState();
        game::g_fromFEndPageID = game::FEND_PAGE_NONE;
        // The engine's tick rate at 59.94 Hz, as a running game has it.
        m_ticks = mud::g_updateTicksPerSecond;
        mud::g_updateTicksPerSecond = 59.94f / 2.0f;
        game::g_TitleOptions.setMusicVolume(0.0f);
        game::g_TitleOptions.setSoundEffectsVolume(0.0f);
        game::g_TitleOptions.setRumbleEnable(true);
    }
    void TearDown() override {
        mud::g_updateTicksPerSecond = m_ticks;
        pad().initControllerState();
        game::g_fromFEndPageID = game::FEND_PAGE_NONE;
        mud::closeLua();
        SaveGameFixture::TearDown();
    }
    float m_ticks = 0.0f;
    static bent::ControllerState& pad() { return *game::getGameController(); }
    // One press of a button: a frame down, a frame up.
    static int press(FrontEnd& fe, int button) {
        pad().buttons[button] = 1.0f;
        pad().acknowledged[button] = 0;
        const int r = fe.update();
        pad().buttons[button] = 0.0f;
        pad().acknowledged[button] = 0;
        fe.update();
        return r;
    }
    // One push of a stick (0 main, 1 C, 2 d-pad), then back to the centre.
    static void push(FrontEnd& fe, int stick, float x, float y) {
        bent::Vec2f* s[3] = {&pad().mainStick, &pad().cStick, &pad().dpad};
        *s[stick] = bent::Vec2f(x, y);
        fe.update();
        *s[stick] = bent::Vec2f(0.0f, 0.0f);
        fe.update();
    }
    static Control* control(FrontEnd& fe, int i) {
        return fe.getPage(int(fe.getCurrentPage()))->getControls()[size_t(i)];
    }
    static int music(FrontEnd& fe) {
        return static_cast<FourPosSlider*>(fe.getPage(FrontEnd::PAGE_OPTIONS)->getControls()[0])
            ->getSetting();
    }
    static void toOptions(FrontEnd& fe, int stick) {
        push(fe, stick, 0.0f, -1.0f);
        push(fe, stick, 0.0f, -1.0f);
        ASSERT_EQ(fe.getFocus(), 2);
        press(fe, bent::BUTTON_A);
        ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_OPTIONS));
    }
};

// Every page of the directory is reached from the title page with each
// stick and the buttons, and left again with B.
TEST_F(FrontEndInputTest, EveryPageIsReachedWithEachStick) {
    for (int stick = 0; stick < 3; ++stick) {
        SCOPED_TRACE(stick);
        FrontEnd fe;
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
        EXPECT_EQ(fe.getFocus(), 0);
        // Cancel on the title page does nothing.
        press(fe, bent::BUTTON_B);
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
        toOptions(fe, stick);
        press(fe, bent::BUTTON_B);
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
        // The title page keeps its focus when the player comes back.
        EXPECT_EQ(fe.getFocus(), 2);
        push(fe, stick, 0.0f, -1.0f);
        press(fe, bent::BUTTON_A);
        ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_EXTRAS));
        EXPECT_TRUE(fe.extras);
        // Bonus and world map: the pages behind them go back to the extras
        // once no menu is up.
        for (int i : {1, 2}) {
            fe.setFocus(0);
            for (int k = 0; k < i; ++k) push(fe, stick, 0.0f, -1.0f);
            pad().buttons[bent::BUTTON_A] = 1.0f;
            fe.update();
            EXPECT_EQ(fe.getCurrentPage(),
                      unsigned(i == 1 ? FrontEnd::PAGE_BONUS : FrontEnd::PAGE_WORLD_MAP));
            pad().buttons[bent::BUTTON_A] = 0.0f;
            pad().acknowledged[bent::BUTTON_A] = 0;
            fe.update();
            EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_EXTRAS));
        }
        press(fe, bent::BUTTON_B);
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
        EXPECT_FALSE(fe.extras);
        fe.setFocus(0);
        press(fe, bent::BUTTON_A);  // new game: the card is checked
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHECKING));
    }
}

// The sliders set what they name at once; accept keeps it, B restores the
// settings on entry, "default" the script's defaults.
TEST_F(FrontEndInputTest, SlidersSetTheOptionsTheyName) {
    FrontEnd fe;
    toOptions(fe, 2);
    EXPECT_EQ(fe.getFocus(), 0);
    push(fe, 2, -1.0f, 0.0f);
    EXPECT_EQ(music(fe), 2);
    EXPECT_EQ(game::g_TitleOptions.musicVolume, -5.0f);
    push(fe, 0, 0.0f, -1.0f);
    push(fe, 0, -1.0f, 0.0f);
    EXPECT_EQ(game::g_TitleOptions.soundEffectsVolume, -6.0f);
    push(fe, 0, -1.0f, 0.0f);
    EXPECT_EQ(game::g_TitleOptions.soundEffectsVolume, -12.0f);
    push(fe, 0, -1.0f, 0.0f);
    push(fe, 0, -1.0f, 0.0f);  // stays at silence
    EXPECT_EQ(game::g_TitleOptions.soundEffectsVolume, -100.0f);
    press(fe, bent::BUTTON_B);
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
    EXPECT_EQ(game::g_TitleOptions.musicVolume, 0.0f);
    EXPECT_EQ(game::g_TitleOptions.soundEffectsVolume, 0.0f);
    EXPECT_EQ(music(fe), 3);

    press(fe, bent::BUTTON_A);
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_OPTIONS));
    push(fe, 1, -1.0f, 0.0f);
    push(fe, 1, -1.0f, 0.0f);
    push(fe, 1, -1.0f, 0.0f);
    EXPECT_EQ(game::g_TitleOptions.musicVolume, -100.0f);
    press(fe, bent::BUTTON_A);  // accept on a slider confirms the page
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
    EXPECT_EQ(game::g_TitleOptions.musicVolume, -100.0f);

    // "default" resets and stays on the page.
    press(fe, bent::BUTTON_A);
    fe.setFocus(FrontEnd::OPTION_DEFAULT);
    press(fe, bent::BUTTON_A);
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_OPTIONS));
    EXPECT_EQ(game::g_TitleOptions.musicVolume, 0.0f);
    EXPECT_EQ(music(fe), 3);
}

// Rumble on at the rumble slider runs the pad for half a second; pushing
// right again restarts it, left or moving away stops it.
TEST_F(FrontEndInputTest, RumbleTestRunsHalfASecond) {
    // The controllers are polled each frame, as in the game.
    bent::controllerInit();
    bent::waitForNextFrame();
    FrontEnd fe;
    toOptions(fe, 0);
    fe.setFocus(FrontEnd::OPTION_RUMBLE);
    push(fe, 0, -1.0f, 0.0f);
    EXPECT_EQ(game::g_TitleOptions.rumbleEnabled, 1u) << "applied on confirm";
    EXPECT_EQ(pad().rumble, 0.0f);
    pad().rumble = 0.0f;
    bent::Scheduler* sys = bent::getSystemScheduler();
    pad().mainStick = bent::Vec2f(1.0f, 0.0f);
    fe.update();
    pad().mainStick = bent::Vec2f(0.0f, 0.0f);
    EXPECT_EQ(pad().rumble, 0.75f);
    EXPECT_EQ(fe.getRumbleTestStart(), int(sys->currentFrame));
    const int frames = int(std::ceil(0.5f * mud::g_updateTicksPerSecond));
    for (int i = 1; i < frames; ++i) {
        bent::waitForNextFrame();
        // The pad layer's motor runs from the next poll on.
        ASSERT_EQ(host::padMotorState(0), uint32_t(PAD_MOTOR_RUMBLE)) << i;
        fe.update();
        ASSERT_EQ(pad().rumble, 0.75f) << i;
    }
    bent::waitForNextFrame();
    fe.update();
    EXPECT_EQ(pad().rumble, 0.0f);
    EXPECT_EQ(fe.getRumbleTestStart(), 0);
    bent::waitForNextFrame();
    EXPECT_EQ(host::padMotorState(0), uint32_t(PAD_MOTOR_STOP));
    // Restarted by right; stopped by moving the focus away.
    push(fe, 0, 1.0f, 0.0f);
    EXPECT_EQ(pad().rumble, 0.75f);
    push(fe, 0, 0.0f, 1.0f);
    EXPECT_EQ(pad().rumble, 0.0f);
    // Left stops it at once.
    fe.setFocus(FrontEnd::OPTION_RUMBLE);
    push(fe, 0, 1.0f, 0.0f);
    pad().mainStick = bent::Vec2f(-1.0f, 0.0f);
    fe.update();
    EXPECT_EQ(pad().rumble, 0.0f);
    pad().mainStick = bent::Vec2f(0.0f, 0.0f);
    fe.update();
    press(fe, bent::BUTTON_A);
    EXPECT_EQ(game::g_TitleOptions.rumbleEnabled, 0u);
}

// The options go to the card with the save file and come back from it: a
// new front end shows them.
TEST_F(FrontEndInputTest, TheOptionsSurviveARestartThroughTheCard) {
    {
        FrontEnd fe;
        toOptions(fe, 2);
        push(fe, 2, -1.0f, 0.0f);  // music medium
        push(fe, 2, 0.0f, -1.0f);
        push(fe, 2, -1.0f, 0.0f);
        push(fe, 2, -1.0f, 0.0f);  // sound low
        press(fe, bent::BUTTON_A);
    }
    ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    game::g_TitleOptions = game::TitleOptions();
    game::gameSaveFile.clear();
    ASSERT_EQ(loadAndWait(), CARD_STATUS_COMPLETED);
    FrontEnd fe;
    fe.setOptionsFromLoad();
    EXPECT_EQ(game::g_TitleOptions.musicVolume, -5.0f);
    EXPECT_EQ(game::g_TitleOptions.soundEffectsVolume, -12.0f);
    EXPECT_EQ(music(fe), 2);
    EXPECT_EQ(static_cast<FourPosSlider*>(fe.getPage(FrontEnd::PAGE_OPTIONS)->getControls()[1])
                  ->getSetting(),
              1);
}

// Options on the card that make no sense: each slider takes the nearest
// sensible setting, and the card keeps its file until the player saves.
TEST_F(FrontEndInputTest, OddOptionsOnTheCardAreMappedAndTheCardIsLeftAlone) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);
    auto cardBytes = [&]() {
        std::vector<char> all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_dir))
            if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                all.insert(all.end(), std::istreambuf_iterator<char>(in), {});
            }
        return all;
    };
    const std::vector<char> before = cardBytes();
    // Written past what the game sets, as another version might have.
    game::gameSaveFile.setOptions(nan, -7.5f, 7);
    FrontEnd fe;
    fe.setOptionsFromLoad();
    EXPECT_EQ(FrontEndOptions::current.sound, 0);
    EXPECT_EQ(FrontEndOptions::current.music, 1);  // between -10 and -5: the lower
    EXPECT_EQ(FrontEndOptions::current.rumble, 1);
    EXPECT_EQ(game::g_TitleOptions.rumbleEnabled, 1u);
    for (int i = 0; i < 10; ++i) {
        bent::waitForNextFrame();
        fe.update();
    }
    EXPECT_EQ(cardBytes(), before);
}

TEST(FrontEndOptions, NearestEntry) {
    const float table[4] = {-100.0f, -10.0f, -5.0f, 0.0f};
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float dB;
        int position;
    } cases[] = {{-7.5f, 1},  {-100.0f, 0}, {-1.0e6f, 0}, {-inf, 0},  {inf, 0},
                 {-55.0f, 0}, {-54.0f, 1},  {0.4f, 3},    {30.0f, 3}, {-4.0f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(FrontEndOptions::nearestEntry(table, c.dB), c.position) << c.dB;
}

// The script's defaults are clamped into the sliders' range; without them
// the sliders stand at high and rumble is on.
TEST_F(FrontEndInputTest, DefaultsFromTheScriptAreClamped) {
    const struct {
        const char* script;
        int music, sound, rumble;
    } cases[] = {
        {"settings = { defaultMusic = 5, defaultSound = -1, defaultRumble = 0 }", 3, 0, 0},
        {"settings = { defaultMusic = 0/0, defaultSound = 1.9, defaultRumble = 0.5 }", 3, 1, 0},
        {"settings = { defaultMusic = 1/0, defaultSound = 'two' }", 3, 3, 1},
        {"settings = {}", 3, 3, 1},
        {"settings = nil", 3, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(mud::lua_dostring(g_LuaState, c.script), 0);
        const FrontEndOptions::Settings s = FrontEndOptions::defaults();
        EXPECT_EQ(s.music, c.music);
        EXPECT_EQ(s.sound, c.sound);
        EXPECT_EQ(s.rumble, c.rumble);
        FrontEnd fe;
        fe.setCurrentPage(FrontEnd::PAGE_OPTIONS);
        fe.setFocus(FrontEnd::OPTION_DEFAULT);
        fe.activateFocus();
        EXPECT_EQ(music(fe), c.music);
        EXPECT_EQ(game::g_TitleOptions.rumbleEnabled, uint32_t(c.rumble));
    }
}

// The extras: credits finish the front end for their movie, and the next
// front end opens the extras on its second frame; a load begun there and
// ending in a game clears the marker, so the game runs its missions.
TEST_F(FrontEndInputTest, CreditsAndTheWayBackToTheExtras) {
    {
        FrontEnd fe;
        fe.gotoExtraPage();
        fe.setFocus(3);
        pad().buttons[bent::BUTTON_A] = 1.0f;
        EXPECT_EQ(fe.update(), FrontEnd::RESULT_NEXT_LEVEL);
        EXPECT_EQ(fe.done, 1);
        EXPECT_STREQ(fe.getNextLevel(), "loc/movies/english/credits");
        EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_EXTRAS);
        pad().buttons[bent::BUTTON_A] = 0.0f;
    }
    FrontEnd fe;
    EXPECT_EQ(fe.update(), FrontEnd::RESULT_RUNNING);
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
    fe.update();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_EXTRAS));
    EXPECT_TRUE(fe.extras);
    EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_NONE);

    // With the marker at 0 the title page only clears extras open.
    fe.setCurrentPage(FrontEnd::PAGE_TITLE);
    for (int i = 0; i < 3; ++i) fe.update();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
    EXPECT_FALSE(fe.extras);
}

TEST_F(FrontEndInputTest, ALoadFromTheExtras) {
    game::g_TitleOptions.selectedSaveSlot = 1;
    ASSERT_EQ(saveAndWait(), CARD_STATUS_COMPLETED);  // slot 1 at the game's start
    game::gameSaveFile.clear();
    {
        // Backing out of the load returns straight to the extras.
        FrontEnd fe;
        fe.gotoExtraPage();
        fe.gotoLoadGamePage2();
        EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_EXTRAS);
        fe.resetToFront();
        fe.update();
        EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_EXTRAS));
        EXPECT_TRUE(fe.extras);
    }
    FrontEnd fe;
    fe.gotoExtraPage();
    fe.gotoLoadGamePage2();
    for (int i = 0; i < 400 && fe.getCurrentPage() != FrontEnd::PAGE_CHOOSE_LOAD; ++i) {
        bent::waitForNextFrame();
        fe.update();
    }
    ASSERT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_CHOOSE_LOAD));
    // A game still at its start has nothing for the extras: back to them.
    fe.loadGame1();
    for (int i = 0; i < 400 && fe.getCurrentPage() != FrontEnd::PAGE_EXTRAS; ++i) {
        bent::waitForNextFrame();
        EXPECT_EQ(fe.update(), FrontEnd::RESULT_RUNNING);
    }
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_EXTRAS));
    EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_NONE);
    EXPECT_EQ(fe.getSaveGameSlot(), 1);
}

// A world-map level or bonus started from the extras: nothing is drawn
// until the front end has reopened its page on the second frame.
TEST_F(FrontEndInputTest, BackFromTheWorldMap) {
    game::g_fromFEndPageID = game::FEND_PAGE_WORLD_MAP;
    FrontEnd fe;
    fe.render();
    EXPECT_EQ(fe.getRenderCount(), 0u);
    fe.update();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_TITLE));
    fe.update();
    EXPECT_EQ(game::g_fromFEndPageID, game::FEND_PAGE_NONE);
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_WORLD_MAP));
    // No world-map menu is up, so the page behind it goes back to the extras.
    fe.update();
    EXPECT_EQ(fe.getCurrentPage(), unsigned(FrontEnd::PAGE_EXTRAS));
}

// A stored slot outside the three reads back as none.
TEST_F(FrontEndInputTest, AStoredSlotOutOfRangeIsNone) {
    FrontEnd fe;
    for (int bad : {3, 7, -2, 1 << 30}) {
        game::g_TitleOptions.selectedSaveSlot = bad;
        EXPECT_EQ(fe.getSaveGameSlot(), -1) << bad;
    }
    game::g_TitleOptions.selectedSaveSlot = 2;
    EXPECT_EQ(fe.getSaveGameSlot(), 2);
}

// The development options copy one whole slot of the buffer over the next.
TEST_F(FrontEndInputTest, TheCopyOptionsCopyWholeSlots) {
    FrontEnd fe;
    game::SaveGameStruct& first = game::gameSaveFile.slots[0];
    std::memset(first.gameStates(), 0x5A, game::SaveGameStruct::GAME_STATE_SIZE);
    std::strcpy(first.saveName(), "first");
    first.checkpoint()[game::SaveGameStruct::CHECKPOINT_SIZE - 1] = 0x77;
    bent::DebugOptionShared* copy12 = bent::DebugOption::findShared("@ Copy Save #1 to Save #2");
    bent::DebugOptionShared* copy23 = bent::DebugOption::findShared("@ Copy Save #2 to Save #3");
    ASSERT_NE(copy12, nullptr);
    ASSERT_NE(copy23, nullptr);
    ++*copy12;
    ++*copy23;
    for (int i : {1, 2})
        EXPECT_EQ(std::memcmp(&game::gameSaveFile.slots[i], &first, sizeof first), 0) << i;
}

}  // namespace
