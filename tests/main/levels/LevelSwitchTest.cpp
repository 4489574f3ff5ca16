/*
 * Checks how a level is chosen, started, restarted and left. Requests go into a queue with
 * postLevelSwitch and a tick carries out one of them; each ProbeLevel that starts adds its level,
 * locator and restart flag to s_started, which the tests read back. Bad script data must end in a
 * die message, which catchDie returns as text, and the test then discards the active level before
 * the next start. Further tests follow what a level has to release when it goes: resource files,
 * navigation data and sound handles.
 */
#include <cstring>

#include "LevelTestSupport.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/resdata/LevelResource.h"
#include "main/levels/HWCheckLevel.h"
#include "main/nav/Mesh.h"
#include "main/nav/NavigationSystem.h"
#include "main/services/Taunt.h"
#include "reswrite/LevelWriter.h"
#include "support/DieTrap.h"

#ifdef TANDREL_SAMPLE_DISC

namespace {

// Entries a and b give their type as a LevelType value and c gives it as a string; both forms must
// work. Entry a has a default locator, and c posts a switch to a while it is starting.
const char kProbes[] = R"(
    levels = {
        a = { levelType = LevelType.ProbeLevel, defaultPlayerLocator = "door" },
        b = { levelType = LevelType.ProbeLevel },
        c = { levelType = "ProbeLevel", postOnStart = "a" },
    }
)";

TEST_F(LevelTest, RequestsRunInTheOrderPostedOnceEach) {
    lua(kProbes);
    game::postLevelSwitch("a", nullptr);
    game::postLevelSwitch("b", "spot");
    game::postLevelSwitch("b", "spot");  // the same request again
    ASSERT_EQ(game::pendingLevelSwitchCount(), 2);
    // One tick carries out one request, so b is still waiting after this.
    tick();
    EXPECT_EQ(active(), "a");
    tick();
    EXPECT_EQ(active(), "b");
    tick();
    EXPECT_EQ(game::pendingLevelSwitchCount(), 0);
    ASSERT_EQ(ProbeLevel::s_started.size(), 2u);
    EXPECT_EQ(ProbeLevel::s_started[0].locator, "door");  // none given: the entry's default
    EXPECT_EQ(ProbeLevel::s_started[1].locator, "spot");

    // A record the engine's switch node stores straight into the slot
    // queues behind what waits.
    static LevelSwitchRequest node;
    // The simulation keeps a pointer to this record, which is why it is static. Zeroing it leaves
    // the locator empty, so that it equals the plain request for a that c posts.
    std::memset(&node, 0, sizeof node);
    std::strcpy(node.levelName, "a");
    game::postLevelSwitch("c", nullptr);
    mud::g_sim->signals->pendingLevelSwitch = &node;
    // c asks for a as it starts: that waits for the next tick, after the
    // node's a (equal to it, so it is not queued again).
    tick();
    EXPECT_EQ(active(), "c");
    EXPECT_EQ(game::pendingLevelSwitchCount(), 1);
    tick();
    EXPECT_EQ(active(), "a");
    // Nothing is left to run: the starts were a, b, c and a, four in all.
    tick();
    EXPECT_EQ(game::pendingLevelSwitchCount(), 0);
    EXPECT_EQ(ProbeLevel::s_started.size(), 4u);
}

TEST_F(LevelTest, ALevelTypeMustBeARegisteredFactory) {
    lua("levels = { good = { levelType = LevelType.ProbeLevel } }");
    // A light userdata that is no factory, as a script may store there.
    static int notAFactory;
    // Builds levels.pointer by hand, since Lua source cannot write a light userdata. Each
    // lua_setfield pops the value it stores, so after both calls only the levels table is on the
    // stack, and the last pop removes it.
    lua_getglobal(g_LuaState, "levels");
    lua_newtable(g_LuaState);
    lua_pushlightuserdata(g_LuaState, &notAFactory);
    lua_setfield(g_LuaState, -2, "levelType");
    lua_setfield(g_LuaState, -2, "pointer");
    lua_pop(g_LuaState, 1);
    lua(R"(
        levels.number = { levelType = 3 }
        levels.unknown = { levelType = "NoSuchLevel" }
        levels.table = { levelType = {} }
    )");
    // A pointer of the right Lua type, a number, an unregistered name and a table must all be
    // refused, with a message that names the level.
    for (const char* bad : {"pointer", "number", "unknown", "table"}) {
        auto message = catchDie([&] { start(bad); });
        ASSERT_TRUE(message.has_value()) << bad;
        EXPECT_NE(message->find(std::string("Level ") + bad + ":"), std::string::npos) << *message;
        game::discardActiveLevel();
    }
    // A proper entry still starts after four failed ones, so a refusal leaves nothing behind that
    // blocks the next switch.
    EXPECT_FALSE(catchDie([] { start("good"); }).has_value());
    EXPECT_EQ(active(), "good");
}

