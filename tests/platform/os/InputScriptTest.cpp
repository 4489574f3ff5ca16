/*
 * Parses input scripts from text and checks the events, the error messages and the way events are
 * handed out by frame. Parsing into a local InputScript is tested by itself; setInputScript and
 * loadInputScript instead replace one script shared by the process, which cursors then walk
 * through takeInputEvents. Tests that use the shared script therefore clear it before they finish.
 * The setting is an environment variable holding a file path, and a bad or unreadable file ends in
 * a fatal error that the test catches.
 */
#include "platform/os/InputScript.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dvd/DVD.h"
#include "support/DieTrap.h"

namespace {

using host::InputEvent;
using host::InputScript;

TEST(InputScriptTest, ParsesEveryEventKind) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(
        s.parse("# a comment line\n"
                "10 pad 1 A start Left R l stick=72,-5 cstick=-128,127 l=255 r=3  # tail\n"
                "\n"
                "11 connect 2\r\n"
                "12 disconnect 3\n"
                "13 error 0\n"
                "14 reset down\n"
                "15 RESET up\n"
                "16 drive cover-open\n"
                "17 drive 9\n"
                "18 readfail\n"
                "19 readfail retry\n",
                &error))
        << error;
    const std::vector<InputEvent>& ev = s.events();
    // Ten events from twelve lines: the comment line and the blank one yield none, and the line
    // ending in \r\n parses like the others.
    ASSERT_EQ(ev.size(), 10u);

    EXPECT_EQ(ev[0].frame, 10u);
    EXPECT_EQ(ev[0].kind, host::INPUT_PAD);
    EXPECT_EQ(ev[0].port, 1);
    // Button names match in either case, and the order of the words does not matter.
    EXPECT_EQ(ev[0].pad.button,
              PAD_BUTTON_A | PAD_BUTTON_START | PAD_BUTTON_LEFT | PAD_TRIGGER_R | PAD_TRIGGER_L);
    EXPECT_EQ(ev[0].pad.stickX, 72);
    EXPECT_EQ(ev[0].pad.stickY, -5);
    EXPECT_EQ(ev[0].pad.substickX, -128);
    EXPECT_EQ(ev[0].pad.substickY, 127);
    EXPECT_EQ(ev[0].pad.triggerLeft, 255);
    EXPECT_EQ(ev[0].pad.triggerRight, 3);

    EXPECT_EQ(ev[1].kind, host::INPUT_CONNECT);
    EXPECT_EQ(ev[1].port, 2);
    EXPECT_EQ(ev[2].kind, host::INPUT_DISCONNECT);
    EXPECT_EQ(ev[2].port, 3);
    EXPECT_EQ(ev[3].kind, host::INPUT_PAD_ERROR);
    EXPECT_EQ(ev[4].kind, host::INPUT_RESET);
    // For a reset event, value is 1 for down and 0 for up.
    EXPECT_EQ(ev[4].value, 1);
    EXPECT_EQ(ev[5].value, 0);
    EXPECT_EQ(ev[6].kind, host::INPUT_DRIVE);
    EXPECT_EQ(ev[6].value, DVD_STATE_COVER_OPEN);
    // A drive state may also be given as a plain number, which is passed on as it is.
    EXPECT_EQ(ev[7].value, 9);
    EXPECT_EQ(ev[8].kind, host::INPUT_READ_FAIL);
    // Without a word after it, readfail means the fatal error state.
    EXPECT_EQ(ev[8].value, DVD_STATE_FATAL_ERROR);
    EXPECT_EQ(ev[9].value, DVD_STATE_RETRY);
}

// A trigger's click is a full press unless its analog value is given.
TEST(InputScriptTest, TriggerClicksReadAllTheWayDown) {
    struct Case {
        const char* line;
        uint16_t button;
        uint8_t l, r;
    };
    // The analog value wins even when it comes before the click, as in "r=40 R". The reverse does
    // not hold: "r=200" alone presses no button.
    const Case cases[] = {
        {"1 pad 0 R", PAD_TRIGGER_R, 0, 255},
        {"1 pad 0 l", PAD_TRIGGER_L, 255, 0},
        {"1 pad 0 L R", PAD_TRIGGER_L | PAD_TRIGGER_R, 255, 255},
        {"1 pad 0 r=40 R", PAD_TRIGGER_R, 0, 40},
        {"1 pad 0 r=200", 0, 0, 200},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        ASSERT_TRUE(s.parse(c.line, &error)) << c.line << ": " << error;
        ASSERT_EQ(s.events().size(), 1u) << c.line;
        const PADStatus& pad = s.events()[0].pad;
        EXPECT_EQ(pad.button, c.button) << c.line;
        EXPECT_EQ(pad.triggerLeft, c.l) << c.line;
        EXPECT_EQ(pad.triggerRight, c.r) << c.line;
    }
}

