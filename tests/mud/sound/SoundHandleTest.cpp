#include <cmath>

#include "elem/mud/sound/AudioBus.h"
#include "mud/sound/SoundTestSupport.h"

namespace {

using soundtest::SoundTest;

// A sine comes out at its pitch and level: volume, pitch and the fixed
// offsets of the channel and the pan.
TEST_F(SoundTest, SineComesOutAtItsPitchAndLevel) {
    twig::SoundDataResource* data = sine(1000, 2.0, 1, 16000);
    ASSERT_NE(data, nullptr) << tandrel::getResFileStatus("sounds0.res");
    mud::Sound* s = hold(mud::Sound::make(data, 0));
    ASSERT_NE(s, nullptr);
    s->setVolume(-4.0f);
    s->adjustPitch(1.0f);
    s->play();
    frames(3);
    wavprobe::Wav w = listen(30);
    ASSERT_GT(w.left.size(), 8000u);
    EXPECT_NEAR(wavprobe::frequency(w.left, 0, 8000, w.rate), 2000.0, 10.0);
    EXPECT_NEAR(wavprobe::rms(w.left, 0, 8000),
                expectedRms(-4 + soundtest::kAdjustDb + soundtest::kCentreDb),
                expectedRms(-4 + soundtest::kAdjustDb + soundtest::kCentreDb) * 0.05);
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
