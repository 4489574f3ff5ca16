#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pad/PAD.h"

// The host's input script (setting TANDREL_INPUT): what the controllers,
// the reset button and the disc drive do, frame by frame.
//
// One event per line; '#' starts a comment, blank lines are ignored. A line
// begins with the frame, the retrace number (VIGetRetraceCount) from which
// the event holds; events of one frame apply in script order, and lines need
// not be sorted. Words are separated by blanks and are case-insensitive.
//
//   F pad P [BUTTON...] [stick=X,Y] [cstick=X,Y] [l=N] [r=N]
//       Port P (0-3) holds a controller that reports this state until the
//       port's next event. BUTTON is one of A B X Y Z L R START UP DOWN
//       LEFT RIGHT (L and R are the triggers' clicks, UP to RIGHT the
//       D-pad); sticks take -128..127, the analog triggers l=N and r=N
//       0..255. A clicked trigger without its l= or r= reads 255, all the
//       way down. Anything not named is released.
//   F connect P       port P holds a controller at rest
//   F disconnect P    port P is empty
//   F error P         port P reports a transfer error until its next event
//   F reset down      the reset button goes down
//   F reset up        the reset button comes back up
//   F drive STATE     the drive reports STATE from now on: ready (working:
//       idle or busy as its reads go), cover-open, no-disc, wrong-disc,
//       retry, fatal, motor-stopped, pausing, or a drive-state number.
//       While the state is an error, reads wait; fatal fails them.
//   F readfail [STATE]
//       The next read issued from frame F on fails: the drive turns to
//       STATE (default fatal) when the read would finish.
//   F card SLOT EVENT [ARG]
//       Memory-card slot SLOT (a, b, 0 or 1): pull (the slot is empty),
//       insert [NAME] (a card, the image NAME, default the slot's own),
//       change [NAME] (another card: NAME, default the slot's other image),
//       full (no room: creating a file or committing a rewrite fails),
//       room (room again), wrong-device (something else in the slot),
//       wrong-region (a card formatted for another region), broken (a
//       damaged or unformatted card until it is formatted), damaged [data |
//       header] (the game's files read back with one byte changed in their
//       middle, or in their header's data length, until rewritten), busy [N]
//       (the next N probes, default 3, find the library busy), ioerror (every
//       call but the probe fails with an I/O error), fatal (every call fails
//       with the library's fatal error), ok (all faults cleared).
//
// Example:
//   10 pad 0 A stick=72,0
//   12 pad 0
//   30 drive cover-open
//   90 drive ready
namespace host {

enum InputEventKind : uint8_t {
    INPUT_PAD,
    INPUT_CONNECT,
    INPUT_DISCONNECT,
    INPUT_PAD_ERROR,
    INPUT_RESET,
    INPUT_DRIVE,
    INPUT_READ_FAIL,
    INPUT_CARD,
};

// What an INPUT_CARD event does to its slot.
enum InputCardEvent : int32_t {
    INPUT_CARD_PULL,
    INPUT_CARD_INSERT,
    INPUT_CARD_CHANGE,
    INPUT_CARD_FULL,
    INPUT_CARD_ROOM,
    INPUT_CARD_WRONG_DEVICE,
    INPUT_CARD_WRONG_REGION,
    INPUT_CARD_BROKEN,
    INPUT_CARD_DAMAGED,
    INPUT_CARD_DAMAGED_HEADER,
    INPUT_CARD_BUSY,
    INPUT_CARD_IOERROR,
    INPUT_CARD_FATAL,
    INPUT_CARD_OK,
};

constexpr unsigned inputKindBit(InputEventKind kind) { return 1u << kind; }
constexpr unsigned INPUT_PAD_EVENTS = inputKindBit(INPUT_PAD) | inputKindBit(INPUT_CONNECT) |
                                      inputKindBit(INPUT_DISCONNECT) |
                                      inputKindBit(INPUT_PAD_ERROR);
constexpr unsigned INPUT_DISC_EVENTS = inputKindBit(INPUT_DRIVE) | inputKindBit(INPUT_READ_FAIL);
constexpr unsigned INPUT_CARD_EVENTS = inputKindBit(INPUT_CARD);

// Longest card image name of an insert or change event.
constexpr size_t INPUT_CARD_NAME_MAX = 31;

// The drive state of the word "ready": the drive works on its own.
constexpr int32_t INPUT_DRIVE_READY = 0;

struct InputEvent {
    uint32_t frame = 0;
    InputEventKind kind = INPUT_PAD;
    int port = 0;
    // The port's state for INPUT_PAD (err is PAD_ERR_NONE).
    PADStatus pad{};
    // INPUT_RESET: 1 down, 0 up. INPUT_DRIVE, INPUT_READ_FAIL: the drive
    // state. INPUT_CARD: an InputCardEvent (port is the slot).
    int32_t value = 0;
    // INPUT_CARD: the busy count, or 0.
    int32_t arg = 0;
    // INPUT_CARD insert and change: the image name, empty for the default.
    char name[INPUT_CARD_NAME_MAX + 1] = {};
};

class InputScript {
public:
    // Replaces the events with those of text, sorted by frame. On a bad
    // line the script is left empty and error tells the line and fault.
    bool parse(const char* text, std::string* error);
    const std::vector<InputEvent>& events() const { return m_events; }

private:
    std::vector<InputEvent> m_events;
};

// Where a consumer stands in the active script.
struct InputCursor {
    size_t next = 0;
    unsigned generation = 0;
};

using InputEventFn = void (*)(const InputEvent& event, void* context);

// Hands fn, in script order, every event of the kinds in kindMask whose
// frame is at or before retrace and that this cursor has not passed yet.
// The first call loads the script of TANDREL_INPUT.
void takeInputEvents(uint32_t retrace, unsigned kindMask, InputCursor* cursor, InputEventFn fn,
                     void* context);

// Replaces the active script with text (null: no events); every cursor
// starts over. False, with the fault in error, when text is bad.
bool setInputScript(const char* text, std::string* error);
// Loads the script of TANDREL_INPUT again (none when unset). An unreadable
// or bad script is fatal.
void loadInputScript();

}  // namespace host
