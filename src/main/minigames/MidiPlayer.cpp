/*
 * Plays a song against its own clock and judges presses. readLua fills the names, keys and notes,
 * mapchord then turns the names into sounds, and beginPlaySong starts the run; that order matters,
 * because each step uses what the one before left. From there updateTask adds frame time to
 * songClock and advanceWindow moves currentNoteIndex along, while the press methods act on
 * whichever note is current. Misses from late notes and from bad presses meet in missedCount.
 * render derives the note positions from the same clock, so picture and judging cannot drift
 * apart.
 */
#include "main/minigames/MidiPlayer.h"

#include <cmath>
#include <cstdio>

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/CellSet.h"
#include "main/levels/LevelSwitch.h"
#include "main/shell/Globals.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr int kEffectBucket = 9;
// The track: a note enters at kTrackStart one timeframe ahead and reaches
// the hit line at kTrackEnd at its time.
constexpr float kTrackEnd = 1.22f;
constexpr float kTrackStart = -2.3f;
constexpr float kTrackY = 0.15f;
constexpr float kTrackZ = 1.596f;
const bent::Vec3f kShowOrigin(10.0f, 0.15f, 8.0f);
// Script integers pass through a float; this keeps their conversion sound.
constexpr float kIntLimit = 1.0e9f;

twig::CellSet menuCells() {
    twig::CellSet cells;
    if (mud::g_sim != nullptr && globals.cells[Globals::MENU_CELL] != nullptr)
        cells.add(mud::g_sim->getCellID(globals.cells[Globals::MENU_CELL]));
    return cells;
}

bent::Scheduler* menuScheduler() {
    return mud::g_sim != nullptr ? mud::g_sim->menuScheduler : nullptr;
}

bent::Mat4f originAt(const bent::Vec3f& p) {
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(p);
    return m;
}

// A count of a script table, held to 0..limit; a larger one is reported.
int readCount(const mud::ConfigTable& t, const char* table, const char* key, float def, int limit) {
    const float v = t.getFloat(key, def, -kIntLimit, kIntLimit);
    if (v < 0.0f) return 0;
    if (v > static_cast<float>(limit)) {
        OSReport("%s: %s %.8g is more than the %d kept; the rest is not read\n", table, key,
                 static_cast<double>(v), limit);
        return limit;
    }
    // The fraction is dropped, so 12.7 counts as 12.
    return static_cast<int>(v);
}

void playOnce(twig::SoundDataResource* data) {
    if (data != nullptr) mud::Sound::playAndRelease(data, 0, nullptr, bent::Vec3f());
}

}  // namespace

// --- notes ---------------------------------------------------------------------

const char* MusicNote::movingEffect(int button) {
    switch (button) {
        case kButtonTriangle:
            return "menus/pianogame/fx_note_triangle";
        case kButtonCircle:
            return "menus/pianogame/fx_note_circle";
        case kButtonX:
            return "menus/pianogame/fx_note_x";
        case kButtonSquare:
            return "menus/pianogame/fx_note_square";
        default:
            return nullptr;
    }
}

const char* MusicNote::hitEffect(int button) {
    switch (button) {
        case kButtonTriangle:
            return "menus/pianogame/fx_note_triangle_correct";
        case kButtonCircle:
            return "menus/pianogame/fx_note_circle_correct";
        case kButtonX:
            return "menus/pianogame/fx_note_x_correct";
        default:
            return "menus/pianogame/fx_note_square_correct";
    }
}

void MusicNote::showinit() {
    // render calls this on every pass for a visible note, so a running effect is left alone. The
    // origin given below is provisional: render moves the effect to its place on the track right
    // after.
    if (!effect.empty()) return;
    const char* path = movingEffect(button);
    if (path == nullptr) return;
    const bent::Mat4f origin = originAt(kShowOrigin);
    effect.init(path, menuCells(), 0, nullptr, &origin, menuScheduler(), kEffectBucket);
}

// --- the player ----------------------------------------------------------------

MidiPlayer::MidiPlayer() : bent::Task(nullptr, kBucket) {}

MidiPlayer::~MidiPlayer() {
    clean();
    unschedule();
}

float MidiPlayer::timeScaleOf(float value) {
    return std::isfinite(value) && value > 0.0f ? value : kDefaultTimeScale;
}

