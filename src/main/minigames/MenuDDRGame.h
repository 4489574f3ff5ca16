#pragma once

#include <cstdint>

#include "elem/bent/data/FString.h"
#include "main/menu/MenuTask.h"
#include "main/minigames/MidiPlayer.h"

namespace game {

class DDRBGItem;
class QuessaPlayingPianoMission;

// The piano rhythm game: a menu that owns a song player, shows the
// background item, turns the four piano buttons into presses judged
// against the song, has the eldest child play along and runs three song
// levels of the song "test" at rising tempos. The world keeps running
// behind it. Its outcome goes to "mini_mission_score": the song level
// while later levels play, -1 won, -2 quit or unfinished.
//
// Background inputs: 3 = 3.0 with 4 = 1.0 a song level failed or passed
// short of the last (the menu waits for the item to settle); 6 the note is
// in its window; 7 the miss count (0..5) when it changes; 8 the song
// levels passed (1..3).
//
// Settled here:
// - The menu and the piano mission know each other; whichever goes first
//   tells the other (see QuessaPlayingPianoMission).
// - Without an active child with a dispatch there is no piano mission;
//   without a carried youngest child no notification is sent.
// - The heads-up display's toggle gets back the value it had when the
//   menu was made, and its mission clock runs again when the menu goes.
// - A button binding of 13 or more counts as never pressed.
class MenuDDRGame : public MenuTask {
public:
    enum GameState {
        DDR_WAITING = 0,
        DDR_PLAYING = 1,
        DDR_SONG_FINISHED = 2,
        DDR_FAILED = 3,
        DDR_PASSED = 4,
        DDR_FLYING_OFF = 5,
        DDR_CLOSING = 6,
    };
    static constexpr unsigned kTextSize = 60;
    static constexpr int kTexts = 6;
    static constexpr int kLastSongLevel = 2;
    // More misses than this fail a song level.
    static constexpr int kMaxMisses = 4;
    static constexpr int kCloseFrames = 4;
    static constexpr const char* kSong = "test";
    static constexpr const char* kHudToggle = " Turn Hud ON: ";

    MenuDDRGame();
    ~MenuDDRGame() override;

    void updateTask() override;
    void loadMenuItems() override;
    void unloadMenuItems() override;
    MenuTaskResult handleController(float seconds, int controller) override;
    MenuTaskResult handleButtonPress(ButtonPress press, int controller) override;
    bool readyToTransition() override;
    void flyOff(MenuItemDirection direction) override;
    void updateFlyOnDone() override;
    void init() override;
    void renderMenu() override;
    bool pauseGame() override { return false; }
    void sendPimmetPackMessage(const char* name);

    void setPianoMission(QuessaPlayingPianoMission* mission) { m_pianoMission = mission; }
    // The mission goes first: the menu forgets it.
    void forgetPianoMission(const QuessaPlayingPianoMission* mission) {
        if (m_pianoMission == mission) m_pianoMission = nullptr;
    }
    QuessaPlayingPianoMission* getPianoMission() const { return m_pianoMission; }
    MidiPlayer& getPlayer() { return m_player; }
    DDRBGItem* getBackground() const { return m_background; }
    int getGameState() const { return m_gameState; }
    const char* scoreText(int i) const;
    const char* commentText(int i) const;

private:
    void failSongLevel();

    DDRBGItem* m_background = nullptr;
    MidiPlayer m_player;
    int32_t m_gameState = DDR_WAITING;
    float m_shownMisses = 0.0f;
    bent::FString<kTextSize> m_scoreTexts[kTexts];
    bent::FString<kTextSize> m_commentTexts[kTexts];
    int32_t m_transitionCounter = 0;
    QuessaPlayingPianoMission* m_pianoMission = nullptr;
    int m_savedHudToggle = 1;
};

}  // namespace game
