#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Controller.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "main/critters/CritterWorld.h"
#include "main/critters/GameController.h"
#include "main/player/NewPlayerControl.h"
#include "main/player/SquadController.h"
#include "main/player/states/GlideStates.h"
#include "main/shell/Globals.h"

namespace playertest {

// A run's hash: FNV-1a over the bytes, folded into h.
inline uint64_t fnv(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// The eldest's control as far as gliding goes: a new jump press while
// jumping asks for the glide (verified by the jump state).
class GlidingControl : public game::NewPlayerControl {
public:
    GlidingControl() { registerState(game::CS_JUMP_GLIDE, game::CSUmbrellaGlide::creator); }
    void update() override {
        if (getState() == game::CS_JUMP && game::buttonPressed(pad(), game::BUTTON_JUMP) &&
            verifyTransition(game::CS_JUMP_GLIDE))
            signalTransition(game::TRANSITION_CHANGE, game::CS_JUMP_GLIDE, nullptr);
        NewPlayerControl::update();
    }
};

// A child on a course along +Y, built in code: a start floor with a slope
// beside it, a gap, a far floor that ends in a ledge over a lower floor.
//   start floor  z 0,  y -10..10 (x -5..5); slope x -5..-15 up to z 2
//   gap          y 10..12
//   far floor    z 0,  y 12..30
//   lower floor  z -3, y 30..60
class PlayerCourse : public CritterWorld {
protected:
    static constexpr float kGapStart = 10.0f, kGapEnd = 12.0f, kLedge = 30.0f;

    PlayerCourse() {
        scheduler.secondsPerTick = 1.0f / 29.97f;
        scheduler.ticksPerSecond = 29.97f;
        pad.initControllerState();
        game::BUTTON_JUMP = bent::BUTTON_A;
        game::BUTTON_CHEAT_FLY = bent::BUTTON_UNMAPPED;
        game::globals.maxHealth = 100.0f;
        game::globals.setGroupHealth(100.0f);
    }
    ~PlayerCourse() override {
        delete critter;
        scheduler.abortAllTasks();
    }
    void course() {
        level({quad({-5, -10, 0}, {5, -10, 0}, {5, 10, 0}, {-5, 10, 0}),
               quad({-15, -10, 2}, {-5, -10, 0}, {-5, 10, 0}, {-15, 10, 2}),
               quad({-5, 12, 0}, {5, 12, 0}, {5, 30, 0}, {-5, 30, 0}),
               quad({-5, 30, -3}, {5, 30, -3}, {5, 60, -3}, {-5, 60, -3})});
    }
    void makeChild(game::NewPlayerControl* c, const bent::Vec3f& at) {
        game::Species* s = species(
            "species = { kid = { baseCollisionRadius = 0.5, collisionAspectRatio = 2,"
            " walkSpeed = 1.5, runSpeed = 5 } }",
            "kid");
        control = c;
        control->setPad(&pad);
        game::CritterInit init;
        init.species = s;
        init.position = at;
        init.control = control;
        critter = new game::Critter(init);
    }
    void tick() {
        scheduler.runTo(scheduler.nextFrame + 1, 1.0f);
        const int s = control->getState();
        if (visited.empty() || visited.back() != s) visited.push_back(s);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    void stick(float x, float y) { pad.mainStick = bent::Vec2f(x, y); }
    void press(int button) {
        pad.buttons[button] = 1.0f;
        pad.acknowledged[button] = 0;
    }
    void release(int button) {
        pad.buttons[button] = 0.0f;
        pad.acknowledged[button] = 0;
    }
    bool saw(int state) const {
        for (int s : visited)
            if (s == state) return true;
        return false;
    }
    // The states visited, as their names.
    std::string path() const {
        std::string out;
        for (int s : visited) out += std::string(out.empty() ? "" : " ") + std::to_string(s);
        return out;
    }

    bent::ControllerState pad;
    game::Critter* critter = nullptr;
    game::NewPlayerControl* control = nullptr;
    std::vector<int> visited;
};

}  // namespace playertest
