/*
 * Turns a text script into timed input events and hands them out as retraces pass.
 * InputScript::parse cuts the text into lines and words, parseEvent fills one event from each line
 * that has words, and the result is sorted by frame. One active script serves all readers, is
 * loaded on first use, and each reader keeps its own place in an InputCursor. A generation number
 * tells a cursor that the script was replaced and that it must start again.
 */
#include "platform/os/InputScript.h"

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dvd/DVD.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"

namespace host {

namespace {

struct Word {
    const char* name;
    int32_t value;
};

const Word kButtons[] = {
    {"a", PAD_BUTTON_A},         {"b", PAD_BUTTON_B},       {"x", PAD_BUTTON_X},
    {"y", PAD_BUTTON_Y},         {"z", PAD_TRIGGER_Z},      {"start", PAD_BUTTON_START},
    {"up", PAD_BUTTON_UP},       {"down", PAD_BUTTON_DOWN}, {"left", PAD_BUTTON_LEFT},
    {"right", PAD_BUTTON_RIGHT}, {"l", PAD_TRIGGER_L},      {"r", PAD_TRIGGER_R},
};

const Word kDriveStates[] = {
    {"ready", INPUT_DRIVE_READY},
    {"cover-open", DVD_STATE_COVER_OPEN},
    {"no-disc", DVD_STATE_NO_DISK},
    {"wrong-disc", DVD_STATE_WRONG_DISK},
    {"retry", DVD_STATE_RETRY},
    {"fatal", DVD_STATE_FATAL_ERROR},
    {"motor-stopped", DVD_STATE_MOTOR_STOPPED},
    {"pausing", DVD_STATE_PAUSING},
};

const Word kCardEvents[] = {
    {"pull", INPUT_CARD_PULL},
    {"insert", INPUT_CARD_INSERT},
    {"change", INPUT_CARD_CHANGE},
    {"full", INPUT_CARD_FULL},
    {"room", INPUT_CARD_ROOM},
    {"wrong-device", INPUT_CARD_WRONG_DEVICE},
    {"wrong-region", INPUT_CARD_WRONG_REGION},
    {"broken", INPUT_CARD_BROKEN},
    {"damaged", INPUT_CARD_DAMAGED},
    {"busy", INPUT_CARD_BUSY},
    {"ioerror", INPUT_CARD_IOERROR},
    {"fatal", INPUT_CARD_FATAL},
    {"ok", INPUT_CARD_OK},
};

// Ignores case and leaves *value alone when no entry matches.
template <size_t N>
bool findWord(const Word (&words)[N], const std::string& w, int32_t* value) {
    for (const Word& entry : words) {
        if (strcasecmp(entry.name, w.c_str()) == 0) {
            *value = entry.value;
            return true;
        }
    }
    return false;
}

// Takes a decimal number that fills the whole string and lies in lo..hi; *out is written only on
// success. Base 10 means 010 is ten here, unlike in the settings.
bool toLong(const std::string& s, long lo, long hi, long* out) {
    // strtol would turn an empty string into 0 and leave end on the terminator, so it would pass
    // as a number.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Two numbers "X,Y" in -128..127.
bool toPair(const std::string& s, int8_t* x, int8_t* y) {
    size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    long a, b;
    // Splitting at the first comma makes "1,2,3" fail, as "2,3" is no number, and "5," fail on its
    // empty half. Both halves are checked before either output is written.
    if (!toLong(s.substr(0, comma), -128, 127, &a) || !toLong(s.substr(comma + 1), -128, 127, &b))
        return false;
    *x = static_cast<int8_t>(a);
    *y = static_cast<int8_t>(b);
    return true;
}

// Carriage returns count as blanks, so files with CRLF line ends read the same. A blank line gives
// an empty list.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool lower(const std::string& w, const char* name) { return strcasecmp(w.c_str(), name) == 0; }

// A card image name: letters, digits, '-' and '_' only, so it stays a
// plain file name inside the card folder.
bool cardName(const std::string& s) {
    // This length limit also bounds the copy into ev->name in parseCardEvent.
    if (s.empty() || s.size() > INPUT_CARD_NAME_MAX) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

// Returns null on success, else the fault text. The words are frame, "card", slot, event and an
// optional argument: "120 card a busy 5" gives port 0 and arg 5.
const char* parseCardEvent(const std::vector<std::string>& w, InputEvent* ev) {
    ev->kind = INPUT_CARD;
    if (w.size() < 4) return "card takes a slot and an event";
    if (lower(w[2], "a") || w[2] == "0")
        ev->port = 0;
    else if (lower(w[2], "b") || w[2] == "1")
        ev->port = 1;
    else
        return "bad card slot (a, b, 0 or 1)";
    if (!findWord(kCardEvents, w[3], &ev->value)) return "unknown card event";
    if (w.size() > 5) return "unexpected words after the card event";
    // Any event may stand without an argument. Only busy then gets a default count; insert and
    // change leave ev->name as it was.
    if (w.size() == 4) {
        if (ev->value == INPUT_CARD_BUSY) ev->arg = 3;
        return nullptr;
    }
    const std::string& arg = w[4];
    switch (ev->value) {
        case INPUT_CARD_INSERT:
        case INPUT_CARD_CHANGE:
            if (!cardName(arg)) return "bad card image name (letters, digits, - and _)";
            // The extra byte carries the terminator.
            std::memcpy(ev->name, arg.c_str(), arg.size() + 1);
            return nullptr;
        case INPUT_CARD_DAMAGED:
            // "header" switches to a value of its own, while "data" means the same as no argument.
            if (lower(arg, "header")) {
                ev->value = INPUT_CARD_DAMAGED_HEADER;
                return nullptr;
            }
            if (lower(arg, "data")) return nullptr;
            return "damaged takes data or header";
        case INPUT_CARD_BUSY: {
            long n;
            if (!toLong(arg, 1, 1000000, &n)) return "bad busy count (1-1000000)";
            ev->arg = static_cast<int32_t>(n);
            return nullptr;
        }
        default:
            return "unexpected words after the card event";
    }
}

// Parses one line's words into ev; null on success, else the fault.
const char* parseEvent(const std::vector<std::string>& w, InputEvent* ev) {
    long frame;
    // w[0] exists because parse skips lines without words. The upper limit is the largest value
    // that fits the 32-bit frame.
    if (!toLong(w[0], 0, 0xFFFFFFFFL, &frame)) return "bad frame number";
    ev->frame = static_cast<uint32_t>(frame);
    if (w.size() < 2) return "missing event";
    const std::string& what = w[1];

    if (lower(what, "pad") || lower(what, "connect") || lower(what, "disconnect") ||
        lower(what, "error")) {
        long port;
        if (w.size() < 3 || !toLong(w[2], 0, PAD_MAX_CONTROLLERS - 1, &port))
            return "bad port (0-3)";
        ev->port = static_cast<int>(port);
        if (!lower(what, "pad")) {
            if (w.size() > 3) return "unexpected words after the port";
            ev->kind = lower(what, "connect")      ? INPUT_CONNECT
                       : lower(what, "disconnect") ? INPUT_DISCONNECT
                                                   : INPUT_PAD_ERROR;
            return nullptr;
        }
        ev->kind = INPUT_PAD;
        PADStatus& s = ev->pad;
        // A pad line describes the whole state, not a change from the line before: "310 pad 0"
        // alone gives a pad with nothing pressed.
        s = PADStatus{};
        // Noted apart from the values, so that an explicit "l l=0" keeps its 0 and is not raised
        // to 255 below.
        bool leftGiven = false, rightGiven = false;
        for (size_t i = 3; i < w.size(); ++i) {
            const std::string& t = w[i];
            size_t eq = t.find('=');
            // A word without '=' is a button and one with it an analog value, so "l" is the click
            // and "l=90" the depth of the pull.
            if (eq == std::string::npos) {
                int32_t bit;
                if (!findWord(kButtons, t, &bit)) return "unknown button";
                // Button words add up: "a up" sets both bits.
                s.button |= static_cast<uint16_t>(bit);
                continue;
            }
            std::string key = t.substr(0, eq), val = t.substr(eq + 1);
            long n;
            if (lower(key, "stick")) {
                if (!toPair(val, &s.stickX, &s.stickY)) return "bad stick (X,Y in -128..127)";
            } else if (lower(key, "cstick")) {
                if (!toPair(val, &s.substickX, &s.substickY))
                    return "bad cstick (X,Y in -128..127)";
            } else if (lower(key, "l")) {
                if (!toLong(val, 0, 255, &n)) return "bad l (0-255)";
                s.triggerLeft = static_cast<uint8_t>(n);
                leftGiven = true;
            } else if (lower(key, "r")) {
                if (!toLong(val, 0, 255, &n)) return "bad r (0-255)";
                s.triggerRight = static_cast<uint8_t>(n);
                rightGiven = true;
            } else {
                return "unknown pad value";
            }
        }
        // A trigger clicks only when pressed all the way.
        if ((s.button & PAD_TRIGGER_L) != 0 && !leftGiven) s.triggerLeft = 255;
        if ((s.button & PAD_TRIGGER_R) != 0 && !rightGiven) s.triggerRight = 255;
        return nullptr;
    }

    if (lower(what, "reset")) {
        if (w.size() != 3) return "reset takes down or up";
        ev->kind = INPUT_RESET;
        if (lower(w[2], "down"))
            ev->value = 1;
        else if (lower(w[2], "up"))
            ev->value = 0;
        else
            return "reset takes down or up";
        return nullptr;
    }

    if (lower(what, "drive") || lower(what, "readfail")) {
        bool fail = lower(what, "readfail");
        ev->kind = fail ? INPUT_READ_FAIL : INPUT_DRIVE;
        if (w.size() > 3) return "unexpected words after the drive state";
        if (w.size() < 3) {
            if (!fail) return "missing drive state";
            // readfail may leave out the state and then means a fatal error; drive must name one.
            ev->value = DVD_STATE_FATAL_ERROR;
            return nullptr;
        }
        long n;
        // Names are tried first. A word that is not in the table may still be a plain number, from
        // -1 up.
        if (findWord(kDriveStates, w[2], &ev->value)) return nullptr;
        if (!toLong(w[2], -1, 0x7FFFFFFF, &n)) return "unknown drive state";
        ev->value = static_cast<int32_t>(n);
        return nullptr;
    }
    if (lower(what, "card")) return parseCardEvent(w, ev);
    return "unknown event";
}

// The active script and the count of its replacements.
struct Active {
    InputScript script;
    unsigned generation = 1;
    bool loaded = false;
};

Active& active() {
    // Built on the first call, so it is ready whatever order the program's other statics are set
    // up in.
    static Active s_active;
    return s_active;
}

}  // namespace

bool InputScript::parse(const char* text, std::string* error) {
    // Cleared before anything can fail, so a bad script leaves no events rather than the old ones.
    m_events.clear();
    if (text == nullptr) return true;
    std::vector<InputEvent> events;
    int lineNo = 0;
    const char* p = text;
    while (*p != '\0') {
        const char* eol = std::strchr(p, '\n');
        // The last line may lack a newline; its length then runs to the end of the text.
        size_t len = eol != nullptr ? static_cast<size_t>(eol - p) : std::strlen(p);
        std::string line(p, len);
        p += len;
        if (*p == '\n') ++p;
        // Counted before blank and comment lines are skipped, so the number in a fault matches the
        // line in the file.
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        InputEvent ev;
        if (const char* fault = parseEvent(words, &ev)) {
            if (error != nullptr) *error = "line " + std::to_string(lineNo) + ": " + fault;
            return false;
        }
        events.push_back(ev);
    }
    // Lines may come in any frame order, and the stable sort keeps events of one frame in the
    // order they were written.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    m_events.swap(events);
    return true;
}

// Events of other kinds are stepped over for good, so a cursor should keep to one mask. With
// events at frames 5, 9 and 12, retrace 10 passes the first two and leaves next at 2.
void takeInputEvents(uint32_t retrace, unsigned kindMask, InputCursor* cursor, InputEventFn fn,
                     void* context) {
    Active& a = active();
    if (!a.loaded) loadInputScript();
    if (cursor->generation != a.generation) {
        cursor->generation = a.generation;
        cursor->next = 0;
    }
    const std::vector<InputEvent>& events = a.script.events();
    while (cursor->next < events.size() && events[cursor->next].frame <= retrace) {
        // ev points into the script's own list, so it holds only until the script is replaced.
        const InputEvent& ev = events[cursor->next++];
        if (kindMask & inputKindBit(ev.kind)) fn(ev, context);
    }
}

bool setInputScript(const char* text, std::string* error) {
    Active& a = active();
    // Marks the script as loaded, so that takeInputEvents does not read the file over a script set
    // by hand.
    a.loaded = true;
    // Raised whether or not the parse succeeds, so cursors also leave a script that was replaced
    // by a bad one.
    ++a.generation;
    return a.script.parse(text, error);
}

void loadInputScript() {
    Active& a = active();
    const char* path = setting("INPUT");
    if (path == nullptr) {
        // Installs an empty script, which also keeps takeInputEvents from coming back here at each
        // call.
        setInputScript(nullptr, nullptr);
        return;
    }
    std::string text;
    bool readOk = false;
    if (std::FILE* f = std::fopen(path, "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        readOk = std::ferror(f) == 0;
        std::fclose(f);
    }
    std::string error;
    // readOk starts false, so this covers a file that did not open as well as a failed read.
    if (!readOk) {
        error = "cannot be read";
    } else if (text.find('\0') != std::string::npos) {
        // parse stops at the first NUL, and the events after it would be lost without a word.
        error = "holds a NUL byte";
    } else if (setInputScript(text.c_str(), &error)) {
        return;
    }
    // OSFatal may be left by a hook that throws, so an empty script is in place before the call
    // and later reads find no events.
    setInputScript(nullptr, nullptr);
    a.loaded = true;
    std::string message = "Input script " + std::string(path) + ": " + error;
    OSFatal(GXColor{255, 255, 255, 255}, GXColor{0, 0, 0, 255}, message.c_str());
}

}  // namespace host