float MidiPlayer::readTempo(int level) {
    char key[32];
    std::snprintf(key, sizeof key, "tempo_level_%d", level);
    const mud::ConfigTable songLevel("Song_Level");
    return timeScaleOf(songLevel.getFloat(key, kDefaultTimeScale));
}

// A tolerance of 0 is accepted; negative and non-finite values fall back to the default.
float MidiPlayer::tolerance() {
    static mud::GameStateVar value;
    value.init(kToleranceName, kDefaultTolerance);
    const float t = value.get();
    return std::isfinite(t) && t >= 0.0f ? t : kDefaultTolerance;
}

int MidiPlayer::buttonOfPress(int press) {
    switch (press) {
        case 8:
            return MusicNote::kButtonTriangle;
        case 9:
            return MusicNote::kButtonCircle;
        case 10:
            return MusicNote::kButtonX;
        case 11:
            return MusicNote::kButtonSquare;
        default:
            return 0;
    }
}

void MidiPlayer::readLua(const char* song) {
    if (song == nullptr) return;
    char key[32];
    pianoSoundNames.clear();
    pianoSoundKeys.clear();
    const mud::ConfigTable files("pianoWavFileMapName");
    pianoSoundCount = readCount(files, "pianoWavFileMapName", "numofFiles", 16.0f, kMaxSounds);
    for (int i = 0; i < pianoSoundCount; ++i) {
        std::snprintf(key, sizeof key, "wav%d", i);
        pianoSoundNames.emplace_back(files.getString(key, ""));
    }
    const mud::ConfigTable keys("MidiKeyToWaveFileMap");
    for (int i = 0; i < pianoSoundCount; ++i) {
        std::snprintf(key, sizeof key, "key%d", i);
        // Names and keys are parallel lists sharing one index. Entries without a key all get 48,
        // and mapchord then keeps just the last of them that has a resource.
        pianoSoundKeys.push_back(
            static_cast<int32_t>(keys.getFloat(key, 48.0f, -kIntLimit, kIntLimit)));
    }
    const mud::ConfigTable wrong("PianoWrongNoteName");
    for (int i = 0; i < kWrongSounds; ++i) {
        std::snprintf(key, sizeof key, "wrong%d", i);
        wrongSoundNames[i] = wrong.getString(key, "");
    }
    // This is the tempo of level 0. A different timeScale has to be set before beginPlaySong,
    // which builds the first due time from it.
    timeScale = readTempo(0);

    bent::FString<kNameSize + 8> tableName;
    tableName.printf("Song_%s", song);
    const mud::ConfigTable table(tableName.c_str());
    // Notes are appended to those already held, so the limit covers the total over several calls.
    // cleanNotes empties the list when a song is to replace another.
    const int room = kMaxNotes - noteCount();
    const int total = readCount(table, tableName.c_str(), "TotalNotes", 0.0f, room);
    const float shown = table.getFloat("timeframe", kDefaultTimeframe);
    // Must stay above 0, since render divides by it.
    timeframe = shown > 0.0f ? shown : kDefaultTimeframe;
    for (int i = 0; i < total; ++i) {
        std::snprintf(key, sizeof key, "Note%d", i);
        const mud::ConfigTable n(table, key);
        // The notes list owns this object until cleanNotes deletes it.
        auto* note = new MusicNote;
        const int k = static_cast<int>(n.getFloat("key", 70.0f, -kIntLimit, kIntLimit));
        // Keeps the low eight bits: a key of 300 becomes 44 and -1 becomes 255.
        note->key = static_cast<uint8_t>(static_cast<unsigned>(k) & 0xFFu);
        note->button = static_cast<int32_t>(n.getFloat("button", 1.0f, -kIntLimit, kIntLimit));
        note->delta = n.getFloat("delta_time", 0.0f, 0.0f, kIntLimit);
        notes.push_back(note);
    }
}

void MidiPlayer::mapchord(int offset) {
    pianoSoundMap.clear();
    wrongSoundMap.clear();
    // clean empties the names but leaves pianoSoundCount as it was, so the size has to be tested
    // too.
    for (int i = 0; i < pianoSoundCount && i < static_cast<int>(pianoSoundNames.size()); ++i) {
        auto* data = mud::findResource<twig::SoundDataResource>(pianoSoundNames[i].c_str());
        // With an offset of 12, a file keyed 48 sounds for notes of key 60. A name without a
        // resource gets no entry and its key stays silent; when two files share a key, the later
        // one wins.
        if (data != nullptr) pianoSoundMap[pianoSoundKeys[static_cast<size_t>(i)] + offset] = data;
    }
    for (int i = 0; i < kWrongSounds; ++i) {
        auto* data = mud::findResource<twig::SoundDataResource>(wrongSoundNames[i].c_str());
        // Keyed by press code, so wrong sound 0 answers press 8 and sound 3 answers press 11.
        if (data != nullptr) wrongSoundMap[kFirstPress + i] = data;
    }
}

