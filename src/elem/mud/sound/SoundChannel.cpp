/*
 * Plays sample data on the console's AX voices through a fixed pool of channels, each holding one
 * voice and its AXART articulators for volume, pitch, envelope and either pan or 3D position.
 * SoundChannel::get takes channels from the pool, two for stereo data. Callers set values and key
 * the channel; a task then updates every active channel once a frame, while the AX callback runs
 * the articulators. A released channel returns to the pool when its note has ended. Lists and
 * voices are changed under AXInterruptGuard, because the audio library can take a voice away.
 * initializeSoundSystem must come first.
 */
#include "elem/mud/sound/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "elem/bent/core/Circular.h"
#include "elem/bent/core/DebugOption.h"
#include "elem/bent/core/Die.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/mud/gamecube/AudioMemory.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/StereoSoundChannel.h"
#include "elem/mud/world/Coords.h"
#include "elem/resdata/SoundDataResource.h"
#include "platform/ai/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/AXART.h"
#include "platform/ax/AXOutput.h"
#include "platform/ax/MIX.h"

namespace mud {

namespace {

// A stereo sound uses two of these.
constexpr int kNumChannels = 64;
constexpr int kChannelBucket = 18;
// Attacks start from this level and releases end at it, while kFloorDb is the lowest level for
// volume and sustain.
constexpr float kEnvelopeFloorDb = -50.0f;
constexpr float kFloorDb = -96.0f;
// In octaves. It also keeps the fixed-point pitch within 32 bits: 16 * 78643200 is 1258291200.
constexpr float kMaxPitch = 16.0f;

const char* FALLOFF_NAMES[] = {"linear", "log"};
const char* FALLOFF_FINAL_NAMES[] = {"-20dB", "-25dB", "-30dB", "-35dB", "-40dB", "-45dB", "-50dB"};
// Must stay in step with the names above, because calc3dFalloff uses the option's value as an
// index here: 4 is -40 dB.
const float FALLOFF_FINALS[] = {-20.0f, -25.0f, -30.0f, -35.0f, -40.0f, -45.0f, -50.0f};
bent::DebugOption s_falloffStyle("3d falloff style", 0, 0, 2, FALLOFF_NAMES, nullptr);
bent::DebugOption s_falloffFinal("3d falloff final", 4, 0, 7, FALLOFF_FINAL_NAMES, nullptr);

bent::Vec3f s_3dListenerPosition;
bent::Quat4f s_3dListenerOrient;
bent::Vec3f s_3dListenerVelocity;
// Makes every 3D channel work out its position again, though the sound itself has not moved.
// Cleared only after all channels have been updated.
bool s_3dListenerPositionDirty = true;
bool g_dashboardMono = false;
// 256 zero bytes in audio memory, which one-shot voices get as their loop address.
gamecube::AudioMemoryBlock* s_ZeroBuffer = nullptr;
GameStateVar* s_volumeAdjust = nullptr;
int s_numActiveChannels = 0;

// Attenuation is in tenths of a dB with 16 fraction bits, hence 10 * 65536: -6 dB gives -3932160.
// Values above 0 dB become 0, and NaN becomes the floor.
int32_t toAttenuation(float dB) {
    if (std::isnan(dB)) dB = kFloorDb;
    dB = std::max(kFloorDb, std::min(0.0f, dB));
    return static_cast<int32_t>(std::floor(dB * 655360.0f + 0.5f));
}

// Envelopes step 200 times a second: 0.25 s is 50 steps. Negative times, NaN and times that round
// to no step, such as 0.002 s, give 0, which callers take as "skip this phase".
int envelopeFrames(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    seconds = std::min(seconds, SoundChannel::kMaxEnvelopeTime);
    return static_cast<int>(std::floor(seconds * 200.0f + 0.5f));
}

float sane(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

class SoundChannelImp;
using ChannelList = bent::CircularList<SoundChannelImp>;
// A channel is on one of these lists: in the pool while free, active from getWithSubChan until
// update puts it back.
ChannelList s_ChannelPool;
ChannelList s_ActiveChannels;

// A channel sounds while it is keyed, not paused and not dropped, and for just that time it holds
// one count on its bus. Each method that changes one of these flags has to keep the count in step.
class SoundChannelImp : public bent::Circular, public SoundChannel {
public:
    bool init(twig::SoundDataResource* data, int dataChannel, AudioBus* bus, bool looping,
              bool is3D);

    void setEnvelope(float attack, float decay, float sustain, float release) override;
    void keyOn() override;
    void keyOff() override;
    void stop() override;
    bool isPlaying() override { return keyed; }
    void pause() override;
    void resume() override;
    bool isPaused() override { return paused; }
    // A dropped channel keeps its old value. NaN and infinity become the floor, so a bad value is
    // silent, not loud.
    void setVolume(float dB) override {
        if (!dropped) volume = sane(dB, kFloorDb);
    }
    void setPan(float pan) override;
    void setVolume(float left, float right) override;
    void adjustPitch(float octaves) override {
        if (!dropped) pitch = sane(octaves, 0.0f);
    }
    void setPosition(const bent::Vec3f& p) override {
        position = p;
        positionChanged = true;
    }
    void setMinDistance(float d) override {
        minDistance = d;
        positionChanged = true;
    }
    void setMaxDistance(float d) override {
        maxDistance = d;
        positionChanged = true;
    }
    // Only marks the channel. It stays active until the note, with its release tail, is over.
    void release() override { releaseRequested = true; }

    // The per-frame update; true when the channel went back to the pool.
    bool update();
    bool usesRange(const void* start, int size) const {
        const uint8_t* d = reinterpret_cast<const uint8_t*>(data);
        const uint8_t* s = static_cast<const uint8_t*>(start);
        return d >= s && d < s + size;
    }
    // The voice goes now, as when the audio library takes it away.
    void drop();
    static void voiceDroppedCallback(void* channel);

    twig::GameCubeSoundDataResource* data = nullptr;
    AudioBus* bus = nullptr;
    bool is3D = false;
    bool looping = false;
    // In the units of the sample format, not in bytes; init converts them.
    uint32_t startAddr = 0, loopStartAddr = 0, loopEndAddr = 0, endAddr = 0;
    AXVPB* voice = nullptr;
    bool keyed = false;
    bool paused = false;
    bool releaseRequested = true;
    bool dropped = false;
    float volume = 0.0f;
    float pitch = 0.0f;
    bool positionChanged = true;
    bent::Vec3f position;
    float minDistance = 1.0f;
    float maxDistance = 100.0f;
    float attack = 0.0f, decay = 0.0f, sustain = 0.0f, releaseTime = 0.0f;
    // 0 is attack, 1 decay, 2 sustain and 3 release.
    int phase = 0;
    int dataChannel = 0;
    AXART_SOUND sound;
    AXART_3D art3d;
    AXART_PANNING artPan;
    AXART_VOLUME artVolume;
    AXART_AVE artEnvelope;
    AXART_PITCH artPitch;

private:
    void startVoice();
    void stopVoice();
    void updatePosition();
    void updateVolumeAndPitch();
    void setupPhase(int phase);
    void applyAdpcm();
};

// Raw storage: channels are built in it by initializeSoundSystem, not at program start, so the
// system can be shut down and started again.
alignas(SoundChannelImp) unsigned char s_channelStorage[kNumChannels * sizeof(SoundChannelImp)];
SoundChannelImp* s_channels = nullptr;

// Loads the decoder with the state for the first sample. It is needed at init and again after a
// voice has run to its end, when the decoder has moved on. The 16 coefficients go in as 8 pairs:
// number 5 lands in a[2][1].
void SoundChannelImp::applyAdpcm() {
    if (data->getFormat() != twig::SOUND_ADPCM) return;
    AXPBADPCM a{};
    for (int i = 0; i < 16; ++i) a.a[i / 2][i % 2] = data->getCoefficient(dataChannel, i);
    a.gain = data->getGain(dataChannel);
    a.predScale = data->getPredScale(dataChannel);
    a.yn1 = data->getYn1(dataChannel);
    a.yn2 = data->getYn2(dataChannel);
    AXSetVoiceAdpcm(voice, &a);
}

// Resets the channel for new data and acquires a voice. False means no voice could be had; the
// channel is then still in the pool, as the caller moves it only on success.
bool SoundChannelImp::init(twig::SoundDataResource* d, int sub, AudioBus* b, bool loop,
                           bool threeD) {
    data = static_cast<twig::GameCubeSoundDataResource*>(d);
    bus = b;
    is3D = threeD;
    looping = loop;
    keyed = paused = dropped = releaseRequested = false;
    positionChanged = true;
    position = bent::Vec3f();
    minDistance = 1.0f;
    maxDistance = 100.0f;
    attack = decay = sustain = releaseTime = 0.0f;
    volume = pitch = 0.0f;
    phase = 0;
    dataChannel = sub;

    uint32_t base = data->getSampleAddress(sub);
    uint32_t zero = s_ZeroBuffer->address;
    uint16_t format;
    // AX addresses count nibbles for ADPCM, 16-bit words for PCM16 and bytes for PCM8. Byte
    // address 0x1000 becomes 0x2000, 0x800 and 0x1000.
    switch (data->getFormat()) {
        case twig::SOUND_ADPCM:
            base *= 2;
            // The extra 2 skips the header byte that starts an ADPCM frame.
            zero = zero * 2 + 2;
            format = AX_PB_FORMAT_ADPCM;
            break;
        case twig::SOUND_PCM16:
            base /= 2;
            zero /= 2;
            format = AX_PB_FORMAT_PCM16;
            break;
        case twig::SOUND_PCM8:
            format = AX_PB_FORMAT_PCM8;
            break;
        default:
            bent::die("Bogus format for SoundData at 0x%08x",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
    }
    // Held to the end, so that the audio callback cannot meet a half-built sound.
    AXInterruptGuard guard;
    // Loops ask for a higher priority than one-shots, so they are the last to lose their voice
    // when voices run short.
    voice = AXAcquireVoice(looping ? 16 : 8, voiceDroppedCallback, this);
    if (voice == nullptr) {
        releaseRequested = true;
        return false;
    }
    startAddr = base + data->getStartPosition();
    endAddr = base + data->getEndPosition();
    // Data without loop points loops as a whole if looping is asked for.
    if (data->hasLoop()) {
        loopStartAddr = base + data->getLoopStartPosition();
        loopEndAddr = base + data->getLoopEndPosition();
    } else {
        loopStartAddr = startAddr;
        loopEndAddr = endAddr;
    }
    AXPBADDR addr;
    addr.loopFlag = looping ? 1 : 0;
    addr.format = format;
    addr.loopAddress = looping ? loopStartAddr : zero;
    addr.endAddress = looping ? loopEndAddr : endAddr;
    addr.currentAddress = startAddr;
    AXSetVoiceAddr(voice, &addr);
    applyAdpcm();
    AXPBSRC src{};
    // Step per output sample with 16 fraction bits, against the 32000 Hz output: rate * 65536 /
    // 32000 reduces to rate * 256 / 125, so 48000 Hz gives 98304. The 64-bit product cannot
    // overflow.
    src.ratio = static_cast<uint32_t>(uint64_t{data->getSampleRate()} * 256 / 125);
    AXSetVoiceSrc(voice, &src);
    if (format == AX_PB_FORMAT_ADPCM) {
        // The decoder depends on the samples before it, so a jump to the loop start needs the
        // history that belongs there.
        AXPBADPCMLOOP l{data->getLoopPredScale(sub), data->getLoopYn1(sub), data->getLoopYn2(sub)};
        AXSetVoiceAdpcmLoop(voice, &l);
    }
    AXARTInitSound(&sound, voice, data->getSampleRate());
    // A channel has either the 3D or the pan articulator, never both, which is why setPan returns
    // early for 3D.
    if (is3D) {
        AXARTInitArt3D(&art3d);
        AXARTAddArticulator(&sound, &art3d.art);
    } else {
        AXARTInitArtPanning(&artPan);
        AXARTAddArticulator(&sound, &artPan.art);
    }
    AXARTInitArtVolume(&artVolume);
    // Silent until keyOn works out the real volume.
    artVolume.attenuation = toAttenuation(kFloorDb);
    AXARTAddArticulator(&sound, &artVolume.art);
    AXARTInitArtAVE(&artEnvelope);
    AXARTAddArticulator(&sound, &artEnvelope.art);
    AXARTInitArtPitch(&artPitch);
    AXARTAddArticulator(&sound, &artPitch.art);
    // Last, since from here on AXARTServiceSounds processes the sound and its articulators.
    AXARTAddSound(&sound);
    return true;
}

// Sustain is a level in dB, the others are times in seconds. An infinite time becomes 0, not the
// longest time.
void SoundChannelImp::setEnvelope(float a, float d, float s, float r) {
    attack = sane(a, 0.0f);
    decay = sane(d, 0.0f);
    sustain = std::max(kFloorDb, std::min(0.0f, sane(s, 0.0f)));
    releaseTime = sane(r, 0.0f);
}

// Sets up a straight line in dB from the current phase's start to its target. Phases of no length
// are passed through in the same call, so with zero attack and decay the note starts at the
// sustain level. Release is set up by keyOff instead.
void SoundChannelImp::setupPhase(int p) {
    AXInterruptGuard guard;
    phase = p;
    if (p == 0) {
        int frames = envelopeFrames(attack);
        if (frames > 0) {
            artEnvelope.attenuation = toAttenuation(kEnvelopeFloorDb);
            artEnvelope.target = 0;
            // An attack of 0.25 s rises from -50 dB to 0 in 50 steps of 1 dB.
            artEnvelope.delta = -artEnvelope.attenuation / frames;
            return;
        }
        p = 1;
        phase = 1;
    }
    if (p == 1) {
        int frames = envelopeFrames(decay);
        if (frames > 0) {
            artEnvelope.attenuation = 0;
            artEnvelope.target = toAttenuation(sustain);
            // The decay starts at 0 dB, so the target is the whole distance to cover.
            artEnvelope.delta = artEnvelope.target / frames;
            return;
        }
        phase = 2;
    }
    artEnvelope.attenuation = artEnvelope.target = toAttenuation(sustain);
    artEnvelope.delta = 0;
}

// Starting the voice and counting it on the bus go together here, as stopping and uncounting do in
// stopVoice.
void SoundChannelImp::startVoice() {
    AXSetVoiceState(voice, AX_PB_STATE_RUN);
    bus->incrementActiveVoiceCount();
}

void SoundChannelImp::stopVoice() {
    AXSetVoiceState(voice, AX_PB_STATE_STOP);
    bus->decrementActiveVoiceCount();
}

// Does nothing on a channel already keyed or without a voice. The position and volume are computed
// before the voice runs, because init left the volume at the floor. If paused, the channel is
// keyed but silent, and resume starts the voice.
void SoundChannelImp::keyOn() {
    AXInterruptGuard guard;
    if (dropped || keyed) return;
    setupPhase(0);
    positionChanged = true;
    updatePosition();
    updateVolumeAndPitch();
    keyed = true;
    if (!paused) startVoice();
}

void SoundChannelImp::keyOff() {
    AXInterruptGuard guard;
    if (dropped || !keyed) return;
    // The voice is already stopped and its bus count given back, so there is nothing to fade.
    if (paused) {
        keyed = false;
        return;
    }
    int frames = envelopeFrames(releaseTime);
    if (frames == 0) {
        stopVoice();
        keyed = false;
        return;
    }
    // The channel stays keyed, and isPlaying true, until update sees the target reached. The line
    // starts at the present level, so a key-off during the attack makes no jump: from -20 dB in 30
    // steps it falls 1 dB a step.
    phase = 3;
    artEnvelope.target = toAttenuation(kEnvelopeFloorDb);
    artEnvelope.delta = (artEnvelope.target - artEnvelope.attenuation) / frames;
}

// Ends the note with no release. A pause is cleared as well, so the next keyOn sounds at once.
void SoundChannelImp::stop() {
    AXInterruptGuard guard;
    if (dropped || !keyed) return;
    if (!paused) {
        stopVoice();
        keyed = false;
    } else {
        paused = false;
        keyed = false;
    }
}

void SoundChannelImp::pause() {
    AXInterruptGuard guard;
    if (paused) return;
    // Set even when nothing is keyed, so that a later keyOn waits for resume.
    paused = true;
    if (keyed && !dropped) stopVoice();
}

void SoundChannelImp::resume() {
    AXInterruptGuard guard;
    if (!paused) return;
    paused = false;
    if (keyed && !dropped) {
        uint32_t at = AXGetVoiceCurrentAddr(voice);
        // A voice whose address has left the sample is not started again. It is still counted,
        // because update will find it stopped, end the note and take that count back.
        if (at >= startAddr && at <= endAddr)
            startVoice();
        else
            bus->incrementActiveVoiceCount();
    }
}

void SoundChannelImp::setPan(float pan) {
    if (dropped || is3D || g_dashboardMono) return;
    if (std::isnan(pan)) pan = 0.0f;
    pan = std::max(-1.0f, std::min(1.0f, pan));
    // Maps -1..1 to 0..127 with the centre at 64. Full right comes out as 128 and is clamped
    // below.
    int v = static_cast<int>(std::floor(pan * 64.0f + 0.5f)) + 64;
    AXInterruptGuard guard;
    artPan.pan = static_cast<uint8_t>(std::max(0, std::min(127, v)));
}

// Turns two side levels into one pan and one volume. The angle between the gains gives the pan:
// equal gains give 45 degrees and pan 0, and a nearly silent right side gives about -1. In mono
// the levels are averaged in dB instead.
void SoundChannelImp::setVolume(float left, float right) {
    if (g_dashboardMono) {
        setPan(0.0f);
        setVolume((left + right) * 0.5f);
        return;
    }
    // The inverse of the equal-power pan law.
    float gl = std::pow(10.0f, sane(left, kFloorDb) / 20.0f);
    float gr = std::pow(10.0f, sane(right, kFloorDb) / 20.0f);
    float angle = std::atan2(gr, gl);
    bool mono = g_dashboardMono;
    g_dashboardMono = false;
    setPan(angle / (0.25f * 3.14159265f) - 1.0f);
    g_dashboardMono = mono;
    setVolume(20.0f * std::log10(std::sqrt(gl * gl + gr * gr) * std::sqrt(0.5f)) + 3.0103f);
}

// Works out the direction and falloff for the 3D articulator, and is skipped when neither listener
// nor sound has moved.
void SoundChannelImp::updatePosition() {
    if (!is3D || !(s_3dListenerPositionDirty || positionChanged)) return;
    bent::Vec3f offset = position - s_3dListenerPosition;
    float h = coords::heading(s_3dListenerOrient) - coords::heading(offset);
    const float pi = 3.14159265358979f;
    if (!std::isfinite(h)) h = 0.0f;
    // Wraps the angle to -pi..pi, so 3.5 becomes about -2.78. fmod keeps the sign of its input,
    // hence the correction for negative results.
    h = std::fmod(h + pi, 2 * pi);
    if (h < 0) h += 2 * pi;
    h -= pi;
    float falloff = calc3dFalloff(offset.length(), minDistance, maxDistance);
    AXInterruptGuard guard;
    art3d.hAngle = h;
    art3d.vAngle = 0.0f;
    // Distance is handed on as one unit per 6 dB of falloff, not in world units: -30 dB gives 5.
    // The lower bound keeps it above zero within minDistance.
    art3d.dist = std::max(0.01f, falloff / -6.0f);
    art3d.closingSpeed = 0.0f;
    art3d.update = 1;
    positionChanged = false;
}

// Runs each frame while the channel sounds, so changes to the bus or the global adjustment reach
// notes already playing. Levels add up in dB: -10 on the channel, -3 on the bus and -6 global give
// -19.
void SoundChannelImp::updateVolumeAndPitch() {
    float v = volume + bus->getFinalVolume() + (s_volumeAdjust ? s_volumeAdjust->get() : 0.0f);
    float p = pitch + bus->getFinalPitchAdjust();
    if (std::isnan(p)) p = 0.0f;
    p = std::max(-kMaxPitch, std::min(kMaxPitch, p));
    AXInterruptGuard guard;
    artVolume.attenuation = toAttenuation(v);
    // Octaves to cents with 16 fraction bits, 1200 * 65536 = 78643200: half an octave is 600
    // cents, or 39321600.
    artPitch.cents = static_cast<int32_t>(std::floor(p * 78643200.0f + 0.5f));
}

bool SoundChannelImp::update() {
    if (keyed && !paused && !dropped) {
        // The voice ran out by itself. It is wound back to the first sample with a fresh decoder
        // state, so that the same channel can be keyed again.
        if (voice->state == AX_PB_STATE_STOP) {
            keyed = false;
            AXSetVoiceCurrentAddr(voice, startAddr);
            applyAdpcm();
            bus->decrementActiveVoiceCount();
        } else {
            updatePosition();
            updateVolumeAndPitch();
            // The line has reached its target: attack leads to decay and decay to sustain, while a
            // finished release ends the note. Sustain stays until keyOff.
            if (artEnvelope.attenuation == artEnvelope.target) {
                if (phase == 0)
                    setupPhase(1);
                else if (phase == 1)
                    setupPhase(2);
                else if (phase == 3) {
                    stopVoice();
                    keyed = false;
                }
            }
        }
    }
    // Both conditions are needed: an ended channel may still have an owner who will key it again,
    // and a released one may still be fading. A paused note stays keyed and keeps its place.
    if (!keyed && releaseRequested) {
        if (voice != nullptr) {
            AXARTRemoveSound(&sound);
            AXFreeVoice(voice);
            voice = nullptr;
        }
        data = nullptr;
        s_ChannelPool.pushBack(this);
        --s_numActiveChannels;
        return true;
    }
    return false;
}

// Detaches the channel from its voice without freeing it; a caller that still owns the voice must
// do that. The channel stays active and looks ended until its owner releases it. A second call
// finds no voice and does nothing.
void SoundChannelImp::drop() {
    if (voice == nullptr) return;
    // A keyed voice that sounded gives its count back, so the ducker lets go.
    if (keyed && !paused) bus->decrementActiveVoiceCount();
    AXARTRemoveSound(&sound);
    voice = nullptr;
    dropped = true;
    keyed = false;
}

void SoundChannelImp::voiceDroppedCallback(void* channel) {
    // The library has already taken the voice: it is never touched again.
    static_cast<SoundChannelImp*>(channel)->drop();
}

class SoundChannelUpdater : public bent::Task, public bent::MemoryListener {
public:
    SoundChannelUpdater() : bent::Task(bent::getSystemScheduler(), kChannelBucket) {}

    void updateTask() override {
        {
            // Covers the whole walk, so that no voice can be taken away in the middle of it.
            AXInterruptGuard guard;
            for (SoundChannelImp* c = s_ActiveChannels.front(); c != nullptr;) {
                // Read first, because update may move the channel to the pool.
                SoundChannelImp* next = s_ActiveChannels.nextOf(c);
                c->update();
                c = next;
            }
            s_3dListenerPositionDirty = false;
        }
        scheduleNextFrame();
    }

    // Cuts off keyed channels on the range with no release tail. False says that some were found;
    // a repeated call no longer sees them as keyed.
    bool onFastUnload(bent::MonitoredMemoryRange* range) override {
        AXInterruptGuard guard;
        bool none = true;
        for (SoundChannelImp* c : s_ActiveChannels) {
            if (c->keyed && c->usesRange(range->start, range->size)) {
                c->stop();
                none = false;
            }
        }
        return none;
    }

    // The memory goes now: a voice still on it stops at once and its owner
    // finds it ended, rather than the program ending.
    void onImmediateUnload(bent::MonitoredMemoryRange* range) override {
        AXInterruptGuard guard;
        for (SoundChannelImp* c : s_ActiveChannels) {
            if (!c->usesRange(range->start, range->size) || c->voice == nullptr) continue;
            // Copied first, because drop clears the pointer and does not free the voice.
            AXVPB* v = c->voice;
            c->drop();
            AXFreeVoice(v);
        }
    }
};

SoundChannelUpdater* s_soundChannelUpdater = nullptr;
bool s_running = false;
bool s_updaterListening = false;

// Every 'wave' is checked as its file loads, against the audio memory its
// samples were put in.
class SoundDataLoadHook : public ResourceLoadHookBase {
public:
    SoundDataLoadHook() : ResourceLoadHookBase(0x77617665u /* 'wave' */) {}
    void onLoad(void* data, int size) override {
        const char* fault = twig::SoundDataResource::findFault(data, static_cast<size_t>(size),
                                                               gamecube::audioMemRegionStart(),
                                                               gamecube::audioMemRegionSize());
        if (fault != nullptr) bent::die("Bad sound data: %s", fault);
    }
};

}  // namespace

SoundChannel::~SoundChannel() = default;

// Takes the front channel of the pool for one channel of the data. Null when the pool is empty or
// AX has no voice to give; the channel then stays in the pool.
SoundChannel* getWithSubChan(twig::SoundDataResource* data, int dataChannel, AudioBus* bus,
                             bool looping, bool is3D) {
    if (s_channels == nullptr || s_ChannelPool.empty()) return nullptr;
    SoundChannelImp* c = s_ChannelPool.front();
    if (!c->init(data, dataChannel, bus, looping, is3D)) {
        c->voice = nullptr;
        c->data = nullptr;
        return nullptr;
    }
    AXInterruptGuard guard;
    s_ActiveChannels.pushBack(c);
    ++s_numActiveChannels;
    return c;
}

SoundChannel* SoundChannel::get(twig::SoundDataResource* data, AudioBus* bus, bool looping,
                                bool is3D) {
    if (!s_running || data == nullptr) return nullptr;
    // 3D sounds and mono data need one channel. Other data plays its first two channels as a pair.
    if (is3D || data->getChannelCount() < 2) return getWithSubChan(data, 0, bus, looping, is3D);
    SoundChannel* left = getWithSubChan(data, 0, bus, looping, false);
    if (left == nullptr) return nullptr;
    SoundChannel* right = getWithSubChan(data, 1, bus, looping, false);
    if (right == nullptr) {
        // The left channel was never keyed, so the next update returns it to the pool.
        left->release();
        return nullptr;
    }
    return makeStereoSoundChannel(left, right);
}

// Falloff in dB: 0 up to the minimum distance, the chosen final level from the maximum on. With
// 15, 100 and -40 dB, a distance of 57.5 gives -20 in the linear style and about -28.3 in the log
// style.
float calc3dFalloff(float d, float minDistance, float maxDistance) {
    const float final = FALLOFF_FINALS[std::max(0, std::min(6, s_falloffFinal.get()))];
    float mn = std::isfinite(minDistance) ? std::max(SoundChannel::kMinDistance, minDistance)
                                          : SoundChannel::kMinDistance;
    float mx = std::isfinite(maxDistance) ? maxDistance : mn;
    // A maximum not above the minimum is moved just past it, which keeps the divisions below from
    // dividing by zero: 10 and 5 give 10.011.
    if (!(mx > mn)) mx = mn * 1.001f + 0.001f;
    // A distance that is NaN counts as far away.
    if (!(d == d) || d >= mx) return final;
    if (d <= mn) return 0.0f;
    if (s_falloffStyle.get() == 1) return std::log(d / mn) / std::log(mx / mn) * final;
    return (d - mn) / (mx - mn) * final;
}

// AXART runs the articulators first, so that MIX passes on this audio frame's values.
void axUpdateCallback() {
    AXARTServiceSounds();
    MIXUpdateSettings();
}

// A second call while running does nothing. The silent block, the channels and the updater must
// exist before s_running is set, since that is what lets SoundChannel::get hand out channels.
// Output starts last.
void initializeSoundSystem(const char*) {
    if (s_running) return;
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXARTInit();
    s_ZeroBuffer = gamecube::audioMemAlloc(256, false);
    if (s_ZeroBuffer == nullptr) bent::die("No audio memory for the silent block.");
    g_dashboardMono = axhost::soundModeSetting() == 0;
    {
        void* zeros = bent::bent_aligned_malloc(32, 256, -2, __FILE__, __LINE__);
        std::memset(zeros, 0, 256);
        gamecube::audioMemUpload(s_ZeroBuffer->address, zeros, 256);
        // Freed at once, so the upload has to be finished with the buffer when it returns.
        bent::bent_aligned_free(zeros);
    }
    AXRegisterCallback(axUpdateCallback);
    MIXSetSoundMode(g_dashboardMono ? MIX_SOUND_MODE_MONO : MIX_SOUND_MODE_STEREO);
    AXARTSet3DDistanceScale(1.0f);
    s_channels = reinterpret_cast<SoundChannelImp*>(s_channelStorage);
    for (int i = 0; i < kNumChannels; ++i)
        s_ChannelPool.pushBack(new (&s_channels[i]) SoundChannelImp);
    {
        bent::ScopedCurrentHeap system(-2);
        s_volumeAdjust = new GameStateVar("* audio/sound volume adjust", -6.0f);
        // Read by the music and the movies; they start at the same level.
        GameStateVar::set("* audio/music volume adjust", -6.0f);
        GameStateVar::set("* audio/bink volume adjust", -6.0f);
        // Made once: a memory listener stays registered for the process.
        if (s_soundChannelUpdater == nullptr) s_soundChannelUpdater = new SoundChannelUpdater;
    }
    if (!s_updaterListening) {
        bent::MemoryListener::addGlobalListener(s_soundChannelUpdater);
        s_updaterListening = true;
    }
    s_running = true;
    s_soundChannelUpdater->scheduleNextFrame();
    axhost::startOutput();
}

// Output and callback stop first, so nothing services the voices while they are taken apart. The
// silent block is freed only after the voices that refer to it, and the libraries close in the
// reverse order of their start.
void shutdownSoundSystem() {
    if (!s_running) return;
    axhost::stopOutput();
    {
        AXInterruptGuard guard;
        AXRegisterCallback(nullptr);
        for (SoundChannelImp* c = s_ActiveChannels.front(); c != nullptr;) {
            SoundChannelImp* next = s_ActiveChannels.nextOf(c);
            if (AXVPB* v = c->voice) {
                c->drop();
                AXFreeVoice(v);
            }
            ChannelList::remove(c);
            c = next;
        }
        while (SoundChannelImp* c = s_ChannelPool.front()) {
            ChannelList::remove(c);
            c->~SoundChannelImp();
        }
        s_channels = nullptr;
        s_numActiveChannels = 0;
    }
    // The updater is not deleted, because it stays registered as a memory listener; a new start
    // uses it again.
    s_soundChannelUpdater->unschedule();
    delete s_volumeAdjust;
    s_volumeAdjust = nullptr;
    gamecube::audioMemFree(s_ZeroBuffer);
    s_ZeroBuffer = nullptr;
    AXARTQuit();
    MIXQuit();
    AXQuit();
    s_running = false;
}

bool soundSystemInitialized() { return s_running; }

// Stores the listener for the next update and marks all 3D channels for recalculation.
void set3dListener(const bent::Vec3f& position, const bent::Quat4f& orientation,
                   const bent::Vec3f& velocity) {
    s_3dListenerPosition = position;
    s_3dListenerOrient = orientation;
    s_3dListenerVelocity = velocity;
    s_3dListenerPositionDirty = true;
}

const bent::Vec3f& get3dListenerPosition() { return s_3dListenerPosition; }
const bent::Quat4f& get3dListenerOrient() { return s_3dListenerOrient; }
const bent::Vec3f& get3dListenerVelocity() { return s_3dListenerVelocity; }

// Counts channels, not sounds: stereo counts twice, and a released channel counts until its tail
// is over.
void getSoundChannelStats(SoundChannelStats& stats) {
    stats.numActiveChannels = s_numActiveChannels;
}

}  // namespace mud

namespace gamecube {
// Null before the sound system starts and after it shuts down.
AudioMemoryBlock* getAudioZeroBufferBlock() { return mud::s_ZeroBuffer; }
}  // namespace gamecube

namespace mud {

// The hook is made on the first call; further calls add no other.
void installSoundDataLoadHook() { static SoundDataLoadHook hook; }

}  // namespace mud
