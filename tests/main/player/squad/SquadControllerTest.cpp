/*
 * Exercises the squad controller on a loaded level: switching the played child, following,
 * teleports, shared health, removal of a member, and the handover of control between the bridge
 * and other missions. Tests enter a level, change state through a game variable, a pad, a signal
 * or a direct call, and usually tick before looking at the result. Slot 2 is the child in play
 * after a plain enter, with slot 1 as her companion. Level, pads, game state variables and globals
 * live outside the fixture's own members, so several tests put back what they changed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "SquadTestSupport.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "main/camera/PlayerCamera.h"
#include "main/content/TandrelPlatform.h"
#include "main/critters/AudioPuppetTask.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Targeter.h"
#include "main/levels/GameLevel.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/SquadController.h"
#include "main/player/squad/NastyHackMission.h"
#include "main/shell/Globals.h"
#include "main/ui/InGame_HUD.h"

namespace {

using bent::Vec3f;
using game::Critter;
using game::PlayerDispatch;
using game::SquadController;

class SquadTest : public SquadLevelTest {
protected:
    // Horizontal distance; height is left out, so a critter whose position lies above a floor
    // point still measures zero when it stands on it.
    static float flat(const Vec3f& a, const Vec3f& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
    }
    // A negative controller index means none is assigned, and pad 0 stands in for it.
    static int port() {
        return game::getGameControllerIndex() >= 0 ? game::getGameControllerIndex() : 0;
    }
    // What every switch leaves: the player's bridged control, companions
    // following it, the features, the HUD portrait and the camera's focus.
    static void expectPlayer(SquadController* squad, int index) {
        // The ASSERT macros below return from this helper and not from the calling test, so a test
        // carries on after a fatal failure in here. The trace names the index that was expected.
        SCOPED_TRACE(index);
        Critter* player = squad->getActivePlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(squad->getActiveIndex(), index);
        EXPECT_EQ(mud::g_sim->playerCritter, player);
        EXPECT_EQ(game::InGame_HUD::getGlobalInGameHUD()->getPortrait(), index);
        EXPECT_EQ(level()->getPlayerCamera()->getFocus(), player);
        PlayerDispatch* d = dispatchOf(player);
        ASSERT_NE(d->getDelegate(), nullptr);
        EXPECT_EQ(static_cast<game::NewPlayerControl*>(d->getDelegate())->getCritter(), player);
        EXPECT_NE(player->getFeatures() & mud::kPlayerFeature, 0u);
        EXPECT_EQ(player->getFeatures() & game::FEATURE_FOLLOWERS, 0u);
        EXPECT_FALSE(player->species->invulnerable);
        // The companion is the other one of slots 1 and 2: with 2 playing it is 1, with 1 playing
        // it is 2.
        const int other = index == 1 ? 2 : 1;
        // An empty companion slot is allowed and skips the follower checks, which lets the helper
        // serve after a member has been removed.
        if (Critter* companion = squad->getPlayer(other)) {
            game::FollowPlayerMission* follow = d->getFollower(0);
            ASSERT_NE(follow, nullptr);
            EXPECT_EQ(follow->getTarget(), player);
            EXPECT_EQ(follow->getCritter(), companion);
            EXPECT_NE(companion->getFeatures() & game::FEATURE_FOLLOWERS, 0u);
            // Invulnerability sits on the species, so a switch has to set it for the child who
            // becomes the companion and clear it for the one who becomes the player.
            EXPECT_TRUE(companion->species->invulnerable);
        }
    }
};

// Covers three ways to ask for a switch: the game state variable, the button and the direct call.
// Refused requests must leave the whole state alone, which is why expectPlayer runs again after
// them.
TEST_F(SquadTest, SwitchesTakeOnlyValidMembersAndMoveEverythingToTheNewChild) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    expectPlayer(squad, 2);
    // The youngest is carried, not a member of her own.
    for (float v : {0.0f, 3.0f, -1.0f, 2.5f}) {
        // The variable is a float, so besides slots without a valid member the values include a
        // negative one and a fraction.
        mud::GameStateVar::set("*triggerPlayerSwitch", v);
        tick();
        EXPECT_EQ(squad->getActiveIndex(), 2) << v;
    }
    mud::GameStateVar::set("*triggerPlayerSwitch", 1.0f);
    tick();
    expectPlayer(squad, 1);

    // The button alternates once the child stands on the ground.
    tick(20);
    // The button is held across one tick so that the press is seen, and released before the next
    // so that it counts as a single switch.
    press(port(), game::BUTTON_SWITCH_PLAYERS);
    tick();
    release(port(), game::BUTTON_SWITCH_PLAYERS);
    tick();
    expectPlayer(squad, 2);
    squad->switchToPlayer(0, false);
    squad->switchToPlayer(-1, false);
    expectPlayer(squad, 2);
}

// Checks the two ends of the chat frequency, where the outcome does not depend on chance: at 0 no
// switch starts a talk, at 100 each of them does.
TEST_F(SquadTest, AChatFrequencyAScriptSetsBeforeTheFirstSwitchHolds) {
    struct Restore {
        // Runs on every way out of the test, including an early return from an ASSERT, so later
        // tests find 60 again.
        ~Restore() { mud::GameStateVar::set("* switchPlayerChatFreq", 60.0f); }
    } restore;
    for (int frequency : {0, 100}) {
        SCOPED_TRACE(frequency);
        // Set before the level is entered, because the point is that setting up the squad must not
        // overwrite a value a script has already chosen.
        lua("gamestate['* switchPlayerChatFreq'] = " + std::to_string(frequency));
        SquadController* squad = enter(nullptr);
        ASSERT_NE(squad, nullptr);
        int talks = 0;
        for (int i = 0; i < 10; ++i) {
            // Slot 2 starts out playing, so beginning with 1 and alternating makes all ten calls
            // change the child.
            squad->switchToPlayer(i % 2 == 0 ? 1 : 2, true);
            Critter* player = squad->getActivePlayer();
            if (player->talkTask != nullptr) ++talks;
            // The same child plays again two switches later; without clearing her task, an old
            // talk would be counted a second time.
            delete player->talkTask;
            player->talkTask = nullptr;
        }
        // Ten switches at a percentage: 0 / 10 gives 0 talks, 100 / 10 gives 10.
        EXPECT_EQ(talks, frequency / 10);
        // The next frequency needs a level whose first switch has not happened yet.
        game::discardActiveLevel();
    }
}

// Runs the same walk twice with the roles exchanged. The stick is held for 70 ticks, then 60 more
// let the follower catch up before the distances are taken.
TEST_F(SquadTest, TheCompanionFollowsTheActiveChildAcrossASwitch) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    tick(20);
    const Vec3f middleBefore = squad->getPlayer(1)->position;
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 1.0f);
    tick(70);
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    tick(60);
    EXPECT_GT(flat(squad->getPlayer(1)->position, middleBefore), 0.5f)
        << "the middle child follows";
    EXPECT_LT(flat(squad->getPlayer(1)->position, squad->getPlayer(2)->position),
              game::FOLLOW_CONST::DIST_MAX + 1.5f);

    // From here the pad drives the middle child, so it is the eldest's displacement that proves
    // the following.
    mud::GameStateVar::set("*triggerPlayerSwitch", 1.0f);
    tick();
    const Vec3f eldestBefore = squad->getPlayer(2)->position;
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 1.0f);
    tick(70);
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    tick(60);
    EXPECT_GT(flat(squad->getPlayer(2)->position, eldestBefore), 0.5f) << "the eldest follows";
    EXPECT_LT(flat(squad->getPlayer(1)->position, squad->getPlayer(2)->position),
              game::FOLLOW_CONST::DIST_MAX + 1.5f);
}

// signalTeleport records a pending move for the members whose features match, and checkForTeleport
// carries it out. The test calls the latter directly instead of ticking, so nobody walks between
// the move and the measurement.
TEST_F(SquadTest, ATeleportMovesTheSquadToThePointOnTheNextTick) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    tick(5);
    const Vec3f at(0.0f, 6.0f, 0.0f);
    game::TandrelTeleportSignal to;
    to.position = at;
    to.orientation = mud::coords::orient(1.5707964f, 0.0f, 0.0f);
    to.cell = twig::CellID{0xFFF0};  // names no cell: each keeps its own
    to.navCell = 30000;              // names no navigation cell
    // Cleared first, so that the later null check shows that moving followers alone raises no
    // player teleport.
    mud::g_sim->signals->playerTeleport = nullptr;

    // Only the followers: the first taking member gets the point itself.
    squad->signalTeleport(game::FEATURE_FOLLOWERS, to, -1);
    const Vec3f player = squad->getPlayer(2)->position;
    EXPECT_EQ(squad->getTeleportRecord(1).pending, 1);
    EXPECT_EQ(squad->getTeleportRecord(2).pending, 0);
    EXPECT_TRUE(squad->checkForTeleport());
    EXPECT_NEAR(flat(squad->getPlayer(1)->position, at), 0.0f, 1e-3f);
    // The player's features do not match the followers' mask, so her position stays where it was.
    EXPECT_EQ(squad->getPlayer(2)->position.x, player.x);
    EXPECT_EQ(mud::g_sim->signals->playerTeleport, nullptr);

    // Everyone: the player on the point, the follower at (0.7, -0.7) in the
    // point's frame; the player camera gets the orientation.
    squad->signalTeleport(game::FEATURE_EVERYONE, to, -1);
    EXPECT_TRUE(squad->checkForTeleport());
    EXPECT_FALSE(squad->checkForTeleport());  // consumed once
    EXPECT_NEAR(flat(squad->getPlayer(2)->position, at), 0.0f, 1e-3f);
    const Vec3f f = squad->getPlayer(1)->position;
    // The quarter turn takes the offset (0.7, -0.7) to (0.7, 0.7); added to the point (0, 6) that
    // gives (0.7, 6.7).
    EXPECT_NEAR(f.x, 0.7f, 1e-3f);
    EXPECT_NEAR(f.y, 6.7f, 1e-3f);
    // The signal's cell id names nothing, yet she must still have a cell after the move.
    EXPECT_NE(squad->getPlayer(2)->getThingCell(), nullptr);
    ASSERT_NE(mud::g_sim->signals->playerTeleport, nullptr);
    EXPECT_NEAR(mud::coords::heading(mud::g_sim->signals->playerTeleport->orientation), 1.5707964f,
                1e-4f);
    // The dispatch's desired heading has to turn along with the body, otherwise her control would
    // steer her back to the old one.
    EXPECT_NEAR(dispatchOf(squad->getPlayer(2))->desiredHeading, 1.5707964f, 1e-4f);

    // With a camera teleport pending the camera gets that record instead.
    mud::g_sim->signals->playerTeleport = nullptr;
    squad->signalTeleportCamera(to);
    squad->signalTeleport(game::FEATURE_EVERYONE, to, -1);
    squad->checkForTeleport();
    EXPECT_EQ(mud::g_sim->signals->playerTeleport, nullptr);
    // The signal is the address of the squad's camera record and not a copy, so it is cleared
    // below before the test leaves the level.
    EXPECT_EQ(mud::g_sim->signals->cameraTeleport, &squad->getCameraTeleportRecord());
    mud::g_sim->signals->cameraTeleport = nullptr;
}

TEST_F(SquadTest, AFourthMemberSharesTheLastPoint) {
    SquadController* squad = enter("start_pimmet");
    ASSERT_NE(squad, nullptr);
    // All four slots, the youngest playing.
    squad->init(level(), 0, 15);
    ASSERT_EQ(squad->getMask(), 15);
    game::TandrelTeleportSignal to;
    to.position = Vec3f(0.0f, 5.0f, 0.0f);
    squad->signalTeleport(game::FEATURE_EVERYONE, to, -1);
    // The records already hold the members' final places once the signal is given, so they can be
    // compared before anyone is moved.
    EXPECT_NEAR(squad->getTeleportRecord(2).position.x, 0.7f, 1e-4f);
    EXPECT_NEAR(squad->getTeleportRecord(3).position.y, squad->getTeleportRecord(2).position.y,
                1e-4f);
    EXPECT_NEAR(squad->getTeleportRecord(3).position.x, squad->getTeleportRecord(2).position.x,
                1e-4f);
    EXPECT_TRUE(squad->checkForTeleport());
}

// Sets the group's health in the globals and reads it back through the squad, then sends a
// companion 50 points of damage that must leave her own hit points unchanged.
TEST_F(SquadTest, TheSquadSharesOneHealth) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    game::globals.setGroupHealth(42.0f);
    EXPECT_EQ(squad->getSquadHitPoints(), 42.0f);
    // Companions take no damage.
    Critter* companion = squad->getPlayer(1);
    const int before = companion->hitPoints;
    companion->onMessage(game::TandrelDamageMessage(nullptr, companion->position, 50));
    EXPECT_EQ(companion->hitPoints, before);
}

TEST_F(SquadTest, AChildTheLevelRemovesDropsOutOfTheSquad) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    Critter* middle = squad->getPlayer(1);
    // Taken before the removal; it belongs to the eldest, who stays, so it can still be asked
    // about its followers afterwards.
    PlayerDispatch* player = dispatchOf(squad->getPlayer(2));
    ASSERT_NE(player->getFollower(0), nullptr);
    middle->destroyThing();
    // The checks on the emptied slot come after a tick, which gives the level the chance to carry
    // out the removal.
    tick();
    EXPECT_FALSE(squad->isPlayerValid(1));
    EXPECT_EQ(squad->getPlayer(1), nullptr);
    EXPECT_EQ(player->getFollower(0), nullptr) << "its follow mission went with it";
    EXPECT_EQ(squad->getFollowerDispatch(0), nullptr);
    mud::GameStateVar::set("*triggerPlayerSwitch", 1.0f);
    tick();
    // A switch to the emptied slot is refused in the same way as one to an invalid index.
    EXPECT_EQ(squad->getActiveIndex(), 2);
    game::TandrelTeleportSignal to;
    squad->signalTeleport(game::FEATURE_EVERYONE, to, -1);
    EXPECT_EQ(squad->getTeleportRecord(1).pending, 0);
    squad->switchToPlayer(2, false);  // a switch with the slot empty
    expectPlayer(squad, 2);
}

// Both kinds of teleport are queued first, so the zero pending flags afterwards show that uninit
// dropped them.
TEST_F(SquadTest, UninitForgetsPendingWorkAndTheCarriedChild) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    game::TandrelTeleportSignal to;
    squad->signalTeleport(game::FEATURE_EVERYONE, to, -1);
    squad->signalTeleportCamera(to);
    squad->uninit();
    EXPECT_EQ(squad->getMask(), 0);
    EXPECT_EQ(squad->getTeleportRecord(2).pending, 0);
    EXPECT_EQ(squad->getCameraTeleportRecord().pending, 0);
    EXPECT_EQ(squad->getPimmetPackControl(), nullptr);
    EXPECT_FALSE(squad->isScheduled());
    EXPECT_FALSE(squad->checkForTeleport());
    squad->signalTeleport(game::FEATURE_EVERYONE, to, -1);  // no level: ignored
    EXPECT_EQ(squad->getTeleportRecord(2).pending, 0);
}

// The bridge hosts the child's control, lets it go while another mission
// runs over it and makes a fresh one afterwards.
TEST_F(SquadTest, TheBridgeFreesItsControlWhileSuspendedAndRebuildsIt) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    tick(3);
    Critter* eldest = squad->getPlayer(2);
    PlayerDispatch* d = dispatchOf(eldest);
    ASSERT_NE(d->getDelegate(), nullptr);

    // Yields on its first two updates and pops on the third, which keeps the bridge covered for a
    // few ticks and then uncovers it by itself.
    struct Hold : bent::DispatchFrame {
        int ticks = 0;
        bent::DispatchResult update() override {
            return ++ticks < 3 ? bent::DISPATCH_YIELD : bent::DISPATCH_POP;
        }
    };
    {
        bent::Dispatcher::ScopedSpawn scope(d);
        d->suspendAllThreads();
        d->push(new Hold);
    }
    EXPECT_EQ(d->getDelegate(), nullptr) << "the control goes at once";
    // Five ticks outlast the three updates of Hold and leave time for the bridge to build its
    // control.
    tick(5);
    ASSERT_NE(d->getDelegate(), nullptr);
    // Fetched anew, since the control from before the suspension has been freed and a pointer kept
    // to it would dangle.
    auto* control = static_cast<game::NewPlayerControl*>(d->getDelegate());
    EXPECT_EQ(control->getCritter(), eldest);
    tick(2);
    EXPECT_EQ(control->getState(), game::CS_IDLE_RESET) << "a fresh control in its default state";
    EXPECT_NE(squad->getState() & SquadController::kAllowSwitch, 0u);
}

TEST_F(SquadTest, ThePlayerDispatchFiltersDamageAndReadsThePadOnlyForThePlayer) {
    SquadController* squad = enter(nullptr);
    ASSERT_NE(squad, nullptr);
    tick(40);  // past the fade
    Critter* eldest = squad->getPlayer(2);
    PlayerDispatch* companion = dispatchOf(squad->getPlayer(1));
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 1.0f);
    // The stick stays pushed throughout; the variable alone decides whether the dispatch's own
    // copy of the pad shows it, and a tick is needed for the change to arrive.
    mud::GameStateVar::set("ignorePlayerControl", 1.0f);
    tick();
    EXPECT_EQ(dispatchOf(eldest)->controller.mainStick.y, 0.0f);
    mud::GameStateVar::set("ignorePlayerControl", 0.0f);
    tick();
    EXPECT_GT(dispatchOf(eldest)->controller.mainStick.y, 0.0f);
    EXPECT_EQ(companion->controller.mainStick.y, 0.0f) << "a companion never reads the pad";
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);

    // Damage: 99 is kept off while invulnerable, 100 always reaches her.
    eldest->tempInvulnerable = 1;
    // One baseline serves both messages, because the first must leave the health exactly as it
    // was.
    const float health = game::globals.getGroupHealth();
    eldest->onMessage(game::TandrelDamageMessage(nullptr, eldest->position, 99));
    tick(2);
    EXPECT_EQ(game::globals.getGroupHealth(), health);
    eldest->onMessage(game::TandrelDamageMessage(nullptr, eldest->position, 100));
    tick(2);
    EXPECT_LT(game::globals.getGroupHealth(), health);
}

// Holds the targeter on one pushable every tick, after its own search
// (bucket 0) and before the children's dispatches (bucket 7).
struct HoldTarget : bent::Task {
    // Schedules itself on construction, so creating the object is enough to start holding the
    // target. The pointer is borrowed and must stay valid for as long as the task runs.
    HoldTarget(bent::Scheduler* s, mud::Thing* t) : bent::Task(s, 5), target(t) { scheduleSoon(); }
    void updateTask() override {
        game::Targeter* targeter = game::Targeter::getGlobalTargeter();
        // With no attack target on offer, the pushable is the one thing the buttons can act on.
        targeter->attackTarget = nullptr;
        targeter->actionTarget = target;
        targeter->actionCode = game::ACTION_PUSHABLE;
        // Asks for another run each time, so it goes on until somebody unschedules it.
        scheduleNextFrame();
    }
    mud::Thing* target;
};

// Runs the same press against both platform types. The held target and action code are identical,
// so a difference in outcome comes from the platform's type.
TEST_F(SquadTest, TheActionButtonPushesOnlyTheGamesOwnPlatforms) {
    struct Case {
        const char* what;
        bool game;
    };
    for (const Case& c : {Case{"a plain platform", false}, Case{"the game's platform", true}}) {
        SCOPED_TRACE(c.what);
        SquadController* squad = enter(nullptr);
        ASSERT_NE(squad, nullptr);
        tick(40);  // past the fade
        PlayerDispatch* d = dispatchOf(squad->getPlayer(2));
        const mud::PlatformInit init;
        std::unique_ptr<mud::Platform> crate(c.game ? new game::TandrelPlatform(init)
                                                    : new mud::Platform(init));
        // Declared after the crate and therefore destroyed before it, so the task's raw pointer
        // does not outlive its target.
        HoldTarget hold(mud::g_sim->gameScheduler, crate.get());
        tick();
        bent::ControllerState& pad = bent::sControllers[port()];
        ASSERT_NE(d->getDelegate(), nullptr);
        // Held for exactly one tick; the checks that follow look at the state right after it,
        // while the push still covers the bridge.
        pad.buttons[game::BUTTON_ACTION] = 1.0f;
        tick();
        pad.buttons[game::BUTTON_ACTION] = 0.0f;
        // Acting acknowledges the button and pauses the controller; the push
        // runs over the bridge, and with nothing to move this crate it ends
        // and the bridge makes its control again.
        EXPECT_EQ(d->controller.acknowledged[game::BUTTON_ACTION] != 0, c.game);
        EXPECT_EQ(level()->wantControllerPaused(), c.game);
        // For the plain platform the press is left unacknowledged and the bridge's control stays
        // in place.
        EXPECT_EQ(d->getDelegate() == nullptr, c.game);
        tick(3);
        EXPECT_NE(d->getDelegate(), nullptr);
        // Stops the task before it and the crate go out of scope at the end of this pass.
        hold.unschedule();
    }
}

}  // namespace
