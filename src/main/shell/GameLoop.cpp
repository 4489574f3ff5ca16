#include "main/shell/GameLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Disk.h"
#include "elem/bent/math/Color4f.h"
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
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/Thing.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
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
#include "main/levels/LevelEntry.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTypes.h"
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
#include "main/services/LoadingScreen.h"
#include "main/services/Localization.h"
#include "main/services/Taunt.h"
#include "main/services/TitleOptions.h"
#include "main/shell/Globals.h"
#include "main/shell/SaveGameMenu.h"
#include "main/shell/SoakCheck.h"
#include "main/shell/StateReport.h"
#include "main/ui/CheatHandler.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/LetterBox.h"
#include "main/ui/MenuPause.h"
#include "main/ui/MenuTask.h"
#include "main/ui/TextManager.h"
#include "main/ui/UIScriptFunctions.h"
#include "platform/dvd/DVD.h"
#include "platform/vm/VM.h"

int discCoverOpened = 0;
int s_soundsPausedFromDiscError = 0;
float s_currentMusicVolume = -100.0f;

namespace {

using twig::makeTag;

constexpr uint32_t kVMHeapBase = 0x7e000000u;
constexpr uint32_t kVMHeapSize = 0x500000u;
constexpr int kGameLoopBucket = 11;
constexpr float kNoSavedVolume = -100.0f;
// The largest game heap a script may ask for: all of main memory.
constexpr double kMaxGameHeap = 0x7fffffff;

bent::DebugOption gBookKids("book kids", 0, 0, 2);

MallocHeap* s_vmHeap = nullptr;
MallocHeap* s_gameHeap = nullptr;

// The disc messages by language (0 English, 1 French, 2 Spanish, 3 Italian,
// 4 German) and drive status 1-5.
const wchar_t* const kDiscMessages[5][5] = {
    {
        L"The Disc Cover is open.  If you want to continue the game, please close the Disc Cover.",
        L"Please insert the Quovel Tandrel's Dolorama Game Disc.",
        L"Please insert the Quovel Tandrel's Dolorama Game Disc.",
        L"The Game Disc could not be read.  Please\nread the Nintendo GameCube\nInstruction "
        L"Booklet\nfor more information.",
        L"An error has occurred.\nTurn the power off and refer to the\nNintendo GameCube "
        L"Instruction Booklet\nfor further instructions.",
    },
    {
        L"Le couvercle est ouvert. Pour continuer à jouer, veuillez fermer le couvercle.",
        L"Veuillez insérer le disque Dolorama - d'après Quovel Tandrel.",
        L"Veuillez insérer le disque Dolorama - d'après Quovel Tandrel.",
        L"La lecture du disque a échoué. Veuillez vous référer au manuel d'instructions Nintendo "
        L"GameCube pour de plus amples informations.",
        L"Une erreur est survenue. Eteignez la console et référez-vous au manuel d'instructions "
        L"Nintendo GameCube pour de plus amples informations.",
    },
    {
        L"La tapa está abierta. Si quieres seguir jugando, debes cerrar la tapa.",
        L"Coloca el disco de Dolorama de Quovel Tandrel.",
        L"Coloca el disco de Dolorama de Quovel Tandrel.",
        L"No se puede leer el disco. Consulta el manual de instrucciones de Nintendo GameCube para "
        L"obtener más información.",
        L"Se ha producido un error. Apaga la consola y consulta el manual de instrucciones de "
        L"Nintendo GameCube para obtener más información.",
    },
    {
        L"Il coperchio del disco è aperto. Chiudi il \ncoperchio del disco se vuoi proseguire nel "
        L"gioco \nQuovel Tandrel's Dolorama.",
        L"Inserisci il disco di gioco Quovel Tandrel's Dolorama.",
        L"Questo non è il disco di gioco Quovel Tandrel's Dolorama. Inserisci il \ndisco di gioco "
        L"Quovel Tandrel's Dolorama.",
        L"Impossibile leggere il disco di gioco. Per ulteriori indicazioni\nconsulta il manuale di "
        L"istruzioni del Nintendo GameCube.",
        L"Si è verificato un errore. Spegni\ne consulta il manuale d'istruzioni\ndel Nintendo "
        L"GameCube per ulteriori indicazioni.",
    },
    {
        L"Der Disc-Deckel ist geöffnet. Bitte schließe \nden Disc-Deckel, um mit Quovel Tandrel's "
        L"Dolorama fortzufahren.",
        L"Bitte lege die Quovel Tandrel's Dolorama-Disc ein.",
        L"Das ist nicht die Quovel Tandrel's Dolorama-Disc. Bitte lege die \nQuovel Tandrel's "
        L"Dolorama-Disc ein.",
        L"Game Disc kann nicht gelesen werden. \nBitte lies die Bedienungsanleitung des "
        L"Nintendo\nGameCube, um weitere Informationen zu erhalten.",
        L"Ein Fehler ist aufgetreten. Bitte schalte den \nNintendo GameCube aus und lies die "
        L"Bedienungsanleitung, \num weitere Informationen zu erhalten.",
    },
};

const wchar_t kUnexplained[] = L"An unexplained error happened.";

// The full-screen message's layout.
constexpr char kMessageFont[] = "interface/hud/fonts/fournier_mt_regular24b";
constexpr float kWrapWidth = 576.0f;
constexpr float kLineHeight = 48.0f;
constexpr int kMaxLineLength = 79;

class GameLoop : public bent::Task {
public:
    GameLoop();
    ~GameLoop() override;
    void updateTask() override;
    void update(int ticks);
    void renderFrame(float dt);

