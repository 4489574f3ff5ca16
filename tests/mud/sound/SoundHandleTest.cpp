#include <cmath>
#include <limits>

#include "elem/mud/sound/AudioBus.h"
#include "mud/sound/SoundTestSupport.h"

namespace {

using soundtest::SoundTest;

std::vector<soundtest::SoundDesc> shortSines(int n, bool distinct = true) {
    std::vector<soundtest::SoundDesc> d;
    for (int i = 0; i < n; ++i)
        d.push_back({"s" + std::to_string(i),
                     reswrite::makeSine(32000, 300 + (distinct ? 10 * i : 0), 0.5, 0.1)});
    return d;
}

// A sine comes out at its pitch and level: volume, pitch and the fixed
// offsets of the channel and the pan.
TEST_F(SoundTest, SineComesOutAtItsPitchAndLevel) {
    twig::SoundDataResource* data = sine(1000, 2.0, 1, 16000);
    ASSERT_NE(data, nullptr);
    mud::Sound* s = hold(mud::Sound::make(data, 0));
    ASSERT_NE(s, nullptr);
    s->setVolume(-4.0f);
    s->adjustPitch(1.0f);
    s->play();
    frames(3);
    wavprobe::Wav w = listen(30);
    ASSERT_GT(w.left.size(), 8000u);
    EXPECT_NEAR(wavprobe::frequency(w.left, 0, 8000, w.rate), 2000.0, 10.0);
    const double want = expectedRms(-4 + soundtest::kAdjustDb + soundtest::kCentreDb);
    EXPECT_NEAR(wavprobe::rms(w.left, 0, 8000), want, want * 0.05);
    EXPECT_NEAR(wavprobe::correlation(w, 0, 8000), 1.0, 1e-3);
    EXPECT_TRUE(s->isPlaying());
}

// At most 20 sounds start in a frame and at most two of one one-shot; a
// start held back by the limit still plays when its handle was released.
TEST_F(SoundTest, StartLimitPerFrameHoldsAndHeldStartsStillPlay) {
    std::vector<twig::SoundDataResource*> data = load(shortSines(25));
    for (twig::SoundDataResource* d : data)
        EXPECT_TRUE(mud::Sound::playAndRelease(d, 0, nullptr, bent::Vec3f()));
    frames(1);
    EXPECT_EQ(activeChannels(), 20);
    frames(1);
    EXPECT_EQ(activeChannels(), 25);
    frames(40);  // all end
    EXPECT_EQ(activeChannels(), 0);

    mud::Sound* same[3];
    for (mud::Sound*& s : same) {
        s = hold(mud::Sound::make(data[0], 0));
        s->play();
    }
    frames(1);
    EXPECT_EQ(activeChannels(), 2);
    EXPECT_TRUE(same[0]->isPlaying());
    EXPECT_TRUE(same[1]->isPlaying());
    EXPECT_FALSE(same[2]->isPlaying());
    same[2]->play();  // a later frame may start it again
    frames(1);
    EXPECT_TRUE(same[2]->isPlaying());
}

// Beyond its maximum distance a 3D sound holds no voice: a one-shot ends,
// a loop waits silent and gets a voice again in range.
TEST_F(SoundTest, OutOfRange3dSoundsHoldNoVoice) {
    twig::SoundDataResource* data = sine(500, 0.5);
    mud::Sound* once = hold(mud::Sound::play(data, mud::SOUND_3D, nullptr, bent::Vec3f(150, 0, 0)));
    mud::Sound* loop = hold(mud::Sound::play(data, mud::SOUND_3D | mud::SOUND_LOOPING, nullptr,
                                             bent::Vec3f(0, 150, 0)));
    ASSERT_NE(once, nullptr);
    frames(2);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(activeChannels(), 0);
    loop->setPosition(bent::Vec3f(0, 50, 0));
    frames(2);
    EXPECT_EQ(activeChannels(), 1);
    EXPECT_TRUE(loop->isPlaying());
    // Away again: it fades out over its fade-out time, then lets go.
    loop->setFadeOutTime(0.1f);
    loop->setPosition(bent::Vec3f(0, 120, 0));
    frames(12);
    EXPECT_EQ(activeChannels(), 0);
    EXPECT_TRUE(loop->isPlaying());

    // Stereo data is never positioned.
    twig::SoundDataResource* stereo =
        load({{"st", reswrite::makeSine(32000, 500, 0.1, 0.5, 2)}})[0];
    EXPECT_EQ(mud::Sound::make(stereo, mud::SOUND_3D), nullptr);
}

// A released handle goes back to the pool once its sound has ended and is
// what the next make returns; a released loop plays until stopped.
TEST_F(SoundTest, ReleasedHandlesAreRecycled) {
    twig::SoundDataResource* data = sine(500, 0.1);
    mud::Sound* once = mud::Sound::play(data, 0, nullptr, bent::Vec3f());
    mud::Sound* loop = mud::Sound::play(data, mud::SOUND_LOOPING, nullptr, bent::Vec3f());
    once->release();
    loop->release();
    mud::SoundHandleStats stats;
    mud::getSoundHandleStats(stats);
    EXPECT_EQ(stats.numNon3dHandles, 2);
    frames(20);
    EXPECT_TRUE(loop->isPlaying());
    mud::getSoundHandleStats(stats);
    EXPECT_EQ(stats.numNon3dHandles, 1);
    mud::Sound* next = hold(mud::Sound::make(data, 0));
    EXPECT_EQ(next, once);
    EXPECT_FALSE(next->isPlaying());
    loop->stop();
    frames(2);
    mud::getSoundHandleStats(stats);
    EXPECT_EQ(stats.numNon3dHandles, 1);
    EXPECT_EQ(activeChannels(), 0);

    // A delayed start of a released handle still plays.
    mud::Sound* later = mud::Sound::make(data, 0);
    later->play(0.05f);
    later->release();
    frames(5);
    EXPECT_TRUE(later->isPlaying());
    EXPECT_EQ(activeChannels(), 1);
}

// stopAllSounds(true) stops everything but leaves the handles their owners
// hold with them: none of them goes back to the pool under its owner.
TEST_F(SoundTest, StopAllSoundsKeepsHeldHandles) {
    twig::SoundDataResource* data = sine(500, 1.0);
    mud::Sound* held = hold(mud::Sound::play(data, mud::SOUND_LOOPING, nullptr, bent::Vec3f()));
    frames(1);
    mud::stopAllSounds(true);
    frames(2);
    EXPECT_FALSE(held->isPlaying());
    EXPECT_EQ(activeChannels(), 0);
    mud::Sound* other = hold(mud::Sound::make(data, 0));
    EXPECT_NE(other, held);
    held->play();
    frames(1);
    EXPECT_TRUE(held->isPlaying());
    EXPECT_EQ(activeChannels(), 1);
}

// Values are made sane before anything is converted: out-of-range and
// non-number volumes, pitches and pans.
TEST_F(SoundTest, PropertiesAreClampedAndNonNumbersAreSilence) {
    twig::SoundDataResource* data = sine(500, 1.0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mud::Sound* s = hold(mud::Sound::make(data, mud::SOUND_LOOPING));
    struct Case {
        float set, stored;
    } cases[] = {{-120, -100}, {5, 0}, {-3, -3}, {nan, -100}};
    for (const Case& c : cases) {
        s->setVolume(c.set);
        EXPECT_EQ(s->getVolume(), c.stored);
    }
    s->play();
    frames(2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(activeChannels(), 0);  // at -100 dB it holds no voice
    s->setVolume(0);
    s->adjustPitch(1e9f);  // far beyond what the articulation units hold
    frames(2);
    s->adjustPitch(nan);
    s->setPan(nan);
    s->setEnvelope(nan, std::numeric_limits<float>::infinity(), nan, 1e30f);
    frames(1);
    wavprobe::Wav w = listen(10);
    // The articulation takes new settings after the frame being mixed.
    const double want = expectedRms(soundtest::kAdjustDb + soundtest::kCentreDb);
    EXPECT_NEAR(wavprobe::rms(w.left, 480, 4480), want, want * 0.05);
    EXPECT_NEAR(wavprobe::frequency(w.left, 480, 4480, w.rate), 500.0, 3.0);
}

// stop then play in one frame plays; a delayed play then stop never does.
TEST_F(SoundTest, LastRequestOfAFrameWins) {
    twig::SoundDataResource* data = sine(500, 1.0);
    mud::Sound* a = hold(mud::Sound::make(data, 0));
    mud::Sound* b = hold(mud::Sound::make(data, 0));
    a->stop();
    a->play();
    b->play(2.0f);
    EXPECT_TRUE(b->isPlaying());
    b->stop();
    frames(2);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(activeChannels(), 1);
}

}  // namespace
