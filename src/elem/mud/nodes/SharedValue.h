#pragma once

#include <cstdio>

#include "elem/bent/memory/StackArray.h"

namespace bent {
class BitPacker;
class BitUnpacker;
}  // namespace bent

namespace mud {

// Told when a value it listens to is set, and when that value goes away.
class SharedValueListener {
public:
    virtual void sharedValueChanged() = 0;
    virtual void sharedDisconnect();

protected:
    ~SharedValueListener() = default;
};

// A named game-state value in the one global table that scripts, node
// graphs, menus and the game share. Names are case-sensitive and cut to
// kMaxNameLength characters; a name that begins with '*' survives
// resetTable and is left out of the save form. Values live outside all
// heaps, so they outlast level heaps.
class SharedValue {
public:
    static constexpr unsigned kMaxNameLength = 79;
    static constexpr unsigned kSaveVersion = 1;
    static constexpr unsigned kSaveEndOfEntries = 0xFF;
    static constexpr unsigned kSaveEndWord = 0xFFFFFFFEu;

    static SharedValue* find(const char* name);
    // Creates the value at 0 when it is missing.
    static SharedValue* findOrCreate(const char* name);

    // Found by a walk of the table; "<unknown>" when not in it.
    const char* getName() const;

    // Adding one listener twice gives two entries; removing takes all.
    void addListener(SharedValueListener* listener);
    void removeListener(SharedValueListener* listener);
    bool hasListeners() const { return m_listeners != nullptr; }
    // A listener may remove itself from inside its call.
    void callListeners();
    void disconnectListeners();

    static void resetTable();
    // Pointers into the table, in table order.
    static void getSharedNames(bent::StackArray<const char*>* names);

    static void saveTable(bent::BitPacker* packer);
    static void loadTable(bent::BitUnpacker* unpacker);
    // A second form for files; false on a write or read failure.
    static bool saveTable(FILE* file);
    static bool loadTable(FILE* file);

    float value;

private:
    struct ListenerEntry {
        SharedValueListener* listener;
        ListenerEntry* next;
    };

    SharedValue() : value(0.0f), m_listeners(nullptr) {}
    ~SharedValue();

    ListenerEntry* m_listeners;

    friend class SharedValueMap;
};

// The name of a value, by a walk of the table.
const char* getValueName(const SharedValue* value);

}  // namespace mud
