/*
 * Drives a text widget through entries of the Lua helptext table and checks how its pages step,
 * fade, pause the game and follow voice clips. A test writes an entry, enables a widget on it and
 * calls update() by hand, so a tick here is one update(), and the expected counts follow from 30
 * ticks a second. Button state and the effects volume are global and are reset for the tests that
 * come after. The last test measures the effects volume in recorded output instead of reading it
 * back from the mixer.
 */
#include "main/ui/text/TextWidget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/Sound.h"
#include "main/critters/GameController.h"
#include "main/services/TitleOptions.h"
#include "main/ui/text/TextTestSupport.h"
#include "platform/ax/AXOutput.h"
#include "platform/ax/WavProbe.h"

namespace {

class TextWidgetTest : public texttest::TextFixture {
protected:
    void SetUp() override {
        texttest::TextFixture::SetUp();
        if (font == nullptr) return;
        game::setGameController(-1);
        bent::sControllers[0].initControllerState();
    }
    void TearDown() override {
        // The controllers outlive a test, so a button left down by hold() would otherwise click in
        // the next one.
        bent::sControllers[0].initControllerState();
        texttest::TextFixture::TearDown();
    }
    // An entry of helptext.generic from its Lua fields.
    void entry(const char* name, const std::string& fields) {
        // The outer tables are made only when absent, so entries written earlier in a test stay,
        // while a second entry of the same name replaces the first. The name is pasted after a dot
        // and must be a plain Lua identifier.
        lua("helptext = helptext or { generic = {} }\n"
            "helptext.generic = helptext.generic or {}\n"
            "helptext.generic." +
            std::string(name) + " = {" + fields + "}");
    }
    static void hold(bool down) { bent::sControllers[0].buttons[0] = down ? 1.0f : 0.0f; }
    // Ticks until the widget is on another page, finished, or n passed.
    static int ticksToStep(game::TextWidget& w, int n = 2000) {
        // Both are compared because a step on the last page starts the fade-out and leaves
        // currentPage as it was. The result counts the update that made the change, so 1 means the
        // very next tick; -1 means n ticks passed without one.
        const size_t page = w.currentPage;
        const int steps = w.stepsTaken;
        for (int i = 1; i <= n; ++i) {
            w.update();
            if (w.currentPage != page || w.stepsTaken != steps || w.finished) return i;
        }
        return -1;
    }
};

TEST_F(TextWidgetTest, AMissingEntryShowsNothing) {
    game::TextWidget w;
    // A value other than zero shows that a failed enable() still resets the clock.
    w.pageClock = 7;
    EXPECT_FALSE(w.enable("nothing_here", -1, true));
    EXPECT_EQ(w.pageClock, 0);
    EXPECT_TRUE(w.pages.empty());
    entry("plain", "text = 'Hi'");
    lua("helptext.generic.not_a_table = 'Hi'");
    EXPECT_FALSE(w.enable("not_a_table", -1, true));
    EXPECT_TRUE(w.enable("plain", -1, true));
    EXPECT_EQ(w.pages.size(), 1u);
}

TEST_F(TextWidgetTest, PagesAdvanceByButtonByThemselvesOrByDuration) {
    entry("still", "text = 'a<page>b'");
    entry("auto", "text = 'a<page>b', blocking = true, autoAdvance = true, endOfPagePause = 0.5");
    entry("press", "text = 'a<page>b', blocking = true, button = 0");
    entry("timed", "text = 'a<page>b<page>c', duration = 6");
    entry("two",
          "text = 'a<page>b<page>c', blocking = true, autoAdvance = true,"
          "sequenceLength = 2");
    entry("stay", "text = 'a<page>b', blocking = true, autoAdvance = true, canDisable = true");

    {  // Not blocking, no duration: it never moves on nor ends by itself.
        game::TextWidget w;
        ASSERT_TRUE(w.enable("still", -1, true));
        EXPECT_EQ(ticksToStep(w, 600), -1);
        EXPECT_FALSE(w.wantGamePaused());
    }
    {  // Blocking with autoAdvance: each page once its end tick is reached.
        game::TextWidget w;
        ASSERT_TRUE(w.enable("auto", -1, true));
        EXPECT_TRUE(w.wantGamePaused());
        EXPECT_TRUE(w.wantControllerPaused());
        // Half a second at 30 ticks a second: 0.5 * 30 = 15.
        EXPECT_EQ(w.pages[0].endTick, 15);
        EXPECT_EQ(ticksToStep(w), 15);
        EXPECT_EQ(w.currentPage, 1u);
        EXPECT_EQ(ticksToStep(w), 15);  // the last: the fade-out starts
        EXPECT_FALSE(w.wantGamePaused());
        EXPECT_EQ(w.fadingOut, 1);
        EXPECT_EQ(ticksToStep(w), game::TextWidget::kDefaultFadeTicks + 1);
        EXPECT_TRUE(w.finished);
    }
    {  // The button, only from the end tick on.
        game::TextWidget w;
        ASSERT_TRUE(w.enable("press", -1, true));
        hold(true);
        EXPECT_EQ(ticksToStep(w), 30);  // held: at once when the end tick comes
        hold(false);
        // The second page's end tick passes in here, so the missing press alone holds it; the
        // press below then works on the next tick.
        EXPECT_EQ(ticksToStep(w, 200), -1);
        hold(true);
        EXPECT_EQ(ticksToStep(w), 1);
        EXPECT_EQ(w.fadingOut, 1);
    }
    {  // A duration of 6 s over three pages: 2 s each, then the last stays.
        game::TextWidget w;
        ASSERT_TRUE(w.enable("timed", -1, true));
        for (const game::TextPage& p : w.pages) EXPECT_EQ(p.endTick, 60);
        EXPECT_EQ(ticksToStep(w), 60);
        EXPECT_EQ(ticksToStep(w), 60);
        EXPECT_EQ(w.currentPage, 2u);
        EXPECT_EQ(ticksToStep(w, 300), -1);
    }
    {  // sequenceLength 2 ends it after the second step, pages left or not.
        game::TextWidget w;
        ASSERT_TRUE(w.enable("two", -1, true));
        // The first step turns to page 1; the second starts the fade-out instead of turning to
        // page 2.
        ticksToStep(w);
        ticksToStep(w);
        EXPECT_EQ(w.currentPage, 1u);
        EXPECT_EQ(w.fadingOut, 1);
    }
    {  // canDisable: the last page stays, blocking too, until its owner ends it.
        game::TextWidget w;
        ASSERT_TRUE(w.enable("stay", -1, true));
        ticksToStep(w);
        for (int i = 0; i < 300; ++i) w.update();
        EXPECT_EQ(w.currentPage, 1u);
        EXPECT_TRUE(w.wantGamePaused());
        EXPECT_FALSE(w.finished);
        w.fadeout();
        // The pause is lifted as soon as the fade-out starts, not when the widget finishes 16
        // ticks later.
        EXPECT_FALSE(w.wantGamePaused());
        EXPECT_EQ(ticksToStep(w), 16);
        EXPECT_TRUE(w.finished);
    }
}

TEST_F(TextWidgetTest, AMustClickThroughTextRefusesItsOwnerUntilClicked) {
    entry("must",
          "text = 'Read me', mustClickThrough = true, autoAdvance = true, button = 0,"
          "endOfPagePause = 0.2");
    game::TextWidget w;
    ASSERT_TRUE(w.enable("must", -1, true));
    // The entry sets only mustClickThrough; enabling it turns on allowClickThrough as well.
    EXPECT_EQ(w.allowClickThrough, 1);
    w.fadeout();
    EXPECT_EQ(w.fadingOut, 0);
    // The page's end tick is 0.2 * 30 = 6, so it is long past when the click comes.
    for (int i = 0; i < 300; ++i) w.update();  // autoAdvance does not click for it
    EXPECT_EQ(w.fadingOut, 0);
    EXPECT_FALSE(w.finished);
    hold(true);
    w.update();
    EXPECT_EQ(w.mustClickThrough, 0);
    EXPECT_EQ(w.fadingOut, 1);
}

TEST_F(TextWidgetTest, FadesTakeTheirTicksAndBadTickCountsAreSound) {
    // After one update the alpha is 1 / ticks, and fadingIn clears one update past the count: with
    // fadeinTicks = 4 that gives 0.25 and 5.
    struct Case {
        const char* fields;
        int inTicks;  // ticks until the fade-in is over; 0 at once
        float alphaAfterOne;
    } cases[] = {
        {"", 16, 1.0f / 15.0f},
        {"fadeinTicks = 4", 5, 0.25f},
        {"fadeinTicks = 0", 0, 1.0f},
        {"fadeinTicks = -3", 0, 1.0f},
        {"fadeinTicks = 0/0", 16, 1.0f / 15.0f},  // NaN: the default
        {"fadeinTicks = 1/0", 16, 1.0f / 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        entry("fade", std::string("text = 'x', ") + c.fields);
        game::TextWidget w;
        ASSERT_TRUE(w.enable("fade", -1, true));
        w.fadein();
        // Zero and negative counts finish inside fadein() itself, so full alpha is expected before
        // the first update().
        if (c.inTicks == 0) {
            EXPECT_EQ(w.fadingIn, 0);
            EXPECT_EQ(w.fadeAlpha, 1.0f);
            continue;
        }
        w.update();
        EXPECT_FLOAT_EQ(w.fadeAlpha, c.alphaAfterOne);
        int ticks = 1;
        // The cap turns a fade that does not end into a failed count rather than a hang.
        while (w.fadingIn != 0 && ticks < 100) {
            w.update();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.inTicks);
        EXPECT_EQ(w.fadeAlpha, 1.0f);
    }
    for (const char* fields : {"fadeoutTicks = 0", "fadeoutTicks = -8"}) {
        SCOPED_TRACE(fields);
        entry("fade", std::string("text = 'x', ") + fields);
        game::TextWidget w;
        ASSERT_TRUE(w.enable("fade", -1, true));
        w.fadeout();
        EXPECT_TRUE(w.finished);
    }
    // An entry gone from the table fades out in 30 ticks.
    entry("gone", "text = 'x'");
    game::TextWidget w;
    ASSERT_TRUE(w.enable("gone", -1, true));
    // The entry goes while the widget still shows it, so fadeout() has no field to take a length
    // from. The result is 30, not the 15 used when an entry merely omits the field.
    lua("helptext.generic.gone = nil");
    w.fadeout();
    EXPECT_EQ(w.fadeEndTick, 30);
}

TEST_F(TextWidgetTest, WithoutPagesUpdateAndRenderDoNothing) {
    entry("x", "text = 'x', blocking = true, autoAdvance = true");
    game::TextWidget w;
    ASSERT_TRUE(w.enable("x", -1, true));
    w.disable();
    const int clock = w.pageClock;
    // The entry would advance by itself, so a clock that stands still shows that update() stops at
    // the empty page list.
    w.update();
    w.render();
    EXPECT_EQ(w.pageClock, clock);
    EXPECT_TRUE(w.pages.empty());
}

TEST_F(TextWidgetTest, VoiceClipsStepWithThePagesAndLowerTheEffectsWhilePlaying) {
    // A level other than zero tells a restored channel from a zeroed one: 25 dB lower it reads -4
    // - 25 = -29, and afterwards it must come back to -4.
    game::g_TitleOptions.setSoundEffectsVolume(-4.0f);
    entry("tour",
          "text = 'one<page>two', blocking = true, autoAdvance = true,"
          "endOfPagePause = 0.1, audio = 'loc/dialog/english/quessa_tour'");
    {
        game::TextWidget w;
        ASSERT_TRUE(w.enable("tour", -1, false));
        ASSERT_EQ(w.clips.size(), 2u);
        ASSERT_NE(w.clipHandle, nullptr);
        EXPECT_EQ(mud::getMixingChannelVolume(twig::MIXING_EFFECTS), -29.0f);
        // The clip plays past the end tick: no step while it does.
        w.clipHandle->play();
        // The end tick is 0.1 * 30 = 3, so ten ticks would turn the page if no clip were playing.
        for (int i = 0; i < 10; ++i) w.update();
        EXPECT_EQ(w.currentPage, 0u);
        EXPECT_EQ(w.clipPlaying, 1);
        w.clipHandle->stop();
        w.update();
        EXPECT_EQ(w.currentPage, 1u);
        EXPECT_EQ(w.currentClip, 1u);
        // A widget with no clips leaves the lowered channel alone.
        entry("quiet", "text = 'x'");
        game::TextWidget quiet;
        ASSERT_TRUE(quiet.enable("quiet", -1, false));
        quiet.disable();
        EXPECT_EQ(mud::getMixingChannelVolume(twig::MIXING_EFFECTS), -29.0f);
    }
    // Nobody called disable() on w: its destruction at the end of the block gives the level back.
    EXPECT_EQ(mud::getMixingChannelVolume(twig::MIXING_EFFECTS), -4.0f);

    // A missing first clip of a given length: no clips at all.
    entry("none",
          "text = 'x', audio = 'loc/dialog/english/quessa_tour', sequenceStart = 5,"
          "sequenceLength = 3");
    game::TextWidget none;
    ASSERT_TRUE(none.enable("none", -1, false));
    EXPECT_TRUE(none.clips.empty());
    // Later missing ones are silent steps, and a huge length is cut to 999.
    entry("long",
          "text = 'x', audio = 'loc/dialog/english/quessa_tour',"
          "sequenceLength = 2147483647");
    game::TextWidget longer;
    ASSERT_TRUE(longer.enable("long", -1, false));
    // The clip list has one slot per step of the sequence, not per page, so the limit on the
    // length also bounds the list.
    EXPECT_EQ(longer.sequenceLength, game::TextWidget::kMaxSequenceLength);
    ASSERT_EQ(longer.clips.size(), 999u);
    EXPECT_NE(longer.clips[1], nullptr);
    // The missing clip keeps its slot as a null, so a clip's index still matches its step.
    EXPECT_EQ(longer.clips[2], nullptr);
    game::g_TitleOptions.setSoundEffectsVolume(0.0f);
}

TEST_F(TextWidgetTest, TheEntryButtonGivesWayToTheCallersAndBadButtonsNeverPress) {
    entry("b", "text = 'a<page>b', blocking = true, button = 3, endOfPagePause = 0");
    game::TextWidget w;
    // The caller's 0 is a real button and wins over the entry's 3; -1 means the caller names none.
    ASSERT_TRUE(w.enable("b", 0, true));
    EXPECT_EQ(w.advanceButton, 0);
    ASSERT_TRUE(w.enable("b", -1, true));
    EXPECT_EQ(w.advanceButton, 3);
    for (int bad : {-5, 13, 1000}) {
        w.enable("b", bad, true);
        // All buttons are held and the entry has no end-of-page pause, so the bad button number
        // alone keeps the page from turning.
        for (int i = 0; i < bent::kControllerButtonCount; ++i) bent::sControllers[0].buttons[i] = 1;
        EXPECT_EQ(ticksToStep(w, 50), -1) << bad;
    }
}

// Heard on the mix: a looping effect plays on the effects channel; while
// the widget's voice clip plays it is 25 dB down, and back after.
TEST_F(TextWidgetTest, TheEffectsDipUnderTheVoiceClipOnTheMix) {
    twig::SoundDataResource* wind = mud::findResource<twig::SoundDataResource>(
        "characters/pimmet_extinguisher/slide_wind_loop");
    ASSERT_NE(wind, nullptr);
    mud::Sound* loop = mud::Sound::make(wind, twig::MIXING_EFFECTS | mud::SOUND_LOOPING);
    ASSERT_NE(loop, nullptr);
    loop->play();
    const std::string wav = ::testing::TempDir() + "text_duck" + std::to_string(getpid()) + ".wav";
    auto listen = [&](int retraces, game::TextWidget* w) {
        EXPECT_TRUE(axhost::openWavFile(wav.c_str()));
        for (int i = 0; i < retraces; ++i) {
            bent::waitForNextFrame();
            // Two retraces make one widget tick, so the 36 retraces recorded below give the widget
            // 18 updates.
            if (w != nullptr && i % 2 == 1) w->update();
        }
        axhost::closeWavFile();
        return wavprobe::read(wav);
    };
    const size_t skip = 3200;  // 0.1 s for levels to settle
    // Measuring at one frequency tells the two sounds apart within a recording: 180 Hz follows the
    // wind, 350 Hz the voice.
    auto level = [&](const wavprobe::Wav& w, double hz) {
        return wavprobe::dB(wavprobe::toneLevel(w.left, skip, w.left.size(), hz, 32000));
    };
    listen(20, nullptr);  // the loop under way
    const wavprobe::Wav before = listen(30, nullptr);
    entry("tour", "text = 'one', audio = 'loc/dialog/english/quessa_tour', sequenceLength = 1");
    game::TextWidget w;
    ASSERT_TRUE(w.enable("tour", -1, false));
    const wavprobe::Wav during = listen(36, &w);  // within the 0.8 s clip
    EXPECT_EQ(w.clipPlaying, 1);
    w.disable();
    // This recording is thrown away; it gives the channel time to come back up before the level is
    // measured.
    listen(10, nullptr);
    const wavprobe::Wav after = listen(30, nullptr);
    std::remove(wav.c_str());
    loop->stop();
    loop->release();

    const double windBefore = level(before, 180), windDuring = level(during, 180),
                 windAfter = level(after, 180);
    EXPECT_NEAR(windDuring - windBefore, -25.0, 2.0);
    EXPECT_NEAR(windAfter, windBefore, 0.5);
    EXPECT_GT(level(during, 350), level(before, 350) + 20.0);  // the voice itself
    // A floor under the wind itself, so that the differences above rest on a sound that is really
    // there.
    EXPECT_GT(windBefore, -40.0);
}

}  // namespace
