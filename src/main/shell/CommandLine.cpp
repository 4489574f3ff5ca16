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

}  // namespace game
