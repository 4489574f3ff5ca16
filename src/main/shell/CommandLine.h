#pragma once

#include <cstdio>

namespace rancid {
struct DisplayOptions;
}

namespace game {

// What the command line asks of start-up. The start level, the start
// locator and the player name go to game::globals.
struct StartOptions {
    bool noSound = false;
    bool noRender = false;
    bool dumpVersions = false;
    // Set for a switch the program does not know; start-up then ends with 1.
    bool unknownSwitch = false;
    // The word that stopped the reading.
    const char* unknownWord = nullptr;
    // "-h" or "--help": the switches are listed and start-up ends with 0.
    bool help = false;
    // A switch used wrongly (a value missing or not a number, a locator
    // without a level): what is wrong and how to put it right, one line;
    // start-up then ends with 1. Null when the line is sound.
    const char* error = nullptr;
};

// What the switches do, one line each, for -h and an unknown switch.
void printSwitches(FILE* out);

// Reads the arguments after the program name in order; switches are
// compared without regard to case. Every word is first offered to the
// display options.
StartOptions readCommandLine(int argc, const char* const* argv);

}  // namespace game
