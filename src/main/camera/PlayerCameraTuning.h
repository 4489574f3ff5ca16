#pragma once

#include "elem/mud/nodes/GameStateVar.h"

namespace game {

// What every tuning number from scripts and game states passes before a
// camera uses it: the number reader's finite test (def otherwise), then
// clamped into [lo, hi].
float saneTuning(float value, float def, float lo, float hi);

// A game-state tuning value with its default and range, read at the moment
// of use. It binds (creating the value at its default when missing) on
// first use.
class TuningVar {
public:
    TuningVar(const char* name, float def, float lo, float hi)
        : m_name(name), m_def(def), m_lo(lo), m_hi(hi) {}

    float get();
    // Stores a value (debug menus and tests do the same by name).
    void set(float v);
    float getDefault() const { return m_def; }
    const char* getName() const { return m_name; }

private:
    mud::GameStateVar m_var;
    const char* m_name;
    float m_def, m_lo, m_hi;
};

// The player camera's tuning variables. Names beginning with "*" are not
// saved with the game; "cameraWallAvoidance" is. Every reader gets a
// finite value: speeds, accelerations, distances and the radius are never
// negative, the ones that divide are above 0, weights lie in [0, 1].
struct PlayerCameraTuning {
    TuningVar wallBoxX{"* camera/wall avoidance box/x", 0.5f, 0.0f, 1e4f};
    TuningVar wallBoxY{"* camera/wall avoidance box/y", 0.5f, 0.0f, 1e4f};
    TuningVar wallBoxZ{"* camera/wall avoidance box/z", 0.1f, 0.0f, 1e4f};
    // The weights are clamped into [0, 1] and written back by the follow.
    TuningVar wallWeight{"* camera/weights/wall avoidance", 1.0f, -1e30f, 1e30f};
    TuningVar savedWallWeight{"cameraWallAvoidance", 1.0f, -1e30f, 1e30f};
    TuningVar proximityWeight{"* camera/weights/player proximity", 1.0f, -1e30f, 1e30f};
    TuningVar playerOffsetY{"* camera/player offset/y", -3.0f, -1e4f, 1e4f};
    TuningVar playerOffsetZ{"* camera/player offset/z", 0.5f, -1e4f, 1e4f};
    TuningVar maxAccel{"* camera/max accel", 50.0f, 0.0f, 1e6f};
    TuningVar maxSpeed{"* camera/max speed", 15.0f, 0.0f, 1e6f};
    TuningVar minSpeed{"* camera/min speed", 0.5f, 0.0f, 1e6f};
    TuningVar slowDist{"* camera/slow dist", 2.0f, 0.0f, 1e4f};
    TuningVar collisionRadius{"* camera/collision radius", 0.5f, 0.0f, 1e4f};
    TuningVar radialMaxAccel{"* camera/radial max accel", 30.0f, 0.0f, 1e6f};
    TuningVar radialMaxSpeed{"* camera/radial max speed", 50.0f, 0.0f, 1e6f};
    TuningVar radialMinDist{"* camera/radial min dist", 0.2f, 0.0f, 1.0f};
    TuningVar radialSlowDist{"* camera/radial slow dist", 0.2f, 0.0f, 1e4f};
    TuningVar radialTestScale{"* camera/radial test scale", 1.0f, 0.0f, 1e4f};
    TuningVar stickAccel{"* camera/stick accel(deg/sec2)", 200.0f, -1e6f, 1e6f};
    TuningVar stickDecel{"* camera/stick decel(deg/sec2)", 450.0f, 0.0f, 1e6f};
    // Read as its magnitude: a negative speed would invert the clamp.
    TuningVar stickSpeed{"* camera/stick speed(deg/sec)", 150.0f, -1e6f, 1e6f};
    TuningVar lockOnTolerance{"* camera/lock on tolerance(deg)", 10.0f, 0.0f, 180.0f};

    // Created by the proximity steering on its first run.
    TuningVar& instamove();
    TuningVar& minDistTilMove();
};

// The one set of tuning variables, made on first use.
PlayerCameraTuning& playerCameraTuning();

// Ticks of stick silence before an automatic reset ("playerCamera" key
// "AUTO_RESET_TIME", seconds, default 5; clamped to [0, 3600]).
extern int AUTO_RESET_TIME;

// Creates the tuning variables at their defaults and reads AUTO_RESET_TIME;
// once the script tables exist, before any level starts.
void initPlayerCameraAttributes();

}  // namespace game
