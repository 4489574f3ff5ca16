#include "main/shell/CommandLine.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/data/FString.h"
#include "elem/rancid/frame/DisplayOptions.h"
#include "main/shell/Globals.h"
#include "main/shell/MainLoop.h"

namespace game {

namespace {

bent::FString<260> s_startLevel;
bent::FString<260> s_startLocator;
bent::FString<260> s_playerName;

bool is(const char* word, const char* name) { return strcasecmp(word, name) == 0; }

}  // namespace

StartOptions readCommandLine(int argc, const char* const* argv) {
    StartOptions options;
    int plain = 0;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        const bool hasValue = i + 1 < argc;
        if (is(word, "-particlerunup")) {
            if (hasValue) gRenderUpdateCutoff = std::atoi(argv[++i]);
            continue;
        }
        int consumed = 0;
        if (rancid::DisplayOptions::handleArguments(argc - i, argv + i, &consumed) != 0 &&
            consumed > 0) {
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
            if (hasValue) ++i;
        } else if (is(word, "-player")) {
            if (hasValue) {
                s_playerName = argv[++i];
                globals.playerName = s_playerName.c_str();
            }
        } else if (is(word, "-loc")) {
            if (hasValue) {
                s_startLocator = argv[++i];
                globals.startLocator = s_startLocator.c_str();
            }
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
    return options;
}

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
        "Any other switch ends the program with status 1. Host settings come from\n"
        "the environment (TANDREL_DISC, TANDREL_REALTIME, ...; see the README).\n",
        out);
}

}  // namespace game
