#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "GameStart.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "main/critters/GameController.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/GameLoop.h"
#include "main/shell/MainLoop.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/MenuPause.h"
#include "platform/gx/Efb.h"
#include "platform/gx/Raster.h"
#include "platform/gx/RasterThreads.h"

#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC)

namespace {

// The console's game tick: two retraces.
constexpr double kConsoleTickSeconds = 2.0 * 1001.0 / 60000.0;

// The game on the sample disc, started once per process, in the level
// named; true when that level is the active one.
bool enterLevel(benchmark::State& state, const char* wanted) {
    if (!benchgame::startGame(state)) return false;
    const auto active = [wanted] {
        const game::BaseLevel* level = game::BaseLevel::activeLevel;
        return level != nullptr && std::strcmp(level->getName(), wanted) == 0;
    };
    if (!active()) {
        game::postLevelSwitch(wanted, nullptr);
        game::gameUpdate(1);
    }
    if (!active()) {
        state.SkipWithError((std::string(wanted) + " did not start").c_str());
        return false;
    }
    return true;
}

bool enterRooms(benchmark::State& state) {
    if (!enterLevel(state, "loc/levels/rooms")) return false;
    if (game::BaseLevel::activeLevel->isGameLevel() == nullptr) {
        state.SkipWithError("the rooms level is not a game level");
        return false;
    }
    return true;
}

// The eldest walks up and down the first room: forward for a second, back
// for a second.
void steer(int64_t tick) {
    const float y = (tick / 30) % 2 == 0 ? 1.0f : -1.0f;
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, y);
}

// Runs frame once per iteration and reports the iterations' share of a
// console tick; returns their seconds.
template <typename Frame>
double timeTicks(benchmark::State& state, Frame frame) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["percent_of_console_tick"] =
        100.0 * seconds / state.iterations() / kConsoleTickSeconds;
    return seconds;
}

// Raster threads for one benchmark, put back after it.
struct RasterThreadsFor {
    explicit RasterThreadsFor(int n) : before(gx::rasterThreads()) { gx::setRasterThreads(n); }
    ~RasterThreadsFor() { gx::setRasterThreads(before); }
    int before;
};

void drawnFrame() {
    game::gameUpdate(1);
    game::gameRenderFrame(kConsoleTickSeconds);
}

// One game tick of the sample level with the squad walking, without drawing.
void BM_GameLevelTick(benchmark::State& state) {
    if (!enterRooms(state)) return;
    int64_t tick = 0;
    const double seconds = timeTicks(state, [&] {
        steer(tick++);
        game::gameUpdate(1);
    });
    state.counters["ticks_per_second"] = state.iterations() / seconds;
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
}
BENCHMARK(BM_GameLevelTick)->Unit(benchmark::kMicrosecond);

