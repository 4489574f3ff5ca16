#include "main/ui/TextManager.h"

#include <gtest/gtest.h>

#include "elem/mud/world/Sim.h"

namespace {

TEST(TextManager, TheHelpTextManagerServesTheSimulation) {
    mud::Sim sim;
    game::TextManager* m = game::TextManager::makeHelpTextManager(&sim);
    ASSERT_TRUE(sim.hasHelpText());
    sim.enableHelpText("help_jump", -1);
    sim.enableHelpText("help_swim", 2);
    sim.enableHelpText("help_jump", -1);
    EXPECT_EQ(m->shown.size(), 2u);
    EXPECT_TRUE(m->isEnabled("help_jump"));
    sim.disableHelpText("help_jump");
    sim.disableHelpText("never shown");
    EXPECT_FALSE(m->isEnabled("help_jump"));
    ASSERT_EQ(m->shown.size(), 1u);
    EXPECT_EQ(m->shown[0].how, 2);
    // The simulation deletes it.
}

}  // namespace
