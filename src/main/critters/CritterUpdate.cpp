/*
 * Runs a critter's tick in two phases told apart by the scheduler bucket, each booking the other
 * unless the critter goes to sleep. Phase 1 steps the tint and flash, moves the sounds, decides on
 * sleep and handles touching. Phase 2, in bucket 8, syncs the skeleton, turns the head and then
 * deals marker damage; the head turn has to start from the freshly animated pose. Animation sounds
 * use two slots, one playing and one fading out: setAnimSound shifts them and updateAnimSound
 * fades, restarts and releases them.
 */
#include <cmath>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Euler.h"
#include "elem/bent/math/MathUtil.h"
#include "elem/bent/memory/StackMem.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/GroundType.h"
#include "main/critters/AudioPuppetTask.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterControl.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/DamageShape.h"
#include "main/critters/Species.h"
#include "main/critters/SquadRoles.h"
#include "main/critters/TandrelDamageMessage.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265358979f;
// Seconds the critter must stay out of range without a break before it may sleep.
constexpr float kSleepAfter = 2.0f;

// Gives 0 when there is no scheduler or the step is negative, infinite or NaN, so timers and
// blends stand still for that tick instead of taking in a bad value.
float frameSeconds(const Critter& c) {
    const bent::Scheduler* s = c.getScheduler();
    const float dt = s != nullptr ? s->frameSeconds : 0.0f;
    return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

mud::Camera* activeCamera() {
    if (mud::g_sim == nullptr || mud::g_sim->cameraStack == nullptr) return nullptr;
    return mud::g_sim->cameraStack->getActiveCamera();
}

// The head bone's rest rotation from its Y and Z axes.
bent::Quat4f boneRotation(const mud::Bone& bone) {
    return mud::coords::orient(bone.local.getRow(1), bone.local.getRow(2));
}

// The animation drives the bone again from the next sync on.
void releaseBone(mud::Bone* bone) {
    bone->localFrozen = 0;
    bone->matrixValid = 0;
}

// Phase 2's damage markers: each set marker of weight 0.5 or more and a
// box above 0 hurts what lies in its box, scaled and placed with the
// critter.
void damageByMarkers(Critter& c) {
    if (mud::g_sim == nullptr || mud::g_sim->thingTree == nullptr) return;
    for (const mud::BoneMarker* marker : c.damageMarkers) {
        // The comparisons are negated so that a NaN attribute fails them and the marker is
        // skipped.
        if (marker == nullptr || !(marker->attrs[7] >= 0.5f) || !(marker->attrs[11] > 0.0f))
            continue;
        DamageShape shape;
        bent::Mat4f m;
        marker->calcShape(&shape.box, &m);
        // Scale goes into the box and the marker's offset, not into the matrix, because
        // loadInverseRigid below only inverts a rotation with a translation.
        shape.box.min *= c.scale;
        shape.box.max *= c.scale;
        m.setTranslation(m.getTranslation() * c.scale);
        bent::Mat4f place;
        c.orientation.toMatrix4(c.origin, &place);
        // Matrices here act on row vectors, so the marker's placement applies first and the
        // critter's second.
        shape.transform.mat = m * place;
        shape.transform.inv = shape.transform.mat;
        shape.transform.inv.loadInverseRigid();
        TandrelDamageMessage hurt(&c, c.getPos(), c.species != nullptr ? c.species->damage : 1);
        damageWorld(&shape, hurt);
    }
}

bool isZero(const bent::Quat4f& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0; }

}  // namespace

float Critter::fadeStep(float frameSeconds) {
    return std::isfinite(frameSeconds) && frameSeconds > 0.0f ? frameSeconds * (2.0f / 3.0f) : 0.0f;
}