TEST(InputScriptTest, SortsByFrameKeepingScriptOrderWithinAFrame) {
    InputScript s;
    // The two events at frame 5 must stay down, then up; a sort that is not stable could swap them
    // and leave the button held. The error pointer may be null.
    ASSERT_TRUE(s.parse("5 reset down\n2 connect 1\n5 reset up\n2 disconnect 1\n", nullptr));
    const std::vector<InputEvent>& ev = s.events();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, host::INPUT_CONNECT);
    EXPECT_EQ(ev[1].kind, host::INPUT_DISCONNECT);
    EXPECT_EQ(ev[2].value, 1);
    EXPECT_EQ(ev[3].value, 0);
}

TEST(InputScriptTest, BadLinesNameTheLineAndLeaveNoEvents) {
    struct Case {
        const char* text;
        const char* error;
    };
    // 4294967296 is one more than a 32-bit frame number can hold, so it must be refused and not
    // wrap to 0. The last case shows that comments and blank lines still count towards the line
    // number.
    const Case cases[] = {
        {"x pad 0", "line 1: bad frame number"},
        {"-1 pad 0", "line 1: bad frame number"},
        {"4294967296 pad 0", "line 1: bad frame number"},
        {"1", "line 1: missing event"},
        {"1 jump", "line 1: unknown event"},
        {"1 pad 4", "line 1: bad port (0-3)"},
        {"1 pad", "line 1: bad port (0-3)"},
        {"1 pad 0 Q", "line 1: unknown button"},
        {"1 pad 0 stick=128,0", "line 1: bad stick (X,Y in -128..127)"},
        {"1 pad 0 stick=5", "line 1: bad stick (X,Y in -128..127)"},
        {"1 pad 0 cstick=1,x", "line 1: bad cstick (X,Y in -128..127)"},
        {"1 pad 0 l=256", "line 1: bad l (0-255)"},
        {"1 pad 0 r=-1", "line 1: bad r (0-255)"},
        {"1 pad 0 speed=3", "line 1: unknown pad value"},
        {"1 connect 0 A", "line 1: unexpected words after the port"},
        {"1 reset", "line 1: reset takes down or up"},
        {"1 reset sideways", "line 1: reset takes down or up"},
        {"1 drive", "line 1: missing drive state"},
        {"1 drive wobbly", "line 1: unknown drive state"},
        {"1 drive -2", "line 1: unknown drive state"},
        {"1 readfail fatal now", "line 1: unexpected words after the drive state"},
        {"# ok\n\n2 connect 0\n3 pad 9", "line 4: bad port (0-3)"},
    };
    for (const Case& c : cases) {
        InputScript s;
        // A good script is loaded first, so that the empty list afterwards proves the failed parse
        // dropped the old events.
        ASSERT_TRUE(s.parse("1 connect 0", nullptr));
        std::string error;
        EXPECT_FALSE(s.parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(s.events().empty()) << c.text;
    }
}

struct Seen {
    std::vector<uint32_t> frames;
};

// Matches the callback's signature; context must point to a Seen, because the cast is unchecked.
// Frames are appended, so the lists in the test below grow from call to call.
void record(const InputEvent& ev, void* context) {
    static_cast<Seen*>(context)->frames.push_back(ev.frame);
}

TEST(InputScriptTest, CursorsTakeDueEventsOfTheirKindsOnce) {
    ASSERT_TRUE(
        host::setInputScript("1 connect 0\n2 reset down\n3 pad 0 A\n9 drive fatal\n", nullptr));
    // Each cursor keeps its own place in the shared script, so taking the pad events does not use
    // up the reset for the other one.
    host::InputCursor pads, resets;
    Seen seenPads, seenResets;
    // Connecting counts as a pad event, so frame 1 is taken; the reset at frame 2 is due as well
    // but of another kind.
    host::takeInputEvents(2, host::INPUT_PAD_EVENTS, &pads, record, &seenPads);
    host::takeInputEvents(2, host::inputKindBit(host::INPUT_RESET), &resets, record, &seenResets);
    EXPECT_EQ(seenPads.frames, (std::vector<uint32_t>{1}));
    EXPECT_EQ(seenResets.frames, (std::vector<uint32_t>{2}));

    // Asking again for the same frame yields nothing new. Frame 100 then adds the pad event of
    // frame 3, while the drive event of frame 9 is filtered out.
    host::takeInputEvents(2, host::INPUT_PAD_EVENTS, &pads, record, &seenPads);
    host::takeInputEvents(100, host::INPUT_PAD_EVENTS, &pads, record, &seenPads);
    EXPECT_EQ(seenPads.frames, (std::vector<uint32_t>{1, 3}));

    // A new script starts every cursor over.
    ASSERT_TRUE(host::setInputScript("4 disconnect 1\n", nullptr));
    // The cursor had already been asked up to frame 100, yet it delivers frame 4 of the new
    // script.
    host::takeInputEvents(4, host::INPUT_PAD_EVENTS, &pads, record, &seenPads);
    EXPECT_EQ(seenPads.frames, (std::vector<uint32_t>{1, 3, 4}));
    // Passing null removes the script, so it does not reach later tests in the same process.
    host::setInputScript(nullptr, nullptr);
}

TEST(InputScriptTest, LoadsTheScriptOfTheSetting) {
    std::string path = ::testing::TempDir() + "input_script_test.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("7 reset down\n", f);
        // Closing flushes the text to disk; without it the loader could find an empty file.
        std::fclose(f);
    }
    setenv("TANDREL_INPUT", path.c_str(), 1);
    host::loadInputScript();
    host::InputCursor cursor;
    Seen seen;
    // All bits set means every kind of event is taken.
    host::takeInputEvents(7, ~0u, &cursor, record, &seen);
    EXPECT_EQ(seen.frames, (std::vector<uint32_t>{7}));

    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("7 reset down\n8 reset\n", f);
        std::fclose(f);
    }
    // loadInputScript reports a bad file by dying; catchDie runs it and hands back the message, or
    // an empty result if it did not die.
    auto msg = catchDie([] { host::loadInputScript(); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Input script " + path + ": line 2: reset takes down or up");

    setenv("TANDREL_INPUT", (path + ".missing").c_str(), 1);
    msg = catchDie([] { host::loadInputScript(); });
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Input script " + path + ".missing: cannot be read");

    // With the variable gone, loading must succeed and leave no events, not even those of the
    // script loaded earlier.
    unsetenv("TANDREL_INPUT");
    host::loadInputScript();
    Seen none;
    host::InputCursor fresh;
    host::takeInputEvents(1000, ~0u, &fresh, record, &none);
    EXPECT_TRUE(none.frames.empty());
    std::remove(path.c_str());
}

}  // namespace

