/*
 * Checks the Lua functions that make, find, warp, flag and delete critters and attach things to
 * them. Longer scripts store their results in gamestate and pause between stages so that the test
 * can look at the critter in between; short calls go through errorOf(), which gives the error text
 * or an empty string. Three outcomes are kept apart: misuse raises an error with a fixed text, a
 * missing critter or resource lets the script go on, and some functions return no value at all,
 * which is not the same as nil.
 */
#include <cmath>

#include "ScriptLevel.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Species.h"
#include "main/critters/WorldQueries.h"
#include "main/inventions/Invention.h"
#include "main/player/SquadController.h"
#include "main/script/LuaScriptBindings.h"

namespace {

class CritterFunctionsTest : public ScriptLevel {};

// The script stores -1 or 0 where a function gave nothing, so a failed search shows up as a wrong
// number. The seven bad ids cover a fraction, a negative, zero, NaN, both infinities and 16777217,
// which is 2^24 + 1, the first whole number a float cannot hold. Each must give nil without an
// error.
TEST_F(CritterFunctionsTest, AScriptMakesFindsWarpsChangesAndDeletesACritter) {
    script(R"(
        local id = make_critter("greeter", "hall")
        gamestate.t_made = id or -1
        gamestate.t_live = is_critter_live(id) or 0
        gamestate.t_quessa = find_quessa() or -1
        gamestate.t_player = find_player() or -1
        gamestate.t_pack = find_pimmet_pack() or -1
        gamestate.t_stage = 1
        coroutine.yield(1)
        warp_critter(id, "end")
        set_solid(id, false)
        gamestate.t_stage = 2
        coroutine.yield(1)
        set_solid(id)
        kill_all("quessa")
        gamestate.t_stage = 3
        coroutine.yield(1)
        gamestate.t_quessa_after = find_quessa() or -1
        local bad = 0
        for _, v in ipairs({id + 0.5, -1, 0, 16777217, 0/0, 1/0, -1/0}) do
            if is_critter_live(v) == nil then bad = bad + 1 end
        end
        gamestate.t_bad_ids = bad
        gamestate.t_node = find_shapenode("hall") ~= nil and 1 or 0
        gamestate.t_no_node = find_node("no_such_node") == nil and 1 or 0
        gamestate.t_resource = does_resource_exist("lua/init") and 1 or 0
        gamestate.t_no_resource = (does_resource_exist({}) or does_resource_exist("no/such")) and 0 or 1
        delete_critter(nil)
        delete_critter()
        delete_critter(id)
        coroutine.yield(1)
        gamestate.t_gone = is_critter_live(id) == nil and 1 or 0
        gamestate.t_stage = 4
    )");
    ASSERT_GT(ticksUntil("t_stage", 1.0f), 0);
    // The pointer is good only until the script deletes the critter. After stage 4 the test asks
    // by id again.
    game::Critter* k = critter("t_made");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(state("t_live"), 1.0f);
    EXPECT_STREQ(k->species->name.c_str(), "greeter");
    // At the hall locator, raised to the centre of its collision shape.
    mud::LocatorNode* hall = game::findLocatorNode(nullptr, "hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_NEAR(k->position.x, hall->getWorldPosition().x, 1e-3f);
    EXPECT_NEAR(k->position.y, hall->getWorldPosition().y, 1e-3f);
    EXPECT_NE(k->getThingCell(), nullptr);
    game::SquadController* squad = game::SquadController::getController();
    ASSERT_NE(squad, nullptr);
    // Values in gamestate are read back as floats, so the ids are cast to float before they are
    // compared.
    EXPECT_EQ(state("t_quessa"), static_cast<float>(squad->getPlayer(2)->uniqueId));
    EXPECT_EQ(state("t_player"), static_cast<float>(mud::g_sim->playerCritter->uniqueId));
    // The youngest rides in the eldest's pack.
    ASSERT_NE(squad->getPimmetPackCritter(), nullptr);
    EXPECT_EQ(state("t_pack"), static_cast<float>(squad->getPimmetPackCritter()->uniqueId));

    ASSERT_GT(ticksUntil("t_stage", 2.0f), 0);
    // These checks belong right at stage 2: the script is paused there, and its next step makes
    // the critter solid again.
    EXPECT_NEAR(k->position.y, game::findLocatorNode(nullptr, "end")->getWorldPosition().y, 0.05f);
    // One call to set_solid(id, false) changes three flags: the critter is no longer solid or
    // targetable, and it becomes invulnerable.
    EXPECT_EQ(k->solid, 0);
    EXPECT_EQ(k->targetable, 0);
    EXPECT_EQ(k->invulnerable, 1);

    ASSERT_GT(ticksUntil("t_stage", 4.0f), 0);
    // kill_all("quessa") ran at stage 3, yet the squad's own quessa is still found under the same
    // id.
    EXPECT_EQ(state("t_quessa_after"), state("t_quessa"));
    EXPECT_NE(squad->getPlayer(2), nullptr);
    // All seven ids in the script's list were answered with nil.
    EXPECT_EQ(state("t_bad_ids"), 7.0f);
    EXPECT_EQ(state("t_node"), 1.0f);
    EXPECT_EQ(state("t_no_node"), 1.0f);
    EXPECT_EQ(state("t_resource"), 1.0f);
    EXPECT_EQ(state("t_no_resource"), 1.0f);
    EXPECT_EQ(state("t_gone"), 1.0f);
    EXPECT_EQ(critter("t_made"), nullptr);
}

// The rows run in order on one critter, and each starts from the flags the row before left. The
// disable_target row expects solid 1 and invulnerable 0 only because set_solid(ID, 1) came just
// before it, so rows cannot be moved freely. A missing second argument means true, and the number
// 0 counts as false, although plain Lua treats 0 as true.
TEST_F(CritterFunctionsTest, SolidAndTargetFlagsFollowTheirArguments) {
    game::Critter* k = game::SquadController::getController()->getPlayer(1);
    ASSERT_NE(k, nullptr);
    const std::string id = std::to_string(k->uniqueId);
    struct Case {
        const char* call;
        int solid, targetable, invulnerable;
    } cases[] = {
        {"set_solid(ID, false)", 0, 0, 1}, {"set_solid(ID)", 1, 1, 0},
        {"set_solid(ID, 0)", 0, 0, 1},     {"set_solid(ID, 1)", 1, 1, 0},
        {"disable_target(ID)", 1, 0, 0},   {"enable_target(ID)", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Set before every row, so that the check below sees set_solid clear it and not a zero
        // left from earlier.
        k->tempInvulnerable = 1;
        std::string call = c.call;
        // Replaces the first "ID", two characters long; a row can therefore hold just one.
        call.replace(call.find("ID"), 2, id);
        EXPECT_EQ(errorOf(call), "");
        EXPECT_EQ(k->solid, c.solid);
        EXPECT_EQ(k->targetable, c.targetable);
        EXPECT_EQ(k->invulnerable, c.invulnerable);
        if (call.find("set_solid") == 0) {
            EXPECT_EQ(k->tempInvulnerable, 0);
        }
    }
}

TEST_F(CritterFunctionsTest, MisuseIsAScriptErrorNamingTheFunction) {
    // The id of a living critter, for the rows that must get past the critter check and fail on
    // the locator instead.
    const std::string q =
        std::to_string(game::SquadController::getController()->getPlayer(2)->uniqueId);
    // The text is compared whole, including the line break that ends the reset_navigation message.
    // Rows for the same function go one argument further each time: make_critter fails on a
    // missing species, an unknown one, a missing locator and then an unknown locator.
    struct Case {
        std::string chunk;
        std::string error;
    } cases[] = {
        {"make_critter()", "invalid species - name must be a string"},
        {"make_critter('nosuch', 'hall')", "invalid species 'nosuch'"},
        {"make_critter('grumbler')", "invalid locator - name must be a string"},
        {"make_critter('grumbler', 'nowhere')", "locator 'nowhere' not found"},
        {"delete_critter('x')", "deleteCritter requires a critter id"},
        {"warp_critter(1)", "bad argument #2 to 'warp_critter' (string expected, got no value)"},
        {"warp_critter(" + q + ", 'nowhere')",
         "bad argument #2 to 'warp_critter' (locator does not exist or node is not a locator)"},
        {"set_solid()", "set_solid: needs a critter as a parameter"},
        {"set_solid('a')", "set_solid: first arg must be critter id"},
        {"kill_all(3)", "kill_all: invalid species name - must be a string"},
        {"attach_to_critter('a')", "attach_to_critter: first arg must be critter id"},
        {"critter_look_at()", "critter_look_at: first arg must be critter id"},
        {"activate_invention(1)", "activate_invention: second arg must be string"},
        {"deactivate_invention({})", "deactivate_invention: first arg must be critter id"},
        {"reset_navigation('x')", "reset_navigation: needs a critter id"},
        {"reset_navigation(" + q + ", 'nowhere')",
         "reset_navigation (quessa, nowhere): Locator not found\n"},
        {"find_node()", "find_node: No node name supplied!"},
        {"find_shapenode(3)", "find_shapenode: No node name supplied!"},
        {"find_critter(3)", "bad argument #1 to 'find_critter' (string expected, got number)"},
        {"is_critter_live('a')",
         "bad argument #1 to 'is_critter_live' (number expected, got string)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(errorOf(c.chunk), c.error);
    }
}

TEST_F(CritterFunctionsTest, MissingThingsAreWarningsThatReturnNothing) {
    // Each chunk returns true if all is well. Inside an expression a call that returns nothing
    // counts as nil, so the rows with == nil accept both; the acquire_item row uses select('#') to
    // insist on no value at all.
    struct Case {
        const char* chunk;
    } cases[] = {
        {"return find_critter('no_generator') == nil"},
        {"return find_critter('no_generator', 2) == nil"},
        {"return is_critter_live(999999) == nil"},
        {"delete_critter(999999) return true"},
        {"warp_critter(999999, 'hall') return true"},
        {"kill_all('nosuch') return true"},
        {"set_solid(999999) return true"},
        {"attach_to_critter(999999, {}, true) return true"},
        {"reset_navigation(999999) return true"},
        {"preload_species() preload_species('') preload_species('nosuch') return true"},
        {"return select('#', acquire_item({})) == 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // The function around the chunk lets it hold several statements and a return, and the
        // global carries the result over to C++.
        lua(std::string("__ok = (function() ") + c.chunk + " end)()");
        lua_getglobal(g_LuaState, "__ok");
        EXPECT_TRUE(lua_toboolean(g_LuaState, -1));
        // Takes the value pushed by lua_getglobal off again, so the stack does not grow from row
        // to row.
        lua_pop(g_LuaState, 1);
    }
}

TEST_F(CritterFunctionsTest, LookAtFollowsTheSecondCritterOrNone) {
    game::SquadController* squad = game::SquadController::getController();
    game::Critter* a = squad->getPlayer(1);
    game::Critter* b = squad->getPlayer(2);
    const std::string ida = std::to_string(a->uniqueId), idb = std::to_string(b->uniqueId);
    EXPECT_EQ(errorOf("critter_look_at(" + ida + ", " + idb + ")"), "");
    EXPECT_EQ(a->lookAtLink.get(), b);
    // An id that belongs to no critter is not an error: it clears the link just as a missing
    // second argument does.
    EXPECT_EQ(errorOf("critter_look_at(" + ida + ", 999999)"), "");
    EXPECT_EQ(a->lookAtLink.get(), nullptr);
    // Links the two again, so that the next call has something to clear.
    EXPECT_EQ(errorOf("critter_look_at(" + ida + ", " + idb + ")"), "");
    EXPECT_EQ(errorOf("critter_look_at(" + ida + ")"), "");
    EXPECT_EQ(a->lookAtLink.get(), nullptr);
}

TEST_F(CritterFunctionsTest, ThePackIsFoundOnlyWhileTheSquadCarriesOne) {
    game::SquadController* squad = game::SquadController::getController();
    game::Critter* pack = squad->getPimmetPackCritter();
    ASSERT_NE(pack, nullptr);
    // If the function returned nothing, the "or" would store -1, which the comparison below would
    // catch.
    lua("__pack = find_pimmet_pack() or -1");
    lua_getglobal(g_LuaState, "__pack");
    EXPECT_EQ(lua_tonumber(g_LuaState, -1), static_cast<double>(pack->uniqueId));
    lua_pop(g_LuaState, 1);
    pack->destroyThing();
    // The squad is asked again only after a tick has followed the pack's end.
    tick();
    ASSERT_EQ(squad->getPimmetPackCritter(), nullptr);
    // select('#') counts the returned values: nothing gives 0, while a nil would give 1.
    lua("__pack = select('#', find_pimmet_pack())");
    lua_getglobal(g_LuaState, "__pack");
    EXPECT_EQ(lua_tonumber(g_LuaState, -1), 0.0) << "nothing, not nil";
    lua_pop(g_LuaState, 1);
}

// The eldest's body has the markers "grip" and "m_head"; the disc's
// effects include "fx/fx_goo".
TEST_F(CritterFunctionsTest, AnEffectIsAttachedAtAMarkerAndAFailedAttachChangesNothing) {
    game::Critter* k = game::SquadController::getController()->getPlayer(2);
    const std::string id = std::to_string(k->uniqueId);
    EXPECT_EQ(errorOf("attach_to_critter(" + id + ", 'grip', 'fx/fx_goo')"), "");
    // Remembered so that the refused calls below can be shown to leave this very object in place.
    game::Invention* held = k->getInvention();
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ(held->attachNode.c_str(), "grip");
    ASSERT_NE(held->effect, nullptr);
    EXPECT_FALSE(held->effect->empty()) << "the effect runs";
    // None of these raises a script error, so the test has to look at the held invention to see
    // that the call was refused.
    struct Case {
        const char* args;
    } refused[] = {
        {"'m_nothing', 'fx/fx_goo'"},  // no such bone or marker
        {"'grip', 'fx/no_such'"},      // no such effect
        {"nil, 'fx/fx_goo'"},          // an effect needs a marker
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(errorOf("attach_to_critter(" + id + ", " + c.args + ")"), "");
        // The same pointer, not just an equal one: a refused call must not take the old thing away
        // and build it anew.
        EXPECT_EQ(k->getInvention(), held);
    }
    // Another marker replaces what is held.
    EXPECT_EQ(errorOf("attach_to_critter(" + id + ", 'm_head', 'fx/fx_goo')"), "");
    // The earlier pointer is not used from here on, since the new attachment has taken its place.
    ASSERT_NE(k->getInvention(), nullptr);
    EXPECT_STREQ(k->getInvention()->attachNode.c_str(), "m_head");
    // No effect (or one that is no name) takes the held thing away.
    EXPECT_EQ(errorOf("attach_to_critter(" + id + ", 'grip', {})"), "");
    // An effect that is not a string removes the held thing, whereas an unknown effect name, tried
    // above, leaves it.
    EXPECT_EQ(k->getInvention(), nullptr);
    // Attached once more, so that the call with nothing but the id has something to remove.
    EXPECT_EQ(errorOf("attach_to_critter(" + id + ", 'grip', 'fx/fx_goo')"), "");
    EXPECT_EQ(errorOf("attach_to_critter(" + id + ")"), "");
    EXPECT_EQ(k->getInvention(), nullptr);
}

}  // namespace
