/*
 * Runs a piano rhythm game as a menu: button presses are matched against the notes of m_player,
 * and misses decide whether a song level is passed or repeated. updateTask() moves the game from
 * waiting to playing, then through failed or passed back to playing, until the last level is
 * finished and the menu flies off. Presses travel from handleController() to handleButtonPress(),
 * which updates the score kept in m_player; updateTask() reads the resulting miss count. The
 * constructor pauses the minigame timer, turns a HUD option off and starts the piano mission, and
 * the destructor settles these again.
 */
#include "main/minigames/MenuDDRGame.h"

#include <algorithm>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/gamecube/Controller.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/minigames/DDRBGItem.h"
#include "main/minigames/MiniGameHud.h"
#include "main/minigames/QuessaPlayingPianoMission.h"
#include "main/player/CSMessage.h"
#include "main/player/CSMessageRouter.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace game {

namespace {

struct Text {
    const char* key;
    const char* def;
};
const Text kScoreTexts[MenuDDRGame::kTexts] = {
    {"ready", "Ready to begin."}, {"bad", "You tune deaf?"},
    {"ok", "Work harder!"},       {"good", "Good."},
    {"great", "Excellent!!"},     {"gameover", "Game over."},
};
const Text kCommentTexts[MenuDDRGame::kTexts] = {
    {"ready", "Ready to begin."}, {"F", "Scoop over."}, {"D", "Work harder!"}, {"C", "Good."},
    {"B", "Excellent!!"},         {"A", "Bravissimo!"},
};
const char* const kRetryLines[2] = {"loc/dialog/english/qes_quessaingame_103",
                                    "loc/dialog/english/qes_quessaingame_101"};

constexpr int kGameOverText = 5;
constexpr unsigned kVoiceBus = 1;

// Found before it is declared here, so that a value set before the first
// game is the one kept.
bent::DebugOptionShared& hudToggle() {
    if (bent::DebugOptionShared* o = bent::DebugOption::findShared(MenuDDRGame::kHudToggle))
        return *o;
    // Allocated once and never deleted, so the shared option outlives each menu that uses it.
    static bent::DebugOption& declared = *new bent::DebugOption(MenuDDRGame::kHudToggle, 1, 0, 2);
    return *declared.getSharedOption();
}

twig::CellID menuCell() {
    if (mud::g_sim == nullptr || globals.cells[Globals::MENU_CELL] == nullptr)
        return twig::CellID::INVALID;
    return mud::g_sim->getCellID(globals.cells[Globals::MENU_CELL]);
}

void readTexts(const char* table, const Text (&texts)[MenuDDRGame::kTexts],
               bent::FString<MenuDDRGame::kTextSize> (&out)[MenuDDRGame::kTexts]) {
    const mud::ConfigTable t(table);
    for (int i = 0; i < MenuDDRGame::kTexts; ++i) out[i] = t.getString(texts[i].key, texts[i].def);
}

// Gives null without a squad, an active player or a control on that player; init() then starts no
// piano mission.
AIDispatch* activeDispatch() {
    const SquadController* squad = SquadController::getController();
    Critter* child = squad != nullptr ? squad->getActivePlayer() : nullptr;
    return child != nullptr && child->control != nullptr ? child->control->isAIDispatch() : nullptr;
}

}  // namespace

MenuDDRGame::MenuDDRGame() : MenuTask("ddrgame") {
    // The old value must be read before the option is set to 0, since the destructor writes it
    // back.
    m_savedHudToggle = hudToggle().value;
    hudToggle().set(0);
    // The texts must be read before init(), whose loadMenuItems() shows entry 0 of both tables.
    readTexts("MusicGameScoreStrings", kScoreTexts, m_scoreTexts);
    readTexts("MusicGameCommentStrings", kCommentTexts, m_commentTexts);
    init();
    m_transitionCounter = 0;
    minigamehud::pauseTimerMission();
    m_gameState = DDR_WAITING;
    m_itemsReady = 0;
    mud::DynamicMusic::stopMusic(0.0f);
}

