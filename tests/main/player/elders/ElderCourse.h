#pragma once

#include <string>

#include "elem/bent/math/Color4f.h"
#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/render/Fader.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/inventions/Invention.h"
#include "main/player/CSMessage.h"
#include "main/player/states/PlayerCourse.h"

namespace eldertest {

// An invention that counts what is asked of it.
class CountingInvention : public game::Invention {
public:
    CountingInvention(game::Critter* who, const char* what) : Invention(who, what) {}
    // A static function, so it can be registered as the factory under several names; whatever the
    // name, the inventions it makes add to the same totals.
    static game::Invention* make(game::Critter* who, const char* what) {
        return new CountingInvention(who, what);
    }
    void show() override {}
    void onInput(bent::ControllerState&) override { ++inputs(); }
    void activate() override { ++activations(); }
    bool isActive() override { return false; }
    bool canActivate() override { return true; }
    bool isWeapon() const override { return weapon(); }

    // One count for all instances, held in a function so the header needs no separate definition.
    // It lives on from test to test, so a fixture not derived from ElderCourse must zero it
    // itself.
    static int& activations() {
        static int n = 0;
        return n;
    }
    static int& inputs() {
        static int n = 0;
        return n;
    }
    static bool& weapon() {
        static bool w = false;
        return w;
    }
};

// Counts the death restarts by their fade.
class CountingFader : public mud::Fader {
public:
    void fadeIn(float, const bent::Color4f&) override {}
    void fadeOut(float, const bent::Color4f&) override { ++fadeOuts; }
    const bent::Color4f& getColor() override { return colour; }
    float getVolume() override { return 0.0f; }
    // A fade never finishes here, so code that waits for its end stays waiting and a test can
    // count the fades begun.
    bool fadeComplete() override { return false; }
    int fadeOuts = 0;
    bent::Color4f colour;
};

// A child of the older pair on a course built in code, with the game-state
// values and inventions a test asks for.
class ElderCourse : public playertest::PlayerCourse {
protected:
    ElderCourse() {
        mud::SharedValue::resetTable();
        game::BUTTON_ATTACK = bent::BUTTON_B;
        game::BUTTON_ACTION = bent::BUTTON_X;
        game::BUTTON_STILTS = bent::BUTTON_Y;
        game::BUTTON_SHOOT = bent::BUTTON_Z;
        CountingInvention::activations() = 0;
        CountingInvention::inputs() = 0;
        CountingInvention::weapon() = false;
        sim.fader = &fader;
    }
    // The child goes first, while the registry, the shared values and the fader still exist. Her
    // pointer is cleared because the base destructor runs after this one, and sim must let go of
    // the fader before that member is destroyed.
    ~ElderCourse() override {
        delete critter;
        critter = nullptr;
        game::Invention::clearRegistry();
        mud::SharedValue::resetTable();
        sim.fader = nullptr;
    }
    static void set(const char* name, float v) { mud::SharedValue::findOrCreate(name)->value = v; }
    static void invention(const char* name) {
        game::Invention::registerInventionFactory(name, CountingInvention::make);
    }
    // Empty hands give an empty string, not null, so the result can go straight into a string
    // comparison.
    const char* held() const {
        return critter->getInvention() != nullptr ? critter->getInvention()->getName() : "";
    }
    // The message is only queued; the tick that follows gives the control its turn to handle it.
    void damage(int amount) {
        game::TandrelDamageMessage d(nullptr, critter->getPos(), amount, -1, 4,
                                     bent::Vec3f(0, 1, 0));
        game::CSDamageMessage m(nullptr, d);
        control->queueMessage(m);
        tick();
    }
    void place(const bent::Vec3f& at, float heading = 0.0f) {
        critter->warp(at, mud::coords::orient(heading, 0.0f, 0.0f), nullptr);
    }
    void go(int state) {
        control->signalTransition(game::TRANSITION_CHANGE, state, nullptr);
        tick();
    }

    CountingFader fader;
};

}  // namespace eldertest
