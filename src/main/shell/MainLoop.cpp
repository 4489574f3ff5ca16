/*
 * Brings the program up once and then runs it pass by pass. startUp prepares hardware, options,
 * renderer, sound and simulation in that order and asks for the first level; mainLoopPass then
 * advances the system scheduler, runs the game's ticks and draws one frame. The two share the
 * parsed options, so startUp has to run before the first pass. Both also poll for a reset between
 * their long steps.
 */
#include "main/shell/MainLoop.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/render/SurfaceLoadHook.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/mud/sound/Streaming.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/MudInit.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/DisplayOptions.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"
#include "elem/rancid/geometry/GeometryBuffer.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/services/CheckResetTask.h"
#include "main/services/DiscCover.h"
#include "main/services/ElapsedTicks.h"
#include "main/services/LoadingScreen.h"
#include "main/shell/CommandLine.h"
#include "main/shell/GameLoop.h"
#include "main/shell/Globals.h"
#include "platform/os/OS.h"
#include "platform/os/OSReset.h"
#include "platform/os/OSSram.h"
#include "platform/vi/VI.h"

bent::DebugOption gLockClock("lock updates to frame rate", 1, 0, 2);
game::BaseLevel* sLastLevel = nullptr;
int gFrameCount = 0;
float gFrameRate = 0.0f;
// gRenderUpdateCutoff belongs to the particle systems (PSystem.cpp).

namespace {

constexpr int kScratchStackSize = 65536;
constexpr int kGeometryBufferSize = 0x7a800;
constexpr int kFifoSize = 0x10000;

// Filled by startUp and read again by each later pass for noRender.
game::StartOptions s_options;
rancid::DisplayOptions s_displayOptions;

// Lists every resource type the program accepts.
void dumpVersions() {
    for (int i = 0;; ++i) {
        // The list ends at the first index without an entry.
        const twig::ResourceTypeInfo* info = twig::ResourceTypeInfo::byindex(i);
        if (info == nullptr) break;
        const uint32_t t = info->tag;
        // The tag holds four characters, highest byte first: 0x41424344 prints as ABCD.
        std::printf("%c%c%c%c version %d alignment %d\n", static_cast<char>(t >> 24),
                    static_cast<char>(t >> 16), static_cast<char>(t >> 8), static_cast<char>(t),
                    info->version, info->alignment);
    }
}

// A stand-in for the frames the renderer would otherwise pace: a pass that
// drew nothing waits the two retraces a drawn frame waits.
void paceUndrawnPass(int frameBefore) {
    if (rancid::getFrameNumber() != frameBefore) return;
    VIWaitForRetrace();
    VIWaitForRetrace();
}

}  // namespace