void Critter::updateTask() {
    if (getBucket() == 8) {
        // Phase 2: the skeleton after the control's move, then the head.
        if (body != nullptr) {
            // lookAtThing may have left the head frozen on the last tick. Without this release the
            // rest pose it reads below would be its own earlier turn, and the turn limits would
            // creep along with it.
            if (mud::Bone* head = body->getBone("head")) releaseBone(head);
            body->updateAnimClocks();
        }
        syncSkeleton();
        if ((getFeatures() & (FEATURE_TOBREK | FEATURE_QUESSA)) != 0) lookAtThing(getTargetThing());
        damageByMarkers(*this);
        setBucket(6);
        scheduleNextFrame();
        return;
    }

    // Phase 1: before the control moves the critter.
    if (species != nullptr && species->flashOnInvulnerable && flashWhenInvulnerable != 0)
        flashInvulnerable();
    if (colourOverrideState != 0) handleColorOverride();

    // The sound is made on the first phase 1 that finds none, and a failed make is tried again on
    // the next one. Once it exists it only follows the critter.
    if (ambientSound == nullptr) {
        if (species != nullptr && species->getAmbientSoundID() != nullptr) {
            ambientSound = mud::Sound::make(species->getAmbientSoundID(),
                                            mud::SOUND_LOOPING | mud::SOUND_3D, nullptr);
            if (ambientSound != nullptr) {
                const float cutoff = species->ambientCutoffDistance;
                // The near distance may not exceed the cutoff: a cutoff of 20 gives 5 and 20, a
                // cutoff of 3 gives 3 and 3.
                ambientSound->setMinDistance(std::fmin(cutoff, 5.0f));
                ambientSound->setMaxDistance(cutoff);
                ambientSound->setPosition(getPos());
                ambientSound->setVelocity(getVelocity());
                ambientSound->setFadeInTime(0.5f);
                ambientSound->setFadeOutTime(0.5f);
                ambientSound->play();
            }
        }
    } else {
        ambientSound->setPosition(getPos());
        ambientSound->setVelocity(getVelocity());
    }

    updateAnimSound();
    updateTalkCritter();

    // Far and undrawn for a while: hand the critter to the sleep handler.
    mud::Camera* camera = activeCamera();
    // An awake distance of 0, which a critter without species also gets, means it never sleeps by
    // distance.
    const float awake = species != nullptr ? species->awakeDistance : 0.0f;
    if (camera == nullptr || awake == 0.0f ||
        bent::distanceSquared(camera->getPos(), getPos()) < awake * awake) {
        sleepTimer = 0.0f;
    } else {
        // The timer keeps growing while a condition below refuses, so sleep is tried again on each
        // later phase 1 until the camera comes near and resets it.
        sleepTimer += frameSeconds(*this);
        // Only a level with a sleep handler can take a sleeping critter.
        if (sleepTimer >= kSleepAfter && mud::g_sim->sleepHandler != nullptr &&
            spareEffect.empty() && control != nullptr && control->sleepOK()) {
            hibernate();
            // Leaves before phase 2 is booked.
            return;
        }
    }

    if (mud::g_sim->thingTree != nullptr) {
        twig::GroundType ground;
        ground.flags = twig::GroundType::kCollision;
        float distance = 0.0f;
        mud::g_sim->thingTree->checkFields(getPos(), this, &ground, &distance, true);

        const SquadRoles* squad = SquadRoles::current();
        // Squad members announce their touch to touchable things; other critters go to the touch
        // damage instead, so a squad member deals none from here.
        if (squad != nullptr && squad->isSquadMember(this)) {
            bent::BoundingBox touchBox = getBooBounds();
            if (!touchBox.isEmpty()) {
                // Grown by 0.1 on each side so that things resting against the critter are found,
                // not only those that overlap it.
                touchBox.min -= bent::Vec3f(0.1f, 0.1f, 0.1f);
                touchBox.max += bent::Vec3f(0.1f, 0.1f, 0.1f);
                bent::StackArray<mud::Thing*> found;
                mud::g_sim->thingTree->find(touchBox, found);
                for (mud::Thing* t : found) {
                    if (t == this || (t->getFeatures() & FEATURE_TOUCHABLE) == 0) continue;
                    twig::GroundType touchGround;
                    touchGround.flags = 0x8010;
                    mud::TouchMessage touch(this, getPos(), &touchGround);
                    t->onMessage(touch);
                }
            }
        } else {
            handleDamageOnTouch();
        }
    }

    setBucket(8);
    scheduleSoon();
}

// Poses the bones in the critter's own space, hence the identity matrix; users such as
// damageByMarkers add the critter's place themselves. Markers are synced after the bones they hang
// on, and extents last, as they are then taken from the new pose.
void Critter::syncSkeleton() {
    if (body == nullptr) return;
    body->syncSkeleton(bent::Mat4f::identity, 0);
    body->syncMarkers();
    if (species != nullptr && species->useSkeletonCollision) recalcExtents();
}

