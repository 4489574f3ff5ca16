/*
 * Plays an invention's animations on a body found inside its effect, with a matching effect and
 * sound for each. setBodyEffectNode has to come first: it supplies the body and the animPrefix
 * from which resource names are built. setAnim then picks clip, effect and sound together, and
 * updateAnimSound, called over time, fades the replaced sound and keeps the current one going. Two
 * sound slots are shared by these methods, one playing and one fading. Without a body, setAnim
 * only records the id.
 */
#include "main/inventions/BonedInvention.h"

#include <cmath>
#include <cstring>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/data/Path.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/camera/Camera.h"
#include "elem/mud/camera/CameraStack.h"
#include "elem/mud/nodes/BodyNode.h"
#include "elem/mud/nodes/TransformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"

namespace game {

namespace {

float tickSeconds() {
    if (mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr)
        return mud::g_sim->gameScheduler->secondsPerTick;
    // Without a running sim a tick counts as 1/30 s, so fades still advance.
    return 1.0f / 30.0f;
}

// Positional unless the critter is the focus of an active camera.
bool positionalFor(const Critter* c) {
    if (mud::g_sim == nullptr || mud::g_sim->cameraStack == nullptr) return true;
    const mud::Camera* camera = mud::g_sim->cameraStack->getActiveCamera();
    return camera == nullptr || camera->getFocus() != c;
}

// Takes the pointer by reference and clears it, so a second call on the same slot does nothing.
void stopAndRelease(mud::Sound*& s) {
    if (s == nullptr) return;
    s->stop();
    s->release();
    s = nullptr;
}

}  // namespace

BonedInvention::BonedInvention(Critter* o, const char* itemName) : Invention(o, itemName) {}

BonedInvention::~BonedInvention() {
    stopAndRelease(previousSound);
    if (currentSound != nullptr) {
        // A one-shot sound plays to its end.
        if (currentSoundLooping) currentSound->stop();
        currentSound->release();
        currentSound = nullptr;
    }
    if (!animEffect.empty()) animEffect.stop(true);
}

void BonedInvention::setBodyEffectNode(const char* nodeName) {
    if (effect == nullptr || nodeName == nullptr) return;
    mud::Node* node = effect->getGlobalNode(nodeName);
    mud::TransformNode* transform = node != nullptr ? node->isTransformNode() : nullptr;
    mud::Node* shape = transform != nullptr ? transform->getShapeNode() : nullptr;
    mud::BodyNode* bodyNode = shape != nullptr ? shape->isBodyNode() : nullptr;
    if (bodyNode == nullptr) return;
    body = bodyNode->getBody();
    // Drawn well when it fades with its critter.
    if (body != nullptr) body->hiQualAlpha = 1;
    // The prefix is the resource name up to its first "body": "a/b/body_c" gives "a/b/". A name
    // without that word is taken whole, and one too long for the buffer is cut to fit.
    const char* res = bodyNode->resourceName != nullptr ? bodyNode->resourceName : "";
    const char* word = std::strstr(res, "body");
    const size_t n = word != nullptr ? size_t(word - res) : std::strlen(res);
    char prefix[LevelSwitchRequest::kNameSize];
    const size_t cut = n < sizeof prefix - 1 ? n : sizeof prefix - 1;
    std::memcpy(prefix, res, cut);
    prefix[cut] = '\0';
    animPrefix = prefix;
}

void BonedInvention::setAnim(int animId, unsigned int flags) {
    soundRetried = false;
    if (body == nullptr) {
        // Still recorded, because animProgress compares it with the owner's animation when there
        // is no body.
        currentAnim = animId;
        return;
    }
    float progress = -1.0f;
    if ((flags & mud::ANIM_LOOP) != 0) {
        // Asking again for the loop already running must not restart it; a one-shot clip does
        // start over.
        if (animId == currentAnim) return;
        // Keeps a cycle in step across a change of clip. Leaving the old one at 0.4 of its length
        // enters a 2 s clip at 0.8 s.
        if (animCyclesMatch(currentAnim, animId)) progress = body->getAnimProgress();
    }
    const char* animName = critteranim::name(animId);
    bent::PathString resName;
    twig::BodyAnimResource* res = nullptr;
    if (animName != nullptr) {
        const int n = resName.printf("%s%s", animPrefix.c_str(), animName);
        // A name that did not fit is not looked up, since a truncated one could match a different
        // resource.
        if (n >= 0 && n < int(resName.capacity()))
            res = mud::findResource<twig::BodyAnimResource>(resName.c_str());
    }
    if (res != nullptr) {
        currentAnim = animId;
        currentAnimResource = res;
        body->setAnim(res, flags);
        if (progress >= 0.0f) body->setAnimTime(progress * body->getAnimDuration());
    } else {
        // The body keeps its old clip. With -1 recorded, a repeated request for this loop is not
        // taken as already running and searches again. Effect and sound are still chosen from
        // animId.
        currentAnim = -1;
    }
    setAnimEffect(getAnimEffect(animId));
    setAnimSound(getAnimSound(animId), (flags & mud::ANIM_LOOP) != 0);
}

int BonedInvention::findEffectInput(const char* inputName) {
    if (body != nullptr && inputName != nullptr) {
        const int id = body->findTransformID(inputName);
        // An id of 0 means the body has no such transform, and the search goes on in the base
        // class.
        if (id != 0) return id;
    }
    return Invention::findEffectInput(inputName);
}

void BonedInvention::getEffectInput(int input, mud::GenericTransform* t) {
    if (body != nullptr) body->getTransform(input, t);
}

bool BonedInvention::animFinished() const {
    // With no clip to wait for, a caller waiting for the end is let through.
    if (body == nullptr) return true;
    const unsigned f = body->getAnimFlags();
    if ((f & 0x1000) == 0) return true;
    return (f & ((f & 32) != 0 ? 64u : 16u)) != 0;
}

float BonedInvention::animProgress() const {
    if (body != nullptr) return body->getAnimProgress();
    // Without a body of its own it moves with the child's animation.
    const Critter* child = getOwner();
    // The owner's progress counts only while it plays the same animation; at any other time its
    // value would belong to a different movement.
    if (child == nullptr || child->body == nullptr || child->getAnimId() != currentAnim)
        return 0.0f;
    const float p = child->body->getAnimProgress();
    return std::isfinite(p) ? p : 0.0f;
}

void BonedInvention::setAnimProgress(float f) {
    if (body == nullptr || !std::isfinite(f)) return;
    body->setAnimTime(f * body->getAnimDuration());
}

bool BonedInvention::animCyclesMatch(int a, int b) {
    // An id of -1 stands for no animation, so two of them do not count as a match.
    if (a == -1 || b == -1) return false;
    return Species::animCyclesMatch(a, b);
}

// Gathers the resources that exist for one animation, packed at the front of out, and returns
// their number. The plain name is tried first, then the suffixes _a, _b and on.
int BonedInvention::collectVariants(const char* prefix, const char* animName, bool effects,
                                    void* out[kVariants]) {
    if (prefix == nullptr || animName == nullptr) return 0;
    const uint32_t tag = effects ? mud::ResourceTag<twig::NodeGraphResource>::value
                                 : mud::ResourceTag<twig::SoundDataResource>::value;
    const char* fx = effects ? "fx_" : "";
    int count = 0;
    bent::PathString name;
    for (int i = 0; i < kVariants; ++i) {
        const int n = i == 0 ? name.printf("%ssounds/%s%s", prefix, fx, animName)
                             : name.printf("%ssounds/%s%s_%c", prefix, fx, animName, 'a' + i - 1);
        void* found = nullptr;
        if (n >= 0 && n < int(name.capacity()))
            found = mud::findResource(name.c_str(), tag, static_cast<mud::ResourcePool*>(nullptr));
        // Only a missing _a ends the search early, so an animation without variants costs two
        // lookups. A missing plain name or a later gap is skipped: with _a and _c present but not
        // _b, both are found.
        if (found != nullptr)
            out[count++] = found;
        else if (i == 1)
            break;
    }
    return count;
}

twig::NodeGraphResource* BonedInvention::getAnimEffect(int animId) const {
    void* found[kVariants];
    const int n = collectVariants(animPrefix.c_str(), critteranim::name(animId), true, found);
    // The empty case is settled first, as the random index needs at least one entry to choose
    // from.
    return n == 0 ? nullptr
                  : static_cast<twig::NodeGraphResource*>(found[bent::irand(unsigned(n))]);
}

twig::SoundDataResource* BonedInvention::getAnimSound(int animId) const {
    void* found[kVariants];
    const int n = collectVariants(animPrefix.c_str(), critteranim::name(animId), false, found);
    return n == 0 ? nullptr
                  : static_cast<twig::SoundDataResource*>(found[bent::irand(unsigned(n))]);
}

void BonedInvention::setAnimEffect(twig::NodeGraphResource* graph) {
    Critter* o = owner.get();
    // An animation without an effect leaves the previous one running; only a new effect stops it.
    if (graph == nullptr || o == nullptr) return;
    if (!animEffect.empty()) animEffect.stop(true);
    twig::CellSet cells;
    o->getEffectCells(&cells);
    bent::Mat4f world;
    o->getWorldMatrix(&world);
    animEffect.init(graph, nullptr, cells,
                    mud::EFFECT_STOP_ON_RELEASE | mud::EFFECT_STOP_WITHOUT_DRIVER, o, &world,
                    o->getScheduler(), o->getBucket());
}

// Moves the current sound into the fading slot and cuts off whatever was fading there. If B
// replaces A, A fades; if C follows before that ends, A stops at once and B fades. A null sound
// still sends the current one to its fade.
void BonedInvention::setAnimSound(twig::SoundDataResource* sound, bool loop) {
    stopAndRelease(previousSound);
    previousSound = currentSound;
    currentSound = nullptr;
    currentSoundLooping = false;
    Critter* o = owner.get();
    if (sound == nullptr || o == nullptr) return;
    // Settled once, when the sound is made; a later change of camera focus does not alter a sound
    // already playing.
    const bool positional = positionalFor(o);
    unsigned f = loop ? mud::SOUND_LOOPING : 0u;
    if (positional) f |= mud::SOUND_3D;
    currentSound = mud::Sound::make(sound, f, nullptr);
    if (currentSound == nullptr) return;
    currentSoundLooping = loop;
    if (positional) {
        const Species* s = o->species;
        currentSound->setMinDistance(s != nullptr ? s->soundMinDist : 5.0f);
        currentSound->setMaxDistance(s != nullptr ? s->soundMaxDist : 25.0f);
        currentSound->setPosition(o->getPos());
    }
    // Started last, so that distances and position already apply when it begins.
    currentSound->play();
}

void BonedInvention::updateAnimSound() {
    Critter* o = owner.get();
    if (previousSound != nullptr) {
        // Linear in gain over 1.5 s; the handle's volume is in dB.
        const float gain =
            std::pow(10.0f, previousSound->getVolume() / 20.0f) - Critter::fadeStep(tickSeconds());
        // Back to decibels: a gain of 0.5 is about -6 dB. The logarithm has no value at 0 or
        // below, so -100 stands in and ends the fade.
        const float volume = gain > 0.0f ? 20.0f * std::log10(gain) : -100.0f;
        if (!(gain > 0.0f) || volume <= -100.0f || !previousSound->isPlaying()) {
            stopAndRelease(previousSound);
        } else {
            previousSound->setVolume(volume);
        }
    }
    // A replacement that plays earns the next one.
    if (currentSound != nullptr && currentSound->isPlaying()) soundRetried = false;
    if (currentSound != nullptr && !currentSound->isPlaying()) {
        // A loop that has stopped by itself is started anew, but only once until a replacement is
        // found playing. Otherwise a sound that cannot play would be made again on each update.
        const bool restart = currentSoundLooping && !soundRetried;
        stopAndRelease(currentSound);
        currentSoundLooping = false;
        if (restart) {
            soundRetried = true;
            twig::SoundDataResource* next = getAnimSound(currentAnim);
            // setAnimSound would fade nothing: there is no current sound.
            if (next != nullptr) {
                // setAnimSound begins by stopping previousSound, which would cut a fade short. The
                // slot is emptied for the call and refilled after it; nothing is lost, as the
                // current slot was already empty.
                mud::Sound* keep = previousSound;
                previousSound = nullptr;
                setAnimSound(next, true);
                previousSound = keep;
            }
        }
    }
    // Keeps a positional sound on the moving owner. Once the owner is gone, the sound stays where
    // it last was.
    if (currentSound != nullptr && currentSound->is3D() && o != nullptr) {
        currentSound->setPosition(o->getPos());
        currentSound->setVelocity(o->getVelocity());
    }
}

}  // namespace game
