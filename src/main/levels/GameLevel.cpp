/*
 * Carries a playable level through its whole life. Loading builds the renderer, node graph,
 * collision and navigation from the level resource; start then looks up its locators in that graph
 * to place the squad and the camera, so it must come after load. Each tick, updateTask turns
 * buttons and script variables into child switches, menus and saves, while render draws the world
 * and then the heads-up display over it. The stages meet in the global simulation object, the
 * squad and a few named game-state variables that scripts write too. Unloading takes things apart
 * in a fixed order and records the active child for the next level.
 */
#include "main/levels/GameLevel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/gamecube/RumbleHandle.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/DebugOverlay.h"
#include "elem/mud/render/GameShader.h"
#include "elem/mud/render/Renderer.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Map.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/DebugLines.h"
#include "elem/resdata/LevelResource.h"
#include "main/camera/BlendCamera.h"
#include "main/camera/CamNavigationSystem.h"
#include "main/camera/CameraStep.h"
#include "main/camera/LerpCamera.h"
#include "main/camera/PlayerCamera.h"
#include "main/camera/TandrelCamStack.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/critters/AICookieJar.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/GameController.h"
#include "main/critters/SleepHandler.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/inventions/Targeter.h"
#include "main/levels/LevelSwitch.h"
#include "main/minigames/InventionMiniGame.h"
#include "main/nav/Mesh.h"
#include "main/nav/NavigationSystem.h"
#include "main/nav/PimmetNavigationSystem.h"
#include "main/player/SquadController.h"
#include "main/services/TitleOptions.h"
#include "main/shell/Globals.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/LetterBox.h"
#include "main/ui/MenuPause.h"
#include "main/ui/MenuPickup.h"
#include "main/ui/SaveGameMenu.h"
#include "platform/os/OS.h"

namespace game {

// An index in the order of kActiveStates, so 2 is Quessa. It is static so that it outlives the
// level and startChild can pick the same child in the next one.
int GameLevel::sLastActivePlayer = 2;

namespace {

// The start's fallback teleport when the level has no such locator.
TandrelTeleportSignal& originSignal() {
    // Static because the simulation is handed its address, which must stay valid after start
    // returns.
    static TandrelTeleportSignal s;
    return s;
}

constexpr float kMinigameDelaySeconds = 1.0f;

// Indexed by squad member. The null entry has no variable, and updateActiveCritterGameState skips
// it.
const char* const kActiveStates[SquadController::kMembers] = {"PimmetActive", "TobrekActive",
                                                              "QuessaActive", nullptr};

// A missing variable and a NaN or infinite value both read as def, so callers can compute with the
// result unchecked.
float stateOr(const char* name, float def) {
    mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr && std::isfinite(v->value) ? v->value : def;
}

// Made on first use and never deleted, so the reference stays good until the program ends. The
// other options below are made the same way.
bent::DebugOption& cameraSwitches() {
    static bent::DebugOption& o = *new bent::DebugOption("navigation/camera switches", 1, 0, 1);
    return o;
}

bent::DebugOption& showNavigationMesh() {
    static bent::DebugOption& o =
        *new bent::DebugOption("navigation/show navigation mesh", 0, 0, 1);
    return o;
}

bent::DebugOption& showPimmetPaths() {
    static bent::DebugOption& o = *new bent::DebugOption("navigation/show pimmet paths", 0, 0, 1);
    return o;
}

bent::DebugOption& animatedTextures() {
    static bent::DebugOption& o = *new bent::DebugOption("enable animated textures", 1, 0, 1);
    return o;
}

bent::DebugOption& hudOn() {
    static bent::DebugOption& o = *new bent::DebugOption(" Turn Hud ON: ", 1, 0, 2);
    return o;
}

constexpr const char* kStartSpot = "startspot";

bool isPlayerLocation(const mud::NodeGraph* graph, const char* name) {
    mud::Node* node = graph->getShapeNodeByName(name);
    return node != nullptr && node->isPlayerLocationNode() != nullptr;
}

// The names the level can be started at, comma-separated, in graph order.
// The names, comma-separated; a list too long for out ends with ", ..."
// after the last whole name.
void listPlayerLocations(const mud::NodeGraph* graph, char* out, size_t size) {
    out[0] = '\0';
    size_t used = 0;
    for (mud::Node** it = graph->nodesBegin; it != graph->nodesEnd; ++it) {
        mud::Node* n = *it;
        if (n == nullptr || n->isPlayerLocationNode() == nullptr) continue;
        const char* sep = used != 0 ? ", " : "";
        const size_t need = std::strlen(sep) + std::strlen(n->name());
        // The 5 is the length of ", ...", and >= leaves room for the terminator. With size 20,
        // used 8 and need 7 the sum is 20, so the name is left out and the ending brings the text
        // to 13 characters.
        if (used + need + 5 >= size) {
            if (used + 5 < size) bent::strlcat(out, ", ...", static_cast<unsigned>(size));
            return;
        }
        bent::strlcat(out, sep, static_cast<unsigned>(size));
        bent::strlcat(out, n->name(), static_cast<unsigned>(size));
        used += need;
    }
}

void fullViewport() {
    const bent::Vec2f& size = rancid::getRenderBufferSize();
    rancid::setViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
}

}  // namespace

BaseLevel* GameLevel::factory(const char* name) { return new GameLevel(name); }

// The squad exists from here on but has no children until start calls initSquadController. The
// trigger begins at the last active child.
GameLevel::GameLevel(const char* name)
    : BaseLevel(name),
      m_collectedPuzzlePieces{},
      m_squad(new SquadController()),
      m_pendingMinigame{},
      m_lastSwitchTrigger(static_cast<float>(sLastActivePlayer)) {
    InGame_HUD::make_Hud();
}

GameLevel::~GameLevel() {
    // A level that gave its squad away keeps the last active child.
    if (m_squad != nullptr && m_squad->getActiveIndex() >= 0)
        sLastActivePlayer = m_squad->getActiveIndex();
    delete m_squad;
    m_squad = nullptr;
    // Null after an unload, in which case the delete does nothing; a level destroyed without one
    // still frees its camera here.
    delete m_playerCamera;
    m_playerCamera = nullptr;
    InGame_HUD::delete_Hud();
}

void GameLevel::resetActivePlayer() { sLastActivePlayer = 2; }

// --- load -------------------------------------------------------------------

void GameLevel::makeSpecialCells(bool withHud) {
    mud::Sim* sim = mud::g_sim;
    mud::CellPortalGraph* graph =
        sim != nullptr && sim->renderer != nullptr ? sim->renderer->cellPortalGraph : nullptr;
    if (graph == nullptr) return;
    for (int i = 0; i < 2; ++i) {
        if (i == Globals::HUD_CELL && !withHud) continue;
        // A cell that is already there is kept, so a second call makes no duplicate. This relies
        // on unload clearing both pointers, or the next level would go on using cells of the old
        // graph.
        if (globals.cells[i] == nullptr)
            globals.cells[i] = graph->getCell(graph->createSpecialCell());
    }
}

// Reads in the order save writes: the tag, the puzzle-piece bytes, then the node graph, which
// setUpWorld reads from the same unpacker. A null unpacker leaves the collected pieces as the
// constructor zeroed them.
void GameLevel::load(bent::BitUnpacker* unpacker) {
    BaseLevel::load(unpacker);
    if (unpacker != nullptr) {
        unpacker->readU32();  // the tag, never tested
        for (uint8_t& b : m_collectedPuzzlePieces) b = unpacker->readU8();
    }
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr) return;
    initGameStates();
    // The level's item generators number their items from 1.
    resetPuzzlePieceCount();

