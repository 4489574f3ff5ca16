#pragma once

#include "elem/resdata/MixingChannel.h"

namespace mud {

// A node of the mixing tree: volumes (dB) and pitch offsets (octaves) add
// up from a voice's bus to the root, and each bus counts the voices
// sounding on it and on every bus that feeds it. The engine has five: the
// master (the root) and one per mixing channel, feeding the master.
class AudioBus {
public:
    // Feeds output; null feeds the master (or nothing while the master is
    // being made).
    explicit AudioBus(AudioBus* output);
    AudioBus(const AudioBus&) = delete;
    AudioBus& operator=(const AudioBus&) = delete;

    static AudioBus* getMasterBus();
    // Channels 0 to 3; any other number is taken as the effects channel,
    // since sound flags carry four bits of it.
    static AudioBus* getMixingChannelBus(twig::MixingChannel channel);

    AudioBus* getOutputBus() const { return output; }
    // Moves this bus's voice count along with it. An output that is the bus
    // itself or feeds from it would make a cycle: refused, false.
    bool setOutputBus(AudioBus* bus);

    float getVolume() const { return volume; }
    float getPitchAdjust() const { return pitchAdjust; }
    float getFinalVolume() const;
    float getFinalPitchAdjust() const;
    // This bus only. Manipulators are the way to change a level.
    void addVolumeDelta(float dB);
    void addPitchAdjustDelta(float octaves);

    void incrementActiveVoiceCount();
    void decrementActiveVoiceCount();
    int getActiveVoiceCount() const { return activeVoices; }

    AudioBus* output;
    float volume;
    float pitchAdjust;
    int activeVoices;
};

// An additive contribution to one bus, taken back when it goes away, so that
// several users of one bus never overwrite each other. A non-number is
// ignored (added once it could never be taken back); the volume is kept
// within -1000..1000 dB and the pitch within -16..16 octaves.
class AudioBusManipulator {
public:
    static constexpr float kMaxVolume = 1000.0f;
    static constexpr float kMaxPitch = 16.0f;

    explicit AudioBusManipulator(AudioBus* bus = nullptr);
    AudioBusManipulator(const AudioBusManipulator&) = delete;
    AudioBusManipulator& operator=(const AudioBusManipulator&) = delete;
    ~AudioBusManipulator();

    void setBus(AudioBus* bus);
    AudioBus* getBus() const { return bus; }
    void setVolume(float dB);
    float getVolume() const { return volume; }
    void setPitchAdjust(float octaves);
    float getPitchAdjust() const { return pitch; }

    AudioBus* bus;
    float volume;
    float pitch;
};

// The player's option levels: manipulators on the master bus and on the
// buses of the mixing channels.
void setMasterVolume(float dB);
float getMasterVolume();
// Channels 0 to 3 take the offset; any other number is ignored.
void setMixingChannelVolume(twig::MixingChannel channel, float dB);
float getMixingChannelVolume(twig::MixingChannel channel);

}  // namespace mud
