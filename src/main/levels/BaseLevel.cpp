/*
 * Runs what levels share: the input and pause rules of a tick, the drawing over the finished
 * scene, music, menus and teardown. The newest level built is the active one, and the hooks
 * installed here pass questions from other code to it. runScheduler decides whether the game
 * moves, and if so advances the scheduler that runs updateTask. Freezing moves live effect graphs
 * from the simulation to the level, which owns them until the matching unfreeze or its own end.
 * Script values reach this code through named game states, so numbers read from them are clamped
 * before use as integers.
 */
#include "main/levels/BaseLevel.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

extern "C" {
#include <lua.h>
}

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/render/DebugOverlay.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/ThingCleaner.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "elem/rancid/shader/PixelShader.h"
#include "main/critters/GameController.h"
#include "main/critters/LevelHooks.h"
#include "main/inventions/Projectile.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelOverlays.h"
#include "main/levels/LevelSwitch.h"
#include "main/menu/MenuTask.h"
#include "main/services/CheckResetTask.h"
#include "main/services/DiscCover.h"
#include "main/services/ElapsedTicks.h"
#include "main/services/LevelEntry.h"
#include "main/ui/HelpText.h"
#include "main/ui/TextManager.h"

namespace game {

BaseLevel* BaseLevel::activeLevel = nullptr;

namespace {

bent::DebugOption s_backgroundMusic("background music", 1, 0, 2);
bent::DebugOption s_showDiskActivity("show disk activity", 0, 0, 2);
bent::DebugOption s_flashDroppedFrame("flash screen on dropped frame", 0, 0, 2);
bent::DebugOption s_smallerViewport("use smaller viewport", 1, 0, 2);

bent::DebugOption& stepFrame() {
    static bent::DebugOption option(" step frame", 0, 0, 2);
    return option;
}

// The standard string hash over the name's characters.
struct NameHash {
    size_t operator()(const std::string& s) const {
        // Unsigned, so a long name wraps instead of overflowing. "ab" gives 97 * 5 + 98 = 583.
        uint32_t h = 0;
        for (unsigned char c : s) h = h * 5 + c;
        return h;
    }
};

using DynamicGamestateContainer = std::unordered_map<std::string, mud::GameStateVar*, NameHash>;

DynamicGamestateContainer& dynamicGamestates() {
    // Allocated once and never deleted, so no destructor runs at program exit;
    // clearDynamicGamestates only empties it.
    static DynamicGamestateContainer* c = new DynamicGamestateContainer(193);
    return *c;
}

// Written by name (level starts, not every frame).
void setState(const char* name, float value) { mud::GameStateVar::set(name, value); }

// Read every frame: a lookup, no binding and no allocation.
float stateValue(const char* name, float def) {
    mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? v->value : def;
}

// The stick values go out every frame to their listeners.
mud::GameStateVar& joystickX() {
    static mud::GameStateVar v("JoystickX");
    return v;
}
mud::GameStateVar& joystickY() {
    static mud::GameStateVar v("JoystickY");
    return v;
}

// A script number that is turned into an integer: NaN gives 0 and huge
// values the nearest integer that fits.
int clampToInt(float v, int lo, int hi) {
    // NaN has to go first: it fails both comparisons below and would reach the cast, which is
    // undefined for it. Its 0 is not clamped, so a caller's range should contain 0.
    if (!(v == v)) return 0;
    if (v <= static_cast<float>(lo)) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

GameLevel* activeGameLevel() {
    return BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->isGameLevel() : nullptr;
}

// Two separate constants describe the same piece count; the build stops if only one is changed.
static_assert(runninglevel::kPuzzlePieces == GameLevel::kPuzzlePieceBits);

// The lower families' questions, answered by whichever level runs.
void installLevelHooks() {
    // The lambdas capture nothing and read activeLevel when called, so they stay usable after this
    // level is deleted and then give their answer for no level.
    LevelHooks hooks;
    hooks.inCutScene = [] {
        return BaseLevel::activeLevel != nullptr && BaseLevel::activeLevel->m_cutScene != 0;
    };
    hooks.setCutScene = [](bool on) {
        if (BaseLevel::activeLevel != nullptr) BaseLevel::activeLevel->m_cutScene = on ? 1 : 0;
    };
    hooks.controllerPaused = [] {
        return BaseLevel::activeLevel != nullptr && BaseLevel::activeLevel->wantControllerPaused();
    };
    hooks.pauseController = [](int ticks) {
        if (BaseLevel::activeLevel != nullptr)
            BaseLevel::activeLevel->setControllerPauseCountdown(ticks);
    };
    hooks.puzzlePieceCollected = [](int index) {
        GameLevel* level = activeGameLevel();
        return level != nullptr && level->isPuzzlePieceCollected(index);
    };
    hooks.collectPuzzlePiece = [](int index) {
        if (GameLevel* level = activeGameLevel()) level->collectPuzzlePiece(index);
    };
    hooks.activatePickupMenu = [](const char* effectPath, const char* component) {
        if (GameLevel* level = activeGameLevel()) level->activatePickupMenu(effectPath, component);
    };
    hooks.playerSwitched = [](GameLevel* level) { level->notifyPlayerSwitch(); };
    hooks.puzzleType = [] {
        return BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->puzzleType() : 0;
    };
    hooks.gamePaused = [] {
        return BaseLevel::activeLevel != nullptr && BaseLevel::activeLevel->wantGamePaused();
    };
    hooks.levelName = []() -> const char* {
        return BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->getName() : nullptr;
    };
    hooks.render = [](float dt) {
        if (BaseLevel::activeLevel != nullptr) BaseLevel::activeLevel->render(dt);
    };
    setLevelHooks(hooks);
}

}  // namespace

// A null name becomes an empty one. strncpy writes no terminator when the name fills the buffer,
// hence the explicit last byte; a longer name is cut.
BaseLevel::BaseLevel(const char* name) : bent::Task(nullptr, 0), m_diskIcon(nullptr) {
    std::strncpy(m_name, name != nullptr ? name : "", sizeof m_name - 1);
    m_name[sizeof m_name - 1] = '\0';
    m_musicTheme[0] = '\0';
    activeLevel = this;
    SaveGameLevel::active = this;
    m_diskIcon = makeDiskIcon();
    installLevelHooks();
}

BaseLevel::~BaseLevel() {
    unschedule();
    if (mud::g_sim != nullptr) mud::g_sim->signals->cameraFlags = 0;
    rancid::clearQueuedDebugLines();
    mud::clearDebugData();
    m_menus.clear();
    deleteDiskIcon(m_diskIcon);
    disableAllHelpTexts();
    // Cleared only if still ours: when the next level is built before this one is deleted, it has
    // already claimed both pointers and must keep them.
    if (activeLevel == this) activeLevel = nullptr;
    if (SaveGameLevel::active == this) SaveGameLevel::active = nullptr;
    deleteParkedGraphs();
}

const char* BaseLevel::entryString(const char* key, const char* def) const {
    return levelEntryString(m_name, key, def);
}

float BaseLevel::entryFloat(const char* key, float def) const {
    return levelEntryFloat(m_name, key, def);
}

bool BaseLevel::entryBool(const char* key, bool def) const {
    return levelEntryBool(m_name, key, def);
}

void BaseLevel::fadeOut(float seconds) {
    if (mud::g_sim != nullptr && mud::g_sim->fader != nullptr)
        mud::g_sim->fader->fadeOut(seconds, bent::Color4f::BLACK);
}

// With no simulation or no fader the fade counts as complete, so code waiting for it is not held
// up forever.
bool BaseLevel::fadeComplete() {
    return mud::g_sim == nullptr || mud::g_sim->fader == nullptr ||
           mud::g_sim->fader->fadeComplete();
}

bool BaseLevel::wantGamePaused() {
    if (m_cheatHandler.inMenu()) return true;
    if (helpTextWantsGamePaused()) return true;
    if (m_menus.present()) return true;
    if (discCoverOpened != 0) return true;
    return gResetPending != 0;
}

// Asking has a side effect: each call takes one off the countdown, whether it comes from
// runScheduler or through the hook. The decrement stands before the early returns so that the
// countdown also runs while something else pauses the controller. A countdown of 3 gives true,
// true, then false on its own.
bool BaseLevel::wantControllerPaused() {
    if (m_controllerPauseCountdown > 0) --m_controllerPauseCountdown;
    if (helpTextWantsControllerPaused()) return true;
    if (m_switchPending != 0) return true;
    if (stateValue("ignoreController", 0.0f) != 0.0f) return true;
    // A text that pauses the game but not the controller lets the pause
    // word go.
    const bool textOnlyPauses = helpTextWantsGamePaused() && !helpTextWantsControllerPaused();
    if (!textOnlyPauses && mud::g_sim != nullptr && mud::g_sim->signals->pausePlayerInput != 0)
        return true;
    return m_controllerPauseCountdown > 0;
}

// Replaces the live input with the injected input, so injected sticks and buttons still work while
// the player's own are ignored.
void BaseLevel::handleControllerPause() {
    bent::ControllerState* c = getGameController();
    if (c == nullptr) return;
    c->mainStick = c->injectedMainStick;
    c->cStick = c->injectedCStick;
    c->dpad = c->injectedDpad;
    for (int i = 0; i < bent::kControllerButtonCount; ++i) {
        // Read before the next line overwrites it. With live 1 and injected 0 the button ends as
        // 0, previous 0, acknowledged 1; an injected press leaves previous and acknowledged as
        // they were.
        const float live = c->buttons[i];
        c->buttons[i] = c->injectedButtons[i];
        if (c->injectedButtons[i] == 0.0f) {
            c->previousButtons[i] = 0.0f;
            // A button held through the pause is taken, so that it does not
            // read as a new press when the pause ends.
            c->acknowledged[i] = live > 0.0f ? 1 : 0;
        }
    }
    c->rumble = 0.0f;
}

void BaseLevel::load(bent::BitUnpacker*) {
    if (mud::g_sim == nullptr) return;
    mud::g_sim->setLevelName(m_name);
    setState("PuzzlePieceType", static_cast<float>(puzzleType()));
    // A pause word still set from before must not block the player in the new level.
    mud::g_sim->signals->pausePlayerInput = 0;
    mud::g_sim->signals->unused = 0;
}

void BaseLevel::start(const char*, bool) {}

void BaseLevel::runScheduler(int ticks) {
    recordingUpdate();
    bent::ControllerState* c = getGameController();
    // The cheat handler gets the input before handleControllerPause can overwrite it, so cheats
    // still see the live controller during a controller pause.
    m_cheatHandler.takeInput(*c);
    m_cheatHandler.handleInput(mud::g_secondsPerUpdateTick);
    if (wantControllerPaused()) handleControllerPause();

    if (!wantGamePaused() && !m_cheatHandler.cheatingActive()) {
        bool run = true;
        if (stepFrame().get() != 0) {
            const int b = BUTTON_FREECAM_ACTIVATE;
            // In step mode a frame runs only on a fresh press: down now and up before. Holding the
            // button gives one frame, not a stream of them.
            run = c->buttons[b] > 0.0f && c->previousButtons[b] == 0.0f;
        }
        if (run) {
            // Cleared only when a frame is about to run, since that frame queues its own lines; a
            // paused tick does not clear them here.
            rancid::clearQueuedDebugLines();
            mud::clearDebugData();
            onBeforeUpdate();
            bent::Scheduler* s = getScheduler();
            if (s != nullptr) {
                s->secondsPerTick = mud::g_secondsPerUpdateTick;
                s->ticksPerSecond = mud::g_updateTicksPerSecond;
                // The target is one past the scheduler's own count, so a call asks for a single
                // frame whatever ticks is; ticks is merely passed along.
                s->runTo(s->nextFrame + 1, static_cast<float>(ticks));
            }
        }
    } else if (wantGamePaused() && discCoverOpened != 0) {
        // Reached on each call while the cover is open, not just on the first.
        onCoverOpen();
    }

    // Popped after the pause was decided, so a menu that leaves the stack here affects the pause
    // from the next call on.
    m_menus.popFinished();
}

void BaseLevel::updateTask() {
    scheduleNextFrame();
    showDiskIcon(m_diskIcon, tandrel::isDiskBusy() && s_showDiskActivity.get() != 0);
    bent::ControllerState* c = getGameController();
    joystickX() = c->mainStick.x;
    joystickY() = c->mainStick.y;
    const float goFader = stateValue("goFader", 0.0f);
    // m_faderOut remembers that the fade was started, so each change of goFader acts once. The
    // values 0, 1, 1, 0 give nothing, fade out, nothing, fade in.
    if (goFader != 0.0f && m_faderOut == 0) {
        fadeOut(1.0f);
        m_faderOut = 1;
    } else if (m_faderOut != 0 && goFader == 0.0f) {
        m_faderOut = 0;
        if (mud::g_sim != nullptr && mud::g_sim->fader != nullptr)
            mud::g_sim->fader->fadeIn(1.0f, bent::Color4f::BLACK);
    }
}

void BaseLevel::onFirstRender() {
    static bent::DebugOption blur("dof blur amount", 0, 0, 256);
    static bent::DebugOption focal("dof focal depth", 0, 0, 100000);
    // Both values are held one below the last argument of their option. Each call writes the
    // options again, so a value set by hand is replaced by the script's.
    blur.getSharedOption()->set(clampToInt(stateValue("dof_blur_amount", 0.0f), 0, 255));
    focal.getSharedOption()->set(clampToInt(stateValue("dof_focal_depth_cm", 0.0f), 0, 99999));
}

// The order is the layering: the menu lies lowest, then debug data, overlays and the cheat
// display, and the fade covers them. Safe zones and the dropped-frame flash come after the fade,
// so they show even on a black screen.
void BaseLevel::onFinalRender() {
    rancid::setFog(0.0f, -1.0f, bent::Color4f(0.0f, 0.0f, 0.0f, 0.0f));
    if (m_menus.present()) drawMenuOverlay(*this, m_menus.active());
    rancid::drawQueuedDebugLines();
    mud::renderDebugData();
    drawScreenOverlays();
    m_cheatHandler.renderUI();
    if (mud::g_sim != nullptr && mud::g_sim->fader != nullptr) {
        const bent::Color4f& colour = mud::g_sim->fader->getColor();
        if (colour.a != 0.0f) drawFadeQuad(colour);
    }
    static bent::DebugOption& safeZones = *new bent::DebugOption("render/ui/safe zones ", 0, 0, 2);
    if (safeZones.get() != 0) drawSafeZones();
    if (s_flashDroppedFrame.get() != 0 && gDroppedFrame != 0)
        drawFadeQuad(bent::Color4f(1.0f, 1.0f, 1.0f, 1.0f));
}

void BaseLevel::onLevelSwitchPending(const char* level, const char* locator) {
    (void)locator;
    // From here on wantControllerPaused answers true, which keeps the player's input out until the
    // switch.
    m_switchPending = 1;
    // Going to the same level keeps the music playing. A null name counts as another level, and
    // the comparison is case-sensitive.
    if (level == nullptr || std::strcmp(level, m_name) != 0) mud::DynamicMusic::stopMusic(1.0f);
}

void BaseLevel::save(bent::BitPacker*) {}

// Takes down what the level put into the simulation: projectiles, then effect graphs, the level
// graph and the things. The player pointers are cleared at the end, so they do not outlast the
// purge.
void BaseLevel::unload() {
    Projectile::cleanup();
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr) return;
    // Each graph takes itself off the list as it goes.
    while (!sim->liveEffectGraphs.empty()) delete sim->liveEffectGraphs.back();
    // Graphs parked by a freeze are not on the live list, so the loop above misses them when a
    // frozen level is unloaded.
    deleteParkedGraphs();
    delete sim->levelGraph;
    // Nulled so that a second unload does not delete the graph again.
    sim->levelGraph = nullptr;
    if (sim->thingCleaner != nullptr) sim->thingCleaner->purge();
    sim->playerThing = nullptr;
    sim->playerCritter = nullptr;
}

void BaseLevel::setupViewport() {
    if (s_smallerViewport.get() != 1) return;
    // Inside the render buffer, and never inside out.
    const bent::Vec2f& size = rancid::getRenderBufferSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    int left = clampToInt(stateValue("* viewport/left", 0.0f), 0, w);
    int top = clampToInt(stateValue("* viewport/top", 0.0f), 0, h);
    int right = clampToInt(stateValue("* viewport/right", 640.0f), 0, w);
    int bottom = clampToInt(stateValue("* viewport/bottom", 480.0f), 0, h);
    // Crossed edges collapse to an empty viewport rather than a negative size: left 100 and right
    // 50 give right 100 and width 0.
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    rancid::setViewport(left, top, right - left, bottom - top);
}

// The name is copied, so the caller's string need not outlive the call. With music switched off
// the stored theme stays unchanged, unlike in playDefaultMusic, which stores it either way.
void BaseLevel::switchStreamingMusic(const char* theme) {
    if (s_backgroundMusic.get() != 1 || theme == nullptr) return;
    std::strncpy(m_musicTheme, theme, sizeof m_musicTheme - 1);
    m_musicTheme[sizeof m_musicTheme - 1] = '\0';
    mud::DynamicMusic::playTheme(m_musicTheme);
}

void BaseLevel::playDefaultMusic() {
    std::strncpy(m_musicTheme, entryString("defaultMusicTheme", ""), sizeof m_musicTheme - 1);
    m_musicTheme[sizeof m_musicTheme - 1] = '\0';
    // An empty theme starts nothing, but it does not stop music already playing either.
    if (m_musicTheme[0] != '\0' && s_backgroundMusic.get() == 1)
        mud::DynamicMusic::playTheme(m_musicTheme);
}

void BaseLevel::signalLevelSwitch(const char* level, const char* locator) {
    postLevelSwitch(level, locator);
    if (level == nullptr || std::strcmp(level, m_name) != 0) mud::DynamicMusic::stopMusic(1.0f);
}

// Data is cleared before the switch is posted. This posts directly instead of through
// signalLevelSwitch, so the music is not stopped here.
void BaseLevel::reloadCurrentLevel(int clearData) {
    if (clearData != 0) {
        clearGameStates();
        clearAllPersistentData();
    }
    postLevelSwitch(mud::g_sim != nullptr ? mud::g_sim->levelName : m_name, "");
}

void BaseLevel::pushNewMenu(MenuTask* menu) { m_menus.push(menu); }

// The hooks that act return false when there is no level to act on, so the caller can tell that
// nothing happened. The minigame hook also needs the active level to be a GameLevel.
void registerMenuLevelHooks() {
    MenuLevelHooks hooks;
    hooks.activeMenu = [] {
        return BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->getActiveMenu()
                                                 : nullptr;
    };
    hooks.pushNewMenu = [](MenuTask* menu) {
        if (BaseLevel::activeLevel == nullptr || menu == nullptr) return false;
        BaseLevel::activeLevel->pushNewMenu(menu);
        return true;
    };
    hooks.cheatMenuUp = [] {
        return BaseLevel::activeLevel != nullptr && BaseLevel::activeLevel->isCheatMenuUp();
    };
    hooks.setFreezeFrame = [](bool freeze) {
        if (BaseLevel::activeLevel == nullptr) return false;
        BaseLevel::activeLevel->SetFreezeFrame(freeze);
        return true;
    };
    hooks.activateInventionMinigame = [](const char* name) {
        GameLevel* level =
            BaseLevel::activeLevel != nullptr ? BaseLevel::activeLevel->isGameLevel() : nullptr;
        if (level == nullptr) return false;
        level->activateInventionMinigame(name);
        return true;
    };
    setMenuLevelHooks(hooks);
}

int BaseLevel::puzzleType() const {
    // The bounds are plus and minus 2^30, which a float holds exactly, so the clamp compares
    // without rounding.
    return clampToInt(entryFloat("puzzlepiecetype", 0.0f), -0x40000000, 0x40000000);
}

void BaseLevel::SetFreezeFrame(bool freeze) {
    // Counted: a menu that freezes over a frozen level parks the graphs of
    // the menus below it as a layer of its own, and its unfreeze deletes
    // only what was made since and brings back only that layer.
    if (!freeze && m_frozen == 0) return;
    rancid::invalidateTextureCache();
    mud::stopAllSounds(false);
    mud::Sim* sim = mud::g_sim;
    if (freeze) {
        // Each entry is the index where its layer starts in m_parkedGraphs. It is pushed even
        // without a simulation, so that the layer count stays equal to m_frozen.
        m_parkedLayers.push_back(m_parkedGraphs.size());
        if (sim != nullptr) {
            m_parkedGraphs.insert(m_parkedGraphs.end(), sim->liveEffectGraphs.begin(),
                                  sim->liveEffectGraphs.end());
            sim->liveEffectGraphs.clear();
        }
        ++m_frozen;
        return;
    }
    // Say A and B are live at the first freeze, C is made and a second freeze follows: the layers
    // are 0 and 2, and A, B, C are parked. If D is made next, the first unfreeze has from = 2,
    // deletes D and revives C; the second has from = 0, deletes C and revives A and B.
    const size_t from = m_parkedLayers.back();
    m_parkedLayers.pop_back();
    if (sim != nullptr) {
        while (!sim->liveEffectGraphs.empty()) delete sim->liveEffectGraphs.back();
        // Only after the deletions, or the revived graphs would be deleted with the rest.
        for (size_t i = from; i < m_parkedGraphs.size(); ++i)
            sim->liveEffectGraphs.push_back(m_parkedGraphs[i]);
    }
    // Drops just the pointers; the graphs themselves are back on the live list.
    m_parkedGraphs.resize(from);
    --m_frozen;
}

void BaseLevel::deleteParkedGraphs() {
    // A parked graph is off the simulation's list: its destructor finds
    // nothing to take off.
    std::vector<mud::EffectGraph*> parked;
    // Emptied before the first delete, so code that runs from a graph's destructor cannot meet a
    // half-deleted list. With m_frozen at 0, a late unfreeze does nothing.
    parked.swap(m_parkedGraphs);
    m_parkedLayers.clear();
    m_frozen = 0;
    for (mud::EffectGraph* g : parked) delete g;
}

void BaseLevel::initGameStates() {
    setState("playersCanSwitch", 1.0f);
    setState("AllowFirstPersonCamera", 1.0f);
    setState("ignoreController", 0.0f);
    setState("FogStartDistance", 5.0f);
    setState("FogEndDistance", 0.0f);
    setState("dof_blur_amount", 0.0f);
    setState("dof_focal_depth_cm", 300.0f);
    if (mud::g_sim != nullptr) mud::g_sim->signals->pausePlayerInput = 0;
    // The level's own pairs come after the general defaults, so that they are written last.
    forEachEntryPair(m_name, "gameStatesInitOnce", SetGamestateOnce);
    forEachEntryPair(m_name, "gameStatesInitAlways", SetGamestateAlways);
}

// Writes only if the container does not know the name yet, whichever of the two setters added it.
// The value therefore survives later level starts until clearDynamicGamestates.
void BaseLevel::SetGamestateOnce(const char* name, float value) {
    bent::ScopedCurrentHeap system(-2);
    DynamicGamestateContainer& c = dynamicGamestates();
    if (c.find(name) != c.end()) return;
    c.emplace(name, new mud::GameStateVar(name, value));
}

// Writes on each call but reuses the existing variable. After Once with 1 and Always with 5,
// another Once with 1 leaves 5.
void BaseLevel::SetGamestateAlways(const char* name, float value) {
    bent::ScopedCurrentHeap system(-2);
    DynamicGamestateContainer& c = dynamicGamestates();
    auto it = c.find(name);
    if (it == c.end())
        c.emplace(name, new mud::GameStateVar(name, value));
    else
        *it->second = value;
}

// The map owns its variables, so they are deleted before the entries go. Afterwards
// SetGamestateOnce writes each name afresh.
void BaseLevel::clearDynamicGamestates() {
    DynamicGamestateContainer& c = dynamicGamestates();
    for (auto& entry : c) delete entry.second;
    c.clear();
}

void BaseLevel::setupOrthoTransform() { setupMenuSceneTransform(); }

void BaseLevel::drawSafeZones() { drawSafeZoneMarks(); }

}  // namespace game
