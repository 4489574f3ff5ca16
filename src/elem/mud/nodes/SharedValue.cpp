/*
 * Keeps named floats in one process-wide hash table, each with a list of listeners. Looking a name
 * up yields a pointer to its value, created on demand by findOrCreate, and that pointer holds
 * until a reset erases the entry or the table goes at exit. Writing a value does not notify by
 * itself; callListeners has to follow, as it does in the loaders. Names starting with '*' outlast
 * a reset and are left out of the packed save, while the file save writes them too.
 */
#include "elem/mud/nodes/SharedValue.h"

#include <cstring>
#include <new>

#include "elem/bent/core/Die.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/data/BitPacker.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/data/Hash.h"
#include "elem/bent/memory/Heap.h"

namespace mud {

namespace {

using Name = bent::FString<SharedValue::kMaxNameLength + 1>;

// Outside every heap: level heaps come and go under the table.
void* allocOutsideHeaps(unsigned size) {
    void* p = bent::bent_malloc(size, -2, __FILE__, __LINE__);
    if (p == nullptr) bent::die("Out of memory -- allocation of %d bytes failed.", size);
    return p;
}

template <class T>
T* newOutsideHeaps() {
    // Placement new, so the object must be released with deleteOutsideHeaps and not with plain
    // delete.
    return new (allocOutsideHeaps(sizeof(T))) T;
}

template <class T>
void deleteOutsideHeaps(T* p) {
    p->~T();
    bent::bent_free(p);
}

unsigned hashSharedValueString(const char* s, unsigned buckets) {
    return bent::uhash(s, static_cast<unsigned>(std::strlen(s)), 0) % buckets;
}

}  // namespace

// The table: chained buckets of names, made on first use and torn down at
// exit.
class SharedValueMap {
public:
    static constexpr unsigned kBuckets = 101;

    struct Entry {
        Name name;
        SharedValue* value;
        Entry* next;
    };

    static SharedValueMap& get() {
        static SharedValueMap s_map;
        return s_map;
    }

    SharedValueMap() {
        for (Entry*& b : m_buckets) b = nullptr;
    }

    ~SharedValueMap() {
        for (Entry*& b : m_buckets) {
            while (Entry* e = b) {
                b = e->next;
                destroy(e);
            }
        }
    }

    Entry* find(const Name& name) const {
        for (Entry* e = m_buckets[hashSharedValueString(name, kBuckets)]; e != nullptr; e = e->next)
            if (std::strcmp(e->name, name) == 0) return e;
        return nullptr;
    }

    // Does not look for the name first: the caller must have found it absent, or the new entry at
    // the chain's head would hide the old one from find.
    Entry* insert(const Name& name) {
        Entry* e = newOutsideHeaps<Entry>();
        e->name = name;
        // The value is an allocation of its own, so callers can keep its address while the chains
        // around it change.
        e->value = new (allocOutsideHeaps(sizeof(SharedValue))) SharedValue;
        Entry*& head = m_buckets[hashSharedValueString(name, kBuckets)];
        e->next = head;
        head = e;
        return e;
    }

    // Calls f on every entry in table order; f may not change the table.
    template <class F>
    void forEach(F f) const {
        for (Entry* b : m_buckets)
            for (Entry* e = b; e != nullptr; e = e->next) f(e);
    }

    // Deletes the entries f selects, disconnecting their listeners first.
    template <class F>
    void eraseIf(F f) {
        for (Entry*& b : m_buckets) {
            // link addresses the pointer that leads to the current entry, either the bucket head
            // or a next field, so the first entry needs no case of its own. After an erase it
            // stays put, since it already leads to the following entry.
            Entry** link = &b;
            while (Entry* e = *link) {
                if (f(e)) {
                    *link = e->next;
                    destroy(e);
                } else {
                    link = &e->next;
                }
            }
        }
    }

private:
    static void destroy(Entry* e) {
        // Listeners are told while the value still exists; the destructor by itself frees the list
        // without telling them.
        e->value->disconnectListeners();
        e->value->~SharedValue();
        bent::bent_free(e->value);
        deleteOutsideHeaps(e);
    }

