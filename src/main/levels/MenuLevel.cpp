/*
 * Runs the title screen: it loads a backdrop world, looks at it through its own camera and draws
 * the front end's pages on top. Loading sets up the world, and starting then makes the camera and
 * the front end. Each update passes the front end's result to a handler, which loads a save,
 * resets the state for a new game or posts a level switch. Unloading takes down what the
 * simulation holds, while the destructor frees the camera, the front end and the squad.
 */
#include "main/levels/MenuLevel.h"

#include <cstring>

#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/resdata/LevelResource.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/TandrelCamStack.h"
#include "main/critters/AICookieJar.h"
#include "main/critters/SleepHandler.h"
#include "main/levels/LevelSwitch.h"
#include "main/menu/MenuTask.h"
#include "main/player/SquadController.h"
#include "main/services/LevelEntry.h"
#include "main/services/SaveGame.h"
#include "main/services/SaveGameFile.h"
#include "main/services/TitleOptions.h"
#include "main/shell/Globals.h"
#include "main/ui/FrontEnd.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr int kBackdropCellEntries = 4000;
constexpr int kResumeFieldSize = 80;
constexpr float kNewGameHealth = 90.0f;
constexpr float kEyeHeight = 1.5f;

// For the front end's effect graphs; the level never writes them.
mud::GameStateVar s_joystickX("joystickX", 0.0f);
mud::GameStateVar s_rotateSpeed("rotateSpeed", 0.0f);
mud::GameStateVar s_acceptButton("acceptButton", 0.0f);
mud::GameStateVar s_cancelButton("cancelButton", 0.0f);

// A new game's state, and what the front end clears before it loads one.
void resetGameState() {
    clearAllPersistentData();
    clearGameStates();
    GameLevel::resetActivePlayer();
    globals.init();
}

// Static because the simulation is given its address and reads it after start has returned.
TandrelTeleportSignal& teleportSignal() {
    static TandrelTeleportSignal s;
    return s;
}

}  // namespace

BaseLevel* MenuLevel::factory(const char* name) { return new MenuLevel(name); }

MenuLevel::MenuLevel(const char* name) : GameLevel(name) {
    mud::setMasterVolume(0.0f);
    // The setters are handed the values already held, so these calls are made for the setters'
    // effect and not to change an option.
    g_TitleOptions.setSoundEffectsVolume(g_TitleOptions.soundEffectsVolume);
    g_TitleOptions.setMusicVolume(g_TitleOptions.musicVolume);
}

MenuLevel::~MenuLevel() {
    delete m_frontEnd;
    m_frontEnd = nullptr;
    // Null when the level was never started. The stack refers to the camera by pointer, so it is
    // taken out as active camera and as fallback before it is deleted; a fallback set by someone
    // else is left alone.
    if (m_menuCamera != nullptr) {
        if (TandrelCamStack* stack = TandrelCamStack::get()) {
            stack->deactivateCamera(m_menuCamera);
            if (stack->getFallback() == m_menuCamera) stack->setFallback(nullptr);
        }
        delete m_menuCamera;
        m_menuCamera = nullptr;
    }
    // The game level's destructor then keeps the last active child.
    delete m_squad;
    m_squad = nullptr;
}

void MenuLevel::load(bent::BitUnpacker* unpacker) {
    BaseLevel::load(unpacker);
    if (mud::g_sim == nullptr) return;
    setUpWorld(unpacker, {"Menu level", "backdrop level", kBackdropCellEntries, false});
}

void MenuLevel::start(const char*, bool) {
    m_menuCamera = new PlayerCamera();
    if (TandrelCamStack* stack = TandrelCamStack::get()) {
        stack->setFallback(m_menuCamera);
        // A camera that is already active keeps the view, and the menu camera then serves as
        // fallback only.
        if (stack->getActiveCamera() == nullptr) stack->activateCamera(m_menuCamera);
    }
    // Set before the front end is built, so the hook is in place from its first use.
    FrontEnd::s_resetGameState = resetGameState;
    m_frontEnd = new FrontEnd();
    mud::Sim* sim = mud::g_sim;
    placeCamera();
    if (sim != nullptr && !sim->triggerNamedTeleport("startspot")) {
        // Without a teleport named startspot the player is sent to cell 0. The shared signal is
        // first reset, so nothing from an earlier start remains in it.
        TandrelTeleportSignal& s = teleportSignal();
        s = TandrelTeleportSignal();
        s.cell = twig::CellID{0};
        sim->signals->playerTeleport = &s;
    }
}

void MenuLevel::placeCamera() {
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr || sim->levelGraph == nullptr || m_menuCamera == nullptr) return;
    mud::Node* node = sim->levelGraph->getShapeNodeByName("startspot");
    mud::LocatorNode* spot = node != nullptr ? node->isLocatorNode() : nullptr;
    // A missing spot, or one that lies in no cell, leaves the camera where it is.
    if (spot == nullptr || spot->getFirstCell() == twig::CellID::INVALID) return;
    // Lifts the view above the spot along z: a spot at (2, 3, 0) puts the camera at (2, 3, 1.5).
    m_menuCamera->warp(spot->getWorldPosition() + bent::Vec3f(0.0f, 0.0f, kEyeHeight),
                       spot->getWorldOrientation(), sim->getCell(spot->getFirstCell()));
}

