#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Timer.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"

namespace twig {
class SoundDataResource;
}

namespace game {

// One note of a piano song: its key, the button that plays it, its time
// from the note before, and the effect that moves it toward the hit line.
struct MusicNote {
    static constexpr int kButtonTriangle = 1;
    static constexpr int kButtonCircle = 2;
    static constexpr int kButtonX = 4;
    static constexpr int kButtonSquare = 8;

    // Starts the moving effect (by button) when it is not running.
    void showinit();
    // The note's moving effect, null for a button of no shape.
    static const char* movingEffect(int button);
    // The note's hit burst; the square's for a button of no shape.
    static const char* hitEffect(int button);

    uint8_t key = 70;
    int32_t button = kButtonTriangle;
    float delta = 0.0f;
    int32_t hit = 0;
    int32_t judged = 0;
    bent::Vec3f position;
    mud::EffectHandle effect;
};

// The piano game's song engine: a song and its sounds from the script
// tables, the song clock (a task on the menu scheduler), the window of the
// note the player is asked to play, the judging of presses and the notes'
// effects on their track. The piano menu owns one and forwards presses.
//
// Press codes 8, 9, 10, 11 stand for the piano buttons; they match the note
// buttons 1, 2, 4, 8. Note i is due at T(i) = time scale x (delta(0) + ...
// + delta(i)) on the song clock.
//
// Settled here:
// - A time scale ("tempo_level_%d") that is not a finite number above 0
//   counts as 1.0, and a "timeframe" that is not above 0 as 2.0, so the
//   song always ends and no note is drawn at infinity.
// - "numofFiles" is held to 0..128 and "TotalNotes" to 0..4096; a larger
//   count is reported on the debug output and the rest is not read.
// - Sound names keep 59 characters; a longer name is cut, finds no
//   resource and leaves its key silent.
// - A tolerance ("* piano minigame tolerance") that is not a finite number
//   of 0 or more counts as 0.3.
// - A delta that is not a finite number of 0 or more counts as 0.
// - The song is read from its tables only: no Standard MIDI File source.
class MidiPlayer : public bent::Task {
public:
    enum MIDI_PLAYMODE { MIDI_PLAYMODE_INTERACTIVE = 1 };
    enum PlayState { PLAY_IDLE = 0, PLAY_STARTING = 1, PLAY_ABOUT_TO_START = 3, PLAY_PLAYING = 4 };

    static constexpr unsigned kNameSize = 60;
    static constexpr int kMaxSounds = 128;
    static constexpr int kMaxNotes = 4096;
    static constexpr int kWrongSounds = 4;
    static constexpr int kFirstPress = 8;
    static constexpr int kBucket = 4;
    static constexpr float kDefaultTimeScale = 1.0f;
    static constexpr float kDefaultTimeframe = 2.0f;
    static constexpr float kDefaultTolerance = 0.3f;
    static constexpr float kStartSeconds = 1.0f;
    // What playSong_Wav answers without a note to time.
    static constexpr float kNoNote = 10.0f;
    static constexpr float kWrongPress = -99.0f;
    static constexpr float kLateSeconds = 0.3f;
    static constexpr const char* kToleranceName = "* piano minigame tolerance";

    MidiPlayer();
    ~MidiPlayer() override;
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    void updateTask() override;

    void readLua(const char* song);
    void mapchord(int offset);
    void beginPlaySong();
    void resetLevel();
    void clearNoteHasBeenPlayedFlag();
    bool getButton(int press) const;
    float playSong_Wav(int press);
    float calculateScore(float difference);
    void hideCurrentNote();
    void render();
    void cleanNotes();
    void clean();
    void decScore() { missedCount += 1.0f; }

    // The time scale a "tempo_level_%d" value gives.
    static float timeScaleOf(float value);
    // The time scale of a song level from "Song_Level".
    static float readTempo(int songLevel);
    // The tolerance of a hit in seconds.
    static float tolerance();
    // The note button a press code matches, 0 for none.
    static int buttonOfPress(int press);

    // Song time of note i (its due time on the song clock).
    float noteTime(int i) const;
    int noteCount() const { return static_cast<int>(notes.size()); }
    const MusicNote* getNote(int i) const {
        return i >= 0 && i < noteCount() ? notes[static_cast<size_t>(i)] : nullptr;
    }
    // The current note while its window is open, else null.
    const MusicNote* currentNote() const { return getNote(currentNoteIndex); }
    // True while the song clock is within the tolerance of the current
    // note's time (inclusive).
    bool noteInWindow() const;
    twig::SoundDataResource* pianoSound(int key) const;
    twig::SoundDataResource* wrongSound(int press) const;
    int soundCount() const { return pianoSoundCount; }
    const char* soundName(int i) const;

    int32_t songLevel = 0;
    float timeScale = kDefaultTimeScale;
    float timeframe = kDefaultTimeframe;
    bent::Timer startTimer;
    std::vector<bent::FString<kNameSize>> pianoSoundNames;
    std::vector<int32_t> pianoSoundKeys;
    bent::FString<kNameSize> wrongSoundNames[kWrongSounds];
    int32_t pianoSoundCount = 0;
    float missedCount = 0.0f;
    int32_t currentNoteIndex = -1;
    float nextNoteTime = 0.0f;
    float currentGap = 0.0f;
    MIDI_PLAYMODE playMode = MIDI_PLAYMODE_INTERACTIVE;
    int32_t playState = PLAY_IDLE;
    std::vector<MusicNote*> notes;
    float songClock = 0.0f;
    std::map<int, twig::SoundDataResource*> pianoSoundMap;
    std::map<int, twig::SoundDataResource*> wrongSoundMap;

private:
    void advanceWindow();
};

}  // namespace game