    // The value is cut to a whole number and accepted from 1 to 100000. So 0.5 becomes 0 and gives
    // the default, as do negative and larger values.
    const int pool = static_cast<int>(stateOr("* CellEntry pool size", kCellEntryPoolSize));
    setUpWorld(unpacker,
               {"Level", "level", pool > 0 && pool <= 100000 ? pool : kCellEntryPoolSize, true});
    Targeter::getGlobalTargeter()->init(sim->gameScheduler, 5.0f);
}

// Shared set-up of the world. With how.played false it leaves out the navigation mesh, both
// navigation maps and the heads-up display's cell, but still builds the renderer, graph and
// collision.
void GameLevel::setUpWorld(bent::BitUnpacker* unpacker, const WorldSetUp& how) {
    mud::Sim* sim = mud::g_sim;
    // The level's own name is tried first, then levelFile, which lets several levels share one
    // resource. Without that field, the second lookup repeats the first.
    const twig::LevelResource* level = mud::findResource<twig::LevelResource>(m_name);
    const char* file = entryString("levelFile", m_name);
    if (level == nullptr) level = mud::findResource<twig::LevelResource>(file);
    if (level == nullptr)
        bent::die("%s %s: no %s resource under \"%s\" or its levelFile \"%s\".", how.title, m_name,
                  how.resourceWord, m_name, file);
    m_levelResource = level;

    sim->renderer->initializeRenderer(level, how.cellEntries);
    sim->sleepHandler = SleepHandler::make();
    sim->aiCookieJar = mud::AICookieJar::make();
    if (const twig::NodeGraphResource* nodes = level->getNodeGraph()) {
        mud::NodeGraph* graph = new mud::NodeGraph(sim->gameScheduler, 4);
        // Set before init, so that code run by init can already reach the graph through the
        // simulation.
        sim->levelGraph = graph;
        if (!graph->init(nodes, unpacker, twig::CellSet(), nullptr, sim->highPriEffectAllocator))
            bent::die("%s %s: its node graph could not be built.", how.title, m_name);
    }
    if (how.played) nav::Mesh::setup(level->getNavMeshData());
    makeSpecialCells(how.played);
    sim->renderer->initializeGraph(level);
    if (level->getCollisionSection() != nullptr) mud::mapCreate(level->getCollisionSection());
    if (how.played) {
        // Both maps are built after the mesh has been set and the node graph exists.
        createNavSystem()->buildMap();
        createPimmetNavSystem()->buildMap();
    }
    if (sim->levelGraph != nullptr) sim->levelGraph->updateNodegraph();
    // Indexed, with the size read afresh each round, so that a graph added during an update breaks
    // no iterator and still gets its own first update.
    for (size_t i = 0; i < sim->liveEffectGraphs.size(); ++i)
        sim->liveEffectGraphs[i]->updateNodegraph();
}

