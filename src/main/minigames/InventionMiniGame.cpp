/*
 * Plays the invention puzzle as a chain of states that updateTask advances through runState. The
 * screen is loaded and unloaded behind a black fade, and in between the stick sets target angles,
 * objectRotationUpdate turns the object toward them, and Accept places a piece. The angles live in
 * the game states imgRotateUD and imgRotateLR, not in members, so the effect graphs and the face
 * test read the same numbers. Input counts only in STATE_PLACING and STATE_PLACED.
 */
#include "main/minigames/InventionMiniGame.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "elem/bent/math/Color4f.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/menu/MenuItem.h"
#include "main/minigames/MiniGameHud.h"
#include "main/shell/Globals.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr const char* kTable = "inventionminigame";
// Bounds handed to getFloat for piece counts and faces, well within what the casts to int can
// hold.
constexpr float kCountLimit = 1.0e6f;
// Indexed from 0 while the names count from 1: piece 0 stands at wl_1Shape.
const char* const kPieceNodes[MenuInventionMiniGame::kMaxPieces] = {"wl_1Shape", "wl_2Shape",
                                                                    "wl_3Shape"};

void setState(const char* name, float value) { mud::GameStateVar::set(name, value); }

// A state that does not exist reads as 0, which is level, facing front and with input allowed.
float stateValue(const char* name) {
    mud::SharedValue* v = mud::SharedValue::find(name);
    return v != nullptr ? mud::checkedFloat(v->value, 0.0f) : 0.0f;
}

mud::Fader* fader() { return mud::g_sim != nullptr ? mud::g_sim->fader : nullptr; }

void fadeOut(float seconds) {
    if (mud::Fader* f = fader()) f->fadeOut(seconds, bent::Color4f::BLACK);
}

void fadeIn(float seconds) {
    if (mud::Fader* f = fader()) f->fadeIn(seconds, bent::Color4f::BLACK);
}

// No fader counts as a finished fade; otherwise the states that wait for one would never move on.
bool fadeDone() {
    mud::Fader* f = fader();
    return f == nullptr || f->fadeComplete();
}

twig::CellID menuCell() {
    if (mud::g_sim == nullptr || globals.cells[Globals::MENU_CELL] == nullptr)
        return twig::CellID::INVALID;
    return mud::g_sim->getCellID(globals.cells[Globals::MENU_CELL]);
}

// The invention's record; false (with the handle empty) when there is none.
bool findRecord(const char* name, mud::ConfigTable* record) {
    if (name == nullptr || name[0] == '\0') return false;
    if (!record->findTable(kTable)) return false;
    return record->findSubTable(name);
}

// Where a node of the screen's graph stands in the world: its position
// through its parent's world transform.
bool nodeWorldPosition(mud::EffectHandle& effect, const char* name, bent::Vec3f* out) {
    mud::Node* node = effect.getGlobalNode(name);
    // A graph that lists no globals still names its nodes.
    if (node == nullptr && effect.getNodeGraph() != nullptr)
        node = effect.getNodeGraph()->getNodeByName(name);
    mud::DagNode* dag = node != nullptr ? node->isDagNode() : nullptr;
    if (dag == nullptr) return false;
    // Stays zero for a node that is no transform, which then gives its parent's origin.
    bent::Vec3f local(0.0f, 0.0f, 0.0f);
    if (mud::TransformNode* t = node->isTransformNode())
        local = t->attrVec(mud::TransformNode::TRANSLATE_X);
    dag->getParentWorldTransform().transformPoint(local, out);
    return true;
}

// Moves angle toward target by step, landing on it when within a step.
void stepAngle(float* angle, float target, float step) {
    // Landing exactly matters, because the angles are later compared with ==. From 88 toward 90
    // with a step of 5, the result is 90 and not 93.
    if (target - *angle > step)
        *angle += step;
    else if (*angle - target > step)
        *angle -= step;
    else
        *angle = target;
}

}  // namespace