MenuDDRGame::~MenuDDRGame() {
    hudToggle().set(m_savedHudToggle);
    unloadMenuItems();
    // The mission was started with a pointer to this menu, so it is told to finish and to forget
    // the menu before the menu goes away.
    if (m_pianoMission != nullptr) {
        m_pianoMission->pose = QuessaPlayingPianoMission::POSE_FINISH;
        m_pianoMission->forgetMenu();
        m_pianoMission = nullptr;
    }
    // Turns the running score into a final result: -1 needs both a state beyond DDR_PASSED and a
    // score of exactly 2, and everything else gives -2. Finishing the last level leaves the score
    // as the previous pass wrote it, while quitting by the menu button writes -2 beforehand.
    const float score = mud::GameStateVar("mini_mission_score").get();
    mud::GameStateVar::set("mini_mission_score",
                           m_gameState > DDR_PASSED && score == 2.0f ? -1.0f : -2.0f);
    minigamehud::resumeTimerMission();
    m_player.clean();
}

const char* MenuDDRGame::scoreText(int i) const {
    return i >= 0 && i < kTexts ? m_scoreTexts[i].c_str() : "";
}

const char* MenuDDRGame::commentText(int i) const {
    return i >= 0 && i < kTexts ? m_commentTexts[i].c_str() : "";
}

void MenuDDRGame::init() {
    loadMenuItems();
    AIDispatch* dispatch = activeDispatch();
    if (dispatch == nullptr) return;
    bent::Dispatcher::ScopedSpawn spawn(dispatch);
    // The threads already there are suspended before the piano mission starts, so this call does
    // not reach the new one.
    dispatch->suspendAllThreads();
    quessaPlayingPianoMission(dispatch, this);
}

void MenuDDRGame::loadMenuItems() {
    MenuTask::loadMenuItems();
    delete m_background;
    m_background = new DDRBGItem(menuCell(), true, true);
    m_background->load(MENUITEM_FLY_PLUS, bent::Vec3f());
    m_background->select(0, true, false);
    m_background->setText(m_scoreTexts[0].c_str());
    m_background->setComment(m_commentTexts[0].c_str());
    minigamehud::flyoff();
}

void MenuDDRGame::unloadMenuItems() {
    delete m_background;
    m_background = nullptr;
}

void MenuDDRGame::sendPimmetPackMessage(const char* name) {
    const SquadController* squad = SquadController::getController();
    Critter* pack = squad != nullptr ? squad->getPimmetPackCritter() : nullptr;
    if (pack == nullptr) return;
    const CSNotifyMessage message(pack, name);
    CSMessageRouter::sendMessage(pack, &message, 0.0f);
}

// Handles each newly pressed button in table order and returns the result of the last one. The
// menu button stands last in the table, so its MENU_CLOSE is not overwritten by a note pressed in
// the same update.
MenuTaskResult MenuDDRGame::handleController(float, int) {
    const bent::ControllerState* pad = getGameController();
    if (pad == nullptr || pad->connected == 0) return MENU_KEEP_OPEN;
    static const struct {
        // Held as a pointer and read at each check, so a changed binding takes effect although the
        // table is static.
        const uint8_t* binding;
        ButtonPress press;
        int pose;
    } kButtons[] = {
        {&BUTTON_MENU_1, BUTTONPRESS_PIANO_1, QuessaPlayingPianoMission::POSE_HIT_A},
        {&BUTTON_MENU_2, BUTTONPRESS_PIANO_2, QuessaPlayingPianoMission::POSE_HIT_D},
        {&BUTTON_MENU_3, BUTTONPRESS_PIANO_3, QuessaPlayingPianoMission::POSE_HIT_C},
        {&BUTTON_MENU_4, BUTTONPRESS_PIANO_4, QuessaPlayingPianoMission::POSE_HIT_B},
        {&BUTTON_PAUSE, BUTTONPRESS_PAUSE, -1},
        {&BUTTON_MENU, BUTTONPRESS_MENU, -1},
    };
    MenuTaskResult result = MENU_KEEP_OPEN;
    for (const auto& b : kButtons) {
        if (!newlyPressed(pad, *b.binding)) continue;
        // The pose follows the button even when the note turns out to be wrong; -1 marks buttons
        // without a pose.
        if (b.pose >= 0 && m_pianoMission != nullptr) m_pianoMission->pose = b.pose;
        result = handleButtonPress(b.press, 0);
    }
    return result;
}