    Entry* m_buckets[kBuckets];
};

void SharedValueListener::sharedDisconnect() {}

SharedValue::~SharedValue() {
    while (ListenerEntry* e = m_listeners) {
        m_listeners = e->next;
        deleteOutsideHeaps(e);
    }
}

SharedValue* SharedValue::find(const char* name) {
    SharedValueMap::Entry* e = SharedValueMap::get().find(Name(name));
    return e != nullptr ? e->value : nullptr;
}

SharedValue* SharedValue::findOrCreate(const char* name) {
    Name key(name);
    SharedValueMap& map = SharedValueMap::get();
    SharedValueMap::Entry* e = map.find(key);
    if (e == nullptr) e = map.insert(key);
    return e->value;
}

const char* getValueName(const SharedValue* value) {
    const char* found = "<unknown>";
    bool done = false;
    SharedValueMap::get().forEach([&](SharedValueMap::Entry* e) {
        if (!done && e->value == value) {
            found = e->name;
            done = true;
        }
    });
    return found;
}

const char* SharedValue::getName() const { return getValueName(this); }

void SharedValue::addListener(SharedValueListener* listener) {
    ListenerEntry* e = newOutsideHeaps<ListenerEntry>();
    e->listener = listener;
    e->next = nullptr;
    // Appending at the end makes listeners run in the order they were added. A listener added
    // twice is called twice.
    ListenerEntry** tail = &m_listeners;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = e;
}

// Removes every entry for the listener, so one call undoes repeated adds; an absent listener is
// ignored.
void SharedValue::removeListener(SharedValueListener* listener) {
    ListenerEntry** link = &m_listeners;
    while (ListenerEntry* e = *link) {
        if (e->listener == listener) {
            *link = e->next;
            deleteOutsideHeaps(e);
        } else {
            link = &e->next;
        }
    }
}

void SharedValue::callListeners() {
    for (ListenerEntry* e = m_listeners; e != nullptr;) {
        // Read before the call, because a listener that removes itself frees e.
        ListenerEntry* next = e->next;
        e->listener->sharedValueChanged();
        e = next;
    }
}

void SharedValue::disconnectListeners() {
    while (ListenerEntry* e = m_listeners) {
        // The entry is unlinked and freed before the callback, so a listener may call
        // removeListener or destroy itself there without upsetting this walk.
        m_listeners = e->next;
        SharedValueListener* listener = e->listener;
        deleteOutsideHeaps(e);
        listener->sharedDisconnect();
    }
}

void SharedValue::resetTable() {
    SharedValueMap::get().eraseIf(
        [](SharedValueMap::Entry* e) { return e->name.c_str()[0] != '*'; });
}

void SharedValue::getSharedNames(bent::StackArray<const char*>* names) {
    names->clear();
    // The pointers aim into the entries and go stale once those are erased.
    SharedValueMap::get().forEach(
        [&](SharedValueMap::Entry* e) { names->append(e->name.c_str()); });
}

void SharedValue::saveTable(bent::BitPacker* packer) {
    packer->writeU32(kSaveVersion);
    SharedValueMap::get().forEach([&](SharedValueMap::Entry* e) {
        if (e->name.c_str()[0] == '*') return;
        unsigned n = e->name.length();
        packer->writeU8(static_cast<uint8_t>(n));
        packer->writeString(e->name, n);
        packer->writeFloat(e->value->value);
    });
    packer->writeU8(kSaveEndOfEntries);
    packer->writeU32(kSaveEndWord);
}

void SharedValue::loadTable(bent::BitUnpacker* unpacker) {
    // A zero version word ends the load with the table untouched; other versions are not told
    // apart.
    if (unpacker->readU32() == 0) return;
    for (;;) {
        if (unpacker->bytesLeft() == 0) return;
        unsigned n = unpacker->readU8();
        if (n == kSaveEndOfEntries) break;
        // Longer names are outside the format, and an entry cut short by
        // the end of the data is not applied.
        if (n > kMaxNameLength || unpacker->bytesLeft() < n + 4) return;
        char name[kMaxNameLength + 1];
        unpacker->readBytes(name, n);
        name[n] = '\0';
        float v = unpacker->readFloat();
        SharedValue* value = findOrCreate(name);
        value->value = v;
        // Runs per entry, so a listener sees values that come later in the data still in their old
        // state. Names absent from the data keep their values, unlike in the file loader.
        value->callListeners();
    }
    unpacker->readU32();
}

namespace {

bool writeU32(FILE* f, uint32_t v) {
    uint8_t b[4];
    bent::storeBE32(b, v);
    return std::fwrite(b, 1, 4, f) == 4;
}

bool readU32(FILE* f, uint32_t* v) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    *v = bent::loadBE32(b);
    return true;
}

}  // namespace

// Layout: the word 1, then per entry a length word, the name's bytes and a big-endian float, then
// 0xFFFFFFFF. A three-letter name takes 4 + 3 + 4 = 11 bytes.
bool SharedValue::saveTable(FILE* file) {
    bool ok = writeU32(file, 1);
    SharedValueMap::get().forEach([&](SharedValueMap::Entry* e) {
        unsigned n = e->name.length();
        uint8_t f[4];
        bent::storeBEF32(f, e->value->value);
        // Once a write fails, ok short-circuits the rest, so no later entry is written.
        ok = ok && writeU32(file, n) && std::fwrite(e->name.c_str(), 1, n, file) == n &&
             std::fwrite(f, 1, 4, file) == 4;
    });
    return ok && writeU32(file, 0xFFFFFFFFu);
}

bool SharedValue::loadTable(FILE* file) {
    SharedValueMap& map = SharedValueMap::get();
    // Values the file does not mention end at zero. This happens before the version is checked, so
    // a failed load has cleared them as well.
    map.forEach([](SharedValueMap::Entry* e) { e->value->value = 0.0f; });
    uint32_t version = 0;
    bool ok = readU32(file, &version) && version == 1;
    while (ok) {
        uint32_t n = 0;
        if (!readU32(file, &n)) {
            ok = false;
            break;
        }
        if (n == 0xFFFFFFFFu) break;
        if (n > kMaxNameLength) {
            ok = false;
            break;
        }
        char name[kMaxNameLength + 1];
        uint8_t f[4];
        if (std::fread(name, 1, n, file) != n || std::fread(f, 1, 4, file) != 4) {
            ok = false;
            break;
        }
        name[n] = '\0';
        findOrCreate(name)->value = bent::loadBEF32(f);
    }
    // Listeners run after the reading is over, so they see all values settled. After a failure
    // they run too, with the entries read up to then applied.
    map.forEach([](SharedValueMap::Entry* e) { e->value->callListeners(); });
    return ok;
}

}  // namespace mud
