/*
 * Controls the youngest child while she slides along a path: each update steers her, probes for
 * ground, reads jump and boost, chooses animation and sounds, and integrates her velocity. A
 * SlideStep carries one tick's values through readSlideInput, animateSlide and integrateSlide,
 * which must run in that order because input can cancel the grounded flag the other two use. Top
 * speed isn't a hard limit: drag grows with the square of speed until it balances the pull. init
 * reads the tuning values from the species config on the first update.
 */
#include "main/player/youngest/PimmetSlideControl.h"

#include <cmath>
#include <cstring>

#include <lua.h>

#include "elem/bent/core/DebugOption.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec2f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/nodes/Node.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/script/ScriptNumber.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Platform.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/resdata/FontResource.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/GameController.h"
#include "main/critters/Species.h"
#include "main/critters/TryMoveInfo.h"
#include "main/player/PlayerDispatch.h"
#include "main/player/youngest/PimmetEffects.h"
#include "main/player/youngest/PimmetMovement.h"
#include "platform/os/OS.h"

namespace game {

namespace {

constexpr float kDegrees = 0.0174533f;
constexpr float kToDegrees = 57.2958f;
constexpr const char* kDefaultFx = "characters/pimmet_extinguisher/fx_pimmet_slide_hedge";
constexpr const char* kDefaultSound = "characters/pimmet_extinguisher/slide_wood_loop";

bent::DebugOption s_slideStats("pimmet/slide stats", 0, 0, 2);

// Returns a usable id even for a name not yet registered, by adding it, so ids can be compared
// without checking for a negative.
int anim(const char* name) {
    const int id = critteranim::find(name);
    return id >= 0 ? id : critteranim::findOrAdd(name, -1, 0);
}

// True only while the clip is current and unfinished; a finished tumble that is still the current
// animation doesn't count.
bool playing(const Critter* c, int id) { return c->getAnimId() == id && !c->isAnimFinished(); }

// Takes the pointer by reference and clears it, so a second call does nothing and the next play
// creates a new sound.
void stopSound(mud::Sound*& sound) {
    if (sound == nullptr) return;
    sound->stop();
    sound->release();
    sound = nullptr;
}

// Formats one value into a fixed buffer; text beyond 63 characters is cut.
void readout(const twig::FontResource* font, float y, const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, double(value));
    mud::ui::drawText(font, bent::Vec2f(-200.0f, y), text, 1.2f);
}

}  // namespace

PimmetSlideControl::PimmetSlideControl(PlayerDispatch* owner) : GroundControlBase(owner) {}

// Detaches the effect and stops the three sounds this control keeps pointers to, so none of them
// plays on after it.
PimmetSlideControl::~PimmetSlideControl() {
    slideEffect.detach();
    stopSound(surfaceSound);
    stopSound(windSound);
    stopSound(emoteSound);
}

bent::DispatchThread* makePimmetSlideMission(PlayerDispatch* dispatch) {
    return dispatch->dispatcher.spawn(new PimmetSlideControl(dispatch));
}