// One pulse takes alpha from 1 down to 0.5 (state 0) and back (state 1), then ends (state 2) and
// waits (state 3). Only states 2 and 3 look at invulnerable, so a pulse under way runs to its end
// even if the invulnerability stops in the middle, and state 3 starts another while it lasts.
void Critter::flashInvulnerable() {
    const float dt = frameSeconds(*this);
    switch (flashState) {
        case 0:
            bent::integrate_damper(&flashAmount, 0.5f, dt, 4.0f);
            if (flashAmount >= 0.5f) {
                flashAmount = 0.5f;
                flashState = 1;
            }
            alpha = 1.0f - flashAmount;
            break;
        case 1:
            bent::integrate_damper(&flashAmount, 0.0f, dt, 4.0f);
            if (flashAmount <= 0.0f) {
                flashAmount = 0.0f;
                flashState = 2;
            }
            alpha = 1.0f - flashAmount;
            break;
        case 2:
            flashState = 3;
            if (invulnerable != 0) {
                alpha = 1.0f - flashAmount;
            } else if (body != nullptr && caughtInLight == 0) {
                // Clears the tint once the pulse is over; while caughtInLight is set the override
                // colours are left as they are.
                body->overrideDiffuse = bent::Color4f(0, 0, 0, 0);
                body->overrideEmissive = bent::Color4f(0, 0, 0, 0);
            }
            break;
        default:
            if (invulnerable != 0) {
                flashState = 0;
                flashAmount = 0.0f;
                alpha = 1.0f;
            }
            break;
    }
}

// State 1 puts the colour on and state 2 takes it off at the next phase 1, so the colour shows for
// one tick. Setting the state to 1 again in between starts it afresh.
void Critter::handleColorOverride() {
    if (colourOverrideState == 1) {
        if (body != nullptr) {
            body->overrideDiffuse = bent::Color4f(0, 0, 0, 0);
            body->overrideEmissive = overrideColour;
        }
        colourOverrideState = 2;
    } else if (colourOverrideState == 2) {
        if (body != nullptr) {
            body->overrideDiffuse = bent::Color4f(0, 0, 0, 0);
            body->overrideEmissive = bent::Color4f(0, 0, 0, 0);
        }
        overrideColour = bent::Color4f(0, 0, 0, 0);
        colourOverrideState = 0;
    }
}

// Moves the current sound to the fading slot and starts the new one. A sound still fading from an
// earlier change is cut off at once, so no more than two are held. A null sound, or no active
// camera, just lets the old one fade out.
void Critter::setAnimSound(twig::SoundDataResource* sound, bool looping, int flags) {
    if (fadingAnimSound != nullptr) {
        fadingAnimSound->stop();
        fadingAnimSound->release();
    }
    fadingAnimSound = animSound;
    animSound = nullptr;
    animSoundLooping = false;
    mud::Camera* camera = activeCamera();
    if (sound == nullptr || camera == nullptr) return;
    unsigned f = static_cast<unsigned>(flags);
    if (looping) f |= mud::SOUND_LOOPING;
    // The critter the camera follows is heard without 3D placement; for others the sound is placed
    // in the world.
    if (camera->getFocus() != this) f |= mud::SOUND_3D;
    animSound = mud::Sound::make(sound, f, nullptr);
    if (animSound == nullptr) return;
    animSoundLooping = looping;
    if (animSound->is3D()) {
        animSound->setMinDistance(species != nullptr ? species->soundMinDist : 5.0f);
        animSound->setMaxDistance(species != nullptr ? species->soundMaxDist : 25.0f);
        animSound->setPosition(getPos());
    }
    animSound->play();
}

// Replaces the running effect; a null graph only stops it. The new one starts at the critter's
// present world matrix and cells, with the critter as its driver.
void Critter::setAnimEffect(twig::NodeGraphResource* graph) {
    if (!animEffect.empty()) animEffect.stop(true);
    if (graph == nullptr) return;
    twig::CellSet cells;
    getEffectCells(&cells);
    bent::Mat4f world;
    getWorldMatrix(&world);
    animEffect.init(graph, nullptr, cells, 0, this, &world, getScheduler(), 0);
}

