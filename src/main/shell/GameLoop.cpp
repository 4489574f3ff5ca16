/*
 * Builds the game once and then drives it. gameInit registers the native parts, makes the single
 * GameLoop with its simulation, and only then loads the scripts and the data that depend on them.
 * Each gameUpdate goes through GameLoop::update: fader, menus, a waiting level switch, the active
 * level, then the release of dead things. gameRenderFrame draws separately and swaps the random
 * stream around the drawing. GameLoop is also a task on the game scheduler, where its updateTask
 * does the per-frame housekeeping.
 */
#include "main/shell/GameLoop.h"

#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MallocHeap.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeTypeRegistry.h"
#include "elem/mud/particles/PPool.h"
#include "elem/mud/particles/PolyTrailThing.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/resource/UnusedEffects.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/sound/BinkWrapper.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "main/bosses/HookBossRegistrations.h"
#include "main/bosses/SpiderAndHenchwomenRegistrations.h"
#include "main/bosses/StageBattleRegistrations.h"
#include "main/bosses/TeleportBossRegistrations.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/camera/LerpCamera.h"
#include "main/camera/LuaScriptCamera.h"
#include "main/camera/PlayerCameraTuning.h"
#include "main/camera/TandrelCamStack.h"
#include "main/content/Breakable.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/content/GameNodeTypes.h"
#include "main/content/TandrelLevelSwitchNode.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/FootFallData.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/missions/MissionsModule.h"
#include "main/enemies/EnemiesModule.h"
#include "main/inventions/Inhalable.h"
#include "main/inventions/Invention.h"
#include "main/inventions/InventionTypes.h"
#include "main/inventions/Inventory.h"
#include "main/inventions/Projectile.h"
#include "main/levels/BaseLevel.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTypes.h"
#include "main/menu/MenuTask.h"
#include "main/minigames/MenuPuzzle2.h"
#include "main/minigames/MiniGameRegistrations.h"
#include "main/minigames/ShootingGalleryRegistrations.h"
#include "main/player/FakeInput.h"
#include "main/player/FollowPlayerMission.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/modes/JumpMode.h"
#include "main/player/squad/PimmetWaitForBiteMission.h"
#include "main/script/LuaScriptBindings.h"
#include "main/services/CheckResetTask.h"
#include "main/services/DiscCover.h"
#include "main/services/LevelEntry.h"
#include "main/services/LoadingScreen.h"
#include "main/services/Localization.h"
#include "main/services/Taunt.h"
#include "main/shell/Globals.h"
#include "main/shell/SoakCheck.h"
#include "main/shell/StateReport.h"
#include "main/ui/CheatHandler.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/LetterBox.h"
#include "main/ui/MenuPause.h"
#include "main/ui/SaveGameMenu.h"
#include "main/ui/TextManager.h"
#include "main/ui/UIScriptFunctions.h"
#include "platform/dvd/DVD.h"
#include "platform/vm/VM.h"

namespace {

using twig::makeTag;

constexpr uint32_t kVMHeapBase = 0x7e000000u;
// 0x500000 bytes are 5 MiB, so the range ends just below 0x7e500000.
constexpr uint32_t kVMHeapSize = 0x500000u;
constexpr int kGameLoopBucket = 11;
// The largest game heap a script may ask for: all of main memory.
constexpr double kMaxGameHeap = 0x7fffffff;

// Null until gameInit runs. gameShutdown leaves this heap in place, and a later gameInit finds it
// here and uses it again.
MallocHeap* s_vmHeap = nullptr;
MallocHeap* s_gameHeap = nullptr;

class GameLoop : public bent::Task {
public:
    GameLoop();
    ~GameLoop() override;
    void updateTask() override;
    void update(int ticks);
    void renderFrame(float dt);

    // Held by value, so it exists before the constructor body makes the fader on it and is
    // destroyed only after the destructor body has deleted that fader.
    bent::Scheduler faderScheduler;

