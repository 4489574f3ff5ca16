#pragma once

#include <utility>

// A module's state kept in `kept` and put in place for a scope: the state
// running before is set aside and comes back at the end, when `kept` takes
// the state as the scope leaves it. `exchange(next)` is the module's own:
// it puts `next` in place and returns what ran. A test that starts a part
// of the program once per process runs it only inside such scopes, so the
// tests around it find the program as it was before.
template <class State, class Exchange>
class ExchangedState {
public:
    ExchangedState(State& kept, Exchange exchange)
        : kept_(&kept), exchange_(exchange), previous_(exchange_(std::move(kept))) {}
    ~ExchangedState() { *kept_ = exchange_(std::move(previous_)); }
    ExchangedState(const ExchangedState&) = delete;
    ExchangedState& operator=(const ExchangedState&) = delete;

private:
    State* kept_;
    Exchange exchange_;
    State previous_;
};