void startEffect(mud::EffectHandle* handle, const char* path, twig::CellID cell,
                 const bent::Vec3f& at, mud::EffectDriver* driver) {
    // Returning early leaves the handle as it was, so a record without an effect path simply shows
    // nothing.
    if (path == nullptr || path[0] == '\0' || mud::g_sim == nullptr) return;
    bent::Scheduler* menu = mud::g_sim->menuScheduler;
    if (menu == nullptr) return;
    bent::Mat4f origin;
    origin.loadTranslate(at);
    twig::CellSet cells;
    if (cell != twig::CellID::INVALID) cells.add(cell);
    handle->init(path, cells, 0, driver, &origin, menu, MenuInventionMiniGame::kEffectBucket);
}

int MenuInventionMiniGame::readPieceCount(const char* name) {
    mud::ConfigTable record;
    if (!findRecord(name, &record)) return 0;
    // Fractions are cut before the range tests: 2.9 counts as 2 pieces, 0.5 as none, and 7 is
    // reported and used as 3.
    const float count = std::trunc(record.getFloat("piece_count", 0.0f, -kCountLimit, kCountLimit));
    if (count < 1.0f) return 0;
    if (count > kMaxPieces) {
        OSReport("inventionminigame.%s: piece_count %d past the %d places; %d are used\n", name,
                 static_cast<int>(count), kMaxPieces, kMaxPieces);
        return kMaxPieces;
    }
    return static_cast<int>(count);
}

MenuTask* createInventionMiniGame(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    // The longer of the two state names decides. The test uses >= because kNameSize includes the
    // terminator, so the constructor's copies are not cut for a name that passes here.
    if (std::strlen(name) + std::strlen(MenuInventionMiniGame::kEquippedSuffix) >=
        MenuInventionMiniGame::kNameSize) {
        OSReport("inventionminigame: the name \"%s\" is too long for its game states\n", name);
        return nullptr;
    }
    if (MenuInventionMiniGame::readPieceCount(name) == 0) {
        OSReport("inventionminigame: no record with pieces for \"%s\"; no minigame\n", name);
        return nullptr;
    }
    return new MenuInventionMiniGame(name);
}

// Only names the game and resets the graphs' states. The file and the screen wait for STATE_LOAD,
// when the picture is black.
MenuInventionMiniGame::MenuInventionMiniGame(const char* name)
    : PausableMenuTask("inventionminigame") {
    bent::strlcpy(m_name, name != nullptr ? name : "", sizeof m_name);
    bent::strlcpy(m_equippedName, m_name, sizeof m_equippedName);
    bent::strlcat(m_equippedName, kEquippedSuffix, sizeof m_equippedName);
    m_fileName.printf("%s%s.res", kFilePrefix, m_name);
    for (const char* s :
         {"imgRotateLR", "imgRotateUD", "imgCurrentItem", "imgTotalItems", "imgFinished"})
        setState(s, 0.0f);
    minigamehud::pauseTimerMission();
}

// Sets the state named after the invention whatever state the game has reached. The unload does
// nothing if STATE_UNLOAD has already run.
MenuInventionMiniGame::~MenuInventionMiniGame() {
    setState(m_name, 1.0f);
    unloadMenuItems();
    unschedule();
}

void MenuInventionMiniGame::init(const char* effectPath) { loadMenuItems(effectPath); }

// The item must exist before startEffects, which reads node positions from its effect. Deleting
// the old item first lets this run again without leaking it.
void MenuInventionMiniGame::loadMenuItems(const char* effectPath) {
    m_file.load(m_fileName.c_str());
    MenuTask::loadMenuItems();
    delete m_item;
    m_item = new MenuItem(effectPath, menuCell(), true, true);
    m_item->load(MENUITEM_FLY_PLUS, bent::Vec3f(0.0f, 0.0f, 0.0f));
    m_item->select(0, true, false);
    startEffects();
}

