/*
 * Checks the start values of TitleOptions and that its setters pass volumes on to the global
 * mixing channels and the movie player. The channel volumes outlive the options object, so the
 * later checks build on the earlier calls.
 */
#include "main/services/TitleOptions.h"

#include <gtest/gtest.h>

#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/BinkWrapper.h"

namespace {

using twig::MixingChannel;

TEST(TitleOptionsTest, StartValuesAndWhereEachVolumeGoes) {
    game::TitleOptions o;
    EXPECT_FLOAT_EQ(o.soundEffectsVolume, 0.0f);
    EXPECT_FLOAT_EQ(o.musicVolume, 0.0f);
    EXPECT_EQ(o.rumbleEnabled, 1u);
    EXPECT_EQ(o.selectedSaveSlot, 0);

    o.setMusicVolume(-5.0f);
    o.setSoundEffectsVolume(-100.0f);
    // One effects volume drives three channels and the movies; music has its own, so the two
    // setters get different values.
    for (MixingChannel c : {twig::MIXING_CHANNEL_EFFECTS, twig::MIXING_CHANNEL_DIALOGUE,
                            twig::MIXING_CHANNEL_BACKGROUND}) {
        EXPECT_FLOAT_EQ(mud::getMixingChannelVolume(c), -100.0f) << c;
    }
    EXPECT_FLOAT_EQ(mud::BinkWrapper::getVolume(), -100.0f);
    EXPECT_FLOAT_EQ(mud::getMixingChannelVolume(twig::MIXING_CHANNEL_MUSIC), -5.0f);

    o.setRumbleEnable(false);
    EXPECT_EQ(o.rumbleEnabled, 0u);
    // Switching rumble must not touch the volumes.
    EXPECT_FLOAT_EQ(mud::getMixingChannelVolume(twig::MIXING_CHANNEL_MUSIC), -5.0f);

    // The load form sets its own fixed values; movies never go above 0 dB.
    o.load();
    EXPECT_FLOAT_EQ(o.soundEffectsVolume, 1.0f);
    EXPECT_FLOAT_EQ(mud::getMixingChannelVolume(twig::MIXING_CHANNEL_EFFECTS), 1.0f);
    EXPECT_FLOAT_EQ(mud::BinkWrapper::getVolume(), 0.0f);
    EXPECT_FLOAT_EQ(mud::getMixingChannelVolume(twig::MIXING_CHANNEL_MUSIC), 0.75f);
    EXPECT_EQ(o.rumbleEnabled, 1u);

    // 7 is no valid channel: setting it stores nothing, and reading it gives 0, not 3.
    mud::setMixingChannelVolume(static_cast<MixingChannel>(7), 3.0f);  // ignored
    EXPECT_FLOAT_EQ(mud::getMixingChannelVolume(static_cast<MixingChannel>(7)), 0.0f);
}

}  // namespace
