#pragma once

#include <string>
#include <vector>

#include "main/critters/Critter.h"
#include "main/critters/CritterInit.h"
#include "main/player/CSMessage.h"
#include "main/player/CSMovementFrame.h"
#include "main/player/CritterState.h"
#include "main/player/CritterStateControl.h"
#include "mud/world/TestWorld.h"

namespace cstest {

// What the test states and things saw, in order ("init 5", "msg 38 5"...).
inline std::vector<std::string>& log() {
    static std::vector<std::string> s_log;
    return s_log;
}
inline void note(const std::string& s) { log().push_back(s); }

// A critter without a species, driven by the given control (which it then
// owns; null: the default one).
inline game::Critter* makeCritter(game::CritterControl* control) {
    game::CritterInit init;
    init.control = control;
    return new game::Critter(init);
}

// A thing that records the critter-state messages it receives.
class Listener : public mud::Thing {
public:
    void onMessage(const mud::Message& m) override {
        const game::CSMessage* cs = game::CSMessage::from(m);
        if (cs == nullptr) {
            note("plain " + std::to_string(m.type));
            return;
        }
        std::string s = "got " + std::to_string(cs->getType());
        if (cs->getType() == game::CSNotifyMessage::kType)
            s += " " + static_cast<const game::CSNotifyMessage*>(cs)->name;
        note(s);
        if (onReceive) onReceive(*cs);
    }
    void (*onReceive)(const game::CSMessage&) = nullptr;
};

// What a state of a given id does beyond logging, set per test.
struct Script {
    // Transition asked for from updateState (mode, to), once.
    int updateMode = -1, updateTo = 0;
    // Transition asked for from handleMessage on a notification.
    int messageMode = -1, messageTo = 0;
    // Transition asked for from init (mode, to).
    int initMode = -1, initTo = 0;
    // Accepted targets of verified transitions.
    std::vector<int> accepts;
    // Answers every notification with another one to its own critter.
    bool echo = false;
};
inline Script& script(int id) {
    static Script s_scripts[64];
    return s_scripts[id];
}
inline int& liveStates() {
    static int s_live = 0;
    return s_live;
}

template <int ID>
class LogState : public game::CritterStateTyped<LogState<ID>, ID> {
public:
    LogState() { ++liveStates(); }
    ~LogState() override { --liveStates(); }

    void init(const game::CSParamBlock* p) override {
        note("init " + std::to_string(ID) + (p != nullptr ? " +params" : ""));
        const Script& s = script(ID);
        if (s.initMode >= 0) this->control->signalTransition(s.initMode, s.initTo, nullptr);
    }
    void updateMovement(game::CSMovementFrame*) override { note("move " + std::to_string(ID)); }
    void updateAnimation(game::CSAnimationFrame*) override {}
    void updateState() override {
        note("state " + std::to_string(ID));
        Script& s = script(ID);
        if (s.updateMode >= 0) {
            this->control->signalTransition(s.updateMode, s.updateTo, nullptr);
            s.updateMode = -1;
        }
    }
    bool handleMessage(const game::CSMessage& m) override {
        if (m.getType() != game::CSNotifyMessage::kType) return false;
        const Script& s = script(ID);
        if (s.messageMode >= 0)
            this->control->signalTransition(s.messageMode, s.messageTo, nullptr);
        if (s.echo) {
            game::CSNotifyMessage again(this->control->getCritter(), "again");
            this->control->getCritter()->onMessage(again);
        }
        // Still alive after asking: its own members stay readable.
        note("msg " + std::to_string(ID) + " phase " + std::to_string(this->phase));
        return true;
    }
    void suspend() override { note("suspend " + std::to_string(ID)); }
    void resume() override {
        note("resume " + std::to_string(ID) + " after " +
             std::to_string(this->control->previousState));
    }
    void terminate() override { note("terminate " + std::to_string(ID)); }
    bool verifyTransition(int id) override {
        for (int a : script(ID).accepts)
            if (a == id) return true;
        return false;
    }
};

inline void resetScripts() {
    for (int i = 0; i < 64; ++i) script(i) = Script();
    log().clear();
}

}  // namespace cstest