// Loads every tuning value, falling back to the defaults if the critter has no species. It runs
// when update finds state 0, and setting state to 1 keeps it from running again on the next tick.
void PimmetSlideControl::init() {
    state = 1;
    const Critter* critter = getCritter();
    const mud::ConfigTable* config =
        critter->species != nullptr ? &critter->species->config : nullptr;
    auto value = [config](const char* key, float def, float lo, float hi) {
        return config != nullptr ? config->getFloat(key, def, lo, hi) : def;
    };
    constexpr float kBig = 1e6f;
    friction = value("slideFriction", 0.1f, 0.0f, kBig);
    jumpLaunchSpeed = value("slideJumpLaunchSpeed", 10.0f, 0.0f, kBig);
    boostPercent = value("slideSpeedPercentBoost", 50.0f, 0.0f, kBig);
    brakePercent = value("slideSpeedPercentBrake", 50.0f, 0.0f, kBig);
    slideGravity = value("slideGravity", 20.0f, 0.0f, kBig);
    fallGravity = value("slideFallGravity", 20.0f, 0.0f, kBig);
    fallMaxSpeed = value("slideFallMaxSpeed", 20.0f, kMinTopSpeed, kBig);
    // Chosen so that drag equals gravity at the top falling speed. With the defaults, 20 / (20 *
    // 20) = 0.05, and at speed 20 the drag is 0.05 * 400 = 20. The floor on fallMaxSpeed is there
    // because it is squared and divided by.
    fallDragCoeff = fallGravity / (fallMaxSpeed * fallMaxSpeed);
    touchdownBlend = value("slideTouchdownAnimBlend", 0.25f, 0.0f, 5.0f);
    soundLowestOctave = value("slideSoundLowestOctave", -1.0f, -8.0f, 8.0f);
    soundOctaveMultiplier = value("slideSoundOctaveMultiplier", 0.25f, -8.0f, 8.0f);
    frictionEffectRepeat = value("slideFrictionFXRepeat", 0.25f, 0.0f, kBig);
    windLowestOctave = value("slideWindLowestOctave", -1.0f, -8.0f, 8.0f);
    windOctaveMultiplier = value("slideWindOctaveMultiplier", 0.25f, -8.0f, 8.0f);
    windSpeedMin = value("slideWindSpeedMin", 5.0f, 0.0f, kBig);
    windSpeedFullVolume = value("slideWindSpeedFullVolume", 10.0f, 0.0f, kBig);
    windVolumeFadeSpeed = value("slideWindVolumeFadeSpeed", 1.0f, 0.0f, kBig);
    boostOnVertical = config != nullptr && config->getBool("slideBoostControlVert", false);
    boostFlipped = config != nullptr && config->getBool("slideBoostControlFlipped", false);
    if (config != nullptr) buildSlopeDetailsMap(*config);
    if (slopeTable.empty())
        OSReport("species %s: no slideAngleSpeeds; sliding at %.8g at most\n",
                 critter->species != nullptr ? critter->species->name.c_str() : "(none)",
                 double(fallMaxSpeed));
    getCritter()->setAnim(anim("slide"), mud::ANIM_LOOP, 0);
    debugFont = mud::findResource<twig::FontResource>("interface/hud/fonts/centuryschoolbook20b");
    landingSoundData =
        mud::findResource<twig::SoundDataResource>("characters/pimmet_extinguisher/slide_landing");
    windSoundData = mud::findResource<twig::SoundDataResource>(
        "characters/pimmet_extinguisher/slide_wind_loop");
    surfaceSound = windSound = emoteSound = nullptr;
    jumpHeld = 0;
    boostInput = 0.0f;
    clock = previousClock = 0.0f;
    // -100 is the silent end of the volume scale used by updateWindSound, so the wind fades in
    // from nothing.
    lastWindVolume = -100.0f;
}

// Fills slopeTable with slope angle in degrees to top speed from the "slideAngleSpeeds" table. If
// the table is missing or has no usable pairs, the map stays empty and calculateMaxSpeed falls
// back to fallMaxSpeed.
void PimmetSlideControl::buildSlopeDetailsMap(const mud::ConfigTable& table) {
    mud::ConfigTable speeds(table, "slideAngleSpeeds");
    lua_State* L = g_LuaState;
    if (L == nullptr || !speeds.pushTable()) return;
    // The absolute index of the table stays valid while the loop pushes and pops keys and values
    // above it.
    const int t = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        // Only numbers on both sides (a string key reads as a number otherwise).
        if (lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TNUMBER) {
            // NAN as the default lets the finite test below drop a pair that couldn't be read.
            const float key = mud::scriptFloat(L, -2, NAN);
            const float speed = mud::scriptFloat(L, -1, NAN, 0.0f);
            if (std::isfinite(key) && std::isfinite(speed)) slopeTable[key] = speed;
        }
        // Pops the value but leaves the key, which lua_next needs to find the next pair.
        lua_pop(L, 1);
    }
    lua_settop(L, t - 1);
}

