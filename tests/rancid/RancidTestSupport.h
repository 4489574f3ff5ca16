#pragma once

#include <cstdlib>
#include <string>

#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/RegisteredDisplayOption.h"

namespace rancidtest {

// Sets TANDREL_<name> for a scope (the television format and the cable are
// host settings), restoring what was there.
class ScopedSetting {
public:
    ScopedSetting(const char* name, const char* value) : key_(std::string("TANDREL_") + name) {
        if (const char* old = std::getenv(key_.c_str())) {
            had_ = true;
            old_ = old;
        }
        if (value != nullptr)
            setenv(key_.c_str(), value, 1);
        else
            unsetenv(key_.c_str());
    }
    ~ScopedSetting() {
        if (had_)
            setenv(key_.c_str(), old_.c_str(), 1);
        else
            unsetenv(key_.c_str());
    }

private:
    std::string key_, old_;
    bool had_ = false;
};

// The back end started on an NTSC console with the plain 480p set
// registered, as the program starts it; shut down again at the end.
class Backend {
public:
    explicit Backend(
        rancid::DisplayOptions::BasicDisplayType type = rancid::DisplayOptions::DISPLAY_NTSC) {
        rancid_internals::clearPossibleDisplays();
        rancid::registerPossibleDisplays480p(true, false, false);
        options.set(type);
        rancid::initializeRancid(options, 1.0f);
    }
    ~Backend() { rancid::uninitializeRancid(); }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    rancid::DisplayOptions options;
};

}  // namespace rancidtest
