/*
 * Gives out sound handles from a pool and once a frame turns what their owners asked for into
 * calls on sound channels. Setters and play, stop, pause and release only store values and set
 * bits in a handle's state word. The updater task then walks the active handles and updateSound
 * acts on those bits, taking a channel, feeding it changes or giving it back. The task and the
 * memory listener run only while handles are active, and Sound::make sets both going again. A
 * released handle moves to the free list when it is neither started nor waiting to start.
 */
#include "elem/mud/sound/Sound.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/Die.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Timer.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/resdata/SoundDataResource.h"

namespace mud {

namespace {

constexpr int kHandleBucket = 17;
// At or below this volume updateSound gives the channel back instead of playing silence.
constexpr float kMinVolume = -100.0f;

// The low eight bits mark parameters not yet sent to the channel and are cleared together through
// CHANGED_ALL. The bits above them are the handle's life cycle and its fixed properties, so that
// mask must never reach them.
enum : uint32_t {
    CHANGED_ENVELOPE = 1u << 0,
    CHANGED_VOLUME = 1u << 1,
    CHANGED_PITCH = 1u << 2,
    CHANGED_PAN = 1u << 3,
    CHANGED_MIN_DISTANCE = 1u << 4,
    CHANGED_MAX_DISTANCE = 1u << 5,
    CHANGED_POSITION = 1u << 6,
    CHANGED_VELOCITY = 1u << 7,
    CHANGED_ALL = 0xFFu,
    START_REQUESTED = 1u << 8,
    STOP_REQUESTED = 1u << 9,
    IS_3D = 1u << 10,
    STARTED = 1u << 11,
    LOOPING = 1u << 12,
    RELEASE_REQUESTED = 1u << 13,
    PAUSED = 1u << 14,
};

// Data pointers of this tick's starts, kept so that copies of one sound can be counted. Entries
// past the count are stale.
const twig::SoundDataResource* s_soundsStartedThisTick[kMaxSoundsStartedPerTick];
int s_numSoundsStartedThisTick = 0;

class SoundImp;
using HandleList = bent::CircularList<SoundImp>;

// The two numbers count the handles on the active list, so they must change together with it, in
// make and in recycle.
struct SoundHandleManager {
    HandleList active;
    HandleList free;
    int num3d = 0;
    int numNon3d = 0;
};
SoundHandleManager s_handleManager;

class SoundImp : public bent::Circular, public Sound {
public:
    // Handles are reused, so every field is set again here. Clearing state also drops the previous
    // owner's release request.
    void init(twig::SoundDataResource* d, unsigned flags, AudioBus* b) {
        data = d;
        bus = b;
        state = 0;
        if (flags & SOUND_3D) state |= IS_3D;
        if (flags & SOUND_LOOPING) state |= LOOPING;
        // A negative delay means none is pending. Zero is a pending delay that runs out at the
        // next update.
        delay = -1.0f;
        envelope = bent::Vec4f();
        volume = 0.0f;
        pitch = 0.0f;
        pan = 0.0f;
        position = bent::Vec3f();
        velocity = bent::Vec3f();
        minDistance = 15.0f;
        maxDistance = 100.0f;
        fadeInTime = 0.25f;
        fadeOutTime = 1.0f;
        fadeLevel = 1.0f;
        channel = nullptr;
    }

