#pragma once

#include <cstdint>
#include <deque>

#include "main/menu/MenuTask.h"
#include "main/minigames/SimonKey.h"

namespace game {

// The lock-pick game: four arrow keys; the game lights a random sequence
// one arrow at a time and the player repeats it with the stick or the
// d-pad. Each repeat lengthens the sequence by one, up to the level's
// pattern length; a wrong arrow blinks every key and the same sequence is
// shown again. The levels come from the script table "SimonSays"
// ("numlevels"; "SSlevel_%d" with "num_pattern", "speed", "accel"). The
// world is paused under it. "mini_mission_score": -2 from construction
// and on quitting (the menu button, during the player's turn), -1 once
// every level is done.
//
// Settled here:
// - "num_pattern" is held to 3..8 (the first sequence shows three arrows
//   and the pattern holds eight), so a level always ends and no sequence
//   reads past the pattern; "numlevels" below 1 counts as 1 (and above
//   kMaxLevels as kMaxLevels).
// - A "speed" or "accel" that is not a finite number takes its default.
// - At most kInputBuffer arrows wait in the input buffer; later ones are
//   dropped until it has room.
class SimonSaysGame : public MenuTask {
public:
    enum GameState {
        SS_START = 0,
        SS_NEXT_SEQUENCE = 1,
        SS_SHOWING = 2,
        SS_LIT = 3,
        SS_PLAYER_TURN = 4,
        SS_REPEATED = 5,
        SS_WRONG = 6,
        SS_ALL_DONE = 7,
        SS_CLOSING = 8,
    };
    static constexpr int kPatternSize = 8;
    static constexpr int kMinPattern = 3;
    static constexpr int kMaxLevels = 100;
    static constexpr int kInputBuffer = 16;
    static constexpr int kStartSequence = 2;
    static constexpr int kCloseFrames = 4;
    // A buffered arrow is taken after more than this many frames.
    static constexpr int kInputFrames = 3;
    static constexpr float kWrongSeconds = 2.0f;
    static constexpr float kMinDisplay = 0.12f;
    static constexpr float kMaxDisplay = 2.0f;
    static constexpr float kDefaultSpeed = 1.0f;
    static constexpr float kDefaultAccel = 0.0f;

    SimonSaysGame();
    ~SimonSaysGame() override;

    void updateTask() override;
    void initLevel() override;
    void loadMenuItems() override;
    void unloadMenuItems() override;
    MenuTaskResult handleController(float seconds, int controller) override;
    MenuTaskResult handleButtonPress(ButtonPress press, int controller) override;
    bool readyToTransition() override;
    void flyOff(MenuItemDirection direction) override;
    void updateFlyOnDone() override;
    void init() override;

    // The seconds an arrow stays lit.
    float displayTime() const;
    // num_pattern as the game takes it.
    static int clampPattern(float value);

    int getGameState() const { return m_gameState; }
    int getLevel() const { return m_level; }
    int getLevelCount() const { return m_levelCount; }
    int getPatternLength() const { return m_patternLength; }
    int getSequenceLength() const { return m_sequenceLength; }
    int getPosition() const { return m_position; }
    int getPattern(int i) const { return i >= 0 && i < kPatternSize ? m_pattern[i] : -1; }
    float getSpeed() const { return m_speed; }
    float getAccel() const { return m_accel; }
    float getTimer() const { return m_timer; }
    size_t bufferedArrows() const { return m_inputBuffer.size(); }
    SimonKey* getKey(int arrow) const {
        return arrow >= 0 && arrow < SimonKey::kArrows ? m_keys[arrow] : nullptr;
    }
    SimonBG* getBackground() const { return m_background; }

private:
    void enterArrow(int arrow);
    void playerTurn();
    void lightAll(bool lit);

    int32_t m_gameState = SS_START;
    SimonBG* m_background = nullptr;
    SimonKey* m_keys[SimonKey::kArrows] = {};
    std::deque<int> m_inputBuffer;
    int32_t m_wrong = 0;
    float m_timer = kWrongSeconds;
    int32_t m_pattern[kPatternSize] = {};
    int32_t m_lastArrow = 0;
    int32_t m_levelCount = 1;
    int32_t m_patternLength = kMinPattern;
    float m_speed = kDefaultSpeed;
    float m_accel = kDefaultAccel;
    int32_t m_level = 0;
    int32_t m_sequenceLength = kStartSequence;
    int32_t m_position = 0;
    int32_t m_transitionCounter = 0;
};

}  // namespace game