// Interpolates linearly between the two neighbouring table angles and holds the end values outside
// the table. With entries 10 to 8 and 30 to 16, an angle of 15 gives 8 + 8 * 5 / 20 = 10, while 5
// gives 8 and 45 gives 16.
float PimmetSlideControl::calculateMaxSpeed(float angle) const {
    if (slopeTable.empty()) return fallMaxSpeed;
    auto it = slopeTable.lower_bound(angle);
    if (it == slopeTable.end()) return slopeTable.rbegin()->second;
    if (it->first == angle || it == slopeTable.begin()) return it->second;
    auto prev = std::prev(it);
    const float ka = prev->first, sa = prev->second, kb = it->first, sb = it->second;
    // The map's keys are distinct and angle lies between them, so the divisor is above zero.
    return sa + (sb - sa) * (angle - ka) / (kb - ka);
}

// Finds the coefficient at which drag cancels the slope's acceleration exactly at the wanted top
// speed. With acceleration 8 and top speed 20 it is 8 / 400 = 0.02, so drag is 2 at speed 10 and 8
// at speed 20. Angles are in degrees; one above zero gets no drag.
float PimmetSlideControl::calculateDragCoeff(float angle) const {
    if (angle > 0.0f) return 0.0f;
    const float A = std::fabs(angle);
    float a = calcSlideAccelaration(std::sin(A * kDegrees), std::cos(A * kDegrees), friction,
                                    slideGravity);
    if (!(a > 0.0f)) a = 0.0f;
    float m = calculateMaxSpeed(A);
    // The stick shifts the top speed in proportion, and each percentage is the share of it left at
    // full deflection. From 20, brakePercent 50 gives 10 at -1 and 15 at -0.5; a boostPercent of
    // 150 would give 30 at +1.
    const float b = boostInput;
    if (b < 0.0f)
        m += b * (m - m * brakePercent / 100.0f);
    else
        m += b * (m * boostPercent / 100.0f - m);
    // Written as a negated comparison so that a NaN is turned away too, before the division by m
    // squared.
    if (!(m >= kMinTopSpeed)) return 0.0f;
    return a / (m * m);
}

// The floor at zero keeps friction from pushing her backward when it outweighs the slope.
float PimmetSlideControl::calculateAccelaration(float s, float c, float mu) const {
    const float a = calcSlideAccelaration(s, c, mu, slideGravity);
    return a > 0.0f ? a : 0.0f;
}

// Treats D as a unit vector, so its vertical part and horizontal length serve as the slope's sine
// and cosine. Going down, the pull acts along D and is reduced by friction; otherwise it acts
// against D with friction left out.
bent::Vec3f PimmetSlideControl::calculateSlide(const bent::Vec3f& D) const {
    const float s = std::fabs(D.z);
    const float h = std::sqrt(D.x * D.x + D.y * D.y);
    if (D.z < 0.0f) return D * calculateAccelaration(s, h, friction);
    return -D * calculateAccelaration(s, h, 0.0f);
}

// Quadratic drag: twice the speed gives four times the force, pointing against dir.
bent::Vec3f PimmetSlideControl::calculateDrag(const bent::Vec3f& dir, float speed, float coeff) {
    return dir * -(coeff * speed * speed);
}

bool PimmetSlideControl::areWeTumbling() const {
    const Critter* c = getCritter();
    return playing(c, anim("slide_tumble")) || playing(c, anim("slide_spin"));
}

// Places her body radius off the contact. On ground steeper than about 45 degrees (normal.z below
// 0.7) the offset follows the surface normal; on gentler ground it goes straight up.
void PimmetSlideControl::snapToGround(const mud::SimCollisionResult& contact) {
    Critter* critter = getCritter();
    const float h = critter->bodyZRadius();
    const bent::Vec3f target = contact.normal.z < 0.7f ? contact.point + contact.normal * h
                                                       : contact.point + bent::Vec3f(0, 0, h);
    critter->move(frameLength(), target, critter->getOrient());
}

