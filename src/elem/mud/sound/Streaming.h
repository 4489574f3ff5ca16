#pragma once

namespace mud {

class AudioBus;

// The queue of music tracks streamed from "streams.res": each track is read
// from the disc in chunks and uploaded into the stream voices' ring behind
// the play position, silence is written ahead so the voices never replay
// old data, and tracks of one format follow each other without a gap. A
// track of another format waits until the ring has played out.
//
// A track record that is cut short, whose format is not 0..2, whose channel
// count is not 1 or 2, whose rate is 0, or whose data lies outside the
// file's audio section is refused by queue with a message; a disc read that fails or ends short
// stops that track with a message. Neither ever plays what lies beyond.
namespace streaming {

constexpr int kMaxTracks = 16;
constexpr int kTransferBufferSize = 65536;

// Notes track records cut short as their file loads, for queue to refuse;
// see registerLoadChecks.
void installMusicTrackLoadHook();

// Opens "streams.res" with its audio section left on the disc; streaming
// stays off when it cannot be loaded.
void init();
// stop(0), waits until the file's memory is free, closes the file.
void terminate();
void uninit();
bool isOpen();

bool queue(const char* name);
void play(float fadeIn);
void stop(float fadeOut);
// Offsets in dB of the two sides.
void setVolume(float left, float right);
void setBus(AudioBus* bus);
void pause();
void resume();
bool isPaused();
bool playRequested();
bool isreadytoPlay();
int queueLength();
float queueLengthSeconds();
// The state as text (a debugging aid); the buffer holds size bytes.
void getStreamingStats(char* buffer, int size);

// One pass of the streaming task (tests step it with the frames).
void doStreamingWork();

}  // namespace streaming
}  // namespace mud
