#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "main/services/Taunt.h"
#include "support/SampleDiscDrive.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
TEST(TauntTest, AQuipIsAlwaysPreparedAndNeverTheSameTwiceInARow) {
    useSampleDiscDrive(TANDREL_SAMPLE_DISC);
    tandrel::initResourceManager();
    Taunt::reset();
    // The first tick prepares a quip other than the first.
    Taunt::update();
    EXPECT_NE(Taunt::currentIndex(), 0);
    const std::string first = Taunt::currentFile();
    EXPECT_EQ(first,
              std::string("taunts/english/") + Taunt::kQuips[Taunt::currentIndex()] + ".res");
    // Not started yet: it stays prepared.
    Taunt::update();
    EXPECT_EQ(Taunt::currentFile(), first);
    // Without a sound system a play makes no handle, and the quip stays
    // prepared.
    Taunt::play(0.4f);
    EXPECT_EQ(Taunt::handle(), nullptr);
    EXPECT_FALSE(Taunt::isPlaying());
    Taunt::update();
    EXPECT_EQ(Taunt::currentFile(), first);
    int previous = Taunt::currentIndex();
    for (int i = 0; i < 200; ++i) {
        Taunt::preloadNextTaunt();
        ASSERT_NE(Taunt::currentIndex(), previous);
        previous = Taunt::currentIndex();
    }
    Taunt::kill();
    EXPECT_EQ(Taunt::handle(), nullptr);
    // The last preload finishes before the process ends.
    for (int i = 0; i < 600 && tandrel::isDiskBusy(); ++i) bent::waitForNextFrame();
    EXPECT_FALSE(tandrel::isDiskBusy());
    Taunt::reset();
    unsetenv("TANDREL_DISC");
}
#endif

}  // namespace