TEST_F(LevelTest, ScriptPathsStayInsideTheDisc) {
    // Two dots count only as a whole path part, with either slash as separator, so "a/..b" and
    // "..." are ordinary names. "a/../../b" goes one folder down and two up, which ends above the
    // root.
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {{"levels/boot/title", true},
                 {"../x", false},
                 {"a/../../b", false},
                 {"a\\..\\b", false},
                 {"/..", false},
                 {"a/..b", true},
                 {"...", true},
                 {"loc/movies/english/intro", true}};
    for (const Case& c : cases) EXPECT_EQ(game::staysInsideDisc(c.path), c.inside) << c.path;

    lua(R"(
        levels = {
            file = { levelType = LevelType.ProbeLevel, levelFile = "../../etc/passwd" },
            movie = { levelType = LevelType.MovieLevel, movie = "../secret" },
            splash = { levelType = LevelType.SplashLevel, splashLevelFile = "x/../../y" },
        }
    )");
    // Each of the three entries carries its path in a different field, and all of them must pass
    // the same check.
    for (const char* level : {"file", "movie", "splash"}) {
        auto message = catchDie([&] { start(level); });
        ASSERT_TRUE(message.has_value()) << level;
        EXPECT_NE(message->find("leads out of the disc folder"), std::string::npos) << *message;
        game::discardActiveLevel();
    }
}

TEST_F(LevelTest, RestartsComeFromDeathOrAForcedCheckpoint) {
    lua(kProbes);
    struct Case {
        const char* to;
        float health;
        int force;
        bool restart, checkpointKept;
    } cases[] = {
        {"b", 100.0f, 0, false, false},  // another level: the checkpoint goes
        {"a", 100.0f, 0, false, true},   // the same level is not a different one
        {"b", 100.0f, 1, true, true},    // forced: a restart that keeps it
        {"b", 0.0f, 0, true, false},     // dead, another level
    };
    // The checkpoint, the health and the force flag are set after a has started, because a switch
    // itself refills the health and clears the flag. Clearing s_started first makes a entry 0 and
    // the level under test entry 1.
    for (const Case& c : cases) {
        game::discardActiveLevel();
        ProbeLevel::s_started.clear();
        start("a");
        std::strcpy(game::globals.checkPoint.locator, "cp");
        game::globals.setGroupHealth(c.health);
        game::g_forceCheckpoint = c.force;
        start(c.to);
        ASSERT_EQ(ProbeLevel::s_started.size(), 2u) << c.to;
        EXPECT_EQ(ProbeLevel::s_started[1].restart, c.restart) << c.to << c.health << c.force;
        EXPECT_EQ(game::globals.checkPoint.locator[0] != '\0', c.checkpointKept) << c.to;
        // The flag serves for one switch and the health is back at its maximum in every row, the
        // one with 0 health included.
        EXPECT_EQ(game::g_forceCheckpoint, 0);
        EXPECT_EQ(game::globals.getGroupHealth(), game::globals.maxHealth);
    }
}

TEST_F(LevelTest, ADeathRestartWaitsForItsFadeAndAnyOtherSwitchEndsIt) {
    lua(kProbes);
    start("a");
    game::globals.restartLocator[0] = '\0';
    std::strcpy(game::globals.restartLocator, "ledge");
    game::resetLevelOnDeath();
    EXPECT_TRUE(game::deathSwitchWaiting());
    const int updates = ProbeLevel::s_updates;
    // The restart is posted but held back, so a is still active after five ticks and the result is
    // -1.
    EXPECT_EQ(tickUntilLeft("a", 5), -1);
    EXPECT_EQ(ProbeLevel::s_updates, updates);  // the level stands still
    // The limit of 100 ticks ends the loop if the restart never comes; the assertion after it then
    // reports that.
    int ticks = 0;
    while (ProbeLevel::s_started.size() < 2 && ticks++ < 100) tick();
    ASSERT_EQ(ProbeLevel::s_started.size(), 2u);
    EXPECT_EQ(ProbeLevel::s_started[1].level, "a");
    EXPECT_EQ(ProbeLevel::s_started[1].locator, "ledge");
    EXPECT_TRUE(ProbeLevel::s_started[1].restart);
    EXPECT_FALSE(game::deathSwitchWaiting());

    // A switch posted meanwhile (by a menu, say) is carried out, and the
    // stale death restart never reloads the old level after it.
    game::resetLevelOnDeath();
    game::postLevelSwitch("b", nullptr);
    tick();
    EXPECT_EQ(active(), "b");
    EXPECT_FALSE(game::deathSwitchWaiting());
    // Gives a leftover death restart time to show itself. The three starts are a, its restart, and
    // b.
    tick(60);
    EXPECT_EQ(active(), "b");
    EXPECT_EQ(ProbeLevel::s_started.size(), 3u);
}

