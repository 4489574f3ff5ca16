/*
 * Keeps a tree of mixing buses whose levels add up towards the root, and lets several users change
 * one bus without overwriting each other. A manipulator remembers what it has added to its bus and
 * applies only differences, so its share can be removed exactly once. Voice counts are kept along
 * the whole path to the root, which makes reading a count a plain field access. The shared buses
 * and the option-level manipulators are built on first use and stay until the program ends.
 */
#include "elem/mud/sound/AudioBus.h"

#include <cmath>
#include <new>

namespace mud {

namespace {

// The five buses, made on first use and never destroyed.
struct Buses {
    // Must be declared before the channels: members are built in this order, and the channels feed
    // it.
    AudioBus master{nullptr};
    AudioBus channels[twig::NUM_MIXING_CHANNELS] = {AudioBus(&master), AudioBus(&master),
                                                    AudioBus(&master), AudioBus(&master)};
};

Buses& buses() {
    alignas(Buses) static unsigned char s_storage[sizeof(Buses)];
    // Only the pointer is static, so no destructor runs at exit and objects destroyed late can
    // still use their bus.
    static Buses* s_buses = new (s_storage) Buses;
    return *s_buses;
}

// Up while the shared buses are built, so that the master accepts a null output instead of asking
// for itself.
bool s_makingMaster = false;

struct VolumeManipulators {
    AudioBusManipulator master{AudioBus::getMasterBus()};
    // Indexed by channel number, so this order has to match the MixingChannel values.
    AudioBusManipulator channels[twig::NUM_MIXING_CHANNELS] = {
        AudioBusManipulator(AudioBus::getMixingChannelBus(twig::MIXING_EFFECTS)),
        AudioBusManipulator(AudioBus::getMixingChannelBus(twig::MIXING_VOICE)),
        AudioBusManipulator(AudioBus::getMixingChannelBus(twig::MIXING_MUSIC)),
        AudioBusManipulator(AudioBus::getMixingChannelBus(twig::MIXING_EXTRA))};
};

// Lives to the end of the program, like the buses it changes.
VolumeManipulators& volumeManipulators() {
    alignas(VolumeManipulators) static unsigned char s_storage[sizeof(VolumeManipulators)];
    static VolumeManipulators* s_manipulators = new (s_storage) VolumeManipulators;
    return *s_manipulators;
}

}  // namespace

AudioBus::AudioBus(AudioBus* out) : output(out), volume(0.0f), pitchAdjust(0.0f), activeVoices(0) {
    if (output == nullptr && !s_makingMaster) output = getMasterBus();
}

AudioBus* AudioBus::getMasterBus() {
    static bool s_made = false;
    if (!s_made) {
        // Set before the buses are built, so this block is entered once.
        s_made = true;
        s_makingMaster = true;
        buses();
        s_makingMaster = false;
    }
    return &buses().master;
}

AudioBus* AudioBus::getMixingChannelBus(twig::MixingChannel channel) {
    // Goes first so that the buses are built with s_makingMaster up. Calling buses() directly on
    // first use would re-enter its own initialisation through the master's constructor.
    getMasterBus();
    int c = channel >= 0 && channel < twig::NUM_MIXING_CHANNELS ? channel : twig::MIXING_EFFECTS;
    return &buses().channels[c];
}

bool AudioBus::setOutputBus(AudioBus* bus) {
    // Walks from the new output to its root. Meeting this bus there means a cycle, in which the
    // loops over output would never end.
    for (AudioBus* b = bus; b != nullptr; b = b->output)
        if (b == this) return false;
    // This count already includes the buses feeding this one. With 3 voices, each bus on the old
    // path loses 3 and each on the new path gains 3.
    for (AudioBus* b = output; b != nullptr; b = b->output) b->activeVoices -= activeVoices;
    output = bus;
    for (AudioBus* b = output; b != nullptr; b = b->output) b->activeVoices += activeVoices;
    return true;
}

float AudioBus::getFinalVolume() const {
    float v = 0.0f;
    // Decibels add where gains multiply: -6 on a channel and -3 on the master give -9.
    for (const AudioBus* b = this; b != nullptr; b = b->output) v += b->volume;
    return v;
}

float AudioBus::getFinalPitchAdjust() const {
    float p = 0.0f;
    for (const AudioBus* b = this; b != nullptr; b = b->output) p += b->pitchAdjust;
    return p;
}

void AudioBus::addVolumeDelta(float dB) { volume += dB; }
void AudioBus::addPitchAdjustDelta(float octaves) { pitchAdjust += octaves; }

// Pair each call with one decrement on the same bus. A change of output in between is fine,
// because setOutputBus moves the count.
void AudioBus::incrementActiveVoiceCount() {
    for (AudioBus* b = this; b != nullptr; b = b->output) ++b->activeVoices;
}

void AudioBus::decrementActiveVoiceCount() {
    for (AudioBus* b = this; b != nullptr; b = b->output) --b->activeVoices;
}

// Both shares start at 0, so the bus needs no change yet. The bus must outlive the manipulator or
// be replaced through setBus first.
AudioBusManipulator::AudioBusManipulator(AudioBus* b) : bus(b), volume(0.0f), pitch(0.0f) {}

AudioBusManipulator::~AudioBusManipulator() {
    if (bus == nullptr) return;
    bus->addVolumeDelta(-volume);
    bus->addPitchAdjustDelta(-pitch);
}

void AudioBusManipulator::setBus(AudioBus* b) {
    if (b == bus) return;
    // The share moves whole: the old bus gets it back before the new one receives it. With a null
    // bus the values are only remembered until a bus is set.
    if (bus != nullptr) {
        bus->addVolumeDelta(-volume);
        bus->addPitchAdjustDelta(-pitch);
    }
    bus = b;
    if (bus != nullptr) {
        bus->addVolumeDelta(volume);
        bus->addPitchAdjustDelta(pitch);
    }
}

void AudioBusManipulator::setVolume(float dB) {
    // A non-number added once could never be taken back.
    if (std::isnan(dB)) return;
    // The limits also make an infinity finite, so that later differences stay numbers.
    dB = dB < -kMaxVolume ? -kMaxVolume : (dB > kMaxVolume ? kMaxVolume : dB);
    if (dB == volume) return;
    // Going from -6 to -10 adds -4, leaving other users' shares on the bus untouched.
    if (bus != nullptr) bus->addVolumeDelta(dB - volume);
    volume = dB;
}

void AudioBusManipulator::setPitchAdjust(float octaves) {
    if (std::isnan(octaves)) return;
    octaves = octaves < -kMaxPitch ? -kMaxPitch : (octaves > kMaxPitch ? kMaxPitch : octaves);
    if (octaves == pitch) return;
    if (bus != nullptr) bus->addPitchAdjustDelta(octaves - pitch);
    pitch = octaves;
}

void setMasterVolume(float dB) { volumeManipulators().master.setVolume(dB); }
float getMasterVolume() { return volumeManipulators().master.getVolume(); }

void setMixingChannelVolume(twig::MixingChannel channel, float dB) {
    // Unlike getMixingChannelBus, an unknown channel does not fall back to effects here.
    if (channel >= 0 && channel < twig::NUM_MIXING_CHANNELS)
        volumeManipulators().channels[channel].setVolume(dB);
}

float getMixingChannelVolume(twig::MixingChannel channel) {
    return channel >= 0 && channel < twig::NUM_MIXING_CHANNELS
               ? volumeManipulators().channels[channel].getVolume()
               : 0.0f;
}

}  // namespace mud