    void setEnvelope(float a, float d, float s, float r) override {
        envelope = bent::Vec4f(a, d, s, r);
        state |= CHANGED_ENVELOPE;
    }
    bent::Vec4f getEnvelope() const override { return envelope; }
    void setVolume(float dB) override {
        // Clamps to -100..0: 6 becomes 0 and -250 becomes -100.
        volume = std::isnan(dB) ? kMinVolume : std::max(kMinVolume, std::min(0.0f, dB));
        state |= CHANGED_VOLUME;
    }
    float getVolume() override { return volume; }
    void adjustPitch(float octaves) override {
        pitch = std::isfinite(octaves) ? octaves : 0.0f;
        state |= CHANGED_PITCH;
    }
    void setPan(float p) override {
        pan = std::isnan(p) ? 0.0f : std::max(-1.0f, std::min(1.0f, p));
        state |= CHANGED_PAN;
    }
    void setMinDistance(float d) override {
        // The comparison is false for NaN too, which therefore becomes 0.
        minDistance = d > 0.0f ? d : 0.0f;
        state |= CHANGED_MIN_DISTANCE;
    }
    void setMaxDistance(float d) override {
        maxDistance = d > 0.0f ? d : 0.0f;
        state |= CHANGED_MAX_DISTANCE;
    }
    void setFadeInTime(float s) override { fadeInTime = s; }
    void setFadeOutTime(float s) override { fadeOutTime = s; }
    void setPosition(const bent::Vec3f& p) override {
        position = p;
        state |= CHANGED_POSITION;
    }
    void setVelocity(const bent::Vec3f& v) override { velocity = v; }
    // Takes back a stop not yet carried out, so stop and play within one frame leave the sound
    // running. On a sound already started it restarts nothing: updateSound just clears the
    // request.
    void play() override {
        state &= ~STOP_REQUESTED;
        delay = -1.0f;
        state |= START_REQUESTED;
    }
    void play(float d) override {
        state &= ~(START_REQUESTED | STOP_REQUESTED);
        // A non-number waits for nothing.
        delay = d > 0.0f ? d : 0.0f;
    }
    // The voice goes on until the next updateSound, but isPlaying is false from here on.
    void stop() override {
        state &= ~START_REQUESTED;
        delay = -1.0f;
        state |= STOP_REQUESTED;
    }
    // True as well for a paused sound, one waiting on a delay, and a loop that has no channel
    // because it is silent or out of range.
    bool isPlaying() override {
        if (state & STOP_REQUESTED) return false;
        return delay >= 0.0f || (state & (START_REQUESTED | STARTED)) != 0;
    }
    void pause() override { state |= PAUSED; }
    void resume() override { state &= ~PAUSED; }
    bool isPaused() override { return (state & PAUSED) != 0; }
    bool isLooping() override { return (state & LOOPING) != 0; }
    bool is3D() override { return (state & IS_3D) != 0; }
    void release() override { state |= RELEASE_REQUESTED; }

    void updateSound(float dt);
    bool inRange() const;
    void updateFade(float dt);
    float pushedVolume() const;
    void setupChannel();
    // Does not end the note: callers key off or stop a sounding channel first. The channel then
    // finishes its release by itself, without the handle.
    void releaseChannel() {
        if (channel == nullptr) return;
        channel->release();
        channel = nullptr;
    }
    void recycle();
    // Tests only where the data object starts, in the half-open range from start to start + size.
    bool usesRange(const void* start, int size) const {
        const uint8_t* d = reinterpret_cast<const uint8_t*>(data);
        const uint8_t* s = static_cast<const uint8_t*>(start);
        return d != nullptr && d >= s && d < s + size;
    }

    twig::SoundDataResource* data = nullptr;
    AudioBus* bus = nullptr;
    uint32_t state = 0;
    float delay = -1.0f;
    bent::Vec4f envelope;
    float volume = 0.0f;
    float pitch = 0.0f;
    float pan = 0.0f;
    bent::Vec3f position;
    bent::Vec3f velocity;
    float minDistance = 15.0f;
    float maxDistance = 100.0f;
    float fadeInTime = 0.25f;
    float fadeOutTime = 1.0f;
    float fadeLevel = 1.0f;
    SoundChannel* channel = nullptr;
};

class SoundMemoryListener : public bent::MemoryListener {
public:
    // True when no playing sound has its data in the range. Sounds stopped here no longer count as
    // playing, so a second call passes over them.
    bool onFastUnload(bent::MonitoredMemoryRange* range) override {
        bool none = true;
        for (SoundImp* s : s_handleManager.active) {
            if (!s->usesRange(range->start, range->size) || !s->isPlaying()) continue;
            bent::Vec4f e = s->getEnvelope();
            s->setEnvelope(e.x, e.y, e.z, 0.0f);
            s->stop();
            none = false;
        }
        return none;
    }
};

class SoundHandleUpdater : public bent::Task {
public:
    SoundHandleUpdater() : bent::Task(bent::getSystemScheduler(), kHandleBucket) {}
    void updateTask() override;

