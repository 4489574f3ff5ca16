/*
 * Keeps one shared record per option name in a registry sorted by name, so separate declarations
 * of a name read and change the same value. Constructors find or create the record by binary
 * search and then write their arguments into it. Later changes go through the record's own
 * methods, which report the new value to its callback. Records never move in memory; only the
 * array of pointers to them is shifted, so an option can keep its pointer.
 */
#include "elem/bent/core/DebugOption.h"

#include <cstring>
#include <new>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemPool.h"

namespace bent {

namespace {

constexpr int kMaxOptions = 200;
// Room for every record whatever its size on this host, plus the pool's
// alignment.
constexpr int kPoolBytes = kMaxOptions * static_cast<int>(sizeof(DebugOptionShared)) + 32;

// Built on first use, since most options are declared by static
// constructors; freed at exit.
struct Registry {
    Registry() {
        memory = bent_malloc(kPoolBytes, -2, __FILE__, __LINE__);
        if (memory == nullptr) die("Out of memory -- allocation of %d bytes failed.", kPoolBytes);
        pool.init(memory, kPoolBytes);
    }
    ~Registry() { bent_free(memory); }

    // The first count entries are in strcmp order with no name twice; the binary search relies on
    // both.
    DebugOptionShared* sorted[kMaxOptions];
    int count = 0;
    // Records of forgotten names, used again before the pool.
    DebugOptionShared* spare[kMaxOptions];
    int spareCount = 0;
    void* memory;
    MemPool pool;
};

Registry& sharedOptions() {
    static Registry registry;
    return registry;
}

// The first entry whose name is not below name.
int lowerBound(Registry& r, const char* name) {
    // With "a", "c", "e" and name "d", mid 1 gives lo = 2, then mid 2 gives hi = 2; the result 2
    // is also where "d" would be inserted. It equals count when every name is below.
    int lo = 0, hi = r.count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (std::strcmp(r.sorted[mid]->name, name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

DebugOptionShared* findOrCreate(const char* name) {
    if (name == nullptr) die("DebugOption declared without a name.");
    Registry& r = sharedOptions();
    int i = lowerBound(r, name);
    if (i < r.count && std::strcmp(r.sorted[i]->name, name) == 0) return r.sorted[i];
    if (r.count == kMaxOptions)
        die("Too many debug options: no room for '%s' after %d.", name, kMaxOptions);
    void* p =
        r.spareCount > 0 ? r.spare[--r.spareCount] : r.pool.allocMem(sizeof(DebugOptionShared));
    // A new record starts hidden, with an empty range and no callback. It keeps the name pointer,
    // so that string must stay valid while the record is registered.
    DebugOptionShared* s = new (p) DebugOptionShared{name, 0, 0, 0, nullptr, nullptr, 1};
    // Runs from the end down so that no pointer is overwritten before it has been moved.
    for (int k = r.count; k > i; --k) r.sorted[k] = r.sorted[k - 1];
    r.sorted[i] = s;
    ++r.count;
    return s;
}

DebugOptionShared* declare(const char* name, int value, int min, int max,
                           DebugOption::Callback callback) {
    // The callback is not told of the declared value, and valueNames and hidden keep what an
    // earlier declaration gave them.
    DebugOptionShared* s = findOrCreate(name);
    s->value = value;
    s->min = min;
    s->max = max;
    s->callback = callback;
    return s;
}

}  // namespace

void DebugOptionShared::set(int v) {
    value = v;
    if (callback != nullptr) callback(value);
}

void DebugOptionShared::setRange(int newMin, int newMax) {
    min = newMin;
    max = newMax;
    if (value < min || value >= max) {
        value = min;
        if (callback != nullptr) callback(value);
    }
}

DebugOptionShared& DebugOptionShared::operator++() {
    // With min 0 and max 3, 2 steps to 0, since max is excluded.
    value = value + 1 < max ? value + 1 : min;
    if (callback != nullptr) callback(value);
    return *this;
}

DebugOptionShared& DebugOptionShared::operator--() {
    // With min 0 and max 3, 0 steps back to 2.
    value = value > min ? value - 1 : max - 1;
    if (callback != nullptr) callback(value);
    return *this;
}

DebugOption::DebugOption(const char* name) : shared(findOrCreate(name)) {}

DebugOption::DebugOption(const char* name, int value, int min, int max, Callback callback)
    : shared(declare(name, value, min, max, callback)) {}

DebugOption::DebugOption(const char* name, int value, int min, int max, DebugOptionShowBuild show,
                         Callback callback)
    : shared(declare(name, value, min, max, callback)) {
    // This can only reveal an option: passing 0 does not hide one that is already shown.
    if (show >= 1) shared->hidden = 0;
}

DebugOption::DebugOption(const char* name, int value, int min, int max, const char** valueNames,
                         Callback callback)
    : shared(declare(name, value, min, max, callback)) {
    shared->valueNames = valueNames;
}

DebugOption::DebugOption(const char* name, int value, int min, int max, const char** valueNames,
                         DebugOptionShowBuild show, Callback callback)
    : shared(declare(name, value, min, max, callback)) {
    shared->valueNames = valueNames;
    if (show >= 1) shared->hidden = 0;
}

DebugOptionShared* DebugOption::findShared(const char* name) {
    if (name == nullptr) return nullptr;
    Registry& r = sharedOptions();
    int i = lowerBound(r, name);
    return i < r.count && std::strcmp(r.sorted[i]->name, name) == 0 ? r.sorted[i] : nullptr;
}

bool DebugOption::forgetShared(const char* name) {
    if (name == nullptr) return false;
    Registry& r = sharedOptions();
    int i = lowerBound(r, name);
    if (i == r.count || std::strcmp(r.sorted[i]->name, name) != 0) return false;
    // Cannot overflow: the pool is used only when no spare is left, so registered and spare
    // records together never exceed kMaxOptions.
    r.spare[r.spareCount++] = r.sorted[i];
    for (int k = i; k + 1 < r.count; ++k) r.sorted[k] = r.sorted[k + 1];
    --r.count;
    return true;
}

int DebugOption::getSharedCount() { return sharedOptions().count; }

// The index is not checked and must be below getSharedCount(); adding or forgetting a name shifts
// the indices after it.
DebugOptionShared* DebugOption::getShared(int index) { return sharedOptions().sorted[index]; }

}  // namespace bent