    mud::Sim* sim;
    mud::ThingCleaner* cleaner;
    // The loop's own schedulers, kept apart from the simulation's pointers: a menu may replace
    // sim->menuScheduler, and the destructor must still delete the ones made here.
    bent::Scheduler* gameScheduler;
    bent::Scheduler* menuScheduler;
    mud::ThingTree* thingTree;
    mud::Renderer* renderer;
};

GameLoop* s_gameloop = nullptr;
// Ticks since start-up, for the state report.
unsigned s_ticks = 0;

// Made on first use, not during static initialisation, so it does not depend on the order in which
// other files' globals are constructed.
mud::GameStateVar& ignoreAllControl() {
    static mud::GameStateVar v("ignoreAllControl", 0.0f);
    return v;
}

// The task base starts without a scheduler because the game scheduler is only made in the body.
// setScheduler must therefore come before scheduleNextFrame, which is left to the end so that the
// task is queued only when everything it uses exists.
GameLoop::GameLoop() : bent::Task(nullptr, kGameLoopBucket) {
    sim = new mud::Sim();
    mud::g_sim = sim;
    cleaner = new mud::ThingCleaner();
    sim->thingCleaner = cleaner;
    gameScheduler = new bent::Scheduler();
    menuScheduler = new bent::Scheduler();
    sim->gameScheduler = gameScheduler;
    sim->menuScheduler = menuScheduler;
    setScheduler(gameScheduler);
    thingTree = new mud::ThingTree();
    sim->thingTree = thingTree;
    renderer = new mud::Renderer();
    sim->renderer = renderer;
    sim->cameraStack = new game::TandrelCamStack();
    sim->fader = mud::Fader::make(&faderScheduler);
    game::TextManager::makeHelpTextManager(sim);
    game::TextManager::makeControllerPulled(bent::getSystemScheduler());
    game::clearGameStates();
    scheduleNextFrame();
}

// Takes things down roughly against the order of building. The task leaves its scheduler first,
// and the level goes while the simulation, renderer and thing tree still stand.
GameLoop::~GameLoop() {
    unschedule();
    game::discardActiveLevel();
    game::destroyLetterBox();
    game::LerpCamera::destroyAll();
    game::destroyCamNavSystem();
    Taunt::reset();
    delete sim->fader;
    sim->fader = nullptr;
    delete renderer;
    delete sim->cameraStack;
    sim->cameraStack = nullptr;
    delete thingTree;
    // The base class destructor runs after this body, when the game scheduler is already deleted,
    // so the task must let go of it here.
    setScheduler(nullptr);
    delete menuScheduler;
    delete gameScheduler;
    delete cleaner;
    delete sim->controllerPulledTextManager;
    sim->controllerPulledTextManager = nullptr;
    // Cleared before the delete, so that code testing g_sim for null does not find a simulation
    // that is being destroyed.
    mud::g_sim = nullptr;
    delete sim;
}

// Runs once per scheduled frame and asks for the next one at its end; without that last call it
// would not run again.
void GameLoop::updateTask() {
    // A small collector step each frame spreads the cost of Lua's garbage collection instead of
    // letting it build up into one long pause.
    if (g_LuaState != nullptr) lua_gc(g_LuaState, LUA_GCSTEP, 8);
    mud::updateParticlePool(gameScheduler->frameSeconds);
    if (thingTree != nullptr) thingTree->debugUpdate();
    Taunt::update();
    checkReset();
    scheduleNextFrame();
}

// Advances a scheduler by exactly one frame, however many ticks that frame stands for: with
// nextFrame at 40 and ticks 2 it runs to frame 41 with 2.0. The tick rates are copied from the
// globals each time, so a change to them holds from the next run.
void runOneFrame(bent::Scheduler& s, int ticks) {
    s.secondsPerTick = mud::g_secondsPerUpdateTick;
    s.ticksPerSecond = mud::g_updateTicksPerSecond;
    s.runTo(s.nextFrame + 1, static_cast<float>(ticks));
}

void GameLoop::update(int ticks) {
    // Counts calls, not the ticks passed in: update(3) adds one.
    ++s_ticks;
    if (ignoreAllControl().get() != 0.0f && game::BaseLevel::activeLevel != nullptr) {
        game::BaseLevel::activeLevel->handleControllerPause();
    }
    runOneFrame(faderScheduler, ticks);
    // The current one: a pausable menu may have put its own in place.
    runOneFrame(sim->menuScheduler != nullptr ? *sim->menuScheduler : *menuScheduler, ticks);

    // Comes after the fader has run, so it sees this update's fade. In the test below, a switch
    // that is carried out keeps takeLevelStarted from being called, which leaves that answer for
    // the following update: update(3) with a switch runs one tick, and so can the update after it.
    game::postDeathSwitchWhenFaded();
    // A switch and the tick after it run as single ticks.
    if (game::carryOutLevelSwitch() || game::takeLevelStarted()) ticks = 1;
    // The active level is read again here because the switch above may have replaced it. While a
    // death switch waits, the level does not advance, though the fader and menus above still do.
    if (game::BaseLevel::activeLevel != nullptr && !game::deathSwitchWaiting())
        game::BaseLevel::activeLevel->runScheduler(ticks);

    unloadUnusedEffects();
    if (!sim->deadThings.empty()) {
        // Things queued while these are deleted wait for the next tick.
        std::vector<mud::Thing*, bent::heap_allocator<mud::Thing*, -2>> queued(
            sim->deadThings.begin(), sim->deadThings.end());
        // Emptied before the first release, since clearing afterwards would lose whatever the
        // releases add. Looping over the copy also matters: a list that grows during the loop
        // could move its storage and leave the iterators dangling.
        sim->deadThings.clear();
        for (mud::Thing* t : queued)
            if (t != nullptr) t->releaseThing();
    }
    game::reportState(s_ticks);
    game::SoakCheck::afterTick(s_ticks);
}

// While the disc check fails, the message takes the place of the level's picture and the flag
// records that sounds were paused. The first frame after the check succeeds restarts the level's
// music, resumes the sounds and clears the flag, so this happens once per interruption.
void GameLoop::renderFrame(float dt) {
    if (!checkDiscCover()) {
        s_soundsPausedFromDiscError = 1;
        mud::pauseAllSounds();
        mud::BinkWrapper::stopAny();
        displayDiscCoverErrorMessage();
        return;
    }
    if (s_soundsPausedFromDiscError != 0) {
        if (game::BaseLevel::activeLevel != nullptr)
            game::BaseLevel::activeLevel->playDefaultMusic();
        mud::resumeAllSounds();
        s_soundsPausedFromDiscError = 0;
    }
    if (game::BaseLevel::activeLevel != nullptr) game::BaseLevel::activeLevel->render(dt);
}

// GAME_HEAP_SIZE: only a finite size above 0 and within main memory makes a
// heap; anything else means none.
void makeGameHeap() {
    mud::ConfigTable globals;
    float size = globals.getFloat("GAME_HEAP_SIZE", -1.0f);
    // The upper bound is a double on purpose: as a float, 0x7fffffff would round up to 2147483648
    // and let that size through. Compared as doubles, 2147483648 is refused and the largest float
    // that passes is 2147483520.
    if (size <= 0.0f || size > kMaxGameHeap) return;
    s_gameHeap = new AllocatingMallocHeap(static_cast<unsigned>(size));
    bent::registerHeap(0, s_gameHeap);
}

}  // namespace