TEST_F(LevelTest, StringsLoadForLevelsNamesByTheirKey) {
    // The stub records the keys it is asked for and leaves levelName at "act2". The key is the
    // level name without "levels/" in front and "/main" at the end, so "levels/act2" matches what
    // is loaded and is skipped. The "loc/levels/" name asks for nothing.
    lua(R"(
        loaded = {}
        helptext = { levelName = "act2" }
        function helptext.loadLevel(key) loaded[#loaded + 1] = key end
        levels = {}
        for _, name in ipairs({ "levels/act1/library/main", "levels/act2",
                                "loc/levels/english/splash_screen", "levels/act3/x" }) do
            levels[name] = { levelType = LevelType.ProbeLevel }
        end
    )");
    start("levels/act1/library/main");
    start("levels/act2");  // its strings are there already
    start("loc/levels/english/splash_screen");
    start("levels/act3/x");
    lua("assert(#loaded == 2 and loaded[1] == 'act1/library' and loaded[2] == 'act3/x')");

    // First the helptext table is missing, then its loadLevel is a number instead of a function.
    // Both must die with the level's name in the message.
    for (const char* broken : {"helptext = nil", "helptext = { loadLevel = 1 }"}) {
        lua(broken);
        auto message = catchDie([] { start("levels/act1/library/main"); });
        ASSERT_TRUE(message.has_value()) << broken;
        EXPECT_NE(message->find("levels/act1/library/main"), std::string::npos) << *message;
        game::discardActiveLevel();
    }
    // The loop left helptext broken, so a table with a callable loadLevel is put back.
    lua("helptext = { levelName = '' }; function helptext.loadLevel(k) end");
}

TEST_F(LevelTest, LevelFilesLoadAndUnloadWithTheirLevel) {
    lua(R"(
        levels = {
            titled = { levelType = LevelType.ProbeLevel, levelFile = "levels/boot/title" },
            plain = { levelType = LevelType.ProbeLevel, levelFile = "levels/boot/hwcheck" },
            film = { levelType = LevelType.MovieLevel, levelFile = "levels/boot/title" },
        }
    )");
    // The entry gives the path without language or extension; the loaded file has "_english.res"
    // added to it.
    const char* title = "levels/boot/title_english.res";
    start("titled");
    EXPECT_TRUE(tandrel::isResFileActive(title));
    start("plain");
    EXPECT_FALSE(tandrel::isResFileActive(title));
    EXPECT_TRUE(tandrel::isResFileActive("levels/boot/hwcheck_english.res"));
    // A movie level has no file of its own, whatever its entry says.
    start("film");
    EXPECT_FALSE(tandrel::isResFileActive(title));
    EXPECT_FALSE(tandrel::isResFileActive("levels/boot/hwcheck_english.res"));
}

TEST_F(LevelTest, TheNavigationMeshAndPathsGoWithTheirLevel) {
    lua(R"(
        levels = {
            a = { levelType = LevelType.ProbeLevel, levelFile = "levels/boot/title" },
            b = { levelType = LevelType.ProbeLevel },
        }
    )");
    start("a");
    reswrite::LevelDesc d;
    d.cells.resize(1);
    // Three corners make a single triangle, the one cell counted below.
    d.navMesh = reswrite::buildNavMesh(
        {bent::Vec3f(0, 0, 0), bent::Vec3f(0, 1, 0), bent::Vec3f(1, 0, 0)}, {0});
    reswrite::Blob level = reswrite::makeLevel(d);
    // The mesh refers to the bytes held by the local blob, so it has to be dropped before the blob
    // goes, just as it must be before a level file is unloaded.
    game::nav::Mesh::setup(twig::LevelResource::at(level.bytes.data())->getNavMeshData());
    NavigationPath* path = new NavigationPath;
    path->points = {bent::Vec3f(0, 0, 0), bent::Vec3f(1, 0, 0)};
    // One length per point, measured from the point before: 0 for the first, 1 from (0,0,0) to
    // (1,0,0).
    path->segmentLengths = {0, 1};
    createNavSystem()->addPath(path);
    ASSERT_EQ(game::nav::Mesh::getCellCount(), 1);
    // Leaving the level leaves no cell pointing into its file.
    start("b");
    EXPECT_EQ(game::nav::Mesh::getCellCount(), 0);
    EXPECT_EQ(game::nav::Mesh::s_data, nullptr);
    EXPECT_TRUE(gNavSystem->paths.empty());
}

TEST_F(LevelTest, TheHardwareCheckAsksForItsNextLevelFromItsFourthTick) {
    lua(R"(
        levels = {
            check = { levelType = LevelType.HardwareCheckLevel, nextLevel = "after",
                      nextStartspot = "gate" },
            after = { levelType = LevelType.ProbeLevel },
            broken = { levelType = LevelType.HardwareCheckLevel },
        }
    )");
    start("check");  // the level's first tick runs in the tick that starts it
    int ticks = 1;
    // Starting at 1, the loop runs the level three more times before a request appears, which
    // makes it the fourth tick. The bound of 10 keeps a level that never asks from looping
    // forever.
    while (game::pendingLevelSwitchCount() == 0 && ticks < 10) {
        // Held back, so the ask repeats without a switch.
        game::BaseLevel::activeLevel->runScheduler(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 4);
    game::BaseLevel::activeLevel->runScheduler(1);
    EXPECT_EQ(game::pendingLevelSwitchCount(), 1);  // asked again, queued once
    tick();
    EXPECT_EQ(active(), "after");
    ASSERT_FALSE(ProbeLevel::s_started.empty());
    EXPECT_EQ(ProbeLevel::s_started.back().locator, "gate");

    // This entry has no nextLevel. The start and the ticks are both inside the trap, so the
    // message is caught wherever it is raised.
    auto message = catchDie([] {
        start("broken");
        tick(5);
    });
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("broken"), std::string::npos);
}

// Other sounds may hold handles as well, so callers compare two readings and do not rely on the
// absolute number.
int soundHandles() {
    mud::SoundHandleStats stats;
    mud::getSoundHandleStats(stats);
    return stats.numNon3dHandles;
}

TEST_F(LevelTest, ADeathPlaysAQuipWhoseHandleIsReleasedWhenItEnds) {
    lua(kProbes);
    start("a");
    tick();  // the taunt prepares its first quip
    // Three rounds show that the handle is returned after every death, and not just after the
    // first.
    for (int death = 0; death < 3; ++death) {
        // Copied as a string, because the current file changes once the next quip is prepared.
        const std::string quip = Taunt::currentFile();
        game::resetLevelOnDeath();
        ASSERT_NE(Taunt::handle(), nullptr) << quip;
        EXPECT_TRUE(Taunt::isPlaying());
        const int withQuip = soundHandles();
        // A second death while it plays starts no second quip.
        mud::Sound* playing = Taunt::handle();
        game::resetLevelOnDeath();
        EXPECT_EQ(Taunt::handle(), playing);
        tick(30);  // the restart, with the quip still on
        EXPECT_TRUE(ProbeLevel::s_started.back().restart);
        // The quip ends: the next one is prepared and the handle goes back.
        Taunt::handle()->stop();
        tick();
        EXPECT_EQ(Taunt::handle(), nullptr);
        EXPECT_NE(Taunt::currentFile(), quip);
        EXPECT_EQ(soundHandles(), withQuip - 1) << death;
    }
    // A plain switch kills a playing quip and releases it too.
    Taunt::play(0.0f);
    ASSERT_NE(Taunt::handle(), nullptr);
    const int withQuip = soundHandles();
    game::postLevelSwitch("b", nullptr);
    tick();
    EXPECT_EQ(Taunt::handle(), nullptr);
    // The count is one lower than while the quip played, so the switch released the handle as well
    // as clearing the pointer.
    EXPECT_EQ(soundHandles(), withQuip - 1);
}

}  // namespace

#endif
