#include "elem/mud/sound/AudioBus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "elem/mud/sound/AudioDucker.h"
#include "mud/sound/SoundTestSupport.h"

namespace {

using mud::AudioBus;
using mud::AudioBusManipulator;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The amplitude of one frequency in [0, n) (a whole number of periods).
double toneLevel(const std::vector<float>& s, double hz, size_t n) {
    double re = 0, im = 0;
    for (size_t i = 0; i < n && i < s.size(); ++i) {
        re += s[i] * std::cos(2 * M_PI * hz * double(i) / 32000);
        im += s[i] * std::sin(2 * M_PI * hz * double(i) / 32000);
    }
    return 2 * std::sqrt(re * re + im * im) / double(n);
}

// Contributions add up on a bus, each is taken back when its manipulator
// goes, and what would poison a bus for good is refused.
TEST(AudioBus, ManipulatorsAddAndTakeBackTheirShares) {
    AudioBus* music = AudioBus::getMixingChannelBus(twig::MIXING_MUSIC);
    const float before = music->getVolume();
    {
        AudioBusManipulator a(music);
        auto b = std::make_unique<AudioBusManipulator>(music);
        a.setVolume(-6);
        b->setVolume(-4);
        EXPECT_FLOAT_EQ(music->getVolume() - before, -10);
        b.reset();
        EXPECT_FLOAT_EQ(music->getVolume() - before, -6);
        a.setVolume(-2000);
        EXPECT_EQ(a.getVolume(), -1000);
        a.setVolume(kNaN);
        EXPECT_EQ(a.getVolume(), -1000);
        EXPECT_FLOAT_EQ(music->getVolume() - before, -1000);
        a.setPitchAdjust(100);
        EXPECT_EQ(a.getPitchAdjust(), AudioBusManipulator::kMaxPitch);
        a.setPitchAdjust(kNaN);
        EXPECT_EQ(music->getPitchAdjust(), AudioBusManipulator::kMaxPitch);
        a.setBus(AudioBus::getMasterBus());
        EXPECT_FLOAT_EQ(music->getVolume(), before);
        EXPECT_FLOAT_EQ(music->getFinalVolume(), before + AudioBus::getMasterBus()->getVolume());
    }
    EXPECT_FLOAT_EQ(AudioBus::getMasterBus()->getPitchAdjust(), 0);

    // Four channels: other numbers change nothing, and a sound's flags that
    // name one beyond them play on the effects bus.
    const float effects = mud::getMixingChannelVolume(twig::MIXING_EFFECTS);
    mud::setMixingChannelVolume(static_cast<twig::MixingChannel>(7), 3.0f);
    EXPECT_EQ(mud::getMixingChannelVolume(static_cast<twig::MixingChannel>(7)), 0.0f);
    EXPECT_EQ(mud::getMixingChannelVolume(twig::MIXING_EFFECTS), effects);
    EXPECT_EQ(AudioBus::getMixingChannelBus(static_cast<twig::MixingChannel>(9)),
              AudioBus::getMixingChannelBus(twig::MIXING_EFFECTS));
}

// Voice counts rise up the tree and move with a bus; an output that would
// close a loop is refused.
TEST(AudioBus, CountsFollowTheTreeWhichStaysATree) {
    AudioBus* master = AudioBus::getMasterBus();
    AudioBus* voice = AudioBus::getMixingChannelBus(twig::MIXING_VOICE);
    AudioBus* extra = AudioBus::getMixingChannelBus(twig::MIXING_EXTRA);
    const int m = master->getActiveVoiceCount();
    voice->incrementActiveVoiceCount();
    EXPECT_EQ(master->getActiveVoiceCount(), m + 1);
    EXPECT_TRUE(voice->setOutputBus(extra));
    EXPECT_EQ(extra->getActiveVoiceCount(), 1);
    EXPECT_EQ(master->getActiveVoiceCount(), m + 1);
    EXPECT_FALSE(extra->setOutputBus(voice));
    EXPECT_FALSE(voice->setOutputBus(voice));
    EXPECT_FALSE(master->setOutputBus(voice));
    EXPECT_TRUE(voice->setOutputBus(master));
    EXPECT_EQ(extra->getActiveVoiceCount(), 0);
    voice->decrementActiveVoiceCount();
    EXPECT_EQ(master->getActiveVoiceCount(), m);
    AudioBus fresh(nullptr);
    EXPECT_EQ(fresh.getOutputBus(), master);
}

using soundtest::SoundTest;

// While a voice line plays everything else is lowered by the amount and
// the voice keeps its level; after it the duck releases and the ducker
// stops. Rates step by their size whatever their sign; 0 jumps.
TEST_F(SoundTest, DuckingLowersTheRestByItsAmount) {
    std::vector<twig::SoundDataResource*> d =
        load({{"fx", reswrite::makeSine(32000, 400, 2.0, 0.5)},
              {"line", reswrite::makeSine(32000, 1600, 2.0, 0.5)}});
    AudioBus* master = AudioBus::getMasterBus();
    AudioBus* voiceBus = AudioBus::getMixingChannelBus(twig::MIXING_VOICE);
    mud::Sound* fx = hold(mud::Sound::play(d[0], mud::SOUND_LOOPING, nullptr, bent::Vec3f()));
    frames(2);
    wavprobe::Wav alone = listen(6);
    struct Case {
        float attack, release;
        int duckFrames, releaseFrames;
    } cases[] = {{-200, 20, 5, 40}, {200, -20, 5, 40}, {0, 0, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attack);
        mud::setDuckingParameters(-10, c.attack, c.release);
        mud::Sound* line =
            mud::Sound::play(d[1], twig::MIXING_VOICE | mud::SOUND_LOOPING, nullptr, bent::Vec3f());
        frames(c.duckFrames);
        EXPECT_FLOAT_EQ(master->getFinalVolume(), -10.0f);
        EXPECT_FLOAT_EQ(voiceBus->getFinalVolume(), 0.0f);
        if (c.attack == -200) {
            wavprobe::Wav ducked = listen(6);
            const double fxDb =
                wavprobe::dB(toneLevel(ducked.left, 400, 3200) / toneLevel(alone.left, 400, 3200));
            EXPECT_NEAR(fxDb, -10.0, 0.3);
            // The line at its own level: as loud as the fx were alone.
            EXPECT_NEAR(toneLevel(ducked.left, 1600, 3200), toneLevel(alone.left, 400, 3200),
                        0.02 * toneLevel(alone.left, 400, 3200));
        }
        line->stop();
        line->release();
        mud::setDuckingParameters(0, c.attack, c.release);
        frames(c.releaseFrames);
        EXPECT_FLOAT_EQ(master->getFinalVolume(), 0.0f);
        EXPECT_FALSE(mud::getAudioDucker().isScheduled());
    }
    EXPECT_TRUE(fx->isPlaying());
}

}  // namespace