MenuTaskResult MenuDDRGame::handleButtonPress(ButtonPress press, int) {
    if (controllerPulled != 0) return MENU_KEEP_OPEN;
    if (press == BUTTONPRESS_MENU) {
        sendPimmetPackMessage("pmg_done");
        m_player.cleanNotes();
        flyOff(MENUITEM_FLY_MINUS);
        mud::DynamicMusic::stopMusic(1.0f);
        mud::GameStateVar::set("minigame_mission_launcher", 0.0f);
        mud::GameStateVar::set("mini_mission_score", -2.0f);
        m_gameState = DDR_FLYING_OFF;
        return MENU_CLOSE;
    }
    // Presses that map to no note button, by a result of 0, are ignored.
    if (MidiPlayer::buttonOfPress(press) == 0) return MENU_KEEP_OPEN;
    // A press that getButton() turns down is still sounded, and is scored as kWrongPress.
    if (!m_player.getButton(press)) {
        m_player.playSong_Wav(press);
        m_player.calculateScore(MidiPlayer::kWrongPress);
        return MENU_KEEP_OPEN;
    }
    // An accepted press is judged by its timing: playSong_Wav(-1) gives the difference, and only a
    // score of exactly 1 hides the note. Otherwise the press is sounded and scored once more as
    // kWrongPress.
    const float difference = m_player.playSong_Wav(-1);
    if (m_player.calculateScore(difference) == 1.0f) {
        m_player.hideCurrentNote();
    } else {
        m_player.playSong_Wav(press);
        m_player.calculateScore(MidiPlayer::kWrongPress);
    }
    return MENU_KEEP_OPEN;
}

// Each call advances the counter, so this is not a plain query. It turns true from the call
// numbered kCloseFrames on, provided the background is idle or absent.
bool MenuDDRGame::readyToTransition() {
    ++m_transitionCounter;
    return m_transitionCounter >= kCloseFrames &&
           (m_background == nullptr || m_background->isIdle());
}

void MenuDDRGame::flyOff(MenuItemDirection direction) {
    m_itemsReady = 0;
    m_transitionCounter = 0;
    MenuTask::flyOff(direction);
    if (m_background != nullptr) m_background->flyOff(direction);
}

void MenuDDRGame::updateFlyOnDone() {
    m_itemsReady = m_background == nullptr || m_background->isIdle() ? 1 : 0;
}

// Clearing m_itemsReady and the counter makes DDR_FAILED wait for the background before the retry
// begins. These steps come before the null check, so the state changes even without a background.
void MenuDDRGame::failSongLevel() {
    sendPimmetPackMessage("pmg_loser");
    m_gameState = DDR_FAILED;
    m_itemsReady = 0;
    m_transitionCounter = 0;
    if (m_background == nullptr) return;
    m_background->setInput(3, 3.0f);
    m_background->setInput(4, 1.0f);
}