// This check also writes to the slot: byte 79 of both 80-byte fields becomes the end mark, leaving
// at most 79 characters. Later readers of those strings depend on it.
bool MenuLevel::isSlotResumable(int slot) {
    if (slot < 0 || slot >= SaveGameFile::SLOT_COUNT) return false;
    SaveGameStruct& s = gameSaveFile.slots[slot];
    // The card's text may come without its end.
    s.resumeLevel()[kResumeFieldSize - 1] = '\0';
    s.resumeLocator()[kResumeFieldSize - 1] = '\0';
    return s.resumeLevel()[0] != '\0' && hasLevelEntry(s.resumeLevel());
}

void MenuLevel::handleFrontEndResult(int result) {
    switch (result) {
        case FrontEnd::RESULT_LOAD: {
            const int slot = m_frontEnd != nullptr ? m_frontEnd->getSaveGameSlot() : -1;
            // Without a front end the slot is -1 and fails here, so the code after this block can
            // use m_frontEnd untested.
            if (!isSlotResumable(slot)) {
                if (m_frontEnd == nullptr || slot < 0) return;
                OSReport(
                    "load: slot %d resumes at level \"%s\", which this disc has no levels "
                    "entry for\n",
                    slot + 1, gameSaveFile.slots[slot].resumeLevel());
                m_frontEnd->loadFailed();
                return;
            }
            SaveGameStruct& s = getSaveStruct(slot);
            loadSavedGame(s);
            // With extras set, the save is still loaded but an extras page opens instead of the
            // saved level.
            if (m_frontEnd->extras) {
                m_frontEnd->gotoExtraMenuPage(3);
                return;
            }
            // Looked at after loadSavedGame, so the state after the load decides, and set before
            // the switch is posted. An activeIndex of 0 sets the flag; 255 leaves it as it was.
            if (globals.checkPoint.activeIndex != 255) g_forceCheckpoint = 1;
            signalLevelSwitch(s.resumeLevel(), s.resumeLocator());
            return;
        }
        case FrontEnd::RESULT_NEXT_LEVEL:
            signalLevelSwitch(m_frontEnd != nullptr ? m_frontEnd->getNextLevel() : "", nullptr);
            return;
        case FrontEnd::RESULT_NEW_GAME: {
            resetGameState();
            // Comes after the reset, so that the reset cannot undo it.
            globals.setGroupHealth(kNewGameHealth);
            // An entry without nextLevel falls back to this level's own name, which starts the
            // menu again.
            const char* level = entryString("nextLevel", m_name);
            signalLevelSwitch(level, levelEntryString(level, "defaultPlayerLocator", "startspot"));
            return;
        }
        default:
            return;
    }
}

void MenuLevel::updateTask() {
    // Done first, so the early return below still leaves the task scheduled for the next frame.
    scheduleNextFrame();
    // While a menu is on the stack the front end is not updated, so no result of it is acted on.
    if (m_menus.present()) {
        m_menus.active()->updateTask();
        return;
    }
    if (m_frontEnd != nullptr) handleFrontEndResult(m_frontEnd->update());
}

void MenuLevel::render(float dt) {
    rancid::beginScene();
    // A quitting application still ends the scene it began.
    if (!rancid::appShouldQuit()) {
        setupViewport();
        onFirstRender();
        cameraUpdate(dt);
        // Repeated because cameraUpdate may have changed the view since the first call.
        setupViewport();
        mud::Sim* sim = mud::g_sim;
        if (sim != nullptr && sim->renderer != nullptr) sim->renderer->renderFrame();
        // Set between the world and the pages, so the world's fog does not carry over into the
        // front end.
        rancid::setFog(0.0f, -1.0f, bent::Color4f(0.0f, 0.0f, 0.0f, 0.0f));
        onFinalRender();
        mud::ui::setupTransform();
        mud::ui::setOrigin(0, bent::Vec2f(1.0f, 1.0f));
        if (m_frontEnd != nullptr) m_frontEnd->render();
    }
    rancid::endScene(true);
}

void MenuLevel::save(bent::BitPacker* packer) { BaseLevel::save(packer); }

void MenuLevel::unload() {
    // Cleared ahead of the early return, so it happens without a simulation too.
    globals.cells[Globals::MENU_CELL] = nullptr;
    BaseLevel::unload();
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr) return;
    SleepHandler::destroy(sim->sleepHandler);
    // The simulation object remains after this call, so its pointers must not keep naming
    // destroyed objects.
    sim->sleepHandler = nullptr;
    mud::AICookieJar::destroy(sim->aiCookieJar);
    sim->aiCookieJar = nullptr;
    if (sim->renderer != nullptr) sim->renderer->uninitializeRenderer();
    m_levelResource = nullptr;
}

}  // namespace game