// --- start ------------------------------------------------------------------

int GameLevel::locatorMask(const char* locator) {
    // Bit i stands for names[i]: 1 pimmet, 2 tobrek, 4 quessa, 8 pimmetslider. The pieces after
    // the first underscore are matched, so "startspot_tobrek_quessa" gives 2 | 4 = 6. The default
    // 7 is the first three children; pimmetslider comes along only when named.
    if (locator == nullptr) return 7;
    const char* rest = std::strchr(locator, '_');
    if (rest == nullptr) return 7;
    static const char* const names[SquadController::kMembers] = {"pimmet", "tobrek", "quessa",
                                                                 "pimmetslider"};
    int mask = 0;
    while (rest != nullptr) {
        const char* piece = rest + 1;
        rest = std::strchr(piece, '_');
        const size_t n = rest != nullptr ? static_cast<size_t>(rest - piece) : std::strlen(piece);
        // The lengths must agree as well, otherwise the piece "pimmet" would also match the start
        // of "pimmetslider". Case counts.
        for (int i = 0; i < SquadController::kMembers; ++i)
            if (std::strlen(names[i]) == n && std::strncmp(piece, names[i], n) == 0) mask |= 1 << i;
    }
    // Only a locator that names a child restricts the squad.
    return mask != 0 ? mask : 7;
}

// Keeps the last active child if the mask allows it, except that Pimmet gives way to Quessa when
// she is there; otherwise takes the highest index in the mask. Mask 7 with last 0 gives 2, mask 7
// with last 1 gives 1, mask 3 with last 2 gives 1, and an empty mask gives -1.
int GameLevel::startChild(int mask, int lastActive) {
    if (lastActive >= 0 && lastActive < SquadController::kMembers &&
        (mask & (1 << lastActive)) != 0) {
        if (lastActive == 0 && (mask & 4) != 0) return 2;
        return lastActive;
    }
    for (int i = SquadController::kMembers - 1; i >= 0; --i)
        if ((mask & (1 << i)) != 0) return i;
    return -1;
}

void GameLevel::initSquadController(const char* locator, const char* placeAt) {
    int mask = locatorMask(locator);
    // The level's entry can take away children the locator allowed but cannot add any. Bit 8 has
    // no such field.
    if (!entryBool("pimmetActive", true)) mask &= ~1;
    if (!entryBool("tobrekActive", true)) mask &= ~2;
    if (!entryBool("quessaActive", true)) mask &= ~4;
    int start = startChild(mask, sLastActivePlayer);
    const uint8_t checkpointChild = globals.checkPoint.activeIndex;
    // Child 0 in the checkpoint means Pimmet alone, whatever the locator and the entry said.
    // Another index merely picks the starter, and only if the mask still holds that child; an
    // index out of range changes nothing.
    if (checkpointChild == 0) {
        mask = 1;
        start = 0;
    } else if (checkpointChild < SquadController::kMembers &&
               (mask & (1 << checkpointChild)) != 0) {
        start = checkpointChild;
    }

    // Where the squad stands: the locator's point, else the origin.
    bent::Vec3f at;
    twig::CellID cell{0};
    mud::Sim* sim = mud::g_sim;
    mud::Node* node = sim != nullptr && sim->levelGraph != nullptr && placeAt != nullptr
                          ? sim->levelGraph->getShapeNodeByName(placeAt)
                          : nullptr;
    if (mud::LocatorNode* spot = node != nullptr ? node->isLocatorNode() : nullptr) {
        at = spot->getWorldPosition();
        // A locator without a valid cell keeps its position and falls back to cell 0.
        if (spot->getFirstCell() != twig::CellID::INVALID) cell = spot->getFirstCell();
    }
    m_squad->init(this, mask, start, at, cell);
}

