#pragma once

namespace bent {

// Whether the developer menus show an option: 0 keeps it hidden, 1 or more
// shows it.
enum DebugOptionShowBuild : int { DEBUG_OPTION_HIDDEN = 0, DEBUG_OPTION_SHOWN = 1 };

// The one record of an option name, shared by every declaration of it.
struct DebugOptionShared {
    // Stores the value (no range check) and tells the callback.
    void set(int v);
    // A value outside min up to max - 1 becomes min.
    void setRange(int newMin, int newMax);
    void setEnum(const char** names) { valueNames = names; }
    // Step within min up to max - 1, wrapping; the callback is told.
    DebugOptionShared& operator++();
    DebugOptionShared& operator--();

    const char* name;  // not copied
    int value;
    int min;
    int max;  // excluded
    void (*callback)(int);
    const char** valueNames;  // names of the values from min on, or null
    int hidden;
};

// A named integer setting. Declarations of one name share one record; each
// declaration overwrites the record's fields with its arguments, so the one
// that runs last wins.
class DebugOption {
public:
    using Callback = void (*)(int);

    explicit DebugOption(const char* name);
    DebugOption(const char* name, int value, int min, int max, Callback callback = nullptr);
    DebugOption(const char* name, int value, int min, int max, DebugOptionShowBuild show,
                Callback callback);
    DebugOption(const char* name, int value, int min, int max, const char** valueNames,
                Callback callback);
    DebugOption(const char* name, int value, int min, int max, const char** valueNames,
                DebugOptionShowBuild show, Callback callback);

    int get() const { return shared->value; }
    operator int() const { return shared->value; }
    DebugOptionShared* getSharedOption() const { return shared; }
    bool isHidden() const { return shared->hidden != 0; }

    // The registry, in strcmp order of the names.
    static DebugOptionShared* findShared(const char* name);
    static int getSharedCount();
    static DebugOptionShared* getShared(int index);
    // Takes a name out of the registry and frees its record for another;
    // false when no option has it. Only for names no declaration still
    // points at (the tests' own).
    static bool forgetShared(const char* name);

    DebugOptionShared* shared;
};

}  // namespace bent
