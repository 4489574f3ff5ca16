/*
 * Reads the player camera's tuning numbers from named game-state variables and clamps each one on
 * its way out. Initialisation touches the member variables once so that they exist, then turns the
 * scripted reset delay into ticks. A changed variable takes effect at the next get, while the
 * delay is converted only when initialisation runs.
 */
#include "main/camera/PlayerCameraTuning.h"

#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/world/Sim.h"

namespace game {

int AUTO_RESET_TIME = 0;

float saneTuning(float value, float def, float lo, float hi) {
    // Through the one number reader for the finite test; the camera's
    // ranges then clamp.
    const float v = mud::checkedFloat(value, def);
    return v < lo ? lo : v > hi ? hi : v;
}

float TuningVar::get() {
    m_var.init(m_name, m_def);
    return saneTuning(m_var.get(), m_def, m_lo, m_hi);
}

// Stored unclamped, since the range applies on reading: -2 put in a variable with range [0, 10000]
// comes back from get as 0.
void TuningVar::set(float v) {
    m_var.init(m_name, m_def);
    m_var = v;
}

TuningVar& PlayerCameraTuning::instamove() {
    static TuningVar v("* camera/instamove", 1.0f, -1e30f, 1e30f);
    return v;
}

TuningVar& PlayerCameraTuning::minDistTilMove() {
    static TuningVar v("* camera/min dist til move", 1.0f, 0.0f, 1e4f);
    return v;
}

PlayerCameraTuning& playerCameraTuning() {
    static PlayerCameraTuning t;
    return t;
}

void initPlayerCameraAttributes() {
    PlayerCameraTuning& t = playerCameraTuning();
    // The results are dropped; get is called for its init.
    for (TuningVar* v :
         {&t.wallBoxX,        &t.wallBoxY,        &t.wallBoxZ,       &t.wallWeight,
          &t.savedWallWeight, &t.proximityWeight, &t.playerOffsetY,  &t.playerOffsetZ,
          &t.maxAccel,        &t.maxSpeed,        &t.minSpeed,       &t.slowDist,
          &t.collisionRadius, &t.radialMaxAccel,  &t.radialMaxSpeed, &t.radialMinDist,
          &t.radialSlowDist,  &t.radialTestScale, &t.stickAccel,     &t.stickDecel,
          &t.stickSpeed,      &t.lockOnTolerance})
        v->get();
    mud::ConfigTable table("playerCamera");
    // Clamped before it becomes an int.
    const float seconds = saneTuning(table.getFloat("AUTO_RESET_TIME", 5.0f), 5.0f, 0.0f, 3600.0f);
    // Before the first update the rate is not known yet: the display's.
    const float rate = mud::g_updateTicksPerSecond;
    // A rate of zero, NaN or at least 1000 falls back to 29.97, where 5 seconds make 149.85 ticks,
    // stored as 149.
    const float ticks = rate > 0.0f && rate < 1000.0f ? rate : 59.94f * 0.5f;
    AUTO_RESET_TIME = static_cast<int>(seconds * ticks);
}

}  // namespace game