void Critter::updateAnimSound() {
    if (fadingAnimSound != nullptr) {
        // The fade is linear in gain, as the handle's volume is in dB.
        const float gain =
            std::pow(10.0f, fadingAnimSound->getVolume() / 20.0f) - fadeStep(frameSeconds(*this));
        // For example, at -6 dB the gain is about 0.501; a frame of 1/60 s takes off 0.011,
        // leaving 0.490 or about -6.2 dB. The logarithm needs a gain above 0, so a spent or NaN
        // gain becomes -100 and ends the sound below.
        const float volume = gain > 0.0f ? 20.0f * std::log10(gain) : -100.0f;
        if (!(gain > 0.0f) || volume <= -100.0f || !fadingAnimSound->isPlaying()) {
            fadingAnimSound->stop();
            fadingAnimSound->release();
            fadingAnimSound = nullptr;
        } else {
            if (fadingAnimSound->is3D()) {
                fadingAnimSound->setPosition(getPos());
                fadingAnimSound->setVelocity(getVelocity());
            }
            fadingAnimSound->setVolume(volume);
        }
    }
    if (animSound != nullptr && !animSound->isPlaying()) {
        // Read before the flag is cleared: a sound that played once is only released, while a
        // looping one is started again.
        const bool restart = animSoundLooping;
        animSound->stop();
        animSound->release();
        // Must be null before setAnimSound runs, or the released handle would move to the fading
        // slot and be released a second time.
        animSound = nullptr;
        animSoundLooping = false;
        if (restart && species != nullptr) {
            // Its voice was taken: start it again, without fading the old.
            setAnimSound(species->getAnimSoundResource(animId), true, 0);
        }
    }
    if (animSound != nullptr && animSound->is3D()) {
        animSound->setPosition(getPos());
        animSound->setVelocity(getVelocity());
    }
    if (invention != nullptr) invention->updateAnimSound();
}

// The critter owns the talk task and deletes it here once it reports that it is done.
void Critter::updateTalkCritter() {
    if (talkTask != nullptr && talkTask->isDone()) {
        delete talkTask;
        talkTask = nullptr;
    }
}

// A new line of dialog cuts off the one still playing, as deleting the old task comes first;
// deleting null does nothing.
void Critter::talkCritter(const char* dialog) {
    delete talkTask;
    talkTask = new AudioPuppetTask(this, dialog, "jaw", 1.0f);
}

// Hurts only the player's thing, and only if it is a critter within the species' radius. Contact
// is tested on each phase 1, so the message is repeated until the target's invulnerable or
// tempInvulnerable is set or it moves away. A NaN radius counts as none.
void Critter::handleDamageOnTouch() {
    if (species == nullptr || !(species->damageTouchRadius > 0.0f) || defeated != 0 ||
        touchDamageEnabled == 0)
        return;
    mud::Thing* focus = mud::g_sim->playerThing;
    if (focus == nullptr) return;
    bent::StackArray<mud::Thing*> found;
    mud::g_sim->thingTree->find(getPos(), species->damageTouchRadius, found);
    for (mud::Thing* t : found) {
        if (t != focus || t == this) continue;
        Critter* target = t->isCritter();
        if (target == nullptr || target->invulnerable != 0 || target->tempInvulnerable != 0)
            continue;
        TandrelDamageMessage m(this, getPos(), species->damageTouchAmount, -1,
                               species->damageTouchType, target->getPos() - getPos());
        target->onMessage(m);
    }
}