    bent::Timer timer;
    float lastTime = 0.0f;
};

// Made on first use from heap -2 and never deleted, so it outlives whatever heap is current at the
// call.
SoundMemoryListener& memoryListener() {
    static SoundMemoryListener* s_listener = [] {
        bent::ScopedCurrentHeap system(-2);
        return new SoundMemoryListener;
    }();
    return *s_listener;
}

SoundHandleUpdater& handleUpdater() {
    static SoundHandleUpdater* s_updater = [] {
        bent::ScopedCurrentHeap system(-2);
        return new SoundHandleUpdater;
    }();
    return *s_updater;
}

void SoundHandleUpdater::updateTask() {
    float now = timer.getElapsedTime();
    float dt = now - lastTime;
    lastTime = now;
    // Must come before the walk: both start limits in updateSound count within one tick.
    s_numSoundsStartedThisTick = 0;
    for (SoundImp* s = s_handleManager.active.front(); s != nullptr;) {
        // Fetched first because updateSound may recycle the handle, which moves it to the free
        // list.
        SoundImp* next = s_handleManager.active.nextOf(s);
        s->updateSound(dt);
        s = next;
    }
    // With nothing active the task lets itself lapse. Sound::make registers the listener and
    // schedules the task again when it finds the list empty.
    if (s_handleManager.active.empty()) {
        memoryListener().removeNode();
        return;
    }
    scheduleNextFrame();
}

bool SoundImp::inRange() const {
    if (!(state & IS_3D)) return true;
    // Squares are compared, which saves a root. A sound exactly at maxDistance is out of range: an
    // offset of (60, 80, 0) with 100 gives 10000 < 10000, which is false.
    return bent::distanceSquared(get3dListenerPosition(), position) < maxDistance * maxDistance;
}

// Adds the fade to the volume as a gain in dB: level 0.5 is about -6 dB, so -10 becomes about -16.
// Level 0 is caught first because its logarithm is -infinity.
float SoundImp::pushedVolume() const {
    if (fadeLevel == 1.0f) return volume;
    if (!(fadeLevel > 0.0f)) return kMinVolume;
    return std::max(kMinVolume, volume + 20.0f * std::log10(fadeLevel));
}

// Moves fadeLevel in a straight line towards 1 inside the range and 0 outside. With fadeInTime
// 0.25 and dt 0.05 each update adds 0.2, so a full fade takes five. Returning early at the goal
// avoids resending the volume each frame.
void SoundImp::updateFade(float dt) {
    const bool inside = inRange();
    const float goal = inside ? 1.0f : 0.0f;
    if (inside ? fadeLevel >= 1.0f : fadeLevel <= 0.0f) return;
    const float time = inside ? fadeInTime : fadeOutTime;
    float next = fadeLevel + (inside ? dt : -dt) / time;
    // Times of 0.01 s or less, or NaN, jump to the goal. This also discards the result of dividing
    // by a zero time.
    if (!(time > 0.01f) || !std::isfinite(next) || (inside ? next >= 1.0f : next <= 0.0f))
        next = goal;
    fadeLevel = next;
    state |= CHANGED_VOLUME;
}

// Sends every parameter, whatever the changed bits say, since a channel just taken knows none of
// them. All of it comes before keyOn, which works out the first volume and position from these
// values.
void SoundImp::setupChannel() {
    channel->setEnvelope(envelope.x, envelope.y, envelope.z, envelope.w);
    channel->setVolume(pushedVolume());
    channel->adjustPitch(pitch);
    if (!(state & IS_3D)) {
        channel->setPan(pan);
    } else {
        channel->setMinDistance(minDistance);
        channel->setMaxDistance(maxDistance);
        channel->setPosition(position);
    }
    // A channel keyed on while paused would count as playing but stay silent.
    if (channel->isPaused()) channel->resume();
    channel->keyOn();
    // keyOn does nothing on a channel whose voice was taken away. The sound then ends here, even a
    // loop.
    if (!channel->isPlaying()) {
        releaseChannel();
        state &= ~STARTED;
    }
    state &= ~CHANGED_ALL;
}

// The caller must have given up the channel already. The state word still has to hold IS_3D, which
// picks the count to lower.
void SoundImp::recycle() {
    data = nullptr;
    if (state & IS_3D)
        --s_handleManager.num3d;
    else
        --s_handleManager.numNon3d;
    // The most recently freed handle is the next one made.
    s_handleManager.free.pushFront(this);
}

// The order matters: stop, delay and start settle whether the sound is started, then pause,
// silence and range decide whether it needs a channel, and only then are changes sent.
void SoundImp::updateSound(float dt) {
    if (state & STOP_REQUESTED) state &= ~(STOP_REQUESTED | STARTED);
    // A pause also stops the delay's clock. A delay of 0.05 with dt 0.02 goes 0.03, 0.01, -0.01
    // and starts in the third update.
    if (delay >= 0.0f && !(state & PAUSED)) {
        delay -= dt;
        if (!(delay > 0.0f)) {
            delay = -1.0f;
            state |= START_REQUESTED;
        }
    }
    if (state & START_REQUESTED) {
        bool held = false;
        // Only a fresh start has to pass the limits below.
        if (!(state & STARTED)) {
            const bool in = inRange();
            // A sound that starts in range is at full level at once. A loop that starts outside
            // begins at 0 and fades in when the listener comes near.
            fadeLevel = in ? 1.0f : 0.0f;
            if (in && !(state & LOOPING)) {
                int same = 0;
                for (int i = 0; i < s_numSoundsStartedThisTick; ++i)
                    if (s_soundsStartedThisTick[i] == data) ++same;
                // A third copy of the same data in one tick is dropped, not postponed. Loops and
                // sounds out of range are exempt.
                if (same >= 2) {
                    state &= ~START_REQUESTED;
                    return;
                }
            }
            if (s_numSoundsStartedThisTick >= kMaxSoundsStartedPerTick) {
                // Keeps START_REQUESTED set, so the start is tried again next frame.
                held = true;
            } else {
                s_soundsStartedThisTick[s_numSoundsStartedThisTick++] = data;
                state |= STARTED;
            }
        }
        if (!held) state &= ~START_REQUESTED;
    }
    // Everything below waits while paused, a stop included: changed bits stay set and a released
    // handle is not recycled until resume.
    if (state & PAUSED) {
        if (channel != nullptr && !channel->isPaused()) channel->pause();
        return;
    }
    if (!(state & STARTED)) {
        if (channel != nullptr) {
            // Resumed before keyOff, because a paused channel would end at once instead of playing
            // its release.
            if (channel->isPaused()) channel->resume();
            channel->keyOff();
            releaseChannel();
        }
        state &= ~CHANGED_ALL;
        // A start held back by the limit, or a delay, still plays first.
        if ((state & RELEASE_REQUESTED) && !(state & START_REQUESTED) && delay < 0.0f) recycle();
        return;
    }
    // Nothing can be heard, so the channel goes back to others. A loop stays STARTED and takes a
    // new one when it can be heard again, while a one-shot ends here. A faded-out loop that is
    // back in range passes on, to fade in.
    if (volume <= kMinVolume || (!(fadeLevel > 0.0f) && !inRange())) {
        if (channel != nullptr) {
            // Here keyOff comes before resume, so a channel still paused ends without a release
            // tail.
            channel->keyOff();
            if (channel->isPaused()) channel->resume();
            releaseChannel();
        }
        if (!(state & LOOPING)) state &= ~STARTED;
        state &= ~CHANGED_ALL;
        return;
    }
    if (channel == nullptr) {
        channel = SoundChannel::get(data, bus, (state & LOOPING) != 0, (state & IS_3D) != 0);
        // No channel free ends the sound, loops included; it is not tried again.
        if (channel == nullptr) {
            state &= ~STARTED;
            return;
        }
        setupChannel();
        return;
    }
    if (channel->isPlaying()) {
        // Before the volume test below, because the fade marks the volume as changed.
        if (state & IS_3D) updateFade(dt);
        if (state & CHANGED_ENVELOPE)
            channel->setEnvelope(envelope.x, envelope.y, envelope.z, envelope.w);
        if (state & CHANGED_PAN) channel->setPan(pan);
        if (state & CHANGED_MIN_DISTANCE) channel->setMinDistance(minDistance);
        if (state & CHANGED_MAX_DISTANCE) channel->setMaxDistance(maxDistance);
        if (state & CHANGED_POSITION) channel->setPosition(position);
        if (state & CHANGED_VOLUME) channel->setVolume(pushedVolume());
        if (state & CHANGED_PITCH) channel->adjustPitch(pitch);
        if (channel->isPaused()) channel->resume();
        state &= ~CHANGED_ALL;
    } else if (!(state & LOOPING)) {
        // The one-shot has played out or lost its voice.
        releaseChannel();
        state &= ~STARTED;
    } else {
        // Keys the loop on again on the channel it already has.
        setupChannel();
    }
}

}  // namespace

Sound::~Sound() = default;

Sound* Sound::make(twig::SoundDataResource* data, unsigned flags, AudioBus* bus) {
    if (!soundSystemInitialized() || data == nullptr) return nullptr;
    if ((flags & SOUND_3D) && data->getChannelCount() != 1) return nullptr;
    if (bus == nullptr)
        bus = AudioBus::getMixingChannelBus(
            static_cast<twig::MixingChannel>(flags & SOUND_MIXING_CHANNEL_MASK));
    // An empty list means the updater may have lapsed and the listener been removed, so both are
    // set up before the first handle goes in.
    if (s_handleManager.active.empty()) {
        SoundHandleUpdater& u = handleUpdater();
        if (!u.isScheduled()) {
            // The idle time is no step of any sound's delay or fade.
            u.lastTime = u.timer.getElapsedTime();
            u.scheduleSoon();
        }
        bent::MemoryListener::addGlobalListener(&memoryListener());
    }
    SoundImp* s = s_handleManager.free.front();
    if (s == nullptr) {
        bent::ScopedCurrentHeap system(-2);
        s = new SoundImp;
    }
    s->init(data, flags, bus);
    s_handleManager.active.pushBack(s);
    if (flags & SOUND_3D)
        ++s_handleManager.num3d;
    else
        ++s_handleManager.numNon3d;
    return s;
}

Sound* Sound::play(twig::SoundDataResource* data, unsigned flags, AudioBus* bus,
                   const bent::Vec3f& position) {
    Sound* s = make(data, flags, bus);
    if (s == nullptr) return nullptr;
    if (s->is3D()) s->setPosition(position);
    s->play();
    return s;
}

bool Sound::playAndRelease(twig::SoundDataResource* data, unsigned flags, AudioBus* bus,
                           const bent::Vec3f& position) {
    Sound* s = play(data, flags, bus, position);
    if (s == nullptr) return false;
    s->release();
    return true;
}

// Covers paused sounds too, but those keep their channel until they are resumed.
void stopAllSounds(bool) {
    for (SoundImp* s : s_handleManager.active)
        if (s->isPlaying()) s->stop();
}

// Touches only the handles active now; a sound made afterwards starts unpaused.
void pauseAllSounds() {
    for (SoundImp* s : s_handleManager.active) s->pause();
}

void resumeAllSounds() {
    for (SoundImp* s : s_handleManager.active) s->resume();
}

void releaseAllSoundsInRange(void* start, int size) {
    for (SoundImp* s : s_handleManager.active) {
        if (!s->usesRange(start, size)) continue;
        // updateSound returns early on a paused handle, so without this the handle would never be
        // recycled.
        s->resume();
        if (s->isPlaying()) s->stop();
        s->release();
    }
    // The calls above are only requests until updateSound has run.
    bent::waitForNextFrame();
}

// An idle handle counts as well, since it keeps its data pointer until it is recycled.
bool queryAnySoundUsing(void* start, int size) {
    for (SoundImp* s : s_handleManager.active)
        if (s->usesRange(start, size)) return true;
    return false;
}

void verifyNoSoundsUsing(void* start, int size) {
    if (queryAnySoundUsing(start, size)) bent::die("That is bad.");
}

// Works at once, without waiting for an update: channels stop with no release tail and the handles
// themselves are deleted. Every Sound pointer an owner still holds is dead afterwards. The first
// loop ends because recycle moves each handle off the active list.
void releaseAllSoundHandles() {
    while (SoundImp* s = s_handleManager.active.front()) {
        s->release();
        if (s->channel != nullptr) {
            s->channel->stop();
            s->releaseChannel();
        }
        s->state &= ~(START_REQUESTED | STARTED);
        s->delay = -1.0f;
        s->recycle();
    }
    while (SoundImp* s = s_handleManager.free.front()) {
        s_handleManager.free.remove(s);
        delete s;
    }
}

// Counts active handles, including idle, paused and silent ones, not sounding voices.
void getSoundHandleStats(SoundHandleStats& stats) {
    stats.num3dHandles = s_handleManager.num3d;
    stats.numNon3dHandles = s_handleManager.numNon3d;
}

}  // namespace mud
