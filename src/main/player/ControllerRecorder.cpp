/*
 * Turns a controller record into a fixed 268-byte big-endian frame and back, and moves such frames
 * through a caller's stream. Encoding and decoding walk the same field order, so a change to one
 * needs the same change in the other and in kFrameBytes. The streams are borrowed: they must
 * outlive the recording or playback, which lasts from the matching start call to the matching end
 * call.
 */
#include "main/player/ControllerRecorder.h"

#include <cmath>

#include "elem/bent/data/BigEndian.h"
#include "elem/bent/gamecube/Controller.h"

namespace game {

namespace {

constexpr int kButtons = bent::kControllerButtonCount;

// The vectors of a frame, in order: sticks, d-pad, their injected copies.
template <class State, class Vec>
Vec* vectors(State& s, int i) {
    // This order is part of the recorded format; reordering the table makes old recordings load
    // into the wrong fields.
    Vec* v[6] = {&s.mainStick,         &s.cStick,         &s.dpad,
                 &s.injectedMainStick, &s.injectedCStick, &s.injectedDpad};
    return v[i];
}
// The two overloads pick the constness for the callers; Vec cannot be deduced, so they name the
// template arguments.
const bent::Vec2f* vectors(const bent::ControllerState& s, int i) {
    return vectors<const bent::ControllerState, const bent::Vec2f>(s, i);
}
bent::Vec2f* vectors(bent::ControllerState& s, int i) {
    return vectors<bent::ControllerState, bent::Vec2f>(s, i);
}

bool isStickValue(float v) { return std::isfinite(v) && v >= -1.0f && v <= 1.0f; }

}  // namespace

void ControllerRecorder::encodeFrame(const bent::ControllerState& s, uint8_t* out) {
    uint8_t* p = out;
    auto f32 = [&p](float v) {
        bent::storeBEF32(p, v);
        p += 4;
    };
    for (int i = 0; i < 6; ++i) {
        f32(vectors(s, i)->x);
        f32(vectors(s, i)->y);
    }
    for (int i = 0; i < kButtons; ++i) f32(s.buttons[i]);
    for (int i = 0; i < kButtons; ++i) f32(s.previousButtons[i]);
    for (int i = 0; i < kButtons; ++i) f32(s.injectedButtons[i]);
    f32(s.rumble);
    for (int i = 0; i < kButtons; ++i) {
        bent::storeBE32(p, static_cast<uint32_t>(s.acknowledged[i]));
        p += 4;
    }
    // p stands at byte 260 here (12 + 39 + 1 + 13 values of 4 bytes), so the last two words end at
    // 268.
    bent::storeBE32(p, static_cast<uint32_t>(s.connected));
    bent::storeBE32(p + 4, static_cast<uint32_t>(s.wasConnected));
}

bool ControllerRecorder::decodeFrame(const uint8_t* in, bent::ControllerState& state) {
    // Works on a copy of the live record, so fields the frame lacks keep their values and a
    // rejected frame changes nothing.
    bent::ControllerState s = state;
    const uint8_t* p = in;
    bool ok = true;
    auto f32 = [&p, &ok](bool stick) {
        float v = bent::loadBEF32(p);
        p += 4;
        // A bad value only clears ok; reading goes on and the verdict falls at the end. The
        // integer fields are taken unchecked.
        if (stick ? !isStickValue(v) : !std::isfinite(v)) ok = false;
        return v;
    };
    for (int i = 0; i < 6; ++i) {
        vectors(s, i)->x = f32(true);
        vectors(s, i)->y = f32(true);
    }
    for (int i = 0; i < kButtons; ++i) s.buttons[i] = f32(false);
    for (int i = 0; i < kButtons; ++i) s.previousButtons[i] = f32(false);
    for (int i = 0; i < kButtons; ++i) s.injectedButtons[i] = f32(false);
    s.rumble = f32(false);
    for (int i = 0; i < kButtons; ++i) {
        s.acknowledged[i] = bent::loadBES32(p);
        p += 4;
    }
    s.connected = bent::loadBES32(p);
    s.wasConnected = bent::loadBES32(p + 4);
    if (!ok) return false;
    state = s;
    return true;
}

bool ControllerRecorder::startRecording(IWriteStream& stream) {
    writeStream = &stream;
    isRecording = 1;
    uint8_t word[4];
    bent::storeBE32(word, kFormat);
    unsigned size = sizeof word;
    return stream.write(word, size);
}

bool ControllerRecorder::recordFrame(const bent::ControllerState& state) {
    if (writeStream == nullptr) return false;
    uint8_t frame[kFrameBytes];
    encodeFrame(state, frame);
    unsigned size = kFrameBytes;
    return writeStream->write(frame, size);
}

bool ControllerRecorder::endRecording() {
    writeStream = nullptr;
    isRecording = 0;
    return true;
}

bool ControllerRecorder::startPlayback(IReadStream& stream) {
    uint8_t word[4];
    unsigned size = sizeof word;
    // The word is looked at only after a whole read, and the stream is attached only after the
    // format matches.
    if (!stream.read(word, size) || bent::loadBE32(word) != kFormat) return false;
    readStream = &stream;
    isPlaying = 1;
    return true;
}

// A false result does not end playback: playing() stays true until endPlayback.
bool ControllerRecorder::playFrame(bent::ControllerState& state) {
    if (readStream == nullptr) return false;
    uint8_t frame[kFrameBytes];
    unsigned size = kFrameBytes;
    if (!readStream->read(frame, size)) return false;
    return decodeFrame(frame, state);
}

bool ControllerRecorder::endPlayback() {
    readStream = nullptr;
    isPlaying = 0;
    return true;
}

}  // namespace game