// Looks straight down for ground and stores the result in the dispatch: reference frame, local
// contact point, normal and ground type. On a miss these are all cleared, so nothing from the last
// surface lingers in the air.
bool PimmetSlideControl::probeSlideGround(mud::SimCollisionResult* result) {
    const Critter* critter = getCritter();
    const bent::Vec3f v = dispatch->getVelocity();
    // Looks ahead by the distance covered in one tick, so a fast slide doesn't lose the ground: at
    // speed 15 and a tick of 0.02 s this is 0.3. Slow, zero or non-finite values use 0.1.
    float reach = v.length() * frameLength();
    if (!(reach > 0.1f) || !std::isfinite(reach)) reach = 0.1f;
    const bent::Vec3f from = critter->getPos();
    const bent::Vec3f to = from - bent::Vec3f(0.0f, 0.0f, critter->bodyZRadius() + reach);
    // While she moves upward the probe is skipped and counts as a miss, so a jump isn't pulled
    // back onto the ground it just left.
    if (v.z > 0.0f || !critter->zProbe(from, to, 0x10, result)) {
        dispatch->setReferenceFrame(nullptr);
        dispatch->localContact = bent::Vec3f();
        dispatch->groundContact = kNoGround;
        dispatch->groundType.reset();
        return false;
    }
    mud::Thing* hit = result->thing;
    dispatch->setReferenceFrame(hit);
    dispatch->localContact = hit != nullptr ? hit->worldToLocal(result->point) : bent::Vec3f();
    if (hit != nullptr) dispatch->referenceOrientation = hit->getOrient();
    dispatch->groundContact = result->normal;
    dispatch->groundType = result->groundType;
    return true;
}

void PimmetSlideControl::stopSlideEffects() {
    slideEffect.detach();
    stopSound(surfaceSound);
}

void PimmetSlideControl::playEmote(const EmotePicker& picker) {
    emoteSound = picker.play(getCritter()->species, emoteSound);
}

// Claims only the exception named "Ouch". If she is already tumbling it still reports it as
// handled, but neither restarts the clip nor repeats the emote.
bool PimmetSlideControl::handleException(const char* name) {
    if (name == nullptr || std::strcmp(name, "Ouch") != 0) return false;
    Critter* critter = getCritter();
    if (playing(critter, anim("slide_tumble"))) return true;
    playEmote(ouchEmote);
    critter->setAnim(anim("slide_tumble"), mud::ANIM_RESTART, 0);
    // A zero crossfade makes the tumble cut in at once instead of blending from the slide.
    if (critter->body != nullptr) critter->body->crossfadeTime = 0.0f;
    return true;
}

// Chooses the grounded clip. Coming from any non-sliding clip, such as "slide_jump_down", she
// first plays "slide_jumpland" with its sound and emote; this returns early until that clip ends,
// and then picks by boostInput.
void PimmetSlideControl::pickSlideAnim() {
    Critter* critter = getCritter();
    const int current = critter->getAnimId();
    bool landed = false;
    if (current == anim("slide_jumpland")) {
        if (!critter->isAnimFinished()) return;
        landed = true;
    }
    if (areWeTumbling()) return;
    // Tumble and spin count as sliding, so when they finish she goes directly to a slide clip
    // without a landing.
    const bool sliding = current == anim("slide") || current == anim("slide_slowdown") ||
                         current == anim("slide_speedup") || current == anim("slide_tumble") ||
                         current == anim("slide_spin");
    if (!sliding && !landed) {
        critter->setAnim(anim("slide_jumpland"), mud::ANIM_RESTART, 0);
        mud::Sound::playAndRelease(landingSoundData, 0, nullptr, critter->getPos());
        playEmote(landEmote);
        return;
    }
    if (boostInput > 0.0f)
        critter->setAnim(anim("slide_speedup"), mud::ANIM_LOOP, 0);
    else if (boostInput < 0.0f)
        critter->setAnim(anim("slide_slowdown"), mud::ANIM_LOOP, 0);
    else
        critter->setAnim(anim("slide"), mud::ANIM_LOOP, 0);
    // Only the change out of the landing clip uses the configured blend time.
    if (landed && critter->body != nullptr) critter->body->crossfadeTime = touchdownBlend;
}

