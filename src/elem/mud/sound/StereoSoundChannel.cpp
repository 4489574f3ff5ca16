/*
 * Drives two mono channels as one stereo voice. Playback, envelope and pitch calls go to both
 * sides unchanged, while volume and pan are kept here as one common level plus an offset per side,
 * whose sums applyVolumes sends down. Placing the sound in 3D ends in bent::die. The object
 * deletes itself in release, so no call may follow that one.
 */
#include "elem/mud/sound/StereoSoundChannel.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/core/Die.h"
#include "elem/bent/memory/Heap.h"

namespace mud {

namespace {

// The share is the part of the power one side gets: 0.5 gives about -3 dB and 1 gives 0 dB. A
// share of 0 makes the logarithm infinite, which is turned into the floor.
float sideOffset(float share) {
    float db = 20.0f * std::log10(std::sqrt(std::max(0.0f, share)));
    return std::isfinite(db) ? std::max(StereoSoundChannel::kFloorDb, db)
                             : StereoSoundChannel::kFloorDb;
}

}  // namespace

StereoSoundChannel::StereoSoundChannel(SoundChannel* l, SoundChannel* r)
    : left(l), right(r), volume(0.0f), leftOffset(0.0f), rightOffset(0.0f) {
    // The sides keep these pans; setPan on the pair only changes their volumes.
    left->setPan(-1.0f);
    right->setPan(1.0f);
}

StereoSoundChannel::~StereoSoundChannel() = default;

void StereoSoundChannel::setEnvelope(float a, float d, float s, float r) {
    left->setEnvelope(a, d, s, r);
    right->setEnvelope(a, d, s, r);
}

void StereoSoundChannel::keyOn() {
    left->keyOn();
    right->keyOn();
}

void StereoSoundChannel::keyOff() {
    left->keyOff();
    right->keyOff();
}

void StereoSoundChannel::stop() {
    left->stop();
    right->stop();
}

bool StereoSoundChannel::isPlaying() { return left->isPlaying() || right->isPlaying(); }

void StereoSoundChannel::pause() {
    left->pause();
    right->pause();
}

void StereoSoundChannel::resume() {
    left->resume();
    right->resume();
}

// Pausing and resuming act on both sides, so the left one answers for the pair.
bool StereoSoundChannel::isPaused() { return left->isPaused(); }

void StereoSoundChannel::applyVolumes() {
    left->setVolume(volume + leftOffset);
    right->setVolume(volume + rightOffset);
}

void StereoSoundChannel::setVolume(float dB) {
    volume = dB;
    applyVolumes();
}

void StereoSoundChannel::setPan(float p) {
    if (std::isnan(p)) p = 0.0f;
    p = std::max(-1.0f, std::min(1.0f, p));
    leftOffset = sideOffset((1.0f - p) * 0.5f);
    rightOffset = sideOffset((1.0f + p) * 0.5f);
    applyVolumes();
}

// The louder side becomes the common level: -6 and -10 give volume -6 with offsets 0 and -4. A
// later setVolume(dB) keeps that balance, while a later setPan replaces it.
void StereoSoundChannel::setVolume(float l, float r) {
    volume = std::max(l, r);
    leftOffset = std::max(kFloorDb, l - volume);
    rightOffset = std::max(kFloorDb, r - volume);
    if (std::isnan(leftOffset)) leftOffset = 0.0f;
    if (std::isnan(rightOffset)) rightOffset = 0.0f;
    applyVolumes();
}

void StereoSoundChannel::adjustPitch(float octaves) {
    left->adjustPitch(octaves);
    right->adjustPitch(octaves);
}

void StereoSoundChannel::setPosition(const bent::Vec3f&) {
    bent::die("Stereo sounds can't be 3d positioned.");
}

void StereoSoundChannel::setMinDistance(float) {
    bent::die("Stereo sounds can't be 3d positioned.");
}

void StereoSoundChannel::setMaxDistance(float) {
    bent::die("Stereo sounds can't be 3d positioned.");
}

void StereoSoundChannel::release() {
    left->release();
    right->release();
    delete this;
}

SoundChannel* makeStereoSoundChannel(SoundChannel* left, SoundChannel* right) {
    // Outlives any level heap: handles are pooled on the system allocator.
    bent::ScopedCurrentHeap system(-2);
    return new StereoSoundChannel(left, right);
}

}  // namespace mud
