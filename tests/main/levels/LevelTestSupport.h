#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/LuaTask.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/inventions/Invention.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTypes.h"
#include "main/script/PlaySoundTask.h"
#include "main/services/LevelEntry.h"
#include "main/services/SaveGame.h"
#include "main/services/TitleOptions.h"
#include "main/shell/GameLoop.h"
#include "main/shell/Globals.h"
#include "main/shell/MainLoop.h"
#include "main/ui/LetterBox.h"
#include "main/ui/TextManager.h"
#include "platform/gx/Efb.h"
#include "platform/vi/FrameOutput.h"
#include "platform/vi/VI.h"
#include "support/ExchangedState.h"
#include "support/GoldenImage.h"
#include "support/ScopedValue.h"

// A level that records what the game loop does with it; its entry's
// "postOnStart" is a level it asks for as it starts.
class ProbeLevel : public game::BaseLevel {
public:
    explicit ProbeLevel(const char* name) : game::BaseLevel(name) {}
    static game::BaseLevel* factory(const char* name) { return new ProbeLevel(name); }

    void start(const char* locator, bool restart) override {
        s_started.push_back({m_name, locator, restart});
        const char* posted = entryString("postOnStart", nullptr);
        if (posted != nullptr) signalLevelSwitch(posted, nullptr);
    }
    void updateTask() override {
        game::BaseLevel::updateTask();
        ++s_updates;
    }
    void render(float) override {}
    void addMenu(game::MenuTask* menu) { pushNewMenu(menu); }

    struct Start {
        std::string level, locator;
        bool restart;
    };
    static std::vector<Start> s_started;
    static int s_updates;
};

// What the started game keeps in modules that other tests start and stop
// or set for themselves (the script state, the species table, the button
// bindings, the shared globals, the simulation, the invention registry).
struct StartedGameState {
    mud::Sim* sim = nullptr;
    mud::LuaStateSlot lua;
    game::Species::Table species;
    game::ButtonBindings buttons;
    game::Globals globals;
    game::Invention::Registry inventions;
};
inline StartedGameState exchangeStartedGame(StartedGameState next) {
    StartedGameState previous;
    previous.sim = mud::g_sim;
    mud::g_sim = next.sim;
    previous.lua = mud::exchangeLua(next.lua);
    previous.species = game::Species::exchangeTable(std::move(next.species));
    previous.buttons = game::exchangeButtonBindings(next.buttons);
    previous.globals = game::globals;
    game::globals = next.globals;
    previous.inventions = game::Invention::exchangeRegistry(std::move(next.inventions));
    return previous;
}