// Mirrors the active index into the script variables: index 1 writes 0, 1, 0. Without a squad or
// an active child they all become 0.
void GameLevel::updateActiveCritterGameState() {
    const int activeIndex = m_squad != nullptr ? m_squad->getActiveIndex() : -1;
    for (int i = 0; i < SquadController::kMembers; ++i)
        if (kActiveStates[i] != nullptr)
            mud::GameStateVar::set(kActiveStates[i], i == activeIndex ? 1.0f : 0.0f);
}

const char* GameLevel::knownLocator(const char* locator) const {
    mud::Sim* sim = mud::g_sim;
    // With no graph to search, the name is passed on unchecked.
    if (sim == nullptr || sim->levelGraph == nullptr || isPlayerLocation(sim->levelGraph, locator))
        return locator;
    // A start from nowhere would put the children against a wall with the
    // camera inside them: say so, and start where the level starts.
    char names[1600];
    listPlayerLocations(sim->levelGraph, names, sizeof names);
    const bool startSpot = isPlayerLocation(sim->levelGraph, kStartSpot);
    char message[1900];
    std::snprintf(message, sizeof message,
                  "level \"%s\" has no locator \"%s\"; its locators are: %s. %s", m_name, locator,
                  names[0] != '\0' ? names : "none",
                  startSpot ? "Starting at \"startspot\"."
                            : "It has no \"startspot\" either: starting at its origin.");
    std::fprintf(stderr, "tandrel: %s\n", message);
    OSReport("%s\n", message);
    // Returned even if the level lacks it. The named teleport in start then fails, which is what
    // leads to the origin signal.
    return kStartSpot;
}

// Places the squad first, since the camera needs the active child as its focus and the teleports
// go to children that must already exist. A restart uses the checkpoint if one is stored;
// otherwise the locator counts, with null meaning the start spot.
void GameLevel::start(const char* locator, bool restart) {
    BaseLevel::start(locator, restart);
    const bool checkpoint = restart && globals.checkPoint.locator[0] != '\0';
    if (locator == nullptr) locator = kStartSpot;
    // The children a locator names come along wherever the level starts.
    const char* squadLocator = checkpoint ? globals.checkPoint.locator : locator;
    const char* place = checkpoint ? squadLocator : knownLocator(locator);
    initSquadController(squadLocator, place);
    updateActiveCritterGameState();
    // The member and the variable get the same value, so the first updateTask does not mistake
    // this write for a script's request.
    m_lastSwitchTrigger = static_cast<float>(m_squad->getActiveIndex());
    mud::GameStateVar::set("*triggerPlayerSwitch", m_lastSwitchTrigger);

    m_playerCamera = new PlayerCamera();
    m_playerCamera->setFocus(m_squad->getActivePlayer());
    if (TandrelCamStack* stack = TandrelCamStack::get()) {
        // A camera that is already active keeps the view; the player's camera becomes the fallback
        // in either case. unload has to withdraw it before deleting it.
        if (stack->getActiveCamera() == nullptr) stack->activateCamera(m_playerCamera);
        stack->setFallback(m_playerCamera);
    }
    m_playerCamera->resetPosition();
    InGame_HUD::init_Hud();

    mud::Sim* sim = mud::g_sim;
    if (checkpoint) {
        teleportToCheckpoint();
    } else if (sim != nullptr && !sim->triggerNamedTeleport(place)) {
        TandrelTeleportSignal& origin = originSignal();
        // Reset first, so nothing from an earlier start remains in the static signal.
        origin = TandrelTeleportSignal();
        origin.cell = twig::CellID{0};
        sim->signals->playerTeleport = &origin;
    }
    if (sim != nullptr && sim->levelGraph != nullptr) {
        for (mud::Node** it = sim->levelGraph->nodesBegin; it != sim->levelGraph->nodesEnd; ++it) {
            mud::Node* n = *it;
            if (n == nullptr) continue;
            mud::GameSaveControlNode* s = n->isGameSaveControlNode();
            if (s == nullptr) continue;
            // One name decides for every save node: the match becomes active and is marked
            // restored, and the others are switched off, so at most the nodes bearing that name
            // stay active.
            const bool match = std::strcmp(s->name, sim->checkpointName) == 0;
            s->setInputAttr(mud::GameSaveControlNode::ACTIVE, match ? 1.0f : 0.0f);
            if (match) s->setInputAttr(mud::GameSaveControlNode::RESTORED, 1.0f);
        }
    }
}

// Pimmet is part of every result; index 1 adds Tobrek and 2 adds Quessa.
int GameLevel::checkpointTeleportFlags(uint8_t activeIndex) {
    switch (activeIndex) {
        case 1:
            return FEATURE_TOBREK | FEATURE_PIMMET;
        case 2:
            return FEATURE_QUESSA | FEATURE_PIMMET;
        default:
            return FEATURE_PIMMET;
    }
}

