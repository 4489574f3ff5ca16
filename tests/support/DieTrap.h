#pragma once

#include <optional>
#include <string>

// Catches bent::die and OSFatal inside a test: while a DieTrap lives, a
// fatal error throws DieCalled back to the test instead of ending the
// process.
struct DieCalled {
    std::string message;
};

class DieTrap {
public:
    DieTrap();
    ~DieTrap();
    DieTrap(const DieTrap&) = delete;
    DieTrap& operator=(const DieTrap&) = delete;
};

// Runs f under a DieTrap; the fatal message, or nothing when f returned.
template <class F>
std::optional<std::string> catchDie(F&& f) {
    DieTrap trap;
    try {
        f();
    } catch (const DieCalled& d) {
        return d.message;
    }
    return std::nullopt;
}
