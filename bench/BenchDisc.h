#pragma once

#include <stdlib.h>

#include <string>

#include "elem/bent/gamecube/Hardware.h"

namespace benchdisc {

// The disc folder pointed at one folder for one run (the hardware started
// over it), and the folder found before put back after. Another benchmark
// (the game's, started once per process) may have pointed it elsewhere, so
// it is set per run, never once; a disc already in place is left alone, as
// restarting the drive closes the files its user holds open.
class UseDisc {
public:
    explicit UseDisc(const std::string& folder) {
        const char* was = getenv("TANDREL_DISC");
        hadFolder_ = was != nullptr;
        if (hadFolder_) previous_ = was;
        if (hadFolder_ && previous_ == folder && startedOnce()) return;
        changed_ = true;
        setenv("TANDREL_DISC", folder.c_str(), 1);
        bent::initHardware(nullptr, nullptr);
        startedOnce() = true;
    }
    // Without a folder before, the drive keeps this one: a drive started
    // over none only reports that it is empty.
    ~UseDisc() {
        if (!changed_) return;
        if (!hadFolder_) {
            unsetenv("TANDREL_DISC");
            return;
        }
        setenv("TANDREL_DISC", previous_.c_str(), 1);
        bent::initHardware(nullptr, nullptr);
    }
    UseDisc(const UseDisc&) = delete;
    UseDisc& operator=(const UseDisc&) = delete;

    // The game's start-up starts the hardware over its disc itself.
    static void markStarted() { startedOnce() = true; }

private:
    static bool& startedOnce() {
        static bool started = false;
        return started;
    }

    std::string previous_;
    bool hadFolder_ = false;
    bool changed_ = false;
};

}  // namespace benchdisc