void GameLevel::teleportToCheckpoint() {
    if (m_squad == nullptr) return;
    const uint8_t byte = globals.checkPoint.activeIndex;
    m_squad->signalTeleport(checkpointTeleportFlags(byte), globals.checkPoint.signals[0], -1);
    // With child 0 initSquadController has brought Pimmet alone, so there is no follower to move.
    if (byte != 0) m_squad->signalTeleportFollower(globals.checkPoint.signals[1]);
}

// --- the rules ----------------------------------------------------------------

bool GameLevel::handleSwitchTrigger(float value) {
    // Takes whole numbers from 0 up to the squad size: 2.0 asks for child 2, while 1.5, -1 and NaN
    // are refused. The test must precede the cast, which is undefined for values an int cannot
    // hold. The result tells whether a switch was ordered.
    if (!std::isfinite(value) || value != std::floor(value) || value < 0.0f ||
        value >= static_cast<float>(SquadController::kMembers))
        return false;
    const int index = static_cast<int>(value);
    if (m_squad == nullptr || !m_squad->isPlayerValid(index)) return false;
    m_squad->switchToPlayer(index, false);
    return true;
}

void GameLevel::switchActiveCritter() {
    if (m_squad == nullptr) return;
    const int activeIndex = m_squad->getActiveIndex();
    // The button toggles between children 1 and 2. The others can be reached through
    // handleSwitchTrigger, not from here.
    if (activeIndex != 1 && activeIndex != 2) return;
    const int target = activeIndex == 1 ? 2 : 1;
    if (!m_squad->isPlayerValid(target)) return;
    Critter* critter = m_squad->getActivePlayer();
    if (critter == nullptr || critter->species == nullptr) return;
    // How far below the child's position solid ground may lie: a radius of 0.5 and a ratio of 2
    // give 1.25. Without a hit in that reach, as in mid-jump, the switch is refused.
    const float drop =
        critter->species->baseCollisionRadius * critter->species->collisionAspectRatio + 0.25f;
    mud::SimCollisionResult hit;
    if (!critter->zProbe(critter->position, critter->position - bent::Vec3f(0, 0, drop),
                         TryMoveInfo::kSolidMask, &hit))
        return;
    // Copied before the switch, so the test below starts where the old child stood, whatever the
    // switch does to it.
    const bent::Vec3f from = critter->position;
    m_squad->switchToPlayer(target, true);
    // A wall between the two: the camera jumps instead of sweeping through.
    Critter* now = m_squad->getActivePlayer();
    mud::Sim* sim = mud::g_sim;
    mud::Camera* cam = sim != nullptr && sim->cameraStack != nullptr
                           ? sim->cameraStack->getActiveCamera()
                           : nullptr;
    // A camera was found only if sim is not null, so sim needs no test of its own here.
    if (now == nullptr || cam == nullptr || sim->thingTree == nullptr) return;
    mud::SimCollisionResult blocked;
    if (sim->thingTree->collideSegment(critter, from, now->position, TryMoveInfo::kSolidMask,
                                       &blocked)) {
        // Static because the signals keep its address beyond this call; it is reset before each
        // use.
        static TandrelTeleportSignal s_cameraTeleport;
        s_cameraTeleport = TandrelTeleportSignal();
        s_cameraTeleport.position = cam->getPos();
        s_cameraTeleport.orientation = cam->getOrient();
        sim->signals->cameraTeleport = &s_cameraTeleport;
    }
}

// Brings variables and camera in line with the squad after a change of child. Writing the member
// and the trigger variable together keeps updateTask from reading the change as a new request.
void GameLevel::notifyPlayerSwitch() {
    updateActiveCritterGameState();
    if (m_squad != nullptr) {
        m_lastSwitchTrigger = static_cast<float>(m_squad->getActiveIndex());
        mud::GameStateVar::set("*triggerPlayerSwitch", m_lastSwitchTrigger);
    }
    if (m_playerCamera != nullptr && cameraSwitches().get() != 0 && m_squad != nullptr)
        m_playerCamera->setFocus(m_squad->getActivePlayer());
}

// One bit a piece: index 11 is bit 3 of byte 1, mask 8. An index out of range counts as not
// collected.
bool GameLevel::isPuzzlePieceCollected(int index) const {
    if (index < 0 || index >= kPuzzlePieceBits) return false;
    return (m_collectedPuzzlePieces[index / 8] & (1u << (index % 8))) != 0;
}

// Collecting a piece twice leaves the bit set and returns true again; false means the index has no
// bit.
bool GameLevel::collectPuzzlePiece(int index) {
    if (index < 0 || index >= kPuzzlePieceBits) {
        OSReport("Level %s: puzzle piece %d lies past the %d kept.\n", m_name, index,
                 kPuzzlePieceBits);
        return false;
    }
    m_collectedPuzzlePieces[index / 8] |= static_cast<uint8_t>(1u << (index % 8));
    return true;
}