void MenuInventionMiniGame::startEffects() {
    mud::ConfigTable record;
    findRecord(m_name, &record);
    m_pieceCount = readPieceCount(m_name);
    if (m_pieceCount == 0) m_pieceCount = 1;  // the record went away meanwhile
    setState("imgTotalItems", static_cast<float>(m_pieceCount));
    const twig::CellID cell = menuCell();
    mud::EffectHandle& screen = m_item->getEffect();
    bent::Vec3f at(0.0f, 0.0f, 0.0f);
    if (!nodeWorldPosition(screen, "wl_centerShape", &at))
        OSReport("inventionminigame.%s: the screen has no wl_centerShape\n", m_name);
    // Only the centre effect gets this menu as its driver and so reads getEffectIOArrayInput; the
    // pieces are started without one.
    startEffect(&m_centerEffect, record.getString("center_effect", ""), cell, at, this);
    // Keys count from 1: i = 0 reads "piece1" and "face1". A missing node is reported and its
    // effect starts at the world origin.
    for (int i = 0; i < m_pieceCount; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "piece%d", i + 1);
        bent::Vec3f p(0.0f, 0.0f, 0.0f);
        if (!nodeWorldPosition(screen, kPieceNodes[i], &p))
            OSReport("inventionminigame.%s: the screen has no %s\n", m_name, kPieceNodes[i]);
        startEffect(&m_pieceEffects[i], record.getString(key, ""), cell, p, nullptr);
        std::snprintf(key, sizeof key, "face%d", i + 1);
        m_faces[i] =
            static_cast<int>(std::trunc(record.getFloat(key, -1.0f, -kCountLimit, kCountLimit)));
        if (m_faces[i] < 1 || m_faces[i] > kFaces)
            OSReport("inventionminigame.%s: %s is not 1 to %d; the piece fits any face\n", m_name,
                     key, kFaces);
    }
}

void MenuInventionMiniGame::unloadMenuItems() {
    // m_item doubles as the mark that the screen is loaded, which makes a second call harmless.
    // The file is released last, after the item and the effects started since its load are gone.
    if (m_item == nullptr) return;
    delete m_item;
    m_item = nullptr;
    // Driven by this menu: stopped at once, never left reading it.
    m_centerEffect.stop(true);
    m_centerEffect.uninit();
    for (int i = 0; i < m_pieceCount; ++i) {
        m_pieceEffects[i].stop(true);
        m_pieceEffects[i].uninit();
    }
    m_file.release();
}

void MenuInventionMiniGame::flyOff(MenuItemDirection direction) {
    MenuTask::flyOff(direction);
    if (m_item != nullptr) m_item->flyOff(direction);
}

void MenuInventionMiniGame::updateFlyOnDone() {
    // Not ready without an item, as before STATE_LOAD has run.
    m_itemsReady = m_item != nullptr && m_item->isIdle() ? 1 : 0;
}

void MenuInventionMiniGame::getEffectCells(twig::CellSet* cells) const {
    cells->clear();
    const twig::CellID cell = menuCell();
    if (cell != twig::CellID::INVALID) cells->add(cell);
}

// False once all pieces are placed, since m_currentPiece then equals m_pieceCount and has no face
// to compare.
bool MenuInventionMiniGame::currentFaceMatches() const {
    if (m_currentPiece < 0 || m_currentPiece >= m_pieceCount) return false;
    const int face = m_faces[m_currentPiece];
    return face < 1 || face > kFaces || face == visibleFaceIndex();
}

// Value 0 is the current piece, counted from 0. Value 1 is 1 only while an Accept would place it,
// the same test handleButtonPress makes. In other states the array is left untouched.
void MenuInventionMiniGame::getEffectIOArrayInput(mud::EffectIOArray* io) const {
    if (m_gameState != STATE_PLACING && m_gameState != STATE_PLACED) return;
    (*io)[0] = static_cast<float>(m_currentPiece);
    (*io)[1] =
        m_gameState == STATE_PLACING && m_rotating == 0 && currentFaceMatches() ? 1.0f : 0.0f;
}

