#pragma once

#include <map>

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/EmotePicker.h"
#include "main/player/modes/GroundControlBase.h"

namespace bent {
struct CollisionResult;
}
namespace mud {
class ConfigTable;
class Sound;
}  // namespace mud
namespace twig {
class FontResource;
class SoundDataResource;
}  // namespace twig

namespace game {

// The youngest child sliding down a chute on her back: held to the slide
// path, pulled down slopes against friction, held to a top speed per slope
// by a quadratic drag, boosted or braked by the stick, jumping, falling with
// its own gravity and drag, and the slide's sounds, effects and emotes. A
// hit ("Ouch") makes her tumble.
//
// Settled here:
// - Without slope speeds (an empty or missing "slideAngleSpeeds") the top
//   speed is "slideFallMaxSpeed"; keys or values that are not numbers are
//   skipped.
// - A top speed too small to divide by gives no drag; the fall's top speed
//   is taken above 0; with a full-volume wind speed not above the minimum
//   the wind is at full volume above the minimum.
// - The turn toward the slide direction takes at most the whole way in one
//   tick (a long tick does not overshoot).
// - A landing sound plays once and goes by itself; the surface, wind and
//   emote sounds stop and go with the control.
// - Ground counts within one tick's move (a tenth at least) below her
//   body's half height, and never while she rises: the move leaves her
//   level on a chute, which falls away under her by that much per tick.
// - The surface name is compared as it is stored (9 characters), so a long
//   footfall name does not restart the surface sound every tick.
class PimmetSlideControl : public GroundControlBase {
public:
    static constexpr int kSurfaceNameSize = 10;
    static constexpr float kMinTopSpeed = 1e-3f;

    explicit PimmetSlideControl(PlayerDispatch* owner);
    ~PimmetSlideControl() override;

    bent::DispatchResult update() override;
    bool handleException(const char* name) override;

    void init();
    void buildSlopeDetailsMap(const mud::ConfigTable& table);
    float calculateMaxSpeed(float angle) const;
    float calculateDragCoeff(float angleDegrees) const;
    bent::Vec3f calculateSlide(const bent::Vec3f& dir) const;
    void snapToGround(const mud::SimCollisionResult& contact);
    // The ground probe: below her body's half height by the distance of one
    // tick's move (a tenth at least), none while she rises.
    bool probeSlideGround(mud::SimCollisionResult* result);
    void pickSlideAnim();
    void pickFreefallAnim();
    void updateWindSound(float horizontalSpeed);
    void updateSlideEffects(float speed);
    void playEmote(const EmotePicker& picker);
    float calculateAccelaration(float s, float c, float mu) const;
    bool areWeTumbling() const;
    static bent::Vec3f calculateDrag(const bent::Vec3f& dir, float speed, float coeff);
    void stopSlideEffects();

    float friction = 0.1f;
    float fallDragCoeff = 0.05f;
    float jumpLaunchSpeed = 10.0f;
    float boostPercent = 50.0f, brakePercent = 50.0f;
    float slideGravity = 20.0f, fallGravity = 20.0f;
    float touchdownBlend = 0.25f;
    float soundLowestOctave = -1.0f, soundOctaveMultiplier = 0.25f;
    float windLowestOctave = -1.0f, windOctaveMultiplier = 0.25f, windSpeedMin = 5.0f,
          windSpeedFullVolume = 10.0f, windVolumeFadeSpeed = 1.0f;
    bool boostOnVertical = false, boostFlipped = false;
    twig::FontResource* debugFont = nullptr;
    twig::SoundDataResource* landingSoundData = nullptr;
    twig::SoundDataResource* windSoundData = nullptr;
    mud::Sound* surfaceSound = nullptr;
    mud::Sound* windSound = nullptr;
    std::map<float, float> slopeTable;
    float frictionEffectRepeat = 0.25f;
    int32_t jumpHeld = 0;
    float boostInput = 0.0f;
    bent::Vec3f lastPathDirection;
    mud::EffectHandle slideEffect;
    float clock = 0.0f, previousClock = 0.0f;
    float nextFrictionEffectTime = 0.0f;
    float lastWindVolume = -100.0f;
    char surfaceName[kSurfaceNameSize] = {};
    mud::Sound* emoteSound = nullptr;
    EmotePicker jumpEmote{"slide", "Jump", -1, true};
    EmotePicker landEmote{"slide", "Land", -1, true};
    EmotePicker ouchEmote{"slide", "Ouch", -1, true};
    // The fall's top speed, where no slope speeds are given.
    float fallMaxSpeed = 20.0f;

private:
    // What one tick's phases hand on: the path's direction, the ground
    // under her, her velocity held to the path and the jump's impulse.
    struct SlideStep {
        bent::Quat4f orientation;
        bent::Vec3f direction;
        mud::SimCollisionResult contact;
        bool grounded = false;
        bent::Vec3f velocity;
        float speed = 0.0f;
        float horizontal = 0.0f;
        bent::Vec3f impulse;
    };
    // The jump button and the boost stick.
    void readSlideInput(SlideStep* step);
    // The slide or fall clip, the hold to the ground, the surface's
    // effects and sounds, the wind.
    void animateSlide(const SlideStep& step);
    // Slope pull and drag, the turn toward the slide, the move.
    void integrateSlide(const SlideStep& step);
};

// Spawns the slide on a new thread of the dispatch.
bent::DispatchThread* makePimmetSlideMission(PlayerDispatch* dispatch);

}  // namespace game