namespace game {

int startUp(int argc, char** argv) {
    mud::registerSynchronousErrorCallback(callDisplayDiscCoverErrorMessage);
    checkReset();
    bent::initHardware(&argc, &argv);
    mud::registerEngineModules();
    checkReset();
    startCheckResetTask();

    gLockClock.getSharedOption()->set(1);
    // Static, so the scratch memory stays allocated after startUp returns.
    static std::vector<char> scratch(kScratchStackSize);
    bent::stackAllocInitThread(scratch.data(), kScratchStackSize);

    s_displayOptions.set(rancid::DisplayOptions::DISPLAY_DEFAULT);
    s_options = readCommandLine(argc, argv);
    // The order of these tests decides mixed command lines: help wins over an unknown switch, and
    // either error wins over dumpVersions. All of them return before the resource manager and the
    // renderer are set up.
    if (s_options.help) {
        printSwitches(stdout);
        return 0;
    }
    if (s_options.unknownSwitch) {
        std::fprintf(stderr, "tandrel: unknown switch \"%s\"\n", s_options.unknownWord);
        printSwitches(stderr);
        return 1;
    }
    if (s_options.error != nullptr) {
        std::fprintf(stderr, "tandrel: %s\n(tandrel -h lists the switches)\n", s_options.error);
        return 1;
    }
    if (s_options.dumpVersions) {
        dumpVersions();
        return 0;
    }

    tandrel::initResourceManager();
    // Only a restart that finds progressive mode stored overrides the default display. The choice
    // has to be made before initializeRancid is given the options.
    if (OSGetResetCode() == OS_RESETCODE_RESTART && OSGetProgressiveMode() == 1) {
        s_displayOptions.set(rancid::DisplayOptions::DISPLAY_DTV480P);
    }
    s_displayOptions.wantOpaqueSurface = 1;
    s_displayOptions.wantGlow = 1;
    rancid::registerPossibleDisplays480p(true, false, false);
    s_displayOptions.setAnamorphic(false);
    s_displayOptions.setLetterbox(false);
    rancid::setGamecubeGeometryBufferSize(kGeometryBufferSize);
    rancid::setGamecubeFIFOBufferSize(kFifoSize);

    bent::Scheduler* system = bent::getSystemScheduler();
    // Start-up frames run at 60 ticks a second; mainLoopPass replaces both values on each pass.
    // They are reciprocals and change together.
    system->secondsPerTick = 1.0f / 60.0f;
    system->ticksPerSecond = 60.0f;
    rancid::initializeRancid(s_displayOptions, 1.0f);
    checkReset();
    // These frames need the renderer, so they cannot move above initializeRancid.
    for (int i = 0; i < 3; ++i) loadingLevelProgressTextOnly(true);

    if (!s_options.noSound) {
        mud::initializeSoundSystem(globals.dataRoot);
        mud::streaming::init();
        mud::DynamicMusic::init();
    }
    checkReset();
    bent::controllerInit();
    checkReset();
    mud::mudInit();
    checkReset();

    static char locator[LevelSwitchRequest::kNameSize];
    if (globals.startLocator != nullptr) {
        // The static buffer starts zeroed and the copy stops one short of its end, so a long name
        // is cut but still terminated. Text from the first "Shape" on is dropped: "gateShape1"
        // becomes "gate". The global keeps pointing here after startUp returns.
        std::strncpy(locator, globals.startLocator, sizeof locator - 1);
        if (char* shape = std::strstr(locator, "Shape")) *shape = '\0';
        globals.startLocator = locator;
    }
    gameStartPlaying(globals.startLevel, globals.startLocator);
    return -1;
}

void mainLoopPass() {
    // The caller's heap is put back on the last line; an early return added in between would leave
    // heap 0 current.
    const int heap = bent::getCurrentHeap();
    bent::setCurrentHeap(0);
    // A tick spans two screen refreshes: at 60 Hz that is 1/30 second, or 30 ticks a second.
    const float tickLength = 2.0f * rancid::getUpdateRefreshPeriod();
    mud::beginUpdate(tickLength, 0.5f * rancid::getUpdateRefreshFrequency());

    bent::Scheduler* system = bent::getSystemScheduler();
    system->secondsPerTick = mud::g_secondsPerUpdateTick;
    system->ticksPerSecond = mud::g_updateTicksPerSecond;
    system->runTo(system->currentFrame + 1, 1.0f);

    int ticks = getElapsedTicks();
    static unsigned s_lastLevelStart = 0;
    // The start count catches a level that starts again under the same pointer. Resetting ticks to
    // 1 keeps the time spent loading from being run as catch-up ticks in the new level.
    if (BaseLevel::activeLevel != sLastLevel || levelStartCount() != s_lastLevelStart) {
        sLastLevel = BaseLevel::activeLevel;
        s_lastLevelStart = levelStartCount();
        ticks = 1;
    }
    // With the lock on, one tick runs however many have elapsed; ticks still feeds the frame rate
    // below.
    const int count = gLockClock.get() != 0 ? 1 : ticks;
    static bent::DebugOption sAdaptiveTickLength("adaptive tick length", 0, 0, 2);
    float dt = 0.0f;
    // With the lock off and three ticks elapsed, 0 here makes three gameUpdate(1) calls and any
    // other value one gameUpdate(3); dt is three tick lengths both ways. A count of 0 leaves dt at
    // 0, and the frame is still drawn.
    if (sAdaptiveTickLength.get() == 0) {
        for (int i = 0; i < count; ++i) {
            gameUpdate(1);
            dt += tickLength;
        }
    } else if (count != 0) {
        gameUpdate(count);
        dt = static_cast<float>(count) * tickLength;
    }

    const int frameBefore = rancid::getFrameNumber();
    if (!s_options.noRender) {
        gameRenderFrame(dt);
        ++gFrameCount;
        // At 30 ticks a second, two elapsed ticks give 15; zero ticks fall back to the full rate
        // instead of dividing by zero.
        gFrameRate = ticks != 0 ? mud::g_updateTicksPerSecond / static_cast<float>(ticks)
                                : mud::g_updateTicksPerSecond;
    }
    paceUndrawnPass(frameBefore);
    checkReset();
    mud::endUpdate();
    bent::setCurrentHeap(heap);
}

}  // namespace game
