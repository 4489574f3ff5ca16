/*
 * Checks the state of a freshly built simulation that no game loop has filled in, and the globals
 * that bracket an update. A bare Sim must answer cell lookups without a renderer, and endUpdate
 * must clear the in-update flag but leave the tick timing alone.
 */
#include "elem/mud/world/Sim.h"

#include <gtest/gtest.h>

#include <string>

#include "elem/bent/memory/Allocator.h"
#include "elem/mud/world/SimSignals.h"

namespace {

TEST(Sim, StartsEmptyAndKeeps79CharactersOfALevelName) {
    mud::Sim sim;
    EXPECT_STREQ(sim.levelName, "");
    EXPECT_STREQ(sim.checkpointName, "");
    EXPECT_EQ(sim.gameScheduler, nullptr);
    EXPECT_EQ(sim.thingTree, nullptr);
    ASSERT_NE(sim.signals, nullptr);
    EXPECT_EQ(sim.signals->pendingLevelSwitch, nullptr);
    EXPECT_EQ(sim.signals->pendingTeleport, nullptr);
    EXPECT_TRUE(sim.deadThings.empty());
    EXPECT_TRUE(sim.liveEffectGraphs.empty());
    EXPECT_EQ(sim.highPriEffectAllocator, &mud::Sim::s_highPriAllocator);
    EXPECT_EQ(sim.lowPriEffectAllocator, &mud::Sim::s_lowPriAllocator);
    EXPECT_EQ(sim.clipFrustum.numPlanes, 0);
    // Registered with the global listeners: linked into their ring.
    EXPECT_FALSE(sim.alone());
    // No renderer: no cells.
    EXPECT_EQ(sim.getCell(0), nullptr);
    EXPECT_EQ(sim.getCellID(nullptr), twig::CellID::INVALID);

    std::string name(100, 'x');
    // A distinct first letter shows that the start of the name is what is kept. The comparison as
    // a string also needs the terminator right after character 79.
    name[0] = 'a';
    sim.setLevelName(name.c_str());
    EXPECT_EQ(std::string(sim.levelName), name.substr(0, 79));
}

TEST(Sim, UpdateBracketSetsAndClearsTheTickGlobals) {
    // The two arguments are reciprocals: 2 / 59.94 s is one tick at 29.97 ticks per second.
    mud::beginUpdate(2.0f / 59.94f, 29.97f);
    EXPECT_TRUE(mud::g_inUpdate);
    EXPECT_FLOAT_EQ(mud::g_secondsPerUpdateTick, 2.0f / 59.94f);
    EXPECT_FLOAT_EQ(mud::g_updateTicksPerSecond, 29.97f);
    mud::endUpdate();
    EXPECT_FALSE(mud::g_inUpdate);
    // The timing stays for code that runs between updates.
    EXPECT_FLOAT_EQ(mud::g_updateTicksPerSecond, 29.97f);
}

}  // namespace
