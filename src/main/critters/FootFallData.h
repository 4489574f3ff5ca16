#pragma once

namespace game {

// The sounds and effects of a footfall for one kind of ground and walker,
// one entry of the scripts' `footfalls` table. The names are the table's
// own strings, which stay loaded for the run.
//
// Settled here:
// - Slots are filled by key number, not packed: an entry with only `sfx3`
//   has null first slots and a count of 1, so whoever picks a slot by
//   count checks the pick for null.
// - Only string keys of the table are entries; other keys are skipped.
// - A repeated (cut) name replaces the record, and the old one is deleted.
struct FootFallData {
    static constexpr int kSlots = 4;
    // Entry names are compared cut to this many characters.
    static constexpr int kNameLength = 29;

    const char* fx[kSlots] = {nullptr, nullptr, nullptr, nullptr};
    const char* sfx[kSlots] = {nullptr, nullptr, nullptr, nullptr};
    int fxCount = 0;
    int sfxCount = 0;

    // Reads the `footfalls` table (records already read are replaced).
    static void init();
    // The record of a name cut to kNameLength characters, or null.
    static FootFallData* find(const char* name);
    // Deletes every record.
    static void uninit();
};

}  // namespace game
