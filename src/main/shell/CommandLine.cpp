/*
 * Turns the argument list into start-up choices. readCommandLine walks the words once, left to
 * right, and acts on each as it is met: some set flags in the returned StartOptions, others write
 * straight to the globals or to shared debug options. Reading stops at the first wrong use,
 * unknown switch or help request, and what earlier words set stays set. A misuse is reported
 * through fail, which puts the message in a static buffer and points the result at it.
 */
#include "main/shell/CommandLine.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/data/Path.h"
#include "elem/rancid/frame/DisplayOptions.h"
#include "main/shell/Globals.h"
#include "main/shell/MainLoop.h"

namespace game {

namespace {

// These strings own the text that the pointers in globals refer to, so they must live as long as
// the program. Each assignment may move the text, which is why c_str is taken again after it.
bent::PathString s_startLevel;
bent::PathString s_startLocator;
bent::PathString s_playerName;

char s_error[400];

bool is(const char* word, const char* name) { return strcasecmp(word, name) == 0; }

// A whole number 0 or more, all of the word.
bool readCount(const char* word, int* out) {
    // strtol would also accept leading spaces and a sign, so the first character must be a digit.
    // The checks after it turn away \"12x\", which leaves an end that is not the terminator, and
    // numbers too large for long or for int.
    if (word[0] < '0' || word[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(word, &end, 10);
    if (errno != 0 || *end != '\0' || n > INT_MAX) return false;
    *out = static_cast<int>(n);
    return true;
}

__attribute__((format(printf, 2, 3))) void fail(StartOptions* options, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    // A message longer than the buffer, say with a very long locator, is cut to 399 characters and
    // stays terminated.
    std::vsnprintf(s_error, sizeof s_error, format, ap);
    va_end(ap);
    options->error = s_error;
}

// The value-taking switches and what their value is, for the messages.
const struct {
    const char* name;
    const char* value;
} kValueSwitches[] = {
    {"-particlerunup", "a particle count (a whole number, 0 or more)"},
    {"-loc", "a start locator"},
    {"-player", "a player name"},
    {"-record", "a value"},
    {"-playback", "a value"},
    {"-no-record", "a value"},
    {"-no-playback", "a value"},
};

// Null for a word that takes no value. A switch that reads argv[i + 1] has to be in the table,
// because the check that a next word exists is made only for those.
const char* valueOf(const char* word) {
    for (const auto& v : kValueSwitches)
        if (is(word, v.name)) return v.value;
    return nullptr;
}

}  // namespace

StartOptions readCommandLine(int argc, const char* const* argv) {
    StartOptions options;
    int plain = 0;
    const char* locSwitch = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        const bool hasValue = i + 1 < argc;
        if (const char* what = valueOf(word)) {
            if (!hasValue) {
                fail(&options, "%s needs %s after it (%s %s)", word, what, word,
                     is(word, "-particlerunup") ? "N"
                     : is(word, "-loc")         ? "LOCATOR"
                     : is(word, "-player")      ? "NAME"
                                                : "VALUE");
                return options;
            }
        }
        // Handled ahead of the display options, which never see this switch when its value is good
        // or bad.
        if (is(word, "-particlerunup")) {
            int count = 0;
            if (!readCount(argv[i + 1], &count)) {
                fail(&options, "%s takes a particle count, a whole number 0 or more, not \"%s\"",
                     word, argv[i + 1]);
                return options;
            }
            gRenderUpdateCutoff = count;
            ++i;
            continue;
        }
        int consumed = 0;
        if (rancid::DisplayOptions::handleArguments(argc - i, argv + i, &consumed) != 0 &&
            consumed > 0) {
            // The loop's own ++i steps over one word, so only the rest are added: with i at 3 and
            // two words consumed, i becomes 4 here and the next word read is 5.
            i += consumed - 1;
            continue;
        }
        if (is(word, "-nosound")) {
            options.noSound = true;
        } else if (is(word, "-nomusic") || is(word, "-nocheat")) {
        } else if (is(word, "-noparticles")) {
            bent::DebugOption("no particles [on load]").getSharedOption()->set(1);
        } else if (is(word, "-lock")) {
            gLockClock.getSharedOption()->set(1);
        } else if (is(word, "-no-lock")) {
            gLockClock.getSharedOption()->set(0);
        } else if (is(word, "-record") || is(word, "-playback") || is(word, "-no-record") ||
                   is(word, "-no-playback")) {
            ++i;
        } else if (is(word, "-player")) {
            s_playerName = argv[++i];
            globals.playerName = s_playerName.c_str();
        } else if (is(word, "-loc")) {
            locSwitch = word;
            s_startLocator = argv[++i];
            globals.startLocator = s_startLocator.c_str();
        } else if (is(word, "-h") || is(word, "--help")) {
            options.help = true;
            return options;
        } else if (is(word, "-norender")) {
            options.noRender = true;
        } else if (is(word, "-dumpversions")) {
            options.dumpVersions = true;
        } else if (word[0] == '-') {
            rancid::DisplayOptions::printHandledArguments();
            options.unknownSwitch = true;
            options.unknownWord = word;
            return options;
        } else if (plain == 0) {
            ++plain;
            // The first plain word is the level and the second the locator; further ones are
            // ignored. -loc does not count as a plain word, so whichever locator comes last wins:
            // \"LEVEL A -loc B\" starts at B, \"LEVEL -loc B A\" at A.
            s_startLevel = word;
            for (char* c = s_startLevel.data(); *c != '\0'; ++c) {
                if (*c == '\\') *c = '/';
            }
            globals.startLevel = s_startLevel.c_str();
        } else if (plain == 1) {
            ++plain;
            s_startLocator = word;
            globals.startLocator = s_startLocator.c_str();
        }
    }
    // The start level comes from the levels table then, and a locator of
    // another level would place the children nowhere.
    if (locSwitch != nullptr && plain == 0)
        fail(&options,
             "%s %s names a start locator but no level: give the level first (tandrel "
             "LEVEL %s LOCATOR)",
             locSwitch, s_startLocator.c_str(), locSwitch);
    return options;
}

// Kept by hand: a switch added to readCommandLine is listed only once a line for it is added here.
void printSwitches(FILE* out) {
    std::fputs(
        "usage: tandrel [level [locator]] [switches]\n"
        "  -nosound            no sound system, streaming or dynamic music\n"
        "  -norender           no drawing\n"
        "  -noparticles        particles off on load\n"
        "  -lock, -no-lock     frame-rate lock on (the default) or off\n"
        "  -particlerunup N    particle cut-off count (60)\n"
        "  -loc LOCATOR        start locator\n"
        "  -player NAME        player name (stored only)\n"
        "  -dumpversions       list the resource types and versions read, then end\n"
        "  -nomusic, -nocheat  accepted; no effect\n"
        "  -record, -playback, -no-record, -no-playback VALUE  accepted; no effect\n"
        "  -h, --help          this list, then end\n"
        "Any other switch ends the program with status 1. Host settings come from\n"
        "the environment (TANDREL_DISC, TANDREL_REALTIME, ...; see the README).\n",
        out);
}

}  // namespace game