// A whole frame of the level: the tick and the drawing of the world, on as
// many raster threads as the argument says.
void BM_GameLevelFrame(benchmark::State& state) {
    if (!enterRooms(state)) return;
    RasterThreadsFor threads(static_cast<int>(state.range(0)));
    int64_t tick = 0;
    timeTicks(state, [&] {
        steer(tick++);
        drawnFrame();
    });
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
}
BENCHMARK(BM_GameLevelFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same frame with the projected shadows switched off: what they cost is
// the difference.
void BM_GameLevelFrameNoShadows(benchmark::State& state) {
    bent::DebugOptionShared* shadows =
        bent::DebugOption::findShared("render/shadows/render shadows");
    if (shadows == nullptr) {
        state.SkipWithError("no shadow switch");
        return;
    }
    const int before = shadows->value;
    shadows->set(0);
    BM_GameLevelFrame(state);
    shadows->set(before);
}
BENCHMARK(BM_GameLevelFrameNoShadows)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// A whole frame of a screen of the boot chain, once its fade-in is over: the
// title card (a text level) and the splash (a picture), on one raster
// thread. The splash moves on after eight seconds, so the runs are short.
void bootScreenFrame(benchmark::State& state, const char* name) {
    if (!enterLevel(state, name)) return;
    RasterThreadsFor threads(1);
    for (int i = 0; i < 30; ++i) drawnFrame();
    timeTicks(state, drawnFrame);
    if (std::strcmp(game::BaseLevel::activeLevel->getName(), name) != 0)
        state.SkipWithError("the screen moved on while it was measured");
}
void BM_TitleCardFrame(benchmark::State& state) { bootScreenFrame(state, "levels/boot/title"); }
void BM_SplashFrame(benchmark::State& state) { bootScreenFrame(state, "levels/boot/splash"); }
BENCHMARK(BM_TitleCardFrame)->Iterations(120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplashFrame)->Iterations(120)->Unit(benchmark::kMicrosecond);

// The level's frame on one raster thread without the heads-up display
// (argument 0: the display is deleted, so neither its panels' updates nor
// their effects and text run) and with it (1: made and flown on again):
// what the display costs is the difference.
void BM_GameLevelFrameHud(benchmark::State& state) {
    if (!enterRooms(state)) return;
    RasterThreadsFor threads(1);
    game::InGame_HUD::delete_Hud();
    if (state.range(0) != 0) {
        game::InGame_HUD::make_Hud();
        game::InGame_HUD::init_Hud();
    }
    // Past the panels' flight on.
    for (int i = 0; i < 30; ++i) drawnFrame();
    int64_t tick = 0;
    timeTicks(state, [&] {
        steer(tick++);
        drawnFrame();
    });
    bent::sControllers[0].mainStick = bent::Vec2f(0.0f, 0.0f);
    if (game::InGame_HUD::getGlobalInGameHUD() == nullptr) {
        game::InGame_HUD::make_Hud();
        game::InGame_HUD::init_Hud();
    }
}
BENCHMARK(BM_GameLevelFrameHud)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The display updated but not drawn (its option " Turn Hud ON: " off): the
// panels' own work apart from the drawing of the interface cell.
void BM_GameLevelFrameHudUndrawn(benchmark::State& state) {
    bent::DebugOptionShared* on = bent::DebugOption::findShared(" Turn Hud ON: ");
    if (on == nullptr) {
        state.SkipWithError("no switch for the display");
        return;
    }
    const int before = on->value;
    on->set(0);
    BM_GameLevelFrameHud(state);
    on->set(before);
}
BENCHMARK(BM_GameLevelFrameHudUndrawn)->Arg(1)->Unit(benchmark::kMicrosecond);

// The depth clear the display draws before its cell, on one raster thread,
// and beside it the same words stored by a plain fill of the depth buffer:
// the clear should cost little over the stores it makes.
void hudDepthClear(benchmark::State& state, bool plainFill) {
    if (!enterRooms(state)) return;
    RasterThreadsFor threads(1);
    drawnFrame();  // the viewport and buffers as a frame leaves them
    uint32_t* depth = gx::efbDepthBuffer();
    for (auto _ : state) {
        if (plainFill) {
            std::fill_n(depth, gx::kEfbWidth * 480, 0xFFFFFEu);
        } else {
            rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_DEPTH);
            gx::rasterFinish();
        }
        benchmark::ClobberMemory();
    }
}
void BM_HudDepthClear(benchmark::State& state) { hudDepthClear(state, false); }
void BM_HudDepthClearPlainFill(benchmark::State& state) { hudDepthClear(state, true); }
BENCHMARK(BM_HudDepthClear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudDepthClearPlainFill)->Unit(benchmark::kMicrosecond);

// The level's frame on one raster thread with the pause menu up: the level
// frozen under it, the menu's card, texts and the display drawn. Its peer is
// BM_GameLevelFrame/1: a paused frame should cost no more than one of play.
void BM_GameLevelFramePaused(benchmark::State& state) {
    if (!enterRooms(state)) return;
    RasterThreadsFor threads(1);
    // The menu's graph moves by the tick's length, as the main loop sets it.
    mud::beginUpdate(static_cast<float>(kConsoleTickSeconds),
                     static_cast<float>(1.0 / kConsoleTickSeconds));
    game::GameLevel* level = game::BaseLevel::activeLevel->isGameLevel();
    level->pushNewMenu(new game::MenuPause(false));
    // Past the card's flight in.
    for (int i = 0; i < 30; ++i) drawnFrame();
    timeTicks(state, drawnFrame);
    // Closed again (pause flies it off) for the benchmarks after this one.
    bent::ControllerState* pad = game::getGameController();
    pad->buttons[game::BUTTON_PAUSE] = 1.0f;
    pad->acknowledged[game::BUTTON_PAUSE] = 0;
    for (int i = 0; i < 60 && level->isMenuPresent(); ++i) drawnFrame();
    pad->buttons[game::BUTTON_PAUSE] = 0.0f;
    if (level->isMenuPresent()) state.SkipWithError("the pause menu did not close");
}
BENCHMARK(BM_GameLevelFramePaused)->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