// While one of these conditions holds, the base method is not called, so its countdown, which
// drops on every call, stands still and runs its full length afterwards.
bool GameLevel::wantControllerPaused() {
    if (m_minigameDelay != 0.0f || gSaveInNextLevel != 0 || m_saveCountdown > 0 || !fadeComplete())
        return true;
    return BaseLevel::wantControllerPaused();
}

// Only queues the minigame: the menu opens after the delay, counted down in updatePendingMinigame.
// A further call before then replaces the name and starts the delay again.
void GameLevel::activateInventionMinigame(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    bent::strlcpy(m_pendingMinigame, name, sizeof m_pendingMinigame);
    m_minigameDelay = kMinigameDelaySeconds;
    mud::GameStateVar::set(name, 0.0f);
    Critter* child = m_squad != nullptr ? m_squad->getActivePlayer() : nullptr;
    // Remembered here because another child may be active by the time the protection is lifted.
    m_madeInvulnerable = child;
    if (child != nullptr) child->invulnerable = 1;
}

void GameLevel::activatePickupMenu(const char* effectPath, const char* component) {
    if (effectPath == nullptr || effectPath[0] == '\0') return;
    pushNewMenu(new MenuPickup(effectPath, component));
}

// The name field doubles as the state: a name is counting down, the marker asks for the protection
// to be lifted, an empty field is idle. The marker is tested first, or it would be taken for a
// minigame's name.
void GameLevel::updatePendingMinigame() {
    if (std::strcmp(m_pendingMinigame, kClearInvulnerableMarker) == 0) {
        if (Critter* c = m_madeInvulnerable.get()) c->invulnerable = 0;
        m_madeInvulnerable = nullptr;
        m_pendingMinigame[0] = '\0';
        return;
    }
    if (m_pendingMinigame[0] == '\0') return;
    const bent::Scheduler* s = getScheduler();
    // Without a scheduler the delay does not move and the minigame stays pending.
    m_minigameDelay -= s != nullptr ? mud::checkedFloat(s->frameSeconds, 0.0f) : 0.0f;
    if (m_minigameDelay > 0.0f) return;
    pushNewMenu(createInventionMiniGame(m_pendingMinigame));
    // Set even when no menu came of the name, as pushNewMenu ignores null; the next call then
    // lifts the protection in either case.
    bent::strlcpy(m_pendingMinigame, kClearInvulnerableMarker, sizeof m_pendingMinigame);
    // The countdown usually ends a little below zero, and wantControllerPaused tests for exactly
    // 0, so a leftover of -0.01 would keep the controller paused.
    m_minigameDelay = 0.0f;
}

void GameLevel::updateSwitchButton() {
    bent::ControllerState* pad = getGameController();
    const int b = BUTTON_SWITCH_PLAYERS;
    // A missing playersCanSwitch counts as 1 and allows the switch. The button comes last, so it
    // is not looked at while switching is barred.
    if (m_squad != nullptr && (m_squad->getState() & SquadController::kAllowSwitch) != 0 &&
        stateOr("playersCanSwitch", 1.0f) > 0.0f && globals.firstPersonCamera == 0 &&
        buttonPressed(pad, b)) {
        switchActiveCritter();
    }
}

void GameLevel::updatePauseButton() {
    bent::ControllerState* pad = getGameController();
    const int b = BUTTON_PAUSE;
    // Opens the menu only with no other menu, letter box or fade in the way, and not while the
    // cheat button is held. An acknowledged press is one already used, so holding Pause does not
    // count again.
    if (!m_menus.present() && letterBoxHeightFactor() == 0.0f && fadeComplete() &&
        pad->buttons[b] > 0.0f && pad->acknowledged[b] == 0 && !(pad->buttons[BUTTON_CHEAT] > 0.0f))
        pushNewMenu(new MenuPause(false));
}

void GameLevel::updateSaveCountdown() {
    // The save after a level start waits for the fade and for no menu.
    if (gSaveInNextLevel != 0 && fadeComplete() && !m_menus.present()) {
        // The countdown takes over from the flag in the same call. wantControllerPaused tests
        // both, so the controller stays paused without a gap until the save.
        m_saveCountdown = kSaveCountdownTicks;
        gSaveInNextLevel = 0;
    }
    if (m_saveCountdown <= 0) return;
    // The last tick waits while the letter box shows: the save is not lost.
    if (m_saveCountdown == 1 && letterBoxHeightFactor() != 0.0f) return;
    // The call that sets the countdown also takes its first tick, so a count of 3 would save on
    // the third call unless the letter box holds the last one.
    if (--m_saveCountdown == 0) saveData(false, nullptr);
}