// Turns the head by states: 0 follows the animation, 1 turns towards the thing, 2 stays on it, 3
// turns back. Losing the thing leads to state 3, which ignores any new thing until the weight is
// down to 0. The result is kept in headLookRotation as the starting point for the next tick.
void Critter::lookAtThing(mud::Thing* thing) {
    if (body == nullptr) return;
    mud::Bone* head = body->getBone("head");
    if (head == nullptr) return;
    const float dt = frameSeconds(*this);
    const float rate = species != nullptr ? species->headTurnRate : 0.0f;
    // A rate of 0 or less turns at once.
    const float step = rate > 0.0f ? dt / rate : 1.0f;

    const bent::Quat4f rest = boneRotation(*head);
    if (headLookAxis.lengthSquared() == 0.0f) headLookAxis = head->local.getRow(1);
    if (isZero(headLookRotation)) headLookRotation = rest;

    if (headLookState == 0) {
        if (thing == nullptr) return;
        headLookState = 1;
        headLookAxis = head->local.getRow(1);
        headLookWeight = 0.0f;
        headLookRotation = rest;
    }

    bool blend = false;
    bent::Quat4f from, to;
    float change = 0.0f;
    if (headLookState == 1 || headLookState == 2) {
        // With full weight the blend below yields the target angles themselves, so a held look
        // follows a moving thing without lag, within the limits.
        if (headLookState == 2) headLookWeight = 1.0f;
        if (thing != nullptr) {
            const bent::BoundingBox& b = thing->getBooBounds();
            const bent::Vec3f centre = b.isEmpty() ? thing->getPos() : (b.min + b.max) * 0.5f;
            bent::Vec3f dir = centre - getPos();
            // At the critter's own position there is no direction to face.
            if (dir.lengthSquared() < 1e-8f) return;
            // The conjugate of a unit quaternion is its inverse; it brings the world direction
            // into the critter's own space, where up is Z.
            const bent::Quat4f inv(-orientation.x, -orientation.y, -orientation.z, orientation.w);
            bent::Vec3f local;
            inv.transform(dir, &local);
            if (local.lengthSquared() < 1e-8f) return;
            // Starts from the last result, not from rest, so each tick closes a share of the gap
            // that remains.
            from = headLookRotation;
            to = mud::coords::orient(local, bent::Vec3f(0, 0, 1));
            change = step;
            blend = true;
        } else {
            headLookState = 3;
        }
    }
    // The ends are swapped and the weight falls, so the head eases back to the animated pose. A
    // turn broken off halfway starts back from the weight it had reached.
    if (headLookState == 3) {
        from = rest;
        to = headLookRotation;
        change = -step;
        blend = true;
    }
    if (!blend) return;

    const bent::Euler ef(from, bent::Euler::YXZ), et(to, bent::Euler::YXZ),
        er(rest, bent::Euler::YXZ);
    bent::Euler out;
    for (int i = 0; i < 3; ++i) {
        // All three angles are brought into the same half-turn range first, since their
        // differences and limits are taken as plain numbers.
        const float a = clampToAbsPi(ef[i]), b = clampToAbsPi(et[i]), r = clampToAbsPi(er[i]);
        // The first two angles may leave rest by 18 degrees and the third by 36. With rest at 0
        // and full weight, a target 90 degrees away on the first angle ends at 18.
        const float limit = i < 2 ? kPi / 10.0f : kPi / 5.0f;
        out[i] = clampToClosestExtrema(a + (b - a) * headLookWeight, r - limit, r + limit);
    }
    // Back through the same order the angles came from.
    const bent::Quat4f turned = bent::eulerToQuat(out, bent::Euler::YXZ);

    // Advanced after its use above, so the first tick of a turn still shows the rest pose.
    headLookWeight = clampToClosestExtrema(headLookWeight + change, 0.0f, 1.0f);
    if (headLookWeight <= 0.0f)
        headLookState = 0;
    else if (headLookWeight >= 1.0f)
        headLookState = 2;

    headLookAxis = turned.transformYAxis();
    headLookRotation = turned;
    // Held through this sync; the next tick's phase 2 hands the bone back
    // to the animation before it syncs.
    setBoneToOrient(head, turned);
    // Without the freeze, the sync on the next line would let the animation overwrite the turn.
    // That second sync carries the turn to the markers before damageByMarkers reads them.
    head->localFrozen = 1;
    syncSkeleton();
}

void Critter::setBoneToOrient(mud::Bone* bone, const bent::Quat4f& q) {
    if (bone == nullptr) return;
    bent::Mat4f r;
    q.toMatrix4(&r);
    // Only the three rotation rows are written; the translation row stays, so the bone keeps its
    // place on its parent.
    for (int row = 0; row < 3; ++row) bone->local.setRow(row, r.getRow(row));
}

// Takes the two limits in either order, and a NaN value gives the lower one: 5 with limits 3 and
// -3 gives 3.
float Critter::clampToClosestExtrema(float v, float a, float b) {
    const float lo = std::fmin(a, b), hi = std::fmax(a, b);
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

// Guards wrapToAbsPi, which has no check of its own, by turning an infinite or NaN angle into 0.
float Critter::clampToAbsPi(float angle) {
    return std::isfinite(angle) ? wrapToAbsPi(angle) : 0.0f;
}

float Critter::wrapAngle(float a) {
    if (!std::isfinite(a)) return 0.0f;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 3.5 pi
    // becomes 1.5 pi, then -0.5 pi. Both pi and -pi stay as they are.
    a = std::fmod(a, 2.0f * float(M_PI));
    if (a > float(M_PI)) a -= 2.0f * float(M_PI);
    if (a < -float(M_PI)) a += 2.0f * float(M_PI);
    return a;
}

float Critter::wrapToAbsPi(float angle) {
    float a = std::fmod(angle + kPi, 2.0f * kPi);
    if (a < 0.0f) a += 2.0f * kPi;
    return a - kPi;
}

}  // namespace game