// Meant for an object at rest: the tilt decides first, then the sideways angle, where 0 shows face
// 1, 90 face 4, 180 face 3 and 270 face 2. An angle in mid-turn, such as 45, falls to face 1, so
// callers that act on the answer check m_rotating first.
int MenuInventionMiniGame::visibleFaceIndex() const {
    const float ud = stateValue("imgRotateUD");
    if (ud == 90.0f) return 6;
    if (ud == -90.0f) return 5;
    const float lr = stateValue("imgRotateLR");
    switch (static_cast<int>(std::fmax(-1.0e6f, std::fmin(1.0e6f, lr)))) {
        case 90:
            return 4;
        case 180:
            return 3;
        case 270:
            return 2;
        default:
            return 1;
    }
}

bool MenuInventionMiniGame::inputIgnored() { return stateValue("ignoreController") > 0.0f; }

// Sets only the target; the turning happens in objectRotationUpdate. A new move is dropped until
// the last turn has landed, which keeps the targets on multiples of 90.
MenuTaskResult MenuInventionMiniGame::handleStickMove(StickDirection direction, int controller) {
    if ((m_gameState != STATE_PLACING && m_gameState != STATE_PLACED) || inputIgnored())
        return MENU_KEEP_OPEN;
    PausableMenuTask::handleStickMove(direction, controller);
    if (m_rotating != 0) return MENU_KEEP_OPEN;
    const float ud = stateValue("imgRotateUD");
    const float lr = stateValue("imgRotateLR");
    switch (direction) {
        case STICK_UP:
            // At 90 already, the target stays put and the next update clears m_rotating again, so
            // pushing further up has no effect.
            if (ud == 0.0f)
                m_targetUD = 90.0f;
            else if (ud == -90.0f)
                m_targetUD = 0.0f;
            m_rotating = 1;
            break;
        case STICK_DOWN:
            if (ud == 0.0f)
                m_targetUD = -90.0f;
            else if (ud == 90.0f)
                m_targetUD = 0.0f;
            m_rotating = 1;
            break;
        case STICK_LEFT:
        case STICK_RIGHT:
            // Sideways only while level.
            if (ud != 0.0f) break;
            // May leave the range 0 to 270 for the length of the turn: left from 0 aims at -90,
            // right from 270 at 360. Landing folds both back.
            m_targetLR = lr + (direction == STICK_LEFT ? -90.0f : 90.0f);
            m_rotating = 1;
            break;
    }
    return MENU_KEEP_OPEN;
}

// Expects the caller to have checked the face and that nothing is turning. The count goes up
// first, so with 3 pieces the third placement makes it 3 and switches to STATE_PLACED.
void MenuInventionMiniGame::placePiece() {
    ++m_currentPiece;
    setState("imgCurrentItem", static_cast<float>(m_currentPiece));
    if (m_currentPiece == m_pieceCount) m_gameState = STATE_PLACED;
    // Back to the front the short way.
    m_targetLR = stateValue("imgRotateLR") > 180.0f ? 360.0f : 0.0f;
    m_targetUD = 0.0f;
    m_fast = 1;
    m_rotating = 1;
}

MenuTaskResult MenuInventionMiniGame::handleButtonPress(ButtonPress press, int controller) {
    if ((m_gameState != STATE_PLACING && m_gameState != STATE_PLACED) || inputIgnored())
        return MENU_KEEP_OPEN;
    PausableMenuTask::handleButtonPress(press, controller);
    if (press != BUTTONPRESS_ACCEPT) return MENU_KEEP_OPEN;
    // Finishing does not wait for the turn back to the front. After MENU_CLOSE the fade, the
    // unload and the equipping are still to come, and readyToTransition stays false until
    // STATE_DONE.
    if (m_gameState == STATE_PLACED) {
        if (m_item != nullptr) m_item->lock(0, true, false);
        flyOff(MENUITEM_FLY_MINUS);
        m_gameState = STATE_FINISH_FADE_OUT;
        setState("imgFinished", 1.0f);
        return MENU_CLOSE;
    }
    if (m_rotating == 0 && currentFaceMatches()) placePiece();
    return MENU_KEEP_OPEN;
}