void GameLevel::updateRumble() {
    mud::Sim* sim = mud::g_sim;
    bent::ControllerState* pad = getGameController();
    bent::RumbleHandle::setRumbleState(g_TitleOptions.rumbleEnabled != 0, true);
    mud::Camera* cam = sim != nullptr && sim->cameraStack != nullptr
                           ? sim->cameraStack->getActiveCamera()
                           : nullptr;
    // With no active camera, the handles are updated as if heard from the default position.
    bent::RumbleHandle::updateRumbleHandles(cam != nullptr ? cam->getEyePos() : bent::Vec3f());
    if (g_TitleOptions.rumbleEnabled != 0) {
        float big = 0.0f, little = 0.0f;
        bent::RumbleHandle::getControllerRumble(&big, &little);
        // The pad takes one strength, so the stronger of the two counts: 0.2 and 0.7 give 0.7.
        pad->rumble = big > little ? big : little;
    }
}

void GameLevel::updateNavigationDebug() {
    if (showPimmetPaths().get() != 0) createPimmetNavSystem()->debugRender();
    if (showNavigationMesh().get() == 0) return;
    mud::Camera* cam =
        mud::Camera::getStack() != nullptr ? mud::Camera::getStack()->getActiveCamera() : nullptr;
    if (cam != nullptr) nav::Mesh::debugDisplay(cam->getEyePos(), m_nearClip, m_farClip);
}

void GameLevel::updateTask() {
    BaseLevel::updateTask();
    updateNavigationDebug();
    mud::Sim* sim = mud::g_sim;

    // A script or node graph asks for a child by index.
    const float trigger = stateOr("*triggerPlayerSwitch", m_lastSwitchTrigger);
    if (trigger != m_lastSwitchTrigger) {
        // Recorded before the request is handled, so a refused value such as 5 is tried once and
        // not again every tick. A variable that is missing or not finite reads as the old value
        // and asks for nothing.
        m_lastSwitchTrigger = trigger;
        handleSwitchTrigger(trigger);
    }

    // Comes before the pause button: a minigame menu pushed here is already present when
    // updatePauseButton looks, so the pause menu does not open over it in the same tick.
    updatePendingMinigame();
    updateSwitchButton();
    updatePauseButton();
    updateSaveCountdown();
    if (sim != nullptr) sim->signals->unused = 0;
    updateRumble();
}

// --- drawing ------------------------------------------------------------------

float GameLevel::clampFieldOfView(float degrees) {
    // The limits keep the half angle between 0.5 and 89.5 degrees, clear of 0 and of 90, where the
    // tangent used for the frustum would vanish or blow up.
    if (!std::isfinite(degrees)) return 60.0f;
    return degrees < 1.0f ? 1.0f : (degrees > 179.0f ? 179.0f : degrees);
}

// The field of view is horizontal; the vertical tangent follows from the buffer's shape and the
// pixel aspect. At 90 degrees tx is 1, and a 640 by 480 buffer with square pixels gives ty = 0.75.
void GameLevel::getFrustumTangents(float& tx, float& ty) {
    mud::Camera* cam =
        mud::Camera::getStack() != nullptr ? mud::Camera::getStack()->getActiveCamera() : nullptr;
    const float fov = clampFieldOfView(cam != nullptr ? cam->getFOV() : 60.0f);
    tx = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
    const bent::Vec2f& size = rancid::getRenderBufferSize();
    const bent::Vec2f& aspect = rancid::getRenderPixelAspect();
    ty = tx * (size.y / size.x) * (aspect.y / aspect.x);
}

void GameLevel::getLastFrameFrustumTangents(float& tx, float& ty) const {
    // Kept by cameraUpdate from the camera step, so they match the last step and not a field of
    // view changed since.
    tx = m_frustumTangentX;
    ty = m_frustumTangentY;
}

void GameLevel::setProjection() {
    float tx, ty;
    getFrustumTangents(tx, ty);
    rancid::setPerspProjectionAndFrustum(-tx, tx, -ty, ty, m_nearClip, m_farClip);
}

void GameLevel::applyFog(mud::Sim* sim) {
    if (sim == nullptr || sim->renderer == nullptr) return;
    // Read afresh on each call, so scripts can change the fog while the level runs. Missing
    // variables give both distances 0 and a white colour.
    twig::FogInfo fog{0,
                      stateOr("FogStartDistance", 0.0f),
                      stateOr("FogEndDistance", 0.0f),
                      stateOr("FogColorR", 1.0f),
                      stateOr("FogColorG", 1.0f),
                      stateOr("FogColorB", 1.0f),
                      1.0f};
    sim->renderer->setFogInfo(fog);
}