namespace game {

MallocHeap* getVMHeap() { return s_vmHeap; }

// The order carries dependencies: native types and hooks first, then the loop, resource files, Lua
// with its bindings, and last the tables and settings. It assigns s_gameloop without looking at
// the old value, so it must not be called while a loop exists; gameStartPlaying makes that check.
void gameInit() {
    if (s_vmHeap == nullptr) {
        // The address range has to be allocated before a heap is laid over it. The null test
        // around this keeps a second gameInit from allocating the same range again.
        VMAlloc(kVMHeapBase, kVMHeapSize);
        s_vmHeap = new MallocHeap(
            kVMHeapSize, reinterpret_cast<unsigned char*>(static_cast<uintptr_t>(kVMHeapBase)));
        bent::registerHeap(1, s_vmHeap);
    }
    mud::PolyTrailThing::allocateBuffers();
    mud::initNodesModule();
    initPigNodesModule();
    initTandrelNodes();
    customFeaturesInit();
    initMissionsModule();
    initEnemiesModule();
    registerStageBattleMissions();
    registerTeleportBossMissions();
    registerHookBossMissions();
    registerSpiderAndHenchwomenMissions();
    registerInventionTypes();
    game::registerMenuLevelHooks();
    {
        // The loading screen, the save menu and the pause menu are made above
        // the menu core.
        game::MenuLevelHooks hooks = game::menuLevelHooks();
        // hooks is a copy of the current set, so entries filled in earlier are kept, and nothing
        // takes effect until setMenuLevelHooks stores the copy.
        hooks.loadingProgress = loadingLevelProgress;
        hooks.openSaveMenu = [] { saveData(false, nullptr); };
        hooks.makePauseMenu = []() -> game::MenuTask* { return new game::MenuPause(true); };
        game::setMenuLevelHooks(hooks);
    }
    game::registerMiniGameHudHooks();
    game::registerMiniGameMissions();
    game::MenuPause::s_createPuzzleMenu = game::createPuzzleMenu;
    // Looks up the active level at the time of the call, as none has been started yet here.
    // Without a level the notice is dropped.
    game::TandrelLevelSwitchNode::s_switchPending = [](const char* level, const char* locator) {
        if (game::BaseLevel::activeLevel != nullptr)
            game::BaseLevel::activeLevel->onLevelSwitchPending(level, locator);
    };
    game::registerShootingGalleryMissions();
    mud::registerSynchronousErrorCallback(callDisplayDiscCoverErrorMessage);
    mud::registerSynchronousErrorRecoveredCallback(recoverFromDisplayDiscCoverErrorMessage);
    s_gameloop = new GameLoop();
    // In force only while gameInit loads its files; the null registration at the end takes it off
    // again, so later loads do not use it.
    mud::registerSynchronousLoadingCallback(loadingLevelProgressTextOnly);

    Localization& language = Localization::getLocalization();
    {
        // The inner braces limit the heap choice to this one load; the previous heap is current
        // again for the script files that follow.
        bent::ScopedCurrentHeap none(-2);
        tandrel::loadResFile("startup.res", 0, 0);
    }
    tandrel::loadResFile("lua_reloaded.res", 3, 0);
    tandrel::loadResFile(language.getLocalizedLuaResourceFile(), 3, 0);
    {
        bent::ScopedCurrentHeap none(-2);
        char chatter[64];
        // A language string of \"english\" gives chatter/english.res.
        std::snprintf(chatter, sizeof chatter, "chatter/%s.res", language.getLanguageString());
        tandrel::loadResFile(chatter, 0, 0);
    }

    mud::initLua();
    defineLuaButtons();
    registerFakeInputFunctions(g_LuaState);
    defineLuaLevelFactories();
    registerCameraScriptFunctions(g_LuaState);
    registerUIScriptFunctions(g_LuaState);
    initLuaScriptBindings(g_LuaState);
    // Set before lua/init runs, like the bindings above, so that the script can use them from its
    // first line. lua_setglobal pops the string, which leaves the stack balanced.
    lua_pushstring(g_LuaState, language.getLanguageString());
    lua_setglobal(g_LuaState, "localLanguage");
    mud::lua_doresource(g_LuaState, "lua/init");
    FootFallData::init();
    Breakable::init();
    critteranim::setupDefaultInfo();
    Species::init();
    registerCritterGameStates();
    registerCritterDebugOptions();
    registerCheatDebugOptions();
    registerFollowControl();
    registerPlayerDispatchValues();
    registerPimmetMissions();
    initInventionsModule();
    initJumpModeModule();

    mud::DynamicMusic::loadThemes("dynamic_tandrel");
    // Reads a size that scripts supply, so it has to follow lua/init.
    makeGameHeap();
    Inventory::getGlobalInventory()->init();
    InventionData::init();
    ProjectileData::init();
    Inhalable::init();
    readLuaControlConfig();
    loadPlayerAnimResources();
    initPlayerCameraAttributes();
    initFollowControlAttributes();
    globals.init();
    MenuPause::loadStrings();
    mud::updateParticlePool(0.0f);
    createLetterBox();
    mud::registerSynchronousLoadingCallback(nullptr);
}

void gameStartPlaying(const char* level, const char* locator) {
    if (s_gameloop == nullptr) gameInit();
    // Entered only after gameInit, which may have registered heap 0 just now. It stays the current
    // heap until startPlaying returns.
    bent::ScopedCurrentHeap heap0(0);
    // Started here, not posted: a posted switch stops every sound, which
    // would cut the start-up chime that the start-up script plays.
    startPlaying(level, locator, false);
}

void gameUpdate(int ticks) {
    if (s_gameloop != nullptr) s_gameloop->update(ticks);
}

void gameRenderFrame(float dt) {
    if (s_gameloop == nullptr) return;
    // Drawing takes random numbers of its own stream, so the game's own do
    // not depend on how many frames were drawn.
    static bent::RandomStream* s_drawingRandom = new bent::RandomStream();
    // Nothing may return between this line and the one that puts the old stream back, or the game
    // would go on drawing its numbers from the wrong stream. The early exit for a missing loop is
    // therefore taken above.
    bent::RandomStream* previous = bent::setDefaultRandomStream(s_drawingRandom);
    s_gameloop->renderFrame(dt);
    bent::setDefaultRandomStream(previous);
}

// With the pointer null, gameUpdate and gameRenderFrame do nothing, and the next gameStartPlaying
// builds a new loop.
void gameShutdown() {
    delete s_gameloop;
    s_gameloop = nullptr;
    FootFallData::uninit();
    Breakable::uninit();
    // The level and its critters are gone: the species records can go too.
    Species::destroyAll();
}

}  // namespace game