void PimmetSlideControl::pickFreefallAnim() {
    Critter* critter = getCritter();
    const int current = critter->getAnimId();
    // Keeps the jump clip while she rises or the button is held. On the launch tick the dispatch's
    // velocity doesn't contain the impulse yet, so it is jumpHeld, already set by readSlideInput,
    // that protects the new clip.
    if (current == anim("slide_jump") && (!(dispatch->getVelocity().z < 0.0f) || jumpHeld)) return;
    if (current == anim("slide_jump_down")) return;
    if (areWeTumbling()) return;
    critter->setAnim(anim("slide_jump_down"), mud::ANIM_RESTART, 0);
}

// Picks the friction effect and the looping sound from the surface name set on the platform node
// under her. Without a platform or a name it returns and leaves what is already running as it is.
void PimmetSlideControl::updateSlideEffects(float speed) {
    Critter* critter = getCritter();
    mud::Thing* frame = dispatch->getReferenceFrame();
    mud::Platform* platform = frame != nullptr ? frame->isPlatform() : nullptr;
    // Platforms are made by platform nodes, which hand themselves in as the handler.
    const mud::Node* owner = platform != nullptr && platform->handler != nullptr
                                 ? static_cast<mud::PlatformNode*>(platform->handler)
                                 : nullptr;
    const char* name = owner != nullptr ? owner->getCustomStringAttr("tandrelFootfall") : nullptr;
    if (name == nullptr || name[0] == '\0') return;
    mud::ConfigTable surface("pimmet_sliding");
    const bool found = surface.findSubTable(name);
    if (nextFrictionEffectTime <= clock) {
        const char* fx = found ? surface.getString("fx", kDefaultFx) : kDefaultFx;
        startPimmetEffect(slideEffect, fx, critter, true);
        nextFrictionEffectTime += frictionEffectRepeat;
    }
    // The name is cut to the stored size before comparing. A long name compared uncut would never
    // match its stored copy, and the sound would restart on every tick.
    char cut[kSurfaceNameSize];
    std::snprintf(cut, sizeof cut, "%s", name);
    if (std::strcmp(cut, surfaceName) != 0) stopSound(surfaceSound);
    if (surfaceSound == nullptr) {
        const char* sound = found ? surface.getString("sound", kDefaultSound) : kDefaultSound;
        surfaceSound = mud::Sound::make(mud::findResource<twig::SoundDataResource>(sound), 0x10);
        if (surfaceSound != nullptr) surfaceSound->play();
    }
    std::memcpy(surfaceName, cut, sizeof surfaceName);
    // Pitch rises with the square root of speed. With the defaults, speed 4 gives 2 * 0.25 - 1 =
    // -0.5 and speed 16 gives 0.
    if (surfaceSound != nullptr)
        surfaceSound->adjustPitch(std::sqrt(speed) * soundOctaveMultiplier + soundLowestOctave);
}

// Starts, tunes and fades the wind loop by horizontal speed h. At or below windSpeedMin the sound
// stops outright, and the next start begins again at -100.
void PimmetSlideControl::updateWindSound(float h) {
    if (!(h > windSpeedMin)) {
        stopSound(windSound);
        return;
    }
    if (windSound == nullptr) {
        windSound = mud::Sound::make(windSoundData, 0x10);
        if (windSound == nullptr) return;
        windSound->play();
        lastWindVolume = -100.0f;
    }
    windSound->adjustPitch(std::sqrt(h) * windOctaveMultiplier + windLowestOctave);
    float volume = 0.0f;
    // Maps the speed range onto -100 to 0: with the defaults 5 and 10, a speed of 7.5 gives (0.5 -
    // 1) * 100 = -50. If the range is empty the division is skipped and the target is full volume.
    if (windSpeedFullVolume > windSpeedMin)
        volume = ((h - windSpeedMin) / (windSpeedFullVolume - windSpeedMin) - 1.0f) * 100.0f;
    if (volume > 0.0f) volume = 0.0f;
    // Limits how far the volume may move in one tick, in both directions, so that sudden speed
    // changes don't make it jump.
    const float step = (clock - previousClock) * windVolumeFadeSpeed;
    if (volume > lastWindVolume + step) volume = lastWindVolume + step;
    if (volume < lastWindVolume - step) volume = lastWindVolume - step;
    windSound->setVolume(volume);
    lastWindVolume = volume;
}