// Steps the camera, then prepares the renderer for the cell the camera is in. It runs on paused
// and frozen frames too, with the step told to hold still, because the projection and frame set-up
// are still needed.
void GameLevel::cameraUpdate(float dt) {
    mud::Sim* sim = mud::g_sim;
    float tx, ty;
    getFrustumTangents(tx, ty);
    const float aspect = ty > 0.0f ? tx / ty : 4.0f / 3.0f;
    CameraStep::run(dt, !isFrozen() && !wantGamePaused(), aspect, m_nearClip, m_farClip);
    CameraStep::getLastFrameFrustumTangents(m_frustumTangentX, m_frustumTangentY);
    if (animatedTextures().get() != 0 && !wantGamePaused() && std::isfinite(dt))
        mud::advanceTextureAnimClock(dt);
    if (sim == nullptr || sim->renderer == nullptr) return;
    // A frozen level hands the renderer a null cell and leaves the clip frustum and the fog as
    // they were.
    mud::Cell* cell = isFrozen() ? nullptr : CameraStep::cameraCell();
    if (cell != nullptr) {
        sim->clipFrustum = rancid::getWorldFrustum();
        applyFog(sim);
    }
    sim->renderer->setupFrame(cell);
}

// Draws in layers: the world, the debug lines in the world's view, the heads-up display, then the
// overlays. Later steps change the transform, so a layer moved forward would be drawn through the
// wrong view.
void GameLevel::render(float dt) {
    rancid::beginScene();
    if (!rancid::appShouldQuit()) {
        fullViewport();
        setupViewport();
        onFirstRender();
        cameraUpdate(dt);
        // The shadow textures drawn while the frame is set up leave their
        // own viewport behind.
        fullViewport();
        setupViewport();
        mud::Sim* sim = mud::g_sim;
        if (!isFrozen() && sim != nullptr && sim->renderer != nullptr) sim->renderer->renderFrame();
        // Replaces the world's fog, so that it does not tint the layers drawn after it.
        rancid::setFog(0.0f, -1.0f, bent::Color4f(0.0f, 0.0f, 0.0f, 0.0f));
        // Through the world's view, before the heads-up display's.
        rancid::drawQueuedDebugLines();
        mud::renderDebugData();
        renderHud();
        onFinalRender();
    }
    // Outside the quit test, so every beginScene gets its endScene.
    rancid::endScene(true);
}

void GameLevel::renderHud() {
    InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD();
    if (hud == nullptr || hudOn().get() == 0 || letterBoxHeightFactor() != 0.0f) return;
    setupOrthoTransform();
    // Clears depth and leaves the colour, so the display's models lie over the world instead of
    // vanishing behind nearer walls.
    rancid::clearViewport(bent::Color4f::BLACK, rancid::CLEAR_DEPTH);
    mud::Sim* sim = mud::g_sim;
    if (sim != nullptr && sim->renderer != nullptr)
        sim->renderer->renderSpecialCell(globals.cells[Globals::HUD_CELL],
                                         bent::Vec3f(0.0f, 6.2f, 0.0f), false);
    mud::ui::setupTransform();
    hud->render();
}

// --- save and unload ------------------------------------------------------------

void GameLevel::save(bent::BitPacker* packer) {
    if (packer == nullptr) return;
    // load depends on this order. A value added here must be read at the same place there, or
    // everything after it shifts.
    packer->writeU32(kSaveTag);
    for (uint8_t b : m_collectedPuzzlePieces) packer->writeU8(b);
    if (mud::g_sim != nullptr && mud::g_sim->levelGraph != nullptr)
        mud::g_sim->levelGraph->save(*packer);
}

void GameLevel::unload() {
    // These point into the renderer's cell graph, which is taken down below. Cleared, they make
    // makeSpecialCells create new ones in the next level.
    globals.cells[Globals::HUD_CELL] = nullptr;
    globals.cells[Globals::MENU_CELL] = nullptr;
    InGame_HUD::delete_Hud();
    BaseLevel::unload();
    nav::Mesh::setup(nullptr);
    createNavSystem()->reset();
    createPimmetNavSystem()->reset();
    // After the graph: no camera node is left to ride a path.
    createCamNavSystem()->reset();
    if (m_squad != nullptr) {
        // Read before uninit, while the squad still has its active child.
        if (m_squad->getActiveIndex() >= 0) sLastActivePlayer = m_squad->getActiveIndex();
        m_squad->uninit();
    }
    LerpCamera::destroyAll();
    BlendCamera::destroyAll();
    if (TandrelCamStack* stack = TandrelCamStack::get())
        if (stack->getFallback() == m_playerCamera) stack->setFallback(nullptr);
    delete m_playerCamera;
    m_playerCamera = nullptr;
    if (mud::Sim* sim = mud::g_sim) {
        SleepHandler::destroy(sim->sleepHandler);
        sim->sleepHandler = nullptr;
        mud::AICookieJar::destroy(sim->aiCookieJar);
        sim->aiCookieJar = nullptr;
    }
    if (mud::g_sim != nullptr && mud::g_sim->renderer != nullptr)
        mud::g_sim->renderer->uninitializeRenderer();
    // Found with findResource and not made here, so the pointer is dropped and not deleted.
    m_levelResource = nullptr;
}

}  // namespace game
