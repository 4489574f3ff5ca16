/*
 * Lets Lua scripts act as a player at the pad. Each script function turns its arguments into a
 * button or stick request and starts a task on the scheduler of the calling thread. From then on
 * the task writes the shared controller state on each run, both the plain value and its injected
 * copy, and schedules itself for the next frame until its time is used up. The tasks delete
 * themselves, and their destructors zero the injected copy, so a finished task and an aborted one
 * let go by the same route.
 */
#include "main/player/FakeInput.h"

#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <lua.h>
}

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/GameController.h"
#include "main/services/ScriptScheduler.h"

namespace game {

namespace {

// Keeps NaN out of the countdowns: it fails every comparison, so a task holding one would never
// see its end condition come true.
float finiteTime(float t) { return std::isfinite(t) && t > 0.0f ? t : 0.0f; }
// NaN has to be caught first, since both range tests are false for it and it would pass through
// unchanged.
float stickValue(float v) {
    if (!std::isfinite(v)) return 0.0f;
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

bent::Vec2f& stickOf(bent::ControllerState& c, int stick) {
    return stick == 0 ? c.mainStick : c.cStick;
}
bent::Vec2f& injectedStickOf(bent::ControllerState& c, int stick) {
    return stick == 0 ? c.injectedMainStick : c.injectedCStick;
}

}  // namespace

// The finite check comes before the cap, so 90 seconds becomes 60 but infinity becomes 0.
FakeButtonTask::FakeButtonTask(bent::Scheduler* on, float seconds, int buttonIndex)
    : bent::Task(on, kBucket),
      remaining(finiteTime(seconds) < kMaxHoldTime ? finiteTime(seconds) : kMaxHoldTime),
      button(buttonIndex) {}

FakeButtonTask::~FakeButtonTask() {
    // The same range test as in updateTask: an index that was never pressed must not be used to
    // write here either.
    if (button >= 0 && button < bent::BUTTON_UNMAPPED)
        getGameController()->injectedButtons[button] = 0.0f;
}

void FakeButtonTask::updateTask() {
    if (button < 0 || button >= bent::BUTTON_UNMAPPED) {
        delete this;
        return;
    }
    bent::ControllerState* c = getGameController();
    c->buttons[button] = 1.0f;
    c->injectedButtons[button] = 1.0f;
    if (remaining <= 0.0f) {
        c->buttons[button] = 0.0f;
        delete this;
        return;
    }
    // Time is taken off after the press. A hold of 0.05 at 0.02 seconds a frame presses with 0.05,
    // 0.03 and 0.01 left, and the fourth run releases.
    remaining -= getScheduler()->frameSeconds;
    scheduleNextFrame();
}

void FakeButtonTask::abortTask() { delete this; }

FakeStickTask::FakeStickTask(bent::Scheduler* on, int stickIndex, float x_, float y_, float time_,
                             float easeIn_, float easeOut_)
    : bent::Task(on, kBucket),
      stick(stickIndex == 0 ? 0 : 1),
      x(stickValue(x_)),
      y(stickValue(y_)),
      time(finiteTime(time_)),
      easeIn(finiteTime(easeIn_)),
      easeOut(finiteTime(easeOut_)) {}

FakeStickTask::~FakeStickTask() {
    bent::Vec2f& injected = injectedStickOf(*getGameController(), stick);
    injected.x = 0.0f;
    injected.y = 0.0f;
}

void FakeStickTask::updateTask() {
    float scale = 1.0f;
    // Repeats until a pass leaves the phase unchanged, so one run can cross several phases. With
    // easeIn 0 and time 0.5 the first run goes straight to phase 1 and writes the full deflection.
    for (int last = -1; last != phase;) {
        last = phase;
        if (phase == 0) {
            if (elapsed >= easeIn) {
                phase = 1;
                // The excess carries over so that long frames do not stretch the whole push: 0.12
                // elapsed with an easeIn of 0.1 starts the hold at 0.02.
                elapsed -= easeIn;
            } else {
                // easeIn is above zero here, because elapsed starts at 0 and has just tested
                // smaller.
                scale = elapsed / easeIn;
            }
        } else if (phase == 1) {
            if (elapsed >= time) {
                phase = 2;
                elapsed -= time;
            } else {
                scale = 1.0f;
            }
        } else {
            if (elapsed >= easeOut) {
                delete this;
                return;
            }
            scale = 1.0f - elapsed / easeOut;
        }
    }
    bent::ControllerState* c = getGameController();
    const bent::Vec2f out(x * scale, y * scale);
    stickOf(*c, stick) = out;
    injectedStickOf(*c, stick) = out;
    elapsed += getScheduler()->frameSeconds;
    scheduleNextFrame();
}

void FakeStickTask::abortTask() { delete this; }

int fakeButtonPress(lua_State* L) {
    bent::Scheduler* s = getSchedulerForThread(L);
    float hold = s != nullptr ? s->secondsPerTick * 0.5f : 0.0f;
    const char* action = nullptr;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        // The Lua type decides, not whether the text looks numeric: the string "2" is taken as an
        // action name, not as a hold time.
        if (lua_type(L, i) == LUA_TNUMBER)
            hold = mud::scriptFloat(L, i, 0.0f);  // the task cuts it to its range
        else if (lua_type(L, i) == LUA_TSTRING)
            action = lua_tostring(L, i);
    }
    if (action == nullptr || s == nullptr) return 0;
    // An action gameController lacks (or binds to no number) reads -1: none.
    const float number = mud::ConfigTable("gameController")
                             .getFloat(action, -1.0f, mud::kScriptIntMin, mud::kScriptIntMax);
    if (number < 0.0f) return 0;
    const int button = buttonFromNumber(number, bent::BUTTON_UNMAPPED);
    if (button >= bent::BUTTON_UNMAPPED) return 0;
    (new FakeButtonTask(s, hold, button))->scheduleSoon();
    return 0;
}

int fakeStickPress(lua_State* L) {
    int stick = -1;
    float values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    static const char* const kKeys[5] = {"x", "y", "time", "easeIn", "easeOut"};
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        const int type = lua_type(L, i);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) continue;
        // lua_tostring turns a number into a string in place, so it works on a copy and leaves the
        // caller's argument alone. The text is copied out before the pop, after which Lua may free
        // it.
        lua_pushvalue(L, i);
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find(' ', at);
            // The last word runs to the end of the text, and the next start then lies past it and
            // ends the loop. Two spaces in a row give an empty word, which matches nothing.
            if (end == std::string::npos) end = text.size();
            const std::string word = text.substr(at, end - at);
            at = end + 1;
            const size_t eq = word.find('=');
            if (eq == std::string::npos) {
                if (word == "left") stick = 0;
                if (word == "right") stick = 1;
                continue;
            }
            const std::string key = word.substr(0, eq);
            // For "time=1.5" the key matches index 2, so values[2] becomes 1.5. A key given again
            // overwrites the earlier value.
            for (int k = 0; k < 5; ++k) {
                if (key != kKeys[k]) continue;
                // Read as Lua reads a numeric string.
                const std::string value = word.substr(eq + 1);
                lua_pushlstring(L, value.data(), value.size());
                values[k] = mud::scriptFloat(L, -1, 0.0f);
                lua_pop(L, 1);
            }
        }
    }
    bent::Scheduler* s = getSchedulerForThread(L);
    if (stick < 0 || s == nullptr) return 0;
    (new FakeStickTask(s, stick, values[0], values[1], values[2], values[3], values[4]))
        ->scheduleSoon();
    return 0;
}

void registerFakeInputFunctions(lua_State* L) {
    if (L == nullptr) return;
    lua_register(L, "fake_button_press", fakeButtonPress);
    lua_register(L, "fake_stick_press", fakeStickPress);
}

}  // namespace game