    bent::Scheduler faderScheduler;

    mud::Sim* sim;
    mud::ThingCleaner* cleaner;
    bent::Scheduler* gameScheduler;
    bent::Scheduler* menuScheduler;
    mud::ThingTree* thingTree;
    mud::Renderer* renderer;
};

GameLoop* s_gameloop = nullptr;
// Ticks since start-up, for the state report.
unsigned s_ticks = 0;

mud::GameStateVar& ignoreAllControl() {
    static mud::GameStateVar v("ignoreAllControl", 0.0f);
    return v;
}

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
    setScheduler(nullptr);
    delete menuScheduler;
    delete gameScheduler;
    delete cleaner;
    delete sim->controllerPulledTextManager;
    sim->controllerPulledTextManager = nullptr;
    mud::g_sim = nullptr;
    delete sim;
}

void GameLoop::updateTask() {
    if (g_LuaState != nullptr) lua_gc(g_LuaState, LUA_GCSTEP, 8);
    mud::updateParticlePool(gameScheduler->frameSeconds);
    if (thingTree != nullptr) thingTree->debugUpdate();
    Taunt::update();
    checkReset();
    scheduleNextFrame();
}

void runOneFrame(bent::Scheduler& s, int ticks) {
    s.secondsPerTick = mud::g_secondsPerUpdateTick;
    s.ticksPerSecond = mud::g_updateTicksPerSecond;
    s.runTo(s.nextFrame + 1, static_cast<float>(ticks));
}

void GameLoop::update(int ticks) {
    ++s_ticks;
    if (ignoreAllControl().get() != 0.0f && game::BaseLevel::activeLevel != nullptr) {
        game::BaseLevel::activeLevel->handleControllerPause();
    }
    runOneFrame(faderScheduler, ticks);
    // The current one: a pausable menu may have put its own in place.
    runOneFrame(sim->menuScheduler != nullptr ? *sim->menuScheduler : *menuScheduler, ticks);

    game::postDeathSwitchWhenFaded();
    // A switch and the tick after it run as single ticks.
    if (game::carryOutLevelSwitch() || game::takeLevelStarted()) ticks = 1;
    if (game::BaseLevel::activeLevel != nullptr && !game::deathSwitchWaiting())
        game::BaseLevel::activeLevel->runScheduler(ticks);

    unloadUnusedEffects();
    if (!sim->deadThings.empty()) {
        // Things queued while these are deleted wait for the next tick.
        std::vector<mud::Thing*, bent::heap_allocator<mud::Thing*, -2>> queued(
            sim->deadThings.begin(), sim->deadThings.end());
        sim->deadThings.clear();
        for (mud::Thing* t : queued)
            if (t != nullptr) t->releaseThing();
    }
    game::reportState(s_ticks);
    game::SoakCheck::afterTick(s_ticks);
}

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
    if (size <= 0.0f || size > kMaxGameHeap) return;
    s_gameHeap = new AllocatingMallocHeap(static_cast<unsigned>(size));
    bent::registerHeap(0, s_gameHeap);
}

}  // namespace