void MidiPlayer::beginPlaySong() {
    if (notes.empty()) return;
    currentNoteIndex = 0;
    missedCount = 0.0f;
    nextNoteTime = currentGap = timeScale * notes[0]->delta;
    // No note is current at first; advanceWindow opens the first one halfway through its lead-in.
    if (playMode == MIDI_PLAYMODE_INTERACTIVE) currentNoteIndex = -1;
    setScheduler(menuScheduler());
    setBucket(kBucket);
    if (getScheduler() != nullptr) scheduleSoon();
    startTimer.start();
    playState = PLAY_STARTING;
    songClock = 0.0f;
}

void MidiPlayer::resetLevel() {
    playState = PLAY_IDLE;
    clearNoteHasBeenPlayedFlag();
    // beginPlaySong returns early on an empty song, so the count is cleared here as well.
    missedCount = 0.0f;
    beginPlaySong();
}

// Without this a replayed song would skip its notes: hit ones would not be drawn and judged ones
// could not score again.
void MidiPlayer::clearNoteHasBeenPlayedFlag() {
    for (MusicNote* n : notes) {
        n->effect.stop(true);
        n->effect.uninit();
        n->hit = 0;
        n->judged = 0;
    }
}

float MidiPlayer::noteTime(int i) const {
    float sum = 0.0f;
    // An index past the end gives the last note's time, and a negative one gives 0.
    for (int k = 0; k <= i && k < noteCount(); ++k) sum += notes[static_cast<size_t>(k)]->delta;
    return timeScale * sum;
}

bool MidiPlayer::noteInWindow() const {
    if (currentNote() == nullptr) return false;
    // nextNoteTime is already the due time of the following note, so taking off currentGap gives
    // back the current note's own time.
    return std::fabs(nextNoteTime - currentGap - songClock) <= tolerance();
}

twig::SoundDataResource* MidiPlayer::pianoSound(int key) const {
    auto it = pianoSoundMap.find(key);
    return it != pianoSoundMap.end() ? it->second : nullptr;
}

twig::SoundDataResource* MidiPlayer::wrongSound(int press) const {
    auto it = wrongSoundMap.find(press);
    return it != wrongSoundMap.end() ? it->second : nullptr;
}

const char* MidiPlayer::soundName(int i) const {
    return i >= 0 && i < static_cast<int>(pianoSoundNames.size())
               ? pianoSoundNames[static_cast<size_t>(i)].c_str()
               : nullptr;
}

bool MidiPlayer::getButton(int press) const {
    const MusicNote* n = currentNote();
    // The test against 0 keeps an unknown press code from matching a note whose button is 0.
    return n != nullptr && buttonOfPress(press) != 0 && n->button == buttonOfPress(press);
}

float MidiPlayer::playSong_Wav(int press) {
    if (notes.empty()) return kNoNote;
    // A press code of 0 or more asks for that button's wrong sound; a negative one plays the
    // current note. The answer for a note is the seconds left until it is due: positive when
    // early, negative when late.
    if (press >= 0) {
        playOnce(wrongSound(press));
        return kWrongPress;
    }
    const MusicNote* n = currentNote();
    if (n == nullptr) return kNoNote;
    playOnce(pianoSound(n->key));
    return nextNoteTime - currentGap - songClock;
}

float MidiPlayer::calculateScore(float difference) {
    if (currentNote() == nullptr) return 0.0f;
    MusicNote* n = notes[static_cast<size_t>(currentNoteIndex)];
    // A note is judged once. Further presses on it score 0 and add no miss, and advanceWindow
    // skips it when counting notes that were let go.
    if (n->judged != 0) return 0.0f;
    n->judged = 1;
    // With a tolerance of 0.3, a difference of 0.2 scores 1, while -0.4 scores -1 and adds a miss.
    // A difference equal to the tolerance is a miss here, although noteInWindow still counts it as
    // inside.
    if (std::fabs(difference) < tolerance()) return 1.0f;
    missedCount += 1.0f;
    return -1.0f;
}

