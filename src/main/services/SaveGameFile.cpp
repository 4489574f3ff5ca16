/*
 * Stores the state of up to sixty levels in one save slot and checks slots and options that may
 * hold bad data. The states lie end to end in a fixed area: level i runs from offset i to offset i
 * + 1, so names, offsets and bytes must stay in the same order without gaps. A save finds or
 * creates the level's entry, packs the running level into one shared scratch buffer and copies the
 * result into the area. A load looks up the name and gives the level that range, or null when
 * there is no usable one. sanitize checks the same layout and clears a slot that breaks it.
 */
#include "main/services/SaveGameFile.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/mud/nodes/SharedValue.h"
#include "main/services/SaveGameLevel.h"
#include "platform/os/OS.h"

namespace game {

namespace {

// The stream of one level is packed here first, so a stream that does not
// fit never reaches the slot.
uint8_t s_levelScratch[SaveGameStruct::AREA_SIZE];

// Limits a volume to -100..0, so 3 becomes 0. NaN fails every comparison, which is why the first
// test is negated: it sends NaN to -100.
float clampVolume(float v) {
    if (!(v >= -100.0f)) return v > 0.0f ? 0.0f : -100.0f;  // NaN and below
    return v > 0.0f ? 0.0f : v;
}

}  // namespace

SaveGameStruct::SaveGameStruct() { clear(); }

void SaveGameStruct::clear() { std::memset(bytes, 0, sizeof bytes); }

bool SaveGameStruct::isUsed() const { return bent::loadBE32(bytes + OFF_USED) != 0; }

void SaveGameStruct::setUsed(bool used) { bent::storeBE32(bytes + OFF_USED, used ? 1 : 0); }

// i may run from 0 to LEVEL_COUNT inclusive, since the last level's end needs an entry too.
uint32_t SaveGameStruct::areaOffset(int i) const {
    return bent::loadBE32(bytes + OFF_OFFSETS + 4 * i);
}

void SaveGameStruct::setAreaOffset(int i, uint32_t v) {
    bent::storeBE32(bytes + OFF_OFFSETS + 4 * i, v);
}

int SaveGameStruct::levelCount() const {
    int n = 0;
    while (n < LEVEL_COUNT && levelName(n)[0] != '\0') ++n;
    return n;
}

// The search ends at the first empty name, so a gap in the list would hide the levels behind it.
// removeLevel closes gaps for this reason.
int SaveGameStruct::findLevelSlot(const char* name, bool create) {
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        char* entry = levelName(i);
        if (entry[0] == '\0') {
            if (!create) return -1;
            std::strncpy(entry, name, LEVEL_NAME_SIZE - 1);
            entry[LEVEL_NAME_SIZE - 1] = '\0';
            return i;
        }
        if (strcasecmp(entry, name) == 0) return i;
    }
    return -1;
}

// With offsets 0, 100, 250, 400, removing level 1 gives a gap of 150: bytes 250 to 399 move to
// 100, the offsets become 0, 100, 250, 0, and the freed 150 bytes at the end are zeroed.
void SaveGameStruct::removeLevel(int i) {
    const int n = levelCount();
    if (i < 0 || i >= n) return;
    const uint32_t start = areaOffset(i), end = areaOffset(i + 1);
    const uint32_t last = areaOffset(n);
    // Source and destination may overlap, hence memmove.
    if (end > start && last >= end) std::memmove(area() + start, area() + end, last - end);
    const uint32_t gap = end > start ? end - start : 0;
    for (int k = i; k < n - 1; ++k) {
        std::memcpy(levelName(k), levelName(k + 1), LEVEL_NAME_SIZE);
        setAreaOffset(k + 1, areaOffset(k + 2) - gap);
    }
    std::memset(levelName(n - 1), 0, LEVEL_NAME_SIZE);
    setAreaOffset(n, 0);
    if (n - 1 == 0) setAreaOffset(0, 0);
    if (last >= gap) std::memset(area() + (last - gap), 0, gap);
}