namespace game {

const wchar_t* discMessage(int status, int language) {
    if (status <= 0) return nullptr;
    if (status > 5 || language < 0 || language > 4) return kUnexplained;
    return kDiscMessages[language][status - 1];
}

MallocHeap* getVMHeap() { return s_vmHeap; }

void gameInit() {
    if (s_vmHeap == nullptr) {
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
        // The loading screen and the save menu live up here with the shell.
        game::MenuLevelHooks hooks = game::menuLevelHooks();
        hooks.loadingProgress = loadingLevelProgress;
        hooks.openSaveMenu = [] { saveData(false, nullptr); };
        game::setMenuLevelHooks(hooks);
    }
    game::registerMiniGameHudHooks();
    game::registerMiniGameMissions();
    game::MenuPause::s_createPuzzleMenu = game::createPuzzleMenu;
    game::registerShootingGalleryMissions();
    mud::registerSynchronousErrorCallback(callDisplayDiscCoverErrorMessage);
    mud::registerSynchronousErrorRecoveredCallback(recoverFromDisplayDiscCoverErrorMessage);
    s_gameloop = new GameLoop();
    mud::registerSynchronousLoadingCallback(loadingLevelProgressTextOnly);

    Localization& language = Localization::getLocalization();
    {
        bent::ScopedCurrentHeap none(-2);
        tandrel::loadResFile("startup.res", 0, 0);
    }
    tandrel::loadResFile("lua_reloaded.res", 3, 0);
    tandrel::loadResFile(language.getLocalizedLuaResourceFile(), 3, 0);
    {
        bent::ScopedCurrentHeap none(-2);
        char chatter[64];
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
    bent::RandomStream* previous = bent::setDefaultRandomStream(s_drawingRandom);
    s_gameloop->renderFrame(dt);
    bent::setDefaultRandomStream(previous);
}

void gameShutdown() {
    delete s_gameloop;
    s_gameloop = nullptr;
    FootFallData::uninit();
    Breakable::uninit();
    // The level and its critters are gone: the species records can go too.
    Species::destroyAll();
}

}  // namespace game

// Usable in every state the disc reader reads in: idle and busy, and also
// a stopped motor or a pause, which must not stop the game.
bool checkDiscCover() {
    const bool usable = bent::disk::getStatus() == bent::disk::DRIVE_READY;
    discCoverOpened = usable ? 0 : 1;
    return usable;
}

void displayDiscCoverErrorMessage() {
    const int status = bent::disk::getStatus();
    if (status != bent::disk::DRIVE_FATAL) checkReset();
    if (status == 0) return;
    if (status == bent::disk::DRIVE_COVER_OPEN) mud::DynamicMusic::stopMusic(0.0f);
    fullscreenMessageNoLookup(
        game::discMessage(status, game::Localization::getLocalization().getLanguageIndex()));
}

void wrapText(bent::FWString<512>& text, const twig::FontResource* font) {
    wchar_t* s = text.data();
    const int length = static_cast<int>(text.length());
    for (int i = 0; i < length; ++i)
        if (s[i] == L'\n') s[i] = L' ';
    int lineStart = 0, lastBreak = -1;
    for (int i = 0; i < length; ++i) {
        if (s[i] != L' ') continue;
        if (mud::ui::stringExtent(font, s + lineStart, i - lineStart) <= kWrapWidth) {
            lastBreak = i;
        } else if (lastBreak >= 0) {
            s[lastBreak] = L'\n';
            lineStart = lastBreak + 1;
            lastBreak =
                mud::ui::stringExtent(font, s + lineStart, i - lineStart) <= kWrapWidth ? i : -1;
        }
    }
    if (lastBreak >= 0 && mud::ui::stringExtent(font, s + lineStart) > kWrapWidth)
        s[lastBreak] = L'\n';
}

void fullscreenMessageNoLookup(const wchar_t* text) {
    rancid::beginScene();
    const bent::Vec2f& size = rancid::getRenderBufferSize();
    rancid::setViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_ALL);
    rancid::setOrthoProjectionAndFrustum(0.0f, size.x, 0.0f, size.y, -2.0f, 2.0f);
    mud::ui::setupTransform();
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    const twig::FontResource* font = mud::findResource<twig::FontResource>(kMessageFont);
    if (font != nullptr && text != nullptr) {
        bent::FWString<512> message(text);
        wrapText(message, font);
        int feeds = 0;
        for (const wchar_t* c = message.c_str(); *c != L'\0'; ++c) feeds += *c == L'\n';
        mud::ui::setupFontShader(font, bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f));
        float y = static_cast<float>(feeds) * kLineHeight * 0.5f;
        for (const wchar_t* line = message.c_str();;) {
            const wchar_t* end = line;
            while (*end != L'\0' && *end != L'\n') ++end;
            wchar_t shown[kMaxLineLength + 1];
            const long n = std::min<long>(end - line, kMaxLineLength);
            std::copy(line, line + n, shown);
            shown[n] = L'\0';
            const float width = mud::ui::stringExtent(font, shown);
            mud::ui::drawText(font, bent::Vec2f(-0.5f * width, y), shown, 1.0f);
            y -= kLineHeight;
            if (*end == L'\0') break;
            line = end + 1;
        }
    }
    rancid::drawing::flush();
    rancid::endScene(true);
}

void callDisplayDiscCoverErrorMessage() {
    mud::pauseAllSounds();
    if (s_currentMusicVolume == kNoSavedVolume) {
        s_currentMusicVolume = game::g_TitleOptions.musicVolume;
    }
    game::g_TitleOptions.setMusicVolume(-100.0f);
    displayDiscCoverErrorMessage();
}

void recoverFromDisplayDiscCoverErrorMessage() {
    mud::resumeAllSounds();
    game::g_TitleOptions.setMusicVolume(s_currentMusicVolume);
    s_currentMusicVolume = kNoSavedVolume;
}

const char* getSpeciesFromString(const char* player) {
    mud::ConfigTable table(gBookKids.get() != 0 ? "bookspecies" : "playerspecies");
    return table.getString(player, nullptr);
}