// Runs one tick. The path moves her first, so that the ground probe, the velocity handling and the
// final move work from her new position.
bent::DispatchResult PimmetSlideControl::update() {
    Critter* critter = getCritter();
    const float dt = frameLength();
    SlideStep step;
    // The turn below starts from the orientation before the path moved her.
    step.orientation = critter->getOrient();
    bent::Vec3f F;
    if (state == 0) {
        init();
        F = findPimmetFwdDirection(critter);
        lastPathDirection = F;
    } else {
        F = step.orientation.transformYAxis();
        previousClock = clock;
        clock += dt;
    }
    setupPimmetJetPack(critter);
    // If the path gives no direction, she keeps sliding the way she was heading.
    if (!orientAndMovePimmetToPath(dispatch, critter, F, step.direction)) step.direction = F;
    handleFields();
    handleItems();
    step.grounded = probeSlideGround(&step.contact);

    step.velocity = dispatch->getVelocity();
    step.speed = step.velocity.length();
    step.horizontal =
        std::sqrt(step.velocity.x * step.velocity.x + step.velocity.y * step.velocity.y);
    const bent::Vec3f& D = step.direction;
    // When the path bends, the horizontal velocity is swung onto the new direction with its size
    // unchanged and the vertical part kept. With velocity (3, 4) and direction (0, 1) the result
    // is (0, 5). A purely vertical direction leaves the velocity as it was.
    if (D != lastPathDirection) {
        lastPathDirection = D;
        const float d = std::sqrt(D.x * D.x + D.y * D.y);
        if (d > 0.0f) {
            step.velocity.x = D.x / d * step.horizontal;
            step.velocity.y = D.y / d * step.horizontal;
        }
    }
    readSlideInput(&step);
    animateSlide(step);
    integrateSlide(step);
    return bent::DISPATCH_YIELD;
}

// Turns the pad into a jump impulse and a boost value from -1 to 1. The impulse goes into the
// step, to be added to the velocity in integrateSlide.
void PimmetSlideControl::readSlideInput(SlideStep* step) {
    Critter* critter = getCritter();
    const bent::ControllerState& pad = dispatch->controller;
    if (pad.buttons[BUTTON_JUMP] > 0.0f) {
        // jumpHeld makes the jump fire on a new press only. It is set even when no jump results,
        // so a button pressed in the air must be released before it can launch her after landing.
        if (jumpHeld == 0 && step->grounded && !areWeTumbling()) {
            step->impulse.z = jumpLaunchSpeed;
            critter->setAnim(anim("slide_jump"), mud::ANIM_RESTART, 0);
            playEmote(jumpEmote);
            // Clearing the flag makes the rest of this tick treat her as airborne; otherwise
            // animateSlide would snap her back to the ground and replace the jump clip.
            step->grounded = false;
        }
        jumpHeld = 1;
    } else {
        jumpHeld = 0;
    }
    float b = boostOnVertical ? pad.mainStick.y : pad.mainStick.x;
    // A non-finite stick value becomes 0 and the rest is clamped, since calculateDragCoeff scales
    // the top speed directly by this number.
    if (!std::isfinite(b)) b = 0.0f;
    if (b > 1.0f) b = 1.0f;
    if (b < -1.0f) b = -1.0f;
    boostInput = boostFlipped ? -b : b;
}

// Applies the clip, the ground snap and the sounds. The snap has to come before integrateSlide,
// which starts its move from the critter's current position. The surface effects stop when she is
// airborne or still, while the wind is updated in both cases.
void PimmetSlideControl::animateSlide(const SlideStep& step) {
    if (step.grounded)
        pickSlideAnim();
    else
        pickFreefallAnim();
    if (step.grounded) {
        snapToGround(step.contact);
        if (step.speed != 0.0f)
            updateSlideEffects(step.speed);
        else
            stopSlideEffects();
    } else {
        stopSlideEffects();
    }
    updateWindSound(step.horizontal);
}