void MenuDDRGame::updateTask() {
    const int misses = static_cast<int>(m_player.missedCount);
    switch (m_gameState) {
        case DDR_WAITING:
            if (!itemsReady()) break;
            sendPimmetPackMessage("pmg_start");
            m_gameState = DDR_PLAYING;
            m_player.readLua(kSong);
            m_player.mapchord(0);
            m_player.beginPlaySong();
            break;
        case DDR_PLAYING:
            // The background is told only when the count changes, and a count of 0 is not sent.
            // The value is held within 0 to 5, so 7 misses are sent as 5.
            if (static_cast<float>(misses) != m_shownMisses) {
                m_shownMisses = static_cast<float>(misses);
                if (misses != 0 && m_background != nullptr)
                    m_background->setInput(7, static_cast<float>(std::min(std::max(misses, 0), 5)));
            }
            if (misses > kMaxMisses) failSongLevel();
            if (m_background != nullptr)
                m_background->setInput(6, m_player.noteInWindow() ? 1.0f : 0.0f);
            // The state is tested again because failSongLevel() may just have left DDR_PLAYING; a
            // failed song must not also count as finished.
            if (m_gameState == DDR_PLAYING && m_player.playState == MidiPlayer::PLAY_IDLE) {
                m_gameState = DDR_SONG_FINISHED;
                if (m_background != nullptr)
                    m_background->setText(m_scoreTexts[kGameOverText].c_str());
            }
            break;
        case DDR_SONG_FINISHED:
            // Checked again because this state runs an update later than the song's end, and the
            // count may have grown since.
            if (misses > kMaxMisses) {
                failSongLevel();
                break;
            }
            sendPimmetPackMessage("pmg_clap");
            // The last level skips DDR_PASSED, so songLevel and the score variable are not raised
            // again.
            if (m_player.songLevel == kLastSongLevel) {
                m_gameState = DDR_FLYING_OFF;
                flyOff(MENUITEM_FLY_MINUS);
                break;
            }
            m_gameState = DDR_PASSED;
            m_itemsReady = 0;
            m_transitionCounter = 0;
            if (m_background != nullptr) {
                // songLevel is raised only later, in DDR_PASSED, hence the + 1 here. The value
                // stays within 1 to 3: level 0 sends 1, and level 4 would send 3.
                m_background->setInput(
                    8, static_cast<float>(std::min(std::max(m_player.songLevel + 1, 1), 3)));
                m_background->setInput(3, 3.0f);
                m_background->setInput(4, 1.0f);
            }
            break;
        case DDR_FAILED:
            if (!itemsReady()) break;
            if (auto* line = mud::findResource<twig::SoundDataResource>(
                    kRetryLines[bent::irand(2u) != 0 ? 1 : 0]))
                mud::Sound::playAndRelease(line, kVoiceBus, nullptr, bent::Vec3f());
            // Replays the same songLevel. The miss count must return to 0 before DDR_PLAYING runs
            // again, or the old count would fail the song at once; m_shownMisses is reset with it
            // so that the first new miss is shown.
            m_shownMisses = 0.0f;
            m_player.playState = MidiPlayer::PLAY_IDLE;
            m_player.clearNoteHasBeenPlayedFlag();
            m_player.missedCount = 0.0f;
            m_player.beginPlaySong();
            m_gameState = DDR_PLAYING;
            break;
        case DDR_PASSED:
            if (!itemsReady()) break;
            // Raised first, because the score variable and the tempo are both taken from the new
            // level.
            ++m_player.songLevel;
            mud::GameStateVar::set("mini_mission_score", static_cast<float>(m_player.songLevel));
            m_player.timeScale = MidiPlayer::readTempo(m_player.songLevel);
            m_player.resetLevel();
            m_gameState = DDR_PLAYING;
            break;
        case DDR_FLYING_OFF:
            if (!itemsReady()) break;
            sendPimmetPackMessage("pmg_done");
            m_state = MENU_CLOSE;
            m_gameState = DDR_CLOSING;
            break;
        default:
            break;
    }
    MenuTask::updateTask();
}

void MenuDDRGame::renderMenu() {
    mud::ui::setupTransform();
    mud::ui::setOrigin(mud::ui::kAnchorCentre, bent::Vec2f(1.0f, 1.0f));
    // The notes are drawn only while a song is being played; the background is drawn in each
    // state.
    if (m_gameState == DDR_PLAYING) m_player.render();
    if (m_background != nullptr) m_background->render();
}

}  // namespace game