// The game started once per process on the sample disc; each test gets a
// clean level state, its own levels table and tick timing. The game's
// state is in place only while a level test runs: the tests between find
// the modules as they were before it started.
class LevelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool started = false;
        if (started) return;
        started = true;
        setenv("TANDREL_DISC", TANDREL_SAMPLE_DISC, 1);
        unsetenv("TANDREL_REALTIME");
        char name[] = "tandrel";
        char* argv[] = {name, nullptr};
        StartedGameState before = exchangeStartedGame({});
        ASSERT_EQ(game::startUp(1, argv), -1);
        game::registerLevelFactory("ProbeLevel", ProbeLevel::factory);
        startedGame() = exchangeStartedGame(std::move(before));
    }
    // Never destroyed: the started game lives to the process's end, and the
    // leak check at exit must still reach what it holds.
    static StartedGameState& startedGame() {
        static StartedGameState* game = new StartedGameState;
        return *game;
    }
    ExchangedState<StartedGameState, StartedGameState (*)(StartedGameState)> game_{
        startedGame(), exchangeStartedGame};
    int levelsRef_ = LUA_NOREF;
    // The player's options and save file as start-up left them.
    ScopedValue<game::SaveGameFile> saveFile_{game::gameSaveFile};
    ScopedValue<game::TitleOptions> titleOptions_{game::g_TitleOptions};

    void SetUp() override {
        discardLevel();
        // Made anew: a bar once shown stays made.
        game::destroyLetterBox();
        game::createLetterBox();
        mud::beginUpdate(2.0f / 59.94f, 29.97f);
        game::globals.setGroupHealth(game::globals.maxHealth);
        game::g_forceCheckpoint = 0;
        game::gSaveInNextLevel = 0;
        game::setGameController(-1);
        for (int p = 0; p < bent::kControllerPorts; ++p)
            bent::sControllers[p].initControllerState();
        ProbeLevel::s_started.clear();
        ProbeLevel::s_updates = 0;
        // The levels table a test replaces goes back at its end.
        lua_getglobal(g_LuaState, "levels");
        levelsRef_ = luaL_ref(g_LuaState, LUA_REGISTRYINDEX);
    }
    void TearDown() override {
        discardLevel();
        finishLoads();
        if (levelsRef_ == LUA_NOREF) return;
        lua_rawgeti(g_LuaState, LUA_REGISTRYINDEX, levelsRef_);
        lua_setglobal(g_LuaState, "levels");
        luaL_unref(g_LuaState, LUA_REGISTRYINDEX, levelsRef_);
        levelsRef_ = LUA_NOREF;
    }
    // Ends the active level as a level switch ends it: the scripts it ran
    // and their sound watchers go with it, so none runs in the next test's
    // level.
    static void discardLevel() {
        game::discardActiveLevel();
        mud::LuaTask::abortAll();
        game::deletePendingScriptTasks();
    }
    // Preloads still reading (the taunt's) finish before the process ends.
    static void finishLoads() {
        for (int i = 0; i < 600 && tandrel::isDiskBusy(); ++i) bent::waitForNextFrame();
    }

    static void lua(const std::string& chunk) {
        ASSERT_EQ(mud::lua_dostring(g_LuaState, chunk.c_str()), 0) << chunk;
    }
    static void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game::gameUpdate(1);
            runTextManagers();
        }
    }
    // The text managers' frame, which the main loop's pass runs on the
    // system scheduler (the rest of that scheduler, the controller poll
    // among it, stays out of these tests).
    static void runTextManagers() {
        for (game::TextManager* m :
             {game::TextManager::get(), game::TextManager::getControllerPulled()})
            if (m != nullptr && m->isScheduled()) m->updateTask();
    }
    // Ticks until the level is another one (at most n); the ticks taken.
    static int tickUntilLeft(const std::string& level, int n = 400) {
        for (int i = 1; i <= n; ++i) {
            tick();
            if (active() != level) return i;
        }
        return -1;
    }
    // Ticks that are also drawn, as the main loop runs them: the cameras
    // move as the frame is drawn.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            tick();
            game::gameRenderFrame(2.0f / 59.94f);
        }
    }
    // The frame the screen shows now; empty before the first.
    static reswrite::Picture screen() {
        reswrite::Picture p;
        const void* xfb = VIGetNextFrameBuffer();
        if (xfb == nullptr) return p;
        const vi::XfbGeometry g = vi::xfbGeometry(host::viShownMode());
        std::vector<uint8_t> rgb(size_t(g.width) * size_t(g.height) * 3);
        vi::decodeXfb(xfb, g, rgb.data());
        p.width = g.width;
        p.height = g.height;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            p.rgba.push_back(rgb[i] | rgb[i + 1] << 8 | rgb[i + 2] << 16 | 0xFF000000u);
        return p;
    }
    // The shown frame against its golden picture.
    static ::testing::AssertionResult shown(const char* name) {
        const reswrite::Picture p = screen();
        if (p.rgba.empty()) return ::testing::AssertionFailure() << "no frame drawn";
        return goldentest::matchesGoldenPicture(name, p);
    }
    // Critters of the named species stand idle (their missions end), so
    // their shots and moves stay out of a test about others.
    static void quiet(std::initializer_list<const char*> species) {
        for (game::Critter* c : game::Critter::getCritterList()) {
            const char* kind = c->species != nullptr ? c->species->name.c_str() : "";
            bool named = false;
            for (const char* s : species) named = named || std::strcmp(kind, s) == 0;
            if (!named) continue;
            auto* d = static_cast<game::AIDispatch*>(c->control);
            d->killOtherThreads();
            d->spawnMissions("idle");
        }
    }
    // The active level when it is a game level, else null.
    static game::GameLevel* level() {
        return game::BaseLevel::activeLevel != nullptr ? game::BaseLevel::activeLevel->isGameLevel()
                                                       : nullptr;
    }
    static std::string active() {
        return game::BaseLevel::activeLevel != nullptr ? game::BaseLevel::activeLevel->getName()
                                                       : "";
    }
    static void press(int port, int button) {
        bent::sControllers[port].buttons[button] = 1.0f;
        bent::sControllers[port].acknowledged[button] = 0;
    }
    static void release(int port, int button) { bent::sControllers[port].buttons[button] = 0.0f; }
    static void start(const char* level) {
        game::postLevelSwitch(level, nullptr);
        tick();
    }
    // Draws the game's frame and lays the picture it shows (the display
    // copy) back into the embedded frame buffer, where the golden frames
    // are read.
    static void shownFrame() {
        game::gameRenderFrame(1.0f / 29.97f);
        const vi::XfbGeometry g = vi::xfbGeometry(host::viShownMode());
        std::vector<uint8_t> rgb(size_t(g.width) * size_t(g.height) * 3);
        vi::decodeXfb(rancid_internals::getExternalFrameBuffer(), g, rgb.data());
        for (int y = 0; y < g.height && y < gx::efbHeight(); ++y)
            for (int x = 0; x < g.width && x < gx::efbWidth(); ++x) {
                const uint8_t* p = &rgb[(size_t(y) * size_t(g.width) + size_t(x)) * 3];
                gx::efbPokeColor(x, y, gx::packColor(p[0], p[1], p[2], 255));
            }
    }
};
