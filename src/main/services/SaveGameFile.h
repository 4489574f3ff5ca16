#pragma once

#include <cstdint>

// The save buffer: the data section of the game's one card file, byte for
// byte, big-endian. Plain byte arrays with accessors; no field is ever read
// through a host type.
//
// SaveGameFile (136,264 bytes): 0 file id (16), 16 effects volume f32 dB,
// 20 music volume f32 dB, 24 rumble u32, 28 three slots.
// SaveGameStruct (45,412 bytes): 0 used u32, 4 save name (40), 44 zero,
// 48 resume level (80), 128 resume locator (80), 208 zero, 212 five saved
// bytes, 217 sixty level names (80 each), 5,017 node-graph area (20,000),
// 25,017 padding (3), 25,020 area offset table (61 x u32), 25,264 game-state
// table (20,000), 45,264 checkpoint record (148).
namespace game {

class SaveGameStruct {
public:
    static constexpr int SIZE = 45412;
    static constexpr int NAME_SIZE = 40;
    static constexpr int LEVEL_NAME_SIZE = 80;
    static constexpr int LEVEL_COUNT = 60;
    static constexpr int AREA_SIZE = 20000;
    static constexpr int GAME_STATE_SIZE = 20000;
    static constexpr int CHECKPOINT_SIZE = 148;
    static constexpr int SAVED_BYTES = 5;

    static constexpr int OFF_USED = 0;
    static constexpr int OFF_NAME = 4;
    static constexpr int OFF_RESUME_LEVEL = 48;
    static constexpr int OFF_RESUME_LOCATOR = 128;
    static constexpr int OFF_SAVED_BYTES = 212;
    static constexpr int OFF_LEVEL_NAMES = 217;
    static constexpr int OFF_AREA = 5017;
    static constexpr int OFF_OFFSETS = 25020;
    static constexpr int OFF_GAME_STATES = 25264;
    static constexpr int OFF_CHECKPOINT = 45264;

    // A cleared slot: every byte zero.
    SaveGameStruct();
    void clear();

    bool isUsed() const;
    void setUsed(bool used);
    char* saveName() { return text(OFF_NAME); }
    const char* saveName() const { return text(OFF_NAME); }
    char* resumeLevel() { return text(OFF_RESUME_LEVEL); }
    const char* resumeLevel() const { return text(OFF_RESUME_LEVEL); }
    char* resumeLocator() { return text(OFF_RESUME_LOCATOR); }
    const char* resumeLocator() const { return text(OFF_RESUME_LOCATOR); }
    char* levelName(int i) { return text(OFF_LEVEL_NAMES + i * LEVEL_NAME_SIZE); }
    const char* levelName(int i) const { return text(OFF_LEVEL_NAMES + i * LEVEL_NAME_SIZE); }
    uint8_t* savedBytes() { return bytes + OFF_SAVED_BYTES; }
    uint8_t* area() { return bytes + OFF_AREA; }
    uint8_t* gameStates() { return bytes + OFF_GAME_STATES; }
    const uint8_t* gameStates() const { return bytes + OFF_GAME_STATES; }
    uint8_t* checkpoint() { return bytes + OFF_CHECKPOINT; }
    uint32_t areaOffset(int i) const;
    void setAreaOffset(int i, uint32_t v);
    // Levels stored: the names before the first empty one.
    int levelCount() const;

    // Index of the level (case ignored); when absent and create is set, the
    // name goes into the first empty entry. -1 when absent and not created,
    // or when all sixty entries hold other names.
    int findLevelSlot(const char* name, bool create);
    // Stores the running level's node-graph state under the name; false
    // when it was not stored (not a game level, no free entry, or a state
    // too long for the area, which is then dropped rather than cut).
    bool saveNodegraphData(const char* name);
    // Hands the level its stored state (or none); true when one was found.
    bool loadNodegraphData(const char* name);

    // Makes a slot read from a card safe to use: texts end inside their
    // fields, and a slot whose offset table cannot be one the game wrote
    // (0 = e[0] <= e[1] <= ... <= e[n] <= 20,000 for the n stored levels,
    // later entries and names empty) is cleared. False when it was cleared.
    bool sanitize();

    uint8_t bytes[SIZE];

private:
    char* text(int off) { return reinterpret_cast<char*>(bytes + off); }
    const char* text(int off) const { return reinterpret_cast<const char*>(bytes + off); }
    // Removes level i, moving the later levels' states down.
    void removeLevel(int i);
};

class SaveGameFile {
public:
    static constexpr int SIZE = 136264;
    static constexpr int SLOT_COUNT = 3;
    static constexpr int ID_SIZE = 16;
    static constexpr int OFF_EFFECTS_VOLUME = 16;
    static constexpr int OFF_MUSIC_VOLUME = 20;
    static constexpr int OFF_RUMBLE = 24;
    static constexpr int OFF_SLOTS = 28;

    uint8_t* data() { return id; }
    const uint8_t* data() const { return id; }
    void clear();

    float getEffectsVolume() const;
    float getMusicVolume() const;
    uint32_t getRumble() const;
    void setOptions(float effects, float music, uint32_t rumble);
    // Clamps the options to what the game can set (volumes -100..0 dB,
    // rumble 0 or 1) and sanitizes the slots; the mask of slots cleared.
    unsigned sanitize();

    uint8_t id[ID_SIZE];
    uint8_t options[12];
    SaveGameStruct slots[SLOT_COUNT];
};

static_assert(sizeof(SaveGameStruct) == SaveGameStruct::SIZE, "slot size");
static_assert(sizeof(SaveGameFile) == SaveGameFile::SIZE, "buffer size");

}  // namespace game