void MidiPlayer::hideCurrentNote() {
    if (currentNote() == nullptr) return;
    MusicNote* n = notes[static_cast<size_t>(currentNoteIndex)];
    // From the next render on, this flag ends the note's moving effect.
    n->hit = 1;
    // Released at once: the burst plays out by itself.
    mud::EffectHandle burst;
    const bent::Mat4f origin = originAt(n->position);
    burst.init(MusicNote::hitEffect(n->button), menuCells(), 1, nullptr, &origin, menuScheduler(),
               kEffectBucket);
    burst.uninit();
}

void MidiPlayer::updateTask() {
    if (getScheduler() == nullptr) return;
    // Rescheduling comes before the states so that the unschedule in advanceWindow, at the song's
    // end, has the last word.
    scheduleNextFrame();
    switch (playState) {
        case PLAY_STARTING:
            if (startTimer.getElapsedTime() > kStartSeconds) playState = PLAY_ABOUT_TO_START;
            return;
        case PLAY_ABOUT_TO_START:
            playState = PLAY_PLAYING;
            startTimer.start();
            songClock = 0.0f;
            // Goes on to the clock step below, so the song already advances in the update that
            // starts it.
            break;
        case PLAY_PLAYING:
            break;
        default:
            return;
    }
    // While this is set the song clock stands still, so no window closes and no miss is added.
    if (controllerPulled != 0) return;
    songClock += getScheduler()->frameSeconds;
    advanceWindow();
}

void MidiPlayer::advanceWindow() {
    // Each window closes halfway to the next note. With time scale 1 and deltas 2, 1, 1, the notes
    // are due at 2, 3 and 4: note 0 is current from just after 1 until 2.5, note 1 until 3.5 and
    // note 2 until 4.5. The loop lets one long frame pass several notes, counting each unjudged
    // one as missed.
    while (songClock > nextNoteTime - 0.5f * currentGap) {
        const MusicNote* n = currentNote();
        if (n != nullptr && n->judged == 0) missedCount += 1.0f;
        ++currentNoteIndex;
        if (currentNoteIndex >= noteCount()) {
            unschedule();
            playState = PLAY_IDLE;
            return;
        }
        // The last note has no follower, so it keeps the gap before it as the measure for its own
        // closing.
        if (currentNoteIndex + 1 < noteCount())
            currentGap = timeScale * notes[static_cast<size_t>(currentNoteIndex + 1)]->delta;
        nextNoteTime += currentGap;
    }
}

void MidiPlayer::render() {
    if (playState != PLAY_PLAYING || notes.empty()) return;
    float sum = 0.0f;
    for (MusicNote* n : notes) {
        sum += n->delta;
        const float dt = timeScale * sum - songClock;
        // Deltas are not negative, so the notes are in time order and everything after this one is
        // still further off.
        if (dt >= timeframe) return;
        // A note stays on the track for kLateSeconds past its time unless it is hit first.
        if (n->hit == 0 && dt >= -kLateSeconds) {
            n->showinit();
            if (n->effect.empty()) continue;
            const bool shaped = MusicNote::movingEffect(n->button) != nullptr;
            // With a timeframe of 2, a note 2 seconds ahead would be at -2.3, one 1 second ahead
            // is at -0.54 and a due one is at 1.22; a late note slides on beyond the hit line.
            n->position = bent::Vec3f(kTrackEnd + (dt / timeframe) * (kTrackStart - kTrackEnd),
                                      kTrackY, shaped ? kTrackZ : 0.0f);
            n->effect.setEffectOrigin(originAt(n->position));
        } else {
            n->effect.stop(true);
            n->effect.uninit();
        }
    }
}

void MidiPlayer::cleanNotes() {
    for (MusicNote* n : notes) {
        // The effect is stopped and let go before its note is deleted. Pointers got from getNote
        // are invalid afterwards.
        n->effect.stop(true);
        n->effect.uninit();
        delete n;
    }
    notes.clear();
    // currentNoteIndex keeps its old value, but getNote checks the range, so currentNote answers
    // null on the emptied list.
    playState = PLAY_IDLE;
}

void MidiPlayer::clean() {
    cleanNotes();
    // The maps merely point at sounds found as resources, so their entries are dropped and nothing
    // is deleted.
    pianoSoundMap.clear();
    wrongSoundMap.clear();
    pianoSoundNames.clear();
    pianoSoundKeys.clear();
    for (auto& name : wrongSoundNames) name = "";
}

}  // namespace game
