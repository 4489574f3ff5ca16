/*
 * Ties one sound to a node's attributes, and applies volume and pitch offsets to whole audio
 * buses. For both nodes init reads the starting state and updateNode then acts on the attribute
 * values and the mask of what changed. The sound node holds at most one Sound: it is made when
 * enable is set, adjusted while held, and given up when enable clears or the node is destroyed.
 * The bus node makes nothing and writes straight through to its manipulators.
 */
#include "elem/mud/nodes/SoundEffectNode.h"

#include <algorithm>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/core/Die.h"
#include "elem/mud/gamecube/AudioMemory.h"
#include "elem/mud/nodes/NodeResourceCheck.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/sound/Sound.h"
#include "elem/resdata/SoundDataResource.h"

namespace mud {

namespace {

// setEnvelope takes all four values together, so a change to any one of them resends the set.
constexpr unsigned kEnvelopeBits =
    (1u << SoundEffectNode::ATTACK) | (1u << SoundEffectNode::DECAY) |
    (1u << SoundEffectNode::SUSTAIN) | (1u << SoundEffectNode::RELEASE);
// 0xE covers attributes 1 to 3, the local position that getWorldPosition transforms; a moved
// parent shifts the result just as well.
constexpr unsigned kPositionBits = 0xEu | Node::kChangedParentTransform;

}  // namespace

// Stops even a play-out sound, which clearing enable would let run on.
SoundEffectNode::~SoundEffectNode() {
    if (sound != nullptr) {
        sound->stop();
        sound->release();
    }
}

bool SoundEffectNode::init(const NodeParams* params) {
    if (!DagNode::init(params)) return false;
    // The common check reaches only the locator's part of the record: the
    // rest must at least lie inside the resource.
    const size_t recordBytes = NodeResourceCheck::extentFrom(record->bytes());
    // The loads below read up to the start delay, which fills bytes 56 to 59.
    if (recordBytes != 0 && recordBytes < kRecordSize)
        bent::die("sndfx node \"%s\": its record runs past its resource", name());
    const unsigned flags = bent::loadBE16(record->bytes() + kFlagsOffset);
    const void* p = record->loadRel(kDataOffset);
    data = nullptr;
    if (flags & FLAG_BY_NAME) {
        data = findResource<twig::SoundDataResource>(static_cast<const char*>(p), nullptr);
    } else if (p != nullptr) {
        size_t extent = NodeResourceCheck::extentFrom(p);
        const char* fault = extent == 0 ? "its data lies in no loaded resource"
                                        : twig::SoundDataResource::findFault(
                                              p, extent, gamecube::audioMemRegionStart(),
                                              gamecube::audioMemRegionSize());
        if (fault != nullptr) bent::die("sndfx node \"%s\": %s", name(), fault);
        data = static_cast<twig::SoundDataResource*>(const_cast<void*>(p));
    }
    playOut = (flags & FLAG_PLAY_OUT) != 0;
    soundFlags = bent::loadBE16(record->bytes() + kSoundFlagsOffset);
    // An unknown channel becomes channel 0; the other make flags are kept.
    if ((soundFlags & SOUND_MIXING_CHANNEL_MASK) >= twig::NUM_MIXING_CHANNELS)
        soundFlags &= ~SOUND_MIXING_CHANNEL_MASK;
    // The make flags may already ask for looping, so play-out has to clear the bit, not just leave
    // it unset.
    if (playOut)
        soundFlags &= ~SOUND_LOOPING;
    else if (flags & FLAG_LOOPING)
        soundFlags |= SOUND_LOOPING;
    if (flags & FLAG_3D) soundFlags |= SOUND_3D;
    fadeIn = record->loadF32(kFadeInOffset);
    fadeOut = record->loadF32(kFadeOutOffset);
    startDelay = record->loadF32(kStartDelayOffset);
    return true;
}

bent::Vec3f SoundEffectNode::getWorldPosition() const {
    return getParentWorldTransform().transformPoint(
        bent::Vec3f(attributes[1], attributes[2], attributes[3]));
}

// Keeps 1 <= minimum <= maximum: attributes of 0.2 and 0.5 both become 1, and 4 and 2 both become
// 4.
void SoundEffectNode::setDistances() {
    float m = std::max(attributes[MIN_DISTANCE], 1.0f);
    sound->setMinDistance(m);
    sound->setMaxDistance(std::max(attributes[MAX_DISTANCE], m));
}

void SoundEffectNode::updateNode(unsigned mask) {
    if (data == nullptr) return;
    float* a = attributes;
    const bool threeD = (soundFlags & SOUND_3D) != 0;
    if (a[ENABLE] == 0.0f) {
        if (sound != nullptr) {
            // A play-out sound is let go without a stop. The node then forgets it, so IS_PLAYING
            // drops to 0 even if it is still sounding.
            if (!playOut) sound->stop();
            sound->release();
            sound = nullptr;
        }
    } else if (sound == nullptr) {
        // A finished sound stays held, so it does not start again until enable has gone through 0.
        // If make returns null, the next update tries again.
        sound = Sound::make(data, soundFlags, nullptr);
        if (sound != nullptr) {
            sound->setVolume(a[VOLUME]);
            sound->setEnvelope(a[ATTACK], a[DECAY], a[SUSTAIN], a[RELEASE]);
            sound->adjustPitch(a[PITCH_ADJUST] / 12.0f);
            if (!threeD) {
                sound->setPan(a[PAN]);
            } else {
                setDistances();
                sound->setFadeInTime(fadeIn);
                sound->setFadeOutTime(fadeOut);
                sound->setPosition(getWorldPosition());
            }
            sound->play(startDelay);
        }
    } else if (!playOut) {
        // Only changed values are sent, and a play-out sound keeps those it started with.
        if (mask & (1u << VOLUME)) sound->setVolume(a[VOLUME]);
        if (mask & (1u << PITCH_ADJUST)) sound->adjustPitch(a[PITCH_ADJUST] / 12.0f);
        if (mask & kEnvelopeBits) sound->setEnvelope(a[ATTACK], a[DECAY], a[SUSTAIN], a[RELEASE]);
        if (!threeD) {
            if (mask & (1u << PAN)) sound->setPan(a[PAN]);
        } else {
            if (mask & ((1u << MAX_DISTANCE) | (1u << MIN_DISTANCE))) setDistances();
            if (mask & kPositionBits) sound->setPosition(getWorldPosition());
        }
    }
    if (sound != nullptr && sound->isPlaying()) {
        a[IS_PLAYING] = 1.0f;
        flagSelf();
    } else {
        a[IS_PLAYING] = 0.0f;
    }
}

bool AudioBusManipulatorNode::init(const NodeParams* params) {
    if (!Node::init(params)) return false;
    manipulators[0].setBus(AudioBus::getMasterBus());
    for (int k = 1; k < kBuses; ++k)
        manipulators[k].setBus(
            AudioBus::getMixingChannelBus(static_cast<twig::MixingChannel>(k - 1)));
    for (int k = 0; k < kBuses; ++k) {
        // Sends every value once, since updateNode passes on only changes.
        manipulators[k].setVolume(attributes[2 * k]);
        manipulators[k].setPitchAdjust(attributes[2 * k + 1] / 12.0f);
    }
    return true;
}

void AudioBusManipulatorNode::updateNode(unsigned mask) {
    for (int k = 0; k < kBuses; ++k) {
        // Volume and pitch alternate, so bit 5 is the pitch of bus 2, which is mixing channel 1; 6
        // semitones are passed as 0.5.
        if (mask & (1u << (2 * k))) manipulators[k].setVolume(attributes[2 * k]);
        if (mask & (1u << (2 * k + 1)))
            manipulators[k].setPitchAdjust(attributes[2 * k + 1] / 12.0f);
    }
}

}  // namespace mud
