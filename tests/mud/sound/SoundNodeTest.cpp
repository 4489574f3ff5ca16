#include "elem/mud/nodes/SoundEffectNode.h"

#include "elem/mud/sound/AudioBus.h"
#include "mud/nodes/NodeTestSupport.h"
#include "mud/sound/SoundTestSupport.h"
#include "support/DieTrap.h"

namespace {

using soundtest::SoundTest;

// An sndfx record's type data after the locator's part.
reswrite::DataBlock sndfxData(const std::string& sound, unsigned flags, unsigned soundFlags,
                              float delay = 0) {
    reswrite::DataBlock d = reswrite::locatorData(-1, {});
    d.str(sound).u16(static_cast<uint16_t>(flags)).u16(static_cast<uint16_t>(soundFlags));
    d.f32(0.25f).f32(1.0f).f32(delay);
    return d;
}

std::vector<float> sndfxValues(float enable, float pitchAdjust) {
    //        locator    enable vol pan pitch max  min attack decay sustain release isPlaying
    return {0, 0, 0, 0, enable, 0, 0, pitchAdjust, 1000, 1, 0, 0, 0, 0, 0};
}

// A sound by name plays while enabled, at its pitch in semitones; a channel
// beyond the four means effects, and a play-out sound never loops, even
// when both the record and its make flags say so; disabled, it is released
// and plays on to its end.
TEST_F(SoundTest, SoundEffectNodePlaysItsSound) {
    sine(1000, 0.3);
    nodetest::GraphHarness h;
    reswrite::NodeGraphDesc g;
    g.nodes.push_back(nodetest::node(
        "sndfx", "fx", sndfxValues(0, 12), {},
        sndfxData("sine",
                  mud::SoundEffectNode::FLAG_BY_NAME | mud::SoundEffectNode::FLAG_PLAY_OUT |
                      mud::SoundEffectNode::FLAG_LOOPING,
                  0x17)));
    h.make(g);
    auto* fx = static_cast<mud::SoundEffectNode*>(h.graph->getNode(0));
    ASSERT_NE(fx->data, nullptr);
    EXPECT_EQ(fx->soundFlags, 0u);
    EXPECT_TRUE(fx->playOut);
    fx->setInputAttr(mud::SoundEffectNode::ENABLE, 1);
    h.pass();
    ASSERT_NE(fx->sound, nullptr);
    EXPECT_FALSE(fx->sound->isLooping());
    EXPECT_EQ(h.attr(0, mud::SoundEffectNode::IS_PLAYING), 1.0f);
    mud::AudioBus* effects = mud::AudioBus::getMixingChannelBus(twig::MIXING_EFFECTS);
    frames(2);
    EXPECT_EQ(effects->getActiveVoiceCount(), 1);
    wavprobe::Wav w = listen(6);
    EXPECT_NEAR(wavprobe::frequency(w.left, 0, 3000, w.rate), 2000.0, 10.0);
    fx->setInputAttr(mud::SoundEffectNode::ENABLE, 0);
    h.pass();
    EXPECT_EQ(fx->sound, nullptr);
    EXPECT_EQ(h.attr(0, mud::SoundEffectNode::IS_PLAYING), 0.0f);
    frames(1);
    EXPECT_EQ(activeChannels(), 1);  // played out, not stopped
    frames(20);
    EXPECT_EQ(activeChannels(), 0);

    // Without play-out the record's loop flag loops, and disabling stops.
    reswrite::NodeGraphDesc g2;
    g2.nodes.push_back(nodetest::node(
        "sndfx", "loop", sndfxValues(1, 0), {},
        sndfxData("sine", mud::SoundEffectNode::FLAG_BY_NAME | mud::SoundEffectNode::FLAG_LOOPING,
                  2)));
    nodetest::GraphHarness h2;
    h2.make(g2);
    auto* loop = static_cast<mud::SoundEffectNode*>(h2.graph->getNode(0));
    EXPECT_EQ(loop->soundFlags, 2u | mud::SOUND_LOOPING);
    loop->markChanged(1u << mud::SoundEffectNode::ENABLE);
    h2.pass();
    ASSERT_NE(loop->sound, nullptr);
    EXPECT_TRUE(loop->sound->isLooping());
    frames(30);
    EXPECT_EQ(mud::AudioBus::getMixingChannelBus(twig::MIXING_MUSIC)->getActiveVoiceCount(), 1);
    loop->setInputAttr(mud::SoundEffectNode::ENABLE, 0);
    h2.pass();
    frames(2);
    EXPECT_EQ(activeChannels(), 0);
}

// Sound data inside the graph's resource must be a sound.
TEST(SoundNodes, BadRecordsAreFatal) {
    reswrite::DataBlock wave;
    wave.zeros(twig::SoundDataResource::kHeaderSize + 4);  // name offset 0, format 0, no channels
    reswrite::DataBlock embedded = reswrite::locatorData(-1, {});
    embedded.ptr(wave).u16(0).u16(0).f32(0).f32(0).f32(0);
    struct Case {
        reswrite::DataBlock data;
        const char* message;
    } cases[] = {{embedded, "bad channel count 0"}};
    for (const Case& c : cases) {
        reswrite::NodeGraphDesc g;
        g.nodes.push_back(nodetest::node("sndfx", "bad", sndfxValues(0, 0), {}, c.data));
        nodetest::GraphHarness h;
        auto msg = catchDie([&] { h.build(g); });
        ASSERT_TRUE(msg.has_value()) << c.message;
        EXPECT_NE(msg->find(c.message), std::string::npos) << *msg;
    }
}

// The bus manipulator node puts its offsets (pitch in semitones) on the
// buses while its graph lives.
TEST(SoundNodes, AudioBusManipulatorNodeOffsetsTheBuses) {
    mud::AudioBus* music = mud::AudioBus::getMixingChannelBus(twig::MIXING_MUSIC);
    mud::AudioBus* master = mud::AudioBus::getMasterBus();
    const float musicBefore = music->getVolume(), masterPitch = master->getPitchAdjust();
    {
        nodetest::GraphHarness h;
        reswrite::NodeGraphDesc g;
        g.nodes.push_back(
            nodetest::node("audioBusManipulator", "m", {0, 12, 0, 0, 0, 0, -6, 0, 0, 0}));
        h.make(g);
        EXPECT_FLOAT_EQ(music->getVolume() - musicBefore, -6);
        EXPECT_FLOAT_EQ(master->getPitchAdjust() - masterPitch, 1);
        h.graph->getNode(0)->setInputAttr(6, -3);
        h.pass();
        EXPECT_FLOAT_EQ(music->getVolume() - musicBefore, -3);
    }
    EXPECT_FLOAT_EQ(music->getVolume(), musicBefore);
    EXPECT_FLOAT_EQ(master->getPitchAdjust(), masterPitch);
}

}  // namespace