// Moves both angles at once, one step per update, and clears m_rotating only when both have
// landed. That also drops the fast step, so it lasts for a single return to the front.
void MenuInventionMiniGame::objectRotationUpdate() {
    const float step = m_fast != 0 ? kFastStep : kStep;
    float ud = stateValue("imgRotateUD");
    float lr = stateValue("imgRotateLR");
    if (m_rotating != 0) {
        stepAngle(&ud, m_targetUD, step);
        stepAngle(&lr, m_targetLR, step);
        // Folds a landed angle into 0 to 270, the values visibleFaceIndex knows: -90 becomes 270
        // and 360 becomes 0. The target has to follow, or the test below would fail and the object
        // would turn back toward -90.
        if (lr == m_targetLR) {
            if (lr <= -89.0f)
                lr = 270.0f;
            else if (lr >= 359.0f)
                lr = 0.0f;
            m_targetLR = lr;
        }
        setState("imgRotateUD", ud);
        setState("imgRotateLR", lr);
    }
    if (ud == m_targetUD && lr == m_targetLR) {
        m_rotating = 0;
        m_fast = 0;
    }
}

// Takes at most one step of the chain per update. Starting a fade and waiting for it are separate
// states, so the loading and unloading happen only once the black is complete.
void MenuInventionMiniGame::runState() {
    switch (m_gameState) {
        case STATE_FADE_OUT:
            fadeOut(kFadeSeconds);
            m_gameState = STATE_LOAD;
            break;
        case STATE_LOAD:
            if (!fadeDone()) break;
            minigamehud::seriousFlyOff();
            minigamehud::flyoff();
            init(kItemPath);
            m_gameState = STATE_FADE_IN;
            break;
        case STATE_FADE_IN:
            fadeIn(kFadeSeconds);
            m_gameState = STATE_WAIT_FADE_IN;
            break;
        case STATE_WAIT_FADE_IN:
            if (fadeDone()) m_gameState = STATE_PLACING;
            break;
        case STATE_PLACING:
        case STATE_PLACED:
            objectRotationUpdate();
            break;
        case STATE_FINISH_FADE_OUT:
            fadeOut(kFadeSeconds);
            m_gameState = STATE_UNLOAD;
            break;
        case STATE_UNLOAD:
            if (!fadeDone()) break;
            // The screen goes while the picture is black, and the game's own displays return
            // before the fade in starts.
            unloadMenuItems();
            minigamehud::seriousFlyOn();
            minigamehud::popon(kPoponSeconds);
            m_gameState = STATE_FINISH_FADE_IN;
            break;
        case STATE_FINISH_FADE_IN:
            fadeIn(kFadeSeconds);
            m_gameState = STATE_EQUIP;
            break;
        case STATE_EQUIP: {
            if (!fadeDone()) break;
            // The equipped state is set before the save menu opens, so it is already in place when
            // that hook runs. STATE_DONE then lets readyToTransition answer true.
            setState(m_equippedName, 1.0f);
            OSReport("inventionminigame: %s assembled\n", m_name);
            if (Critter* child = mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr)
                child->deactivateInvention();
            const MenuLevelHooks& hooks = menuLevelHooks();
            if (hooks.openSaveMenu != nullptr) hooks.openSaveMenu();
            m_gameState = STATE_DONE;
            break;
        }
        default:
            break;
    }
}

void MenuInventionMiniGame::updateTask() {
    runState();
    PausableMenuTask::updateTask();
}

}  // namespace game
