/*
 * Runs Lua scripts that order critters to move, turn, talk and crawl, and checks both the critters
 * and how long the scripts wait. A script notes its progress in gamestate, mostly as a rising
 * t_stage, and the test reads it back with state() and critter(). Since a script sets the next
 * stage only when its waiting command has ended, the ticks ticksUntil() counts between two stages
 * are the length of that command. The tick ranges leave some room around the computed time.
 */
#include <cmath>

#include "ScriptLevel.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Species.h"
#include "main/critters/WorldQueries.h"
#include "main/player/SquadController.h"
#include "main/script/LuaScriptBindings.h"

namespace {

class CritterCommandsTest : public ScriptLevel {
protected:
    // The locator must exist in the level, as the result of the search is used without a check.
    static bent::Vec3f at(const char* locator) {
        return game::findLocatorNode(nullptr, locator)->getWorldPosition();
    }
};

// Each ticksUntil() call counts from where the one before stopped, so the stages have to be
// awaited in order and nothing may tick in between, or the measured lengths shift.
TEST_F(CritterCommandsTest, ACritterWalksTurnsAndTalksWhileTheScriptWaits) {
    script(R"(
        local id = make_critter("greeter", "hall")
        gamestate.t_id = id
        gamestate.t_stage = 1
        move_critter(id, "end  walk speed=4", "wait")
        gamestate.t_stage = 2
        orient_critter(id, "startspot", 180, "wait")
        gamestate.t_stage = 3
        talk_critter(id, "quessa_hello wait")
        gamestate.t_stage = 4
        local ref = tell_critter(id, "turn180")
        gamestate.t_tell = type(ref) == "userdata" and 1 or 0
        coroutine.yield(ref)
        gamestate.t_stage = 5
    )");
    ASSERT_GT(ticksUntil("t_stage", 1.0f), 0);
    game::Critter* k = critter("t_id");
    ASSERT_NE(k, nullptr);
    // 12 units at 4 a second: about 90 ticks at 29.97 a second.
    const int walk = ticksUntil("t_stage", 2.0f);
    EXPECT_GE(walk, 85);
    EXPECT_LE(walk, 100);
    EXPECT_NEAR(k->position.x, at("end").x, 0.05f);
    EXPECT_NEAR(k->position.y, at("end").y, 0.05f);
    EXPECT_EQ(k->navUnsafe, 0);

    // A half turn at 180 degrees a second.
    const int turn = ticksUntil("t_stage", 3.0f);
    // 180 degrees at 180 a second is one second, about 30 ticks.
    EXPECT_GE(turn, 25);
    EXPECT_LE(turn, 40);
    const bent::Vec3f toStart = at("startspot") - k->position;
    // The remainder brings the difference of two headings into the range from minus half a turn to
    // half a turn. Headings of 3.13 and -3.14 differ by 6.27, which becomes about -0.013 and
    // passes, as the two point almost the same way.
    EXPECT_NEAR(std::remainder(mud::coords::heading(k->orientation) - mud::coords::heading(toStart),
                               6.2831853f),
                0.0f, 0.02f);

    // The line lasts 1.5 seconds and its lip-sync block as long.
    const int talk = ticksUntil("t_stage", 4.0f);
    // 1.5 seconds at 29.97 ticks a second is about 45 ticks.
    EXPECT_GE(talk, 42);
    EXPECT_LE(talk, 52);
    // The script does not pause between setting stage 4 and this value, so it can be read already.
    // Without the word wait the command returns a userdata at once, and the script yields on that
    // itself.
    EXPECT_EQ(state("t_tell"), 1.0f);
    EXPECT_GT(ticksUntil("t_stage", 5.0f), 0);
}

// The commands lack a locator, name an unknown one, or address a critter that cannot take them.
// Even with "wait" they must not hold the script, so it reaches stage 1 with every result stored.
// For tell_critter the number of returned values is counted, and zero means it returned nothing at
// all.
TEST_F(CritterCommandsTest, ADeclinedCommandReturnsZeroAndTheScriptGoesOn) {
    game::Critter* player = game::SquadController::getController()->getPlayer(2);
    // Kept to show at the end that the refused move did not replace the player's control.
    const game::CritterControl* own = player->control;
    const std::string child = std::to_string(player->uniqueId);
    script(R"(
        local id = make_critter("greeter", "hall")
        gamestate.t_id = id
        gamestate.t_noloc = move_critter(id)
        gamestate.t_badloc = move_critter(id, "nowhere", "wait")
        gamestate.t_nonav = navigate_critter(id, "end")
        gamestate.t_ghost = orient_critter(999999, "end")
        gamestate.t_child = move_critter()" +
           child + R"(, "end")
        gamestate.t_tellghost = select('#', tell_critter(999999, "idle"))
        gamestate.t_stage = 1
    )");
    ASSERT_GT(ticksUntil("t_stage", 1.0f), 0);
    for (const char* s : {"t_noloc", "t_badloc", "t_nonav", "t_ghost", "t_child", "t_tellghost"}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(state(s), 0.0f);
    }
    // The child under the player's hand kept its own control.
    EXPECT_EQ(player->control, own);
}

TEST_F(CritterCommandsTest, AWaitOnACritterThatDiesEnds) {
    script(R"(
        local id = make_critter("greeter", "hall")
        gamestate.t_id = id
        gamestate.t_stage = 1
        move_critter(id, "end walk", "wait")
        gamestate.t_stage = 2
    )");
    ASSERT_GT(ticksUntil("t_stage", 1.0f), 0);
    // The script is parked in its wait here, so it is part of this count; five ticks must not
    // change that.
    const int tasks = mud::LuaTask::getTaskCount();
    tick(5);
    EXPECT_EQ(mud::LuaTask::getTaskCount(), tasks);
    critter("t_id")->destroyThing();
    tick(2);
    // One task fewer with the stage still at 1: the waiting script was ended, not resumed after
    // its move.
    EXPECT_EQ(mud::LuaTask::getTaskCount(), tasks - 1);
    EXPECT_EQ(state("t_stage"), 1.0f);
}

// The last two turns pass speeds that are no use as speeds, NaN (0/0) and -5, and must still come
// to an end.
TEST_F(CritterCommandsTest, WaitIsAWordOrAnArgumentAndOrientIsASpeedOrTheSpecies) {
    script(R"(
        local id = make_critter("greeter", "hall")
        gamestate.t_id = id
        gamestate.t_stage = 1
        tell_critter(id, "turn180", "wait")
        gamestate.t_stage = 2
        tell_critter(id, "turn180 wait")
        gamestate.t_stage = 3
        orient_critter(id, "startspot", 0/0, "wait")
        gamestate.t_stage = 4
        orient_critter(id, "end", -5, "wait")
        gamestate.t_stage = 5
    )");
    ASSERT_GT(ticksUntil("t_stage", 1.0f), 0);
    for (float stage : {2.0f, 3.0f, 4.0f, 5.0f}) {
        SCOPED_TRACE(stage);
        const int ticks = ticksUntil("t_stage", stage, 200);
        // More than one tick shows that the script did wait, and fewer than 200 that the wait
        // ended.
        EXPECT_GT(ticks, 1);
        EXPECT_LT(ticks, 200);
    }
}

TEST_F(CritterCommandsTest, ACrawlShrinksOnlyItsCritterAndRestoresIt) {
    script(R"(
        local id = make_critter("greeter", "hall")
        gamestate.t_id = id
        gamestate.t_stage = 1
        move_critter(id, "end crawl_in speed=4", "wait")
        gamestate.t_stage = 2
    )");
    ASSERT_GT(ticksUntil("t_stage", 1.0f), 0);
    game::Critter* k = critter("t_id");
    ASSERT_NE(k, nullptr);
    // This shape belongs to the species and is shared, so a crawl has to give the critter a shape
    // of its own and leave this one at full height.
    const game::Popsicle* species = k->species->getPopsicle();
    ASSERT_NE(species, nullptr);
    const float standing = species->size.z;
    tick(10);
    ASSERT_NE(k->getPopsicle(), species);
    EXPECT_FLOAT_EQ(k->getPopsicle()->size.z, standing * 0.5f);
    EXPECT_FLOAT_EQ(species->size.z, standing);
    ASSERT_GT(ticksUntil("t_stage", 2.0f), 0);
    // Only the height is compared, not the pointer: the critter may stand up in either shape.
    EXPECT_FLOAT_EQ(k->getPopsicle()->size.z, standing);
    EXPECT_NEAR(k->position.y, at("end").y, 0.05f);
}

TEST_F(CritterCommandsTest, CommandMisuseIsAScriptError) {
    // Messages are compared whole. A call with several mistakes reports the first argument:
    // tell_critter('a') also lacks its second one.
    struct Case {
        const char* chunk;
        const char* error;
    } cases[] = {
        {"tell_critter('a')", "tellCritter: first arg must be critter id"},
        {"tell_critter(1)", "tellCritter: second arg must be string"},
        {"tell_critter(1, '')", "tellCritter: you need to tell the critter to do *something*!"},
        {"move_critter('a')", "move_critter: first arg must be critter id"},
        {"navigate_critter()", "navigate_critter: first arg must be critter id"},
        {"orient_critter({})", "orient_critter: first arg must be critter id"},
        {"talk_critter(nil)", "talk_critter: first arg must be critter id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(errorOf(c.chunk), c.error);
    }
}

// The level's own script: it runs as the level starts, and the squad
// walks while it does.
TEST_F(CritterCommandsTest, TheRoomsScriptWalksTurnsTalksFadesAndDeletesItsGreeter) {
    // Zero ticks is a valid answer here, because the level's script may have set the value before
    // the first tick.
    ASSERT_GE(ticksUntil("rooms_script", 1.0f, 5), 0);
    game::Critter* greeter = critter("rooms_greeter");
    ASSERT_NE(greeter, nullptr);
    EXPECT_STREQ(greeter->species->name.c_str(), "greeter");
    EXPECT_EQ(greeter->solid, 0);
    // Eight seconds of walking are about 240 ticks, so the limit is raised to 400.
    const int walked = ticksUntil("rooms_walked", 1.0f, 400);
    // 12 units at 1.5 a second.
    EXPECT_GE(walked, 230);
    EXPECT_LE(walked, 260);
    EXPECT_NEAR(greeter->position.y, at("end").y, 0.05f);
    EXPECT_GT(ticksUntil("rooms_talked", 1.0f, 200), 40);
    EXPECT_GT(ticksUntil("rooms_script", 2.0f, 200), 40);
    EXPECT_EQ(state("rooms_oriented"), 1.0f);
    // The script stores a length in ticks: 0.5 * 29.97 = 14.985.
    EXPECT_NEAR(state("rooms_faded"), 0.5f * 29.97f, 1e-3f);
    EXPECT_EQ(critter("rooms_greeter"), nullptr);
    EXPECT_LT(mud::g_sim->fader->getColor().a, 0.5f);
}

}  // namespace
