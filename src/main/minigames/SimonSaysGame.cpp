/*
 * Plays a repeat-the-sequence game: arrows light up one by one, the player enters them by stick or
 * d-pad, and each full repeat makes the sequence one longer. updateTask drives the states,
 * handleController only queues arrows during the player's turn, and playerTurn takes them off the
 * queue and checks them. Showing and answering share m_position, so each phase has to leave it at
 * zero for the next. The result goes into mini_mission_score: -2 from the start and on leaving by
 * the menu button, -1 once all levels are done.
 */
#include "main/minigames/SimonSaysGame.h"

#include <cmath>
#include <cstdio>

#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/minigames/MiniGameHud.h"
#include "main/shell/Globals.h"

namespace game {

namespace {

const char* const kWrongLines[4] = {
    "loc/dialog/english/tdl_qtingame_49", "loc/dialog/english/tdl_qtingame_50",
    "loc/dialog/english/tdl_qtingame_52", "loc/dialog/english/tdl_qtingame_56"};
const char* const kPraiseLines[4] = {
    "loc/dialog/english/qes_quessaingame_131", "loc/dialog/english/qes_quessaingame_133",
    "loc/dialog/english/qes_quessaingame_135", "loc/dialog/english/qes_quessaingame_137"};
constexpr unsigned kVoiceBus = 1;
// Sequences longer than this may earn a line of praise.
constexpr int kPraiseFrom = 4;
constexpr int kPraiseOdds = 12;
constexpr float kIntLimit = 1.0e9f;

void playLine(const char* name) {
    if (auto* data = mud::findResource<twig::SoundDataResource>(name))
        mud::Sound::playAndRelease(data, kVoiceBus, nullptr, bent::Vec3f());
}

twig::CellID menuCell() {
    if (mud::g_sim == nullptr || globals.cells[Globals::MENU_CELL] == nullptr)
        return twig::CellID::INVALID;
    return mud::g_sim->getCellID(globals.cells[Globals::MENU_CELL]);
}

// A missing item counts as idle, so a wait on it can end.
bool itemIdle(const MenuItem* item) { return item == nullptr || item->isIdle(); }

}  // namespace

SimonSaysGame::SimonSaysGame() : MenuTask("simonsays") {
    mud::GameStateVar::set("mini_mission_score", -2.0f);
    const mud::ConfigTable table("SimonSays");
    const float levels = table.getFloat("numlevels", 1.0f, -kIntLimit, kIntLimit);
    m_levelCount =
        levels < 1.0f ? 1 : (levels > kMaxLevels ? kMaxLevels : static_cast<int>(levels));
    init();
}

SimonSaysGame::~SimonSaysGame() {
    m_inputBuffer.clear();
    unloadMenuItems();
}

int SimonSaysGame::clampPattern(float value) {
    // The negated test sends NaN to the minimum too. The other limit keeps initLevel from filling
    // more than kPatternSize entries.
    if (!(value >= kMinPattern)) return kMinPattern;
    return value > kPatternSize ? kPatternSize : static_cast<int>(value);
}

void SimonSaysGame::init() { loadMenuItems(); }

// Runs at the start and again from playerTurn after a finished level, so it resets all progress
// within a level. The settings come from a nested table named after the level number, such as
// SSlevel_2 for level 2.
void SimonSaysGame::initLevel() {
    char name[32];
    std::snprintf(name, sizeof name, "SSlevel_%d", m_level);
    const mud::ConfigTable table("SimonSays");
    const mud::ConfigTable level(table, name);
    m_patternLength = clampPattern(level.getFloat("num_pattern", 1.0f));
    m_speed = level.getFloat("speed", kDefaultSpeed);
    m_accel = level.getFloat("accel", kDefaultAccel);
    m_sequenceLength = kStartSequence;
    m_wrong = 0;
    m_position = 0;
    m_lastArrow = 0;
    m_inputBuffer.clear();
    for (int i = 0; i < m_patternLength; ++i) {
        int arrow = bent::irand(0, SimonKey::kArrows);
        // Never three of one arrow in a row.
        while (i >= 2 && arrow == m_pattern[i - 1] && arrow == m_pattern[i - 2])
            arrow = bent::irand(0, SimonKey::kArrows);
        m_pattern[i] = arrow;
    }
}

void SimonSaysGame::loadMenuItems() {
    minigamehud::seriousFlyOff();
    minigamehud::flyoff();
    MenuTask::loadMenuItems();
    // Items of an earlier load are deleted first; the assignments below would otherwise lose the
    // only pointers to them.
    unloadMenuItems();
    const twig::CellID cell = menuCell();
    m_background = new SimonBG(cell, true, true);
    m_background->load(MENUITEM_FLY_PLUS, bent::Vec3f());
    m_background->select(0, true, false);
    for (int a = 0; a < SimonKey::kArrows; ++a) {
        m_keys[a] = new SimonKey(a, cell, true, true);
        m_keys[a]->load(MENUITEM_FLY_PLUS, bent::Vec3f());
        m_keys[a]->select(0, true, false);
    }
}

void SimonSaysGame::unloadMenuItems() {
    // The background stands for the whole set: when it is null nothing is loaded, and a repeated
    // call doesn't fly the display on again.
    if (m_background == nullptr) return;
    minigamehud::seriousFlyOn();
    for (SimonKey*& key : m_keys) {
        delete key;
        key = nullptr;
    }
    delete m_background;
    m_background = nullptr;
}

float SimonSaysGame::displayTime() const {
    // Longer sequences are shown faster: speed 1.0 and accel 0.05 give 0.8 seconds at a sequence
    // length of 4, before the limits. NaN is tested first because it would pass both limit
    // comparisons.
    const float t = m_speed - m_accel * static_cast<float>(m_sequenceLength);
    if (std::isnan(t)) return kDefaultSpeed;
    return t < kMinDisplay ? kMinDisplay : (t > kMaxDisplay ? kMaxDisplay : t);
}

void SimonSaysGame::lightAll(bool lit) {
    for (SimonKey* key : m_keys)
        if (key != nullptr) key->setLit(lit);
}

MenuTaskResult SimonSaysGame::handleButtonPress(ButtonPress press, int) {
    if (press != BUTTONPRESS_MENU) return MENU_KEEP_OPEN;
    flyOff(MENUITEM_FLY_MINUS);
    mud::GameStateVar::set("mini_mission_score", -2.0f);
    return MENU_CLOSE;
}

// Counts calls, not time, so it should be asked once per update and the counter zeroed where a new
// wait begins. Nothing here zeroes it between the arrows of one sequence, so that delay isn't
// repeated for each arrow.
bool SimonSaysGame::readyToTransition() {
    ++m_transitionCounter;
    return m_transitionCounter >= kCloseFrames && itemIdle(m_background);
}

void SimonSaysGame::flyOff(MenuItemDirection direction) {
    m_transitionCounter = 0;
    MenuTask::flyOff(direction);
    if (m_background != nullptr) m_background->flyOff(direction);
    for (SimonKey* key : m_keys)
        if (key != nullptr) key->flyOff(direction);
}

// Only the background is asked; the keys aren't waited for.
void SimonSaysGame::updateFlyOnDone() { m_itemsReady = itemIdle(m_background) ? 1 : 0; }

void SimonSaysGame::enterArrow(int arrow) {
    // Arrows beyond the buffer size are dropped, which limits how far the player can run ahead of
    // the key animations.
    if (static_cast<int>(m_inputBuffer.size()) < kInputBuffer) m_inputBuffer.push_back(arrow);
}

MenuTaskResult SimonSaysGame::handleController(float seconds, int controller) {
    if (controller < 0 || controller >= kControllers) return MENU_KEEP_OPEN;
    const bent::ControllerState* pad = getGameController();
    if (controllerPulled != 0 || pad == nullptr || pad->connected == 0 ||
        m_gameState != SS_PLAYER_TURN)
        return MENU_KEEP_OPEN;
    MenuTaskResult result = MENU_KEEP_OPEN;
    if (m_inputClock[controller] > 0.0f && newlyPressed(pad, BUTTON_MENU))
        result = handleButtonPress(BUTTONPRESS_MENU, controller);
    float x = pad->mainStick.x, y = pad->mainStick.y;
    // The d-pad counts as a full push, but only where it points further than the stick: stick 0.3
    // with d-pad 1.0 gives 1.0.
    if (pad->dpad.x > 0.0f && pad->dpad.x > x) x = 1.0f;
    if (pad->dpad.x < 0.0f && pad->dpad.x < x) x = -1.0f;
    if (pad->dpad.y > 0.0f && pad->dpad.y > y) y = 1.0f;
    if (pad->dpad.y < 0.0f && pad->dpad.y < y) y = -1.0f;
    const bent::Vec2f last = m_previousStick[controller];
    // An arrow is entered only on crossing the threshold. With a threshold of 0.5, going from 0.2
    // to 0.8 counts and staying at 0.8 doesn't, so the stick must come back before the same
    // direction counts again. A diagonal push can enter two arrows, the horizontal one first.
    if (x > m_rightThreshold && last.x <= m_rightThreshold) {
        enterArrow(SimonKey::ARROW_RIGHT);
        handleStickMove(STICK_RIGHT, controller);
    }
    if (x < m_leftThreshold && last.x >= m_leftThreshold) {
        enterArrow(SimonKey::ARROW_LEFT);
        handleStickMove(STICK_LEFT, controller);
    }
    if (y > m_upThreshold && last.y <= m_upThreshold) {
        enterArrow(SimonKey::ARROW_UP);
        handleStickMove(STICK_UP, controller);
    }
    if (y < m_downThreshold && last.y >= m_downThreshold) {
        enterArrow(SimonKey::ARROW_DOWN);
        handleStickMove(STICK_DOWN, controller);
    }
    // The merged value is kept, so a held d-pad direction doesn't repeat either.
    m_previousStick[controller] = bent::Vec2f(x, y);
    m_inputClock[controller] += seconds;
    return result;
}

void SimonSaysGame::playerTurn() {
    SimonKey* last = getKey(m_lastArrow);
    // A wrong arrow isn't punished at once: its key first finishes flashing, and no further arrows
    // are taken meanwhile. Only then are the queued arrows thrown away and the keys set blinking.
    if (m_wrong != 0) {
        ++m_transitionCounter;
        if (m_transitionCounter <= kInputFrames || !itemIdle(last)) return;
        m_gameState = SS_WRONG;
        m_position = 0;
        m_wrong = 0;
        m_timer = kWrongSeconds;
        m_inputBuffer.clear();
        playLine(kWrongLines[bent::irand(4u)]);
        return;
    }
    if (!m_inputBuffer.empty()) {
        ++m_transitionCounter;
        // One arrow is taken at a time, after the delay and once the previous key is idle, so
        // quick input is played out in order and each key gets its flash.
        if (m_transitionCounter > kInputFrames && itemIdle(last)) {
            const int arrow = m_inputBuffer.front();
            m_inputBuffer.pop_front();
            m_lastArrow = arrow;
            if (SimonKey* key = getKey(arrow)) key->flash();
            m_transitionCounter = 0;
            if (arrow != m_pattern[m_position]) {
                m_wrong = 1;
                return;
            }
            ++m_position;
        }
    }
    // m_sequenceLength is the last index, not a count: at 2 the player has to match positions 0, 1
    // and 2, and m_position 3 completes the sequence.
    if (m_position > m_sequenceLength) {
        ++m_sequenceLength;
        m_gameState = SS_REPEATED;
        m_transitionCounter = 0;
        m_position = 0;
        if (m_background != nullptr) m_background->setInput(6, 1.0f);
        // The length has already been raised here, and praise grows likelier with it: one chance
        // in 7 at length 5, one in 4 at length 8.
        if (m_sequenceLength > kPraiseFrom &&
            bent::irand(static_cast<unsigned>(kPraiseOdds - m_sequenceLength)) == 0)
            playLine(kPraiseLines[bent::irand(4u)]);
    }
    // Also compared after the raise: a pattern of 5 arrows is finished once indexes 0 to 4 have
    // been repeated, before index 5 could be asked for.
    if (m_sequenceLength == m_patternLength) {
        ++m_level;
        if (m_level < m_levelCount) {
            if (m_background != nullptr && m_level >= 1 && m_level <= 3)
                m_background->setInput(7, static_cast<float>(m_level));
            // The state stays SS_REPEATED, so the new level's pattern is shown after the same
            // pause as a longer sequence.
            initLevel();
        }
    }
    // Replaces the SS_REPEATED set above when the last level is finished.
    if (m_level >= m_levelCount) m_gameState = SS_ALL_DONE;
}

void SimonSaysGame::updateTask() {
    const bent::Scheduler* s = getScheduler();
    // Without a scheduler the step is zero and the timers stand still.
    const float dt = s != nullptr ? s->frameSeconds : 0.0f;
    // While a controller is pulled the state and its timers freeze, but the base class update
    // below still runs.
    if (controllerPulled == 0) {
        switch (m_gameState) {
            case SS_START:
                m_sequenceLength = kStartSequence;
                initLevel();
                m_transitionCounter = 0;
                m_inputBuffer.clear();
                m_gameState = SS_SHOWING;
                break;
            case SS_NEXT_SEQUENCE:
                m_inputBuffer.clear();
                m_gameState = SS_SHOWING;
                break;
            case SS_SHOWING:
                if (!readyToTransition()) break;
                m_timer = displayTime();
                if (SimonKey* key = getKey(m_pattern[m_position])) key->setLit(true);
                m_gameState = SS_LIT;
                break;
            case SS_LIT:
                m_timer -= dt;
                if (m_timer < 0.0f) {
                    if (SimonKey* key = getKey(m_pattern[m_position])) key->setLit(false);
                    // The next arrow is lit in a later update at the earliest, so the key goes
                    // dark in between and two equal arrows in a row show as two.
                    m_gameState = SS_SHOWING;
                    ++m_position;
                }
                // Comes after the advance so that it can replace SS_SHOWING once the last arrow
                // has been shown; the player then answers from position 0.
                if (m_position > m_sequenceLength) {
                    m_position = 0;
                    m_gameState = SS_PLAYER_TURN;
                }
                break;
            case SS_PLAYER_TURN:
                playerTurn();
                break;
            case SS_REPEATED:
                if (readyToTransition()) m_gameState = SS_NEXT_SEQUENCE;
                break;
            case SS_WRONG:
                m_timer -= dt;
                // The fraction of the timer makes all keys blink once a second: 1.7 seconds left
                // gives 0.7, lit, and 1.3 gives 0.3, dark. Just below zero, -0.1 gives 0.9, which
                // is lit, so the keys have to be darkened explicitly at the end.
                lightAll(m_timer - std::floor(m_timer) > 0.5f);
                if (m_timer < 0.0f) {
                    lightAll(false);
                    // playerTurn has already zeroed m_position, so the same sequence is shown
                    // again from its first arrow, with pattern and length unchanged.
                    m_gameState = SS_SHOWING;
                }
                break;
            case SS_ALL_DONE:
                flyOff(MENUITEM_FLY_MINUS);
                m_state = MENU_CLOSE;
                // This state has no case of its own, so the closing steps run only once.
                m_gameState = SS_CLOSING;
                mud::GameStateVar::set("mini_mission_score", -1.0f);
                break;
            default:
                break;
        }
    }
    MenuTask::updateTask();
}

}  // namespace game