bool SaveGameStruct::saveNodegraphData(const char* name) {
    SaveGameLevel* level = SaveGameLevel::active;
    if (level == nullptr) return false;
    if (!level->isGameLevel()) {
        level->save(nullptr);
        return false;
    }
    int i = findLevelSlot(name, true);
    if (i < 0) return false;
    // The level to resume at (a replay from the world map keeps the old).
    mud::SharedValue* finalSave = mud::SharedValue::find("final_save");
    std::snprintf(
        resumeLevel(), LEVEL_NAME_SIZE, "%s",
        finalSave != nullptr && finalSave->value != 0.0f ? "levels/finale/tower_top" : name);
    uint32_t start = areaOffset(i);
    uint32_t end = areaOffset(i + 1);
    // An end of 0 normally marks a new entry, but a level with an empty state at the front also
    // ends at 0. A later level then shows that its length is fixed.
    const bool fixed = end != 0 || i + 1 < levelCount();
    bent::BitPacker packer(s_levelScratch, AREA_SIZE);
    level->save(&packer);
    const uint32_t written = packer.getBytesWritten();
    if (packer.overflow == 0 && fixed && written > end - start) {
        // A stream longer than the area its first save fixed: the level
        // moves to the end of the area, where it may grow.
        removeLevel(i);
        // The removal freed an entry, so this succeeds and returns the last index. With offsets 0,
        // 100, 250 and level 0 now needing 120 bytes, the other level moves to 0..150 and this one
        // gets 150..270.
        i = findLevelSlot(name, true);
        start = areaOffset(i);
        end = 0;
    } else if (!fixed) {
        end = 0;
    }
    if (packer.overflow != 0 || start + written > uint32_t(AREA_SIZE)) {
        // Never a cut stream: the level keeps no state and starts fresh.
        OSReport("save: the state of %s does not fit the save slot; not kept\n", name);
        // This also drops any state the level had from an earlier save.
        removeLevel(i);
        return false;
    }
    std::memcpy(area() + start, s_levelScratch, written);
    if (end == 0) {
        setAreaOffset(i + 1, start + written);
    } else if (written < end - start) {
        // The same length on every save is the rule; a shorter stream
        // leaves zeros behind it, which the level's reader never reaches.
        std::memset(area() + start + written, 0, end - start - written);
    }
    return true;
}

bool SaveGameStruct::loadNodegraphData(const char* name) {
    SaveGameLevel* level = SaveGameLevel::active;
    if (level == nullptr) return false;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        const char* entry = levelName(i);
        if (entry[0] == '\0') break;
        if (strcasecmp(entry, name) != 0) continue;
        uint32_t start = areaOffset(i), end = areaOffset(i + 1);
        if (start > end || end > uint32_t(AREA_SIZE)) break;  // never outside the area
        bent::BitUnpacker unpacker(area() + start, end - start);
        level->load(&unpacker);
        return true;
    }
    // Reached for an unknown name and for a bad range alike; the level is still called, with null.
    level->load(nullptr);
    return false;
}

bool SaveGameStruct::sanitize() {
    bytes[OFF_NAME + NAME_SIZE - 1] = 0;
    bytes[OFF_RESUME_LEVEL + LEVEL_NAME_SIZE - 1] = 0;
    bytes[OFF_RESUME_LOCATOR + LEVEL_NAME_SIZE - 1] = 0;
    for (int i = 0; i < LEVEL_COUNT; ++i) levelName(i)[LEVEL_NAME_SIZE - 1] = '\0';
    // Turns any nonzero flag into exactly 1.
    setUsed(isUsed());
    const int n = levelCount();
    bool sound = areaOffset(0) == 0;
    // Checking each end against the area size also bounds the next start. An empty slot skips this
    // loop and passes if its offsets and names are all empty.
    for (int i = 0; sound && i < n; ++i)
        sound = areaOffset(i) <= areaOffset(i + 1) && areaOffset(i + 1) <= uint32_t(AREA_SIZE);
    for (int i = n + 1; sound && i <= LEVEL_COUNT; ++i) sound = areaOffset(i) == 0;
    for (int i = n; sound && i < LEVEL_COUNT; ++i) sound = levelName(i)[0] == '\0';
    if (sound) return true;
    clear();
    return false;
}

void SaveGameFile::clear() { std::memset(data(), 0, SIZE); }

float SaveGameFile::getEffectsVolume() const {
    return bent::loadBEF32(data() + OFF_EFFECTS_VOLUME);
}

float SaveGameFile::getMusicVolume() const { return bent::loadBEF32(data() + OFF_MUSIC_VOLUME); }

uint32_t SaveGameFile::getRumble() const { return bent::loadBE32(data() + OFF_RUMBLE); }

void SaveGameFile::setOptions(float effects, float music, uint32_t rumble) {
    bent::storeBEF32(data() + OFF_EFFECTS_VOLUME, effects);
    bent::storeBEF32(data() + OFF_MUSIC_VOLUME, music);
    bent::storeBE32(data() + OFF_RUMBLE, rumble);
}

// Bit i of the result stands for slot i: clearing slots 0 and 2 returns 5.
unsigned SaveGameFile::sanitize() {
    setOptions(clampVolume(getEffectsVolume()), clampVolume(getMusicVolume()),
               getRumble() != 0 ? 1 : 0);
    unsigned cleared = 0;
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (!slots[i].sanitize()) cleared |= 1u << i;
    return cleared;
}

}  // namespace game
