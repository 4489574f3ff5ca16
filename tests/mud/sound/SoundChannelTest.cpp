#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/StereoSoundChannel.h"
#include "mud/sound/SoundTestSupport.h"
#include "platform/ax/AX.h"
#include "support/DieTrap.h"

namespace {

using soundtest::kAdjustDb;
using soundtest::kCentreDb;
using soundtest::SoundTest;

// Level in dB of each 5 ms audio frame of a side, relative to a 0.5-peak
// sine at full level.
std::vector<double> frameLevels(const std::vector<float>& side) {
    std::vector<double> out;
    for (size_t i = 0; i + AX_FRAME_SAMPLES <= side.size(); i += AX_FRAME_SAMPLES)
        out.push_back(wavprobe::dB(std::max(1e-9, wavprobe::rms(side, i, i + AX_FRAME_SAMPLES)) /
                                   (0.5 / std::sqrt(2.0))));
    return out;
}

// The envelope rises from -50 dB over the attack, falls to the sustain
// level over the decay, one step per audio frame, and the release lets the
// tail sound on after the stop.
TEST_F(SoundTest, EnvelopeGivesItsLevelsFrameByFrame) {
    twig::SoundDataResource* data = sine(1000, 2.0);
    mud::Sound* s = hold(mud::Sound::make(data, mud::SOUND_LOOPING));
    s->setEnvelope(0.1f, 0.1f, -12.0f, 0.2f);
    s->play();
    wavprobe::Wav w = listen(30);
    std::vector<double> lv = frameLevels(w.left);
    size_t k0 = 0;
    while (k0 < lv.size() && lv[k0] < -80) ++k0;
    ASSERT_LT(k0 + 70, lv.size());
    const double base = kAdjustDb + kCentreDb;
    EXPECT_NEAR(lv[k0 + 10] - base, -25.0, 3.0);  // half way up the attack
    EXPECT_NEAR(lv[k0 + 21] - base, -0.6, 1.0);   // top, the decay begins
    EXPECT_NEAR(lv[k0 + 31] - base, -6.6, 1.0);   // half way down the decay
    EXPECT_NEAR(lv[k0 + 70] - base, -12.0, 0.5);  // sustain
    s->stop();
    wavprobe::Wav tail = listen(30);
    std::vector<double> t = frameLevels(tail.left);
    EXPECT_GT(t[2] - base, -40.0);  // still releasing
    EXPECT_LT(t.back(), -80.0);
}

// 3D falloff: nothing at or inside the minimum distance, the final level at
// the maximum, linear or logarithmic between; and the pan follows the
// angle.
TEST_F(SoundTest, FalloffGivesItsLevelsAtKnownDistances) {
    struct Case {
        int style;
        float d, mn, mx, want;
    } cases[] = {
        {0, 10, 15, 100, 0},
        {0, 15, 15, 100, 0},
        {0, 57.5f, 15, 100, -20},
        {0, 100, 15, 100, -40},
        {0, 500, 15, 100, -40},
        {1, 31.6228f, 10, 100, -20},
        {1, 5, 0, 100, -40 * std::log(5 / 0.01f) / std::log(100 / 0.01f)},
        {0, 3, 2, 1, -40},  // a maximum below the minimum ends at the minimum
    };
    bent::DebugOptionShared* style = bent::DebugOption::findShared("3d falloff style");
    ASSERT_NE(style, nullptr);
    for (const Case& c : cases) {
        style->value = c.style;
        EXPECT_NEAR(mud::calc3dFalloff(c.d, c.mn, c.mx), c.want, 0.01f) << c.d;
    }
    style->value = 0;
    EXPECT_FALSE(std::isnan(mud::calc3dFalloff(0, 0, 0)));

    twig::SoundDataResource* data = sine(1000, 2.0);
    mud::Sound* s = hold(
        mud::Sound::play(data, mud::SOUND_3D | mud::SOUND_LOOPING, nullptr, bent::Vec3f(0, 10, 0)));
    frames(2);
    wavprobe::Wav near = listen(10);
    s->setPosition(bent::Vec3f(0, 57.5f, 0));
    frames(2);
    wavprobe::Wav mid = listen(10);
    s->setPosition(bent::Vec3f(40, 0, 0));  // to the right, -12.35 dB
    frames(2);
    wavprobe::Wav right = listen(10);
    const double base = expectedRms(kAdjustDb + kCentreDb);
    EXPECT_NEAR(wavprobe::dB(wavprobe::rms(near.left, 0, 4000) / base), 0.0, 0.3);
    EXPECT_NEAR(wavprobe::dB(wavprobe::rms(mid.left, 0, 4000) / base), -20.0, 0.5);
    EXPECT_NEAR(wavprobe::dB(wavprobe::rms(right.right, 0, 4000) / base), -40.0 * 25 / 85 + 3.0103,
                0.5);
    EXPECT_LT(wavprobe::rms(right.left, 0, 4000), 1e-3);
}

// A stereo sound stays in phase, each side from its own voice; the pan law
// takes a hard-panned side down to the floor, never to minus infinity.
TEST_F(SoundTest, StereoStaysInPhaseAndPans) {
    twig::SoundDataResource* data =
        load({{"stereo", reswrite::makeSine(32000, 700, 2.0, 0.5, 2)}})[0];
    mud::Sound* s = hold(mud::Sound::play(data, mud::SOUND_LOOPING, nullptr, bent::Vec3f()));
    frames(2);
    EXPECT_EQ(activeChannels(), 2);
    wavprobe::Wav w = listen(10);
    const double want = expectedRms(kAdjustDb + kCentreDb);
    EXPECT_NEAR(wavprobe::rms(w.left, 0, 4000), want, want * 0.05);
    EXPECT_NEAR(wavprobe::rms(w.right, 0, 4000), want, want * 0.05);
    EXPECT_NEAR(wavprobe::correlation(w, 0, 4000), 1.0, 1e-4);
    s->setPan(-1.0f);
    frames(2);
    w = listen(10);
    EXPECT_NEAR(wavprobe::rms(w.left, 0, 4000), expectedRms(kAdjustDb), want * 0.05);
    EXPECT_LT(wavprobe::rms(w.right, 0, 4000), 1e-4);

    struct Side : mud::SoundChannel {
        float level = 1;
        void setEnvelope(float, float, float, float) override {}
        void keyOn() override {}
        void keyOff() override {}
        void stop() override {}
        bool isPlaying() override { return false; }
        void pause() override {}
        void resume() override {}
        bool isPaused() override { return false; }
        void setVolume(float dB) override { level = dB; }
        void setPan(float) override {}
        void setVolume(float, float) override {}
        void adjustPitch(float) override {}
        void setPosition(const bent::Vec3f&) override {}
        void setMinDistance(float) override {}
        void setMaxDistance(float) override {}
        void release() override {}
    } l, r;
    mud::StereoSoundChannel st(&l, &r);
    st.setPan(1.0f);
    EXPECT_EQ(l.level, -96.0f);
    EXPECT_NEAR(r.level, 0.0f, 1e-5);
    st.setPan(0.0f);
    EXPECT_NEAR(l.level, -3.0103f, 1e-3);
    st.setVolume(-6.0f, -12.0f);
    EXPECT_FLOAT_EQ(l.level, -6.0f);
    EXPECT_FLOAT_EQ(r.level, -12.0f);
    EXPECT_EQ(catchDie([&] { st.setPosition(bent::Vec3f()); }),
              "Stereo sounds can't be 3d positioned.");
}

// Bus levels add up at the voice, which plays them within -96..0 dB.
TEST_F(SoundTest, BusLevelsAddAndClampAtTheVoice) {
    twig::SoundDataResource* data = sine(1000, 2.0);
    mud::Sound* s = hold(mud::Sound::play(data, mud::SOUND_LOOPING, nullptr, bent::Vec3f()));
    mud::setMixingChannelVolume(twig::MIXING_EFFECTS, 12.0f);  // +6 dB in all
    frames(2);
    wavprobe::Wav loud = listen(10);
    mud::setMixingChannelVolume(twig::MIXING_EFFECTS, -150.0f);
    frames(2);
    wavprobe::Wav quiet = listen(10);
    mud::setMixingChannelVolume(twig::MIXING_EFFECTS, 0.0f);
    EXPECT_NEAR(wavprobe::rms(loud.left, 0, 4000), expectedRms(kCentreDb),
                expectedRms(kCentreDb) * 0.05);
    EXPECT_LT(wavprobe::rms(quiet.left, 0, 4000), 1e-4);
    EXPECT_TRUE(s->isPlaying());
}

// Sixty-four channels: the 65th sound gets none.
TEST_F(SoundTest, SixtyFifthSoundGetsNoChannel) {
    twig::SoundDataResource* data = sine(300, 1.0);
    std::vector<mud::Sound*> s;
    for (int i = 0; i < 65; ++i) {
        s.push_back(hold(mud::Sound::make(data, mud::SOUND_LOOPING)));
        s.back()->play();
        if (i % 20 == 19) frames(1);
    }
    frames(2);
    EXPECT_EQ(activeChannels(), 64);
    EXPECT_FALSE(s.back()->isPlaying());
}

// A voice the audio library takes away gives its bus count back, and the
// handle that lets go of its channel never touches the voice again, which
// now belongs to someone else.
TEST_F(SoundTest, DroppedVoicesGiveBackTheirCountAndAreLeftAlone) {
    twig::SoundDataResource* data = sine(300, 1.0);
    mud::AudioBus* voiceBus = mud::AudioBus::getMixingChannelBus(twig::MIXING_VOICE);
    mud::Sound* s =
        mud::Sound::play(data, twig::MIXING_VOICE | mud::SOUND_LOOPING, nullptr, bent::Vec3f());
    frames(2);
    ASSERT_EQ(voiceBus->getActiveVoiceCount(), 1);
    std::vector<AXVPB*> others;
    for (int i = 0; i < AX_MAX_VOICES - 1; ++i)
        others.push_back(AXAcquireVoice(31, nullptr, nullptr));
    AXVPB* thief = AXAcquireVoice(31, nullptr, nullptr);
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(voiceBus->getActiveVoiceCount(), 0);
    AXSetVoiceState(thief, AX_PB_STATE_RUN);
    s->release();
    frames(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(activeChannels(), 0);
    EXPECT_EQ(thief->priority, 31u);
    EXPECT_EQ(thief->state, static_cast<uint32_t>(AX_PB_STATE_RUN));
    AXFreeVoice(thief);
    for (AXVPB* v : others) AXFreeVoice(v);
}

// A 'wave' whose fields do not fit its record or its audio memory is
// refused when its file loads.
TEST_F(SoundTest, BadSoundDataIsFatalAtLoad) {
    struct Case {
        size_t at;
        uint32_t value;
        int width;
        const char* message;
    } cases[] = {
        {0x04, 3, 1, "bad format 3"},
        {0x05, 3, 1, "bad channel count 3"},
        {0x20, 0, 4, "bad sample rate 0"},
        {0x20, 200000, 4, "bad sample rate 200000"},
        {0x24, 0x7000, 4, "start 28672 after end"},
        {0x06, 1, 1, "loop"},
        {0x30, 0x00FFFFFF, 4, "outside audio memory"},  // an end past audio memory
        {0x90, 1, 4, "misaligned"},
        {0x00, 0x7FFFFFF0, 4, "name outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        reswrite::ResourceFileWriter w;
        int res = reswrite::addSound(w, "bad", reswrite::makeSine(32000, 500, 0.1, 0.5),
                                     reswrite::SoundEncoding::Pcm16);
        reswrite::Layout layout;
        std::vector<uint8_t> file = w.build(&layout);
        uint8_t* rec = &file[layout.dataOffset + (layout.locations[res] & ~1u)];
        if (c.width == 1)
            rec[c.at] = static_cast<uint8_t>(c.value);
        else
            bent::storeBE32(rec + c.at, c.value);
        if (c.at == 0x06) bent::storeBE32(rec + 0x2c, 0x7FFFF);  // loop end past the end
        disc_->write("bad.res", file);
        auto msg = catchDie([] { mud::ResourceFile::open("bad.res", 0, true); });
        mud::ResourceFile::resetLoader();
        ASSERT_TRUE(msg.has_value());
        EXPECT_NE(msg->find(c.message), std::string::npos) << *msg;
    }
}

}  // namespace

namespace {

// Memory that goes at once while a sound still plays on it: the voice
// stops and is freed there and then, the owner finds its sound ended, and
// the program carries on.
TEST_F(SoundTest, ImmediateUnloadStopsTheVoicesOnIt) {
    twig::SoundDataResource* data = sine(300, 1.0);
    mud::Sound* s = hold(mud::Sound::play(data, mud::SOUND_LOOPING, nullptr, bent::Vec3f()));
    frames(2);
    ASSERT_EQ(activeChannels(), 1);
    bent::MonitoredMemoryRange range(data, static_cast<int>(twig::SoundDataResource::kHeaderSize));
    range.activate();
    EXPECT_EQ(catchDie([&] { range.unload(bent::UNLOAD_IMMEDIATE); }), std::nullopt);
    EXPECT_EQ(AXAcquireVoice(1, nullptr, nullptr)->index, 0);  // every voice is free again
    AXFreeVoice(AXGetVoice(0));
    frames(2);
    EXPECT_EQ(activeChannels(), 0);
    s->stop();
}

}  // namespace

namespace {

// The audio frame may run on another thread (the real-time device): what
// it shares with the game thread is taken under the interrupt lock, so
// sounds started, moved and ended meanwhile leave the lists and counts
// whole.
TEST_F(SoundTest, AudioFramesOnAnotherThreadSeeWholeState) {
    twig::SoundDataResource* data = sine(300, 0.05);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        while (!done) axhost::runFrames(1);
    });
    mud::AudioBus* master = mud::AudioBus::getMasterBus();
    for (int f = 0; f < 60; ++f) {
        for (int i = 0; i < 4; ++i)
            mud::Sound::playAndRelease(data, mud::SOUND_3D, nullptr,
                                       bent::Vec3f(float(i * 10), float(f % 7), 0));
        mud::set3dListener(bent::Vec3f(float(f), 0, 0), bent::Quat4f(), bent::Vec3f());
        frames(1);
    }
    frames(30);
    done = true;
    audio.join();
    EXPECT_EQ(activeChannels(), 0);
    EXPECT_EQ(master->getActiveVoiceCount(), 0);
}

}  // namespace