namespace {

TEST(InputScriptTest, ParsesCardEvents) {
    InputScript s;
    std::string error;
    ASSERT_TRUE(
        s.parse("1 card a pull\n"
                "2 card B insert spare_2\n"
                "3 card 0 change\n"
                "4 card 1 busy 7\n"
                "5 card a busy\n"
                "6 card a damaged header\n"
                "7 card a damaged data\n"
                "8 card a Full\n",
                &error))
        << error;
    const std::vector<InputEvent>& ev = s.events();
    ASSERT_EQ(ev.size(), 8u);
    EXPECT_EQ(ev[0].kind, host::INPUT_CARD);
    EXPECT_EQ(ev[0].value, host::INPUT_CARD_PULL);
    // Slots can be written as a letter in either case or as a number: a and 0 are port 0, B and 1
    // are port 1.
    EXPECT_EQ(ev[1].port, 1);
    EXPECT_STREQ(ev[1].name, "spare_2");
    EXPECT_EQ(ev[2].value, host::INPUT_CARD_CHANGE);
    // The name is optional for change and is then an empty string, not null.
    EXPECT_STREQ(ev[2].name, "");
    EXPECT_EQ(ev[3].arg, 7);
    // busy without a number falls back to 3; a given number, such as 7 above, replaces it.
    EXPECT_EQ(ev[4].arg, 3);
    EXPECT_EQ(ev[5].value, host::INPUT_CARD_DAMAGED_HEADER);
    // "damaged data" maps to the plain DAMAGED value, and only the header has a constant of its
    // own.
    EXPECT_EQ(ev[6].value, host::INPUT_CARD_DAMAGED);
    EXPECT_EQ(ev[7].value, host::INPUT_CARD_FULL);

    // Bad slots, missing or unknown actions, extra words and a busy count of 0 are refused. So is
    // the name "../x", which could otherwise lead out of a directory if used in a path.
    for (const char* bad :
         {"1 card c pull\n", "1 card a\n", "1 card a explode\n", "1 card a insert ../x\n",
          "1 card a busy 0\n", "1 card a damaged both\n", "1 card a pull now\n",
          "1 card a insert a b\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(s.parse(bad, &error));
        // The first bad line has to clear the eight events parsed above, since the same script
        // object is used again.
        EXPECT_TRUE(s.events().empty());
        // Only the line number is checked, so the wording of card errors can change freely.
        EXPECT_NE(error.find("line 1"), std::string::npos);
    }
}

}  // namespace