// Computes acceleration and drag for the tick, applies them to the velocity, lets tryMoveP resolve
// the motion, and then moves and turns her.
void PimmetSlideControl::integrateSlide(const SlideStep& step) {
    Critter* critter = getCritter();
    const float dt = frameLength();
    const float speed = step.speed;
    const bent::Vec3f& D = step.direction;
    bent::Vec3f V = step.velocity;
    bent::Quat4f Q = step.orientation;
    bent::Vec3f acceleration, drag;

    const bool stats = s_slideStats.get() != 0 && debugFont != nullptr;
    if (stats) {
        mud::ui::setupFontShader(debugFont, bent::Color4f::WHITE);
        readout(debugFont, 150.0f, "Speed = %.2f", speed);
        readout(debugFont, 130.0f, "Horiz speed = %.2f", step.horizontal);
    }
    bent::Vec3f facing;
    if (step.grounded) {
        const bent::Vec3f S = calcSlideDirection(step.contact.normal, D);
        const bent::Vec3f A = calculateSlide(S);
        // Only the horizontal part of the slope's pull is kept; the vertical motion is left to
        // tryMoveP, which is given fallGravity.
        acceleration = bent::Vec3f(A.x, A.y, 0.0f);
        const float p = mud::coords::pitch(S);
        if (stats) readout(debugFont, 110.0f, "Slope = %.2f", p * kToDegrees);
        if (speed != 0.0f) {
            const float gap = mud::coords::pitch(V / speed) - p;
            // If the velocity points further down than the slope, only its part along the slope
            // counts for drag. At speed 10 and a gap of -30 degrees that is 10 * cos(30) = 8.66.
            const float s = gap < 0.0f ? speed * std::cos(gap) : speed;
            drag = calculateDrag(S, s, calculateDragCoeff(p * kToDegrees));
        }
        facing = S;
    } else {
        if (speed != 0.0f) drag = calculateDrag(V / speed, speed, fallDragCoeff);
        // In the air the facing is taken against a level surface, so she turns upright out of the
        // slope's tilt.
        facing = calcSlideDirection(bent::Vec3f(0, 0, 1), D);
    }
    if (stats) rancid::drawing::flush();
    if (facing.lengthSquared() > 0.0f) {
        // The share of the turn made this tick: 0.02 s gives 0.2 of the way. Clamping to 0 to 1
        // keeps slerp from overshooting on a long tick, and the negated test turns a NaN into 0.
        float k = dt * 10.0f;
        if (!(k > 0.0f)) k = 0.0f;
        if (k > 1.0f) k = 1.0f;
        Q = bent::slerp(k, Q, mud::coords::orient(facing, 0.0f));
    }

    V += step.impulse + acceleration * dt;
    // Drag slows each component to rest, never past it.
    auto damp = [](float& c, float d) {
        const float next = c + d;
        if (c > 0.0f)
            c = next > 0.0f ? next : 0.0f;
        else
            c = next < 0.0f ? next : 0.0f;
    };
    damp(V.x, drag.x * dt);
    damp(V.y, drag.y * dt);
    damp(V.z, drag.z * dt);
    dispatch->setVelocity(V);
    TryMoveInfo probe;
    tryMoveP(probe, V, critter->getPos(), fallGravity, false);
    // The velocity from the resolved move replaces the requested one, so the next tick starts from
    // what tryMoveP returned.
    dispatch->setVelocity(probe.newVelocity);

    // Restores unit length and makes w non-negative; a quaternion and its negative are the same
    // rotation, so this only settles the sign. If the length is zero or not finite, her current
    // orientation is used instead.
    const float n = std::sqrt(dot(Q, Q));
    if (n > 0.0f && std::isfinite(n)) {
        const float k = (Q.w < 0.0f ? -1.0f : 1.0f) / n;
        Q = bent::Quat4f(Q.x * k, Q.y * k, Q.z * k, Q.w * k);
    } else {
        Q = critter->getOrient();
    }
    critter->move(dt, probe.newPos, Q);
}

}  // namespace game
