/*
 * Plays queued music tracks from a stream file without gaps where their formats match. A slot goes
 * from the free list to queued, becomes the open track while its data is read, joins buffered as
 * its data enters the ring, and returns to the free list once played or stopped. Data goes from
 * disc to s_transferBuffer and on to the ring, with one read and one upload in flight at most.
 * play, stop, pause and the volume setters only record wishes; doStreamingWork, run by a task
 * every frame, carries them out. Ring positions are interleaved bytes modulo s.bufsize.
 */
#include "elem/mud/sound/Streaming.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "elem/bent/core/Circular.h"
#include "elem/bent/core/Scheduler.h"
#include "elem/bent/core/Timer.h"
#include "elem/bent/data/FString.h"
#include "elem/bent/gamecube/Disk.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/bent/memory/Heap.h"
#include "elem/bent/memory/MemoryRange.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/StreamLowLevel.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/MusicResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "platform/os/OS.h"

namespace mud {
namespace streaming {

namespace {

using Format = twig::MusicResource::Format;
namespace ll = streaming_lowlevel;

constexpr uint32_t kMuscTag = twig::makeTag('m', 'u', 's', 'c');

// Track records shorter than a record, by address, as their file loads:
// queue refuses them rather than read past their end.
std::set<const void*>& cutRecords() {
    // Built on first use, so it exists whenever a load hook first needs it, and never destroyed,
    // so an unload late in shut-down still finds it.
    static std::set<const void*>* s = [] {
        bent::ScopedCurrentHeap system(-2);
        return new std::set<const void*>();
    }();
    return *s;
}

class MusicTrackLoadHook : public ResourceLoadHookBase {
public:
    MusicTrackLoadHook() : ResourceLoadHookBase(kMuscTag) {}
    void onLoad(void* data, int size) override {
        if (size >= 0 && static_cast<size_t>(size) >= twig::MusicResource::kSize) return;
        bent::ScopedCurrentHeap system(-2);
        cutRecords().insert(data);
    }
    // The address must be forgotten, or a good record loaded there later would be refused.
    void onUnload(void* data, int) override { cutRecords().erase(data); }
};
// Bytes of ring space that maybeUploadData leaves unused between the new data and the play cursor.
constexpr int kSlack = 4095;
// With less than this many bytes ahead of the play cursor, data is sent even in small pieces and
// silence is topped up.
constexpr int kLowWater = 0x2000;

// The slot is its own list node, so it can be in one list at a time. The open track is in buffered
// once its data starts to go to the ring, and in no list before that.
struct TrackSlot : bent::Circular {
    bent::FString<260> name;
    const twig::MusicResource* music = nullptr;
    bool skipped = false;
    bool stopRequested = false;
    bool playRequested = false;
    // Ring position just past the track's last byte, or -1 while that is not known.
    // maybeRetireBufferedTracks frees the slot when the play cursor passes it.
    int endCursor = -1;
};

class StreamingTask : public bent::Task {
public:
    StreamingTask() : bent::Task(bent::getSystemScheduler(), 20) {}
    // The task schedules itself again each time, so one start in init keeps it running until
    // uninit unschedules it.
    void updateTask() override {
        doStreamingWork();
        scheduleNextFrame();
    }
};

class StreamingReadCallback : public bent::disk::Callback {
public:
    void operator()(int result) override;
};

struct StreamingData {
    AudioBus* bus = nullptr;
    ResourceFile* file = nullptr;
    uint32_t auxSize = 0;
    bent::Circular freeSlots, queued, buffered;
    // Counts the slots in use: queued, open and buffered.
    int queueLength = 0;
    bool playRequested = false;
    TrackSlot* openFile = nullptr;
    int readPos = 0;
    // Bytes of the open track not yet read from disc; those waiting in the transfer buffer are no
    // longer part of it.
    int bytesLeft = 0;
    int readRequested = 0;
    bool readPending = false;
    // Valid bytes in the transfer buffer, and below how many of them have landed in the ring. A
    // new read may overwrite the buffer only when the two are equal.
    int inBuffer = 0;
    int uploaded = 0;
    bool readyToPlay = false;
    Format format = twig::MusicResource::PCM16;
    int channels = 0;
    int rate = 0;
    twig::ADPCMInfo adpcm[2] = {};
    // Whether the open track can follow the buffered ones in the ring as it is set up now.
    bool fmtCompat = false;
    bool uploadPending = false;
    bool stopUploading = false;
    int pendingSize = 0;
    // Zero means there is no ring; the low level is then closed or not yet set up.
    int bufsize = 0;
    // Going round the ring, play to end holds track data and end to cleared holds silence.
    // prevPlay is the play cursor of the update before.
    int prevPlay = 0, play = 0, end = 0, cleared = 0;
    float fadeIn = 0.0f, fade = 0.0f, fadeTarget = 0.0f, fadeTime = 0.0f;
    bent::Timer fadeTimer;
    bool paused = false;
    float leftOffset = 0.0f, rightOffset = 0.0f;
    // Above 0 dB, which clampDb never returns, so the first comparison in updateVolume finds a
    // change.
    float lastLeft = 1.0f, lastRight = 1.0f;
    StreamingTask* task = nullptr;
};

StreamingData s;
TrackSlot s_slots[kMaxTracks];
StreamingReadCallback s_readCallback;
// The platform's disc and audio DMA need 32-byte alignment.
alignas(32) uint8_t s_transferBuffer[kTransferBufferSize];
bool s_slotsBuilt = false;

TrackSlot* first(bent::Circular& list) {
    return list.alone() ? nullptr : static_cast<TrackSlot*>(list.next);
}

bool contains(bent::Circular& list, const TrackSlot* t) {
    for (bent::Circular* n = list.next; n != &list; n = n->next)
        if (n == t) return true;
    return false;
}

// Also right for negative differences: with a ring of 0x10000 bytes, -1 becomes 0xFFFF.
int wrap(int x) { return s.bufsize > 0 ? ((x % s.bufsize) + s.bufsize) % s.bufsize : 0; }

// x in the ring interval (a, b].
bool inInterval(int x, int a, int b) {
    // Equal ends make an empty interval. With a = 900 and b = 100 the interval passes the ring's
    // end, so 950 and 100 are inside and 900 is not.
    if (b >= a) return a < x && x <= b;
    return x > a || x <= b;
}

// Some callers pass a slot that is still linked elsewhere and rely on insertPrev to move it.
void freeSlot(TrackSlot* t) {
    s.freeSlots.insertPrev(t);
    --s.queueLength;
}

void clearReadState() {
    s.bytesLeft = 0;
    s.inBuffer = 0;
    s.uploaded = 0;
    s.readRequested = 0;
}

// Runs its loop once only, as a second pass would pull slots in use back into the free list.
void buildSlots() {
    if (s_slotsBuilt) return;
    s_slotsBuilt = true;
    for (TrackSlot& t : s_slots) s.freeSlots.insertPrev(&t);
}

// Compares nothing itself: it reads out the track's playback settings. maybeOpenTrack compares
// them with the ring's, and maybeSetupStreamBuffer passes them to the low level.
void sameFormat(const twig::MusicResource* m, Format* f, int* ch, int* rate,
                twig::ADPCMInfo* adpcm) {
    *f = static_cast<Format>(m->getFormat());
    *ch = static_cast<int>(m->getChannelCount());
    *rate = static_cast<int>(m->getSampleRate());
    m->getADPCMInfo(0, &adpcm[0]);
    m->getADPCMInfo(1, &adpcm[1]);
}

void maybeOpenTrack() {
    if (s.openFile != nullptr) return;
    // Stopped tracks are dropped only after the fade-out has ended. With others still buffered, a
    // dropped one is marked skipped and lined up behind them, so slots come free in queue order.
    if (!s.readyToPlay) {
        while (TrackSlot* t = first(s.queued)) {
            if (!t->stopRequested) break;
            if (s.buffered.alone()) {
                freeSlot(t);
            } else {
                t->skipped = true;
                s.buffered.insertPrev(t);
            }
        }
    }
    TrackSlot* t = first(s.queued);
    if (t == nullptr) return;
    t->removeNode();
    s.openFile = t;
    s.readPos = static_cast<int>(t->music->getDataOffset());
    s.bytesLeft = static_cast<int>(t->music->getDataSize());
    s.inBuffer = 0;
    s.uploaded = 0;
    if (s.bufsize > 0) {
        Format f;
        int ch, rate;
        twig::ADPCMInfo adpcm[2];
        sameFormat(t->music, &f, &ch, &rate, adpcm);
        // The voices hold one set of ADPCM settings per channel, so a track with other
        // coefficients cannot share the ring. It stays open until the buffered tracks have played
        // and the ring is closed, then gets its own setup.
        s.fmtCompat = f == s.format && ch == s.channels && rate == s.rate &&
                      std::memcmp(adpcm, s.adpcm, sizeof adpcm) == 0;
    }
}

void maybeReadData() {
    if (s.openFile == nullptr || s.readPending || s.uploaded < s.inBuffer || s.bytesLeft <= 0)
        return;
    if (s.file == nullptr) {
        clearReadState();
        return;
    }
    // Disc reads go in whole 2048-byte sectors: 5000 bytes left ask for 6144 if the buffer holds
    // that, while readRequested stays at 5000 to tell padding from a short read.
    int size = (s.bytesLeft + 2047) & ~2047;
    if (size > kTransferBufferSize) size = kTransferBufferSize;
    // Set before the read is issued, because the callback clears it and compares its result with
    // readRequested.
    s.readPending = true;
    s.readRequested = size < s.bytesLeft ? size : s.bytesLeft;
    s.file->readAuxData(s.readPos, s_transferBuffer, size, &s_readCallback);
}

void maybeSetupStreamBuffer() {
    if (s.bufsize > 0 || s.openFile == nullptr) return;
    TrackSlot* t = s.openFile;
    Format f;
    int ch, rate;
    twig::ADPCMInfo adpcm[2];
    sameFormat(t->music, &f, &ch, &rate, adpcm);
    if (s.readPending) return;  // the read lands in the buffer of this track
    if (!ll::setup(f, ch, rate, adpcm)) {
        OSReport("streaming: no audio memory or voices for \"%s\"\n", t->name.c_str());
        // Only this track is given up; the next queued one is tried in the next frame.
        s.openFile = nullptr;
        freeSlot(t);
        clearReadState();
        return;
    }
    s.bufsize = ll::getBufferSize();
    s.prevPlay = s.play = s.end = s.cleared = 0;
    s.format = f;
    s.channels = ch;
    s.rate = rate;
    std::memcpy(s.adpcm, adpcm, sizeof adpcm);
    s.fmtCompat = true;
    t->endCursor = -1;
    // Listed before any data arrives, since doStreamingWork closes a ring that has no buffered
    // track.
    s.buffered.insertPrev(t);
}

// Returns whether the buffer is lost for this frame.
bool checkForLostBuffer(int* status) {
    *status = ll::getStatus();
    if (*status != 3) return false;
    // Tracks wholly uploaded exist only in the ring and are given up with it. The open track stays
    // and goes on with the data not yet sent.
    while (TrackSlot* t = first(s.buffered)) {
        if (t->endCursor == -1 || t == s.openFile) break;
        t->removeNode();
        freeSlot(t);
    }
    s.cleared = s.play = s.prevPlay = s.end = 0;
    // The voices start again at the ring's beginning, hence the zero cursors. While no voice can
    // be had, this is tried every frame and no data is uploaded.
    if (!ll::reset()) return true;
    *status = ll::getStatus();
    return false;
}

void updateCursors() {
    int play = 0, safeEnd = 0;
    ll::getCursors(&play, &safeEnd);
    const int old = s.play;
    s.prevPlay = old;
    s.play = play;
    // The voice has run past the data or is about to. New data must land beyond the safe end: with
    // old play 1000, safe end 7000 and end 5000, writing goes on at 7000.
    if (inInterval(s.end, old, safeEnd)) s.end = safeEnd;
    if (inInterval(s.cleared, old, safeEnd)) s.cleared = safeEnd;
}

void maybeRetireBufferedTracks() {
    if (!s.readyToPlay && s.openFile != nullptr && s.openFile->stopRequested) {
        // The callback still writes to the read state, so the open track cannot be let go before
        // it has run.
        if (s.readPending) return;
        // Puts the track where the loop below can free it, even if none of its data reached the
        // ring.
        if (!contains(s.buffered, s.openFile)) s.buffered.insertPrev(s.openFile);
        if (!s.uploadPending) {
            s.openFile = nullptr;
            clearReadState();
            s.stopUploading = false;
        } else {
            // Holds back further data until the upload in flight is done; a later frame then
            // closes the track.
            s.stopUploading = true;
        }
    }
    // Stops at the first unfinished track, so slots are freed in playing order and the open track
    // is never freed here.
    while (TrackSlot* t = first(s.buffered)) {
        if (t == s.openFile) break;
        const bool done = t->skipped || (t->stopRequested && !s.readyToPlay) ||
                          (t->endCursor != -1 && inInterval(t->endCursor, s.prevPlay, s.play));
        if (!done) break;
        t->removeNode();
        freeSlot(t);
    }
}

void maybeFinishUpload() {
    if (!s.uploadPending || !ll::uploadDone()) return;
    s.uploadPending = false;
    const int n = s.pendingSize;
    // Silence has a pending size of 0 and must not move end.
    if (n <= 0) return;
    const int newEnd = wrap(s.end + n);
    // cleared must not fall behind end. Starting at end - 1 takes in end itself: with both at 1000
    // and 4096 bytes landed, both move to 5096.
    if (inInterval(s.cleared, wrap(s.end - 1), newEnd)) s.cleared = newEnd;
    s.uploaded += n;
    s.end = newEnd;
}

void maybeUploadData() {
    if (s.readPending || s.uploadPending || s.stopUploading) return;
    // The transfer buffer is used up. If nothing is left on disc either, the track has ended and
    // its end position is now known.
    if (s.uploaded >= s.inBuffer) {
        if (s.openFile != nullptr && s.bytesLeft <= 0) {
            TrackSlot* t = s.openFile;
            s.openFile = nullptr;
            if (contains(s.buffered, t))
                t->endCursor = s.end;
            else
                freeSlot(t);  // nothing of it reached the ring
        }
        return;
    }
    if (!s.fmtCompat || s.bufsize == 0 || s.openFile == nullptr) return;
    // The 1 keeps end from catching up with play, as equal cursors mean an empty ring. With both
    // at 0 in a ring of 65536 bytes, the space is 65535 - 4095 = 61440.
    const int space = wrap(s.play - s.end - 1) - kSlack;
    if (space <= 0) return;
    const int avail = s.inBuffer - s.uploaded;
    const int ahead = wrap(s.end - s.play);
    int n = 0;
    // The rest of the buffer goes out if it fits. Otherwise a part is sent only when the voice is
    // running low or the space is worth an upload.
    if (avail <= space)
        n = avail;
    else if (ahead < kLowWater || space >= kLowWater)
        n = space;
    if (n <= 0) return;
    if (!contains(s.buffered, s.openFile)) {
        s.openFile->endCursor = -1;
        s.buffered.insertPrev(s.openFile);
    }
    const int moved = ll::upload(s.end, s_transferBuffer + s.uploaded, n);
    if (moved <= 0) {
        // Less than a unit left: the rest of the track is dropped.
        s.bytesLeft = 0;
        s.inBuffer = s.uploaded = 0;
        return;
    }
    s.uploadPending = true;
    // The low level may take less than offered. uploaded grows by this amount alone, so the
    // remainder is offered again.
    s.pendingSize = moved;
}

// The voice loops without end, so old data behind the last track would be heard again if it were
// not overwritten. Data and silence share uploadPending, and data gets the first turn in each
// frame.
void maybeUploadSilence() {
    if (s.uploadPending || s.bufsize == 0) return;
    if (wrap(s.cleared - s.play) >= kLowWater) return;
    const int size = wrap(s.play - s.cleared - 1);
    const int moved = ll::uploadSilence(s.cleared, size);
    if (moved <= 0) return;
    s.uploadPending = true;
    s.pendingSize = 0;
    // Unlike end, cleared moves at once. With play at 10000 and cleared at 12000 in a ring of
    // 65536 bytes, up to 63535 bytes are asked for, ending short of play.
    s.cleared = wrap(s.cleared + moved);
}

// The fade is linear, and fadeTime is the time for the full range. A two-second fade moves by
// 1/120 in a frame of 1/60 s; a time of 0 gets there in one step. The timer restarts on each step,
// so elapsed time counts once.
void updateFade() {
    if (s.fade == s.fadeTarget) return;
    float step = s.fadeTime > 0.0f ? s.fadeTimer.getElapsedTime() / s.fadeTime : 1.0f;
    if (s.fadeTarget < s.fade) step = -step;
    s.fade += step;
    if (s.fadeTarget >= 0.0f && step > 0.0f && s.fade > s.fadeTarget) s.fade = s.fadeTarget;
    if (step < 0.0f && s.fade < s.fadeTarget) s.fade = s.fadeTarget;
    s.fade = s.fade < 0.0f ? 0.0f : (s.fade > 1.0f ? 1.0f : s.fade);
    s.fadeTimer.start();
}

// The ceiling of 0 dB means offsets and bus volume cannot raise the stream above unity.
float clampDb(float v) {
    if (!(v == v)) return -100.0f;
    return v < -100.0f ? -100.0f : (v > 0.0f ? 0.0f : v);
}

// Levels add up in dB: a fade of 0.5 contributes about -6 dB. Zero has no logarithm and counts as
// -100. force sends the levels even if unchanged, as needed before a start.
void updateVolume(bool force) {
    const float fadeDb = s.fade <= 0.0f ? -100.0f : 20.0f * std::log10(s.fade);
    const float busDb = s.bus != nullptr ? s.bus->getFinalVolume() : 0.0f;
    const float left = clampDb(s.leftOffset + fadeDb + busDb);
    const float right = clampDb(s.rightOffset + fadeDb + busDb);
    if (force || left != s.lastLeft || right != s.lastRight) {
        ll::setVolume(left, right);
        s.lastLeft = left;
        s.lastRight = right;
    }
}

void checkForStreamFinishing() {
    if (s.fadeTarget != 0.0f) return;
    if (s.fade > 0.0f) {
        TrackSlot* head = first(s.buffered);
        if (head == nullptr) head = s.openFile;
        if (head == nullptr) head = first(s.queued);
        // The fade-out runs on only while the track at the head is itself stopped. If nothing is
        // left, or the head was queued after the stop, the fade is cut short.
        if (head != nullptr && head->stopRequested) return;
        s.fade = 0.0f;
    }
    // From here on the stopped tracks can be dropped, and a new one may start with its own
    // fade-in.
    s.readyToPlay = false;
}

// Negative, infinite and NaN times become 0, an immediate change.
float finiteTime(float t) { return std::isfinite(t) && t > 0.0f ? t : 0.0f; }

}  // namespace

void StreamingReadCallback::operator()(int result) {
    s.readPending = false;
    s.uploaded = 0;
    const char* name = s.openFile != nullptr ? s.openFile->name.c_str() : "?";
    if (result < 1) {
        OSReport("streaming: read of \"%s\" failed; the rest of the track is dropped\n", name);
        // With nothing buffered and nothing left, maybeUploadData treats the track as ended. What
        // already reached the ring still plays.
        s.inBuffer = 0;
        s.bytesLeft = 0;
        return;
    }
    // The read was rounded up to whole sectors, so bytes beyond the track's end are cut off here.
    int n = result < s.bytesLeft ? result : s.bytesLeft;
    s.inBuffer = n;
    s.bytesLeft -= n;
    s.readPos += n;
    if (n < s.readRequested) {
        OSReport("streaming: \"%s\" ends past the end of the stream file; track stopped\n", name);
        s.bytesLeft = 0;
    }
}

void installMusicTrackLoadHook() { static MusicTrackLoadHook hook; }

void init() {
    buildSlots();
    if (s.bus == nullptr) s.bus = AudioBus::getMixingChannelBus(twig::MIXING_MUSIC);
    if (s.file != nullptr) return;
    ResourceFile* f = ResourceFile::open("streams.res", RESFILE_STREAM_AUX, true, nullptr, nullptr);
    if (f->getStatus() != RESFILE_STATUS_LOADED) {
        f->close();
        // s.file stays null, so a later init can try again.
        return;
    }
    s.file = f;
    ResourceUsageInfo usage;
    f->getResourceUsage(&usage);
    s.auxSize = usage.auxResourceBytes;
    ll::init();
    if (s.task == nullptr) {
        bent::ScopedCurrentHeap system(-2);
        s.task = new StreamingTask;
    }
    if (!s.task->isScheduled()) s.task->scheduleNextFrame();
}

bool isOpen() { return s.file != nullptr; }

void terminate() {
    stop(0.0f);
    if (s.file == nullptr) return;
    bent::MonitoredMemoryRange* range = s.file->getMonitoredMemoryRange();
    bent::Scheduler* system = bent::getSystemScheduler();
    // Unloading is tried once a frame until it succeeds, with the scheduler's tick held at 1/60 s;
    // only then is the file closed.
    while (range != nullptr && !range->unload(bent::UNLOAD_SLOW)) {
        system->secondsPerTick = 1.0f / 60.0f;
        system->ticksPerSecond = 60.0f;
        bent::waitForNextFrame();
    }
    uninit();
}

void uninit() {
    stop(0.0f);
    if (s.task != nullptr) {
        // The task goes first, so no streaming work can run on a low level that is shut down.
        s.task->unschedule();
        bent::ScopedCurrentHeap system(-2);
        delete s.task;
        s.task = nullptr;
    }
    ll::shutdown();
    if (s.file != nullptr) s.file->close();
    s.file = nullptr;
    // Every slot back to the free list, the stream idle.
    s.openFile = nullptr;
    while (TrackSlot* t = first(s.queued)) s.freeSlots.insertPrev(t);
    while (TrackSlot* t = first(s.buffered)) s.freeSlots.insertPrev(t);
    s.queueLength = 0;
    clearReadState();
    s.readPending = s.uploadPending = s.stopUploading = false;
    s.readyToPlay = s.playRequested = s.paused = false;
    s.bufsize = s.prevPlay = s.play = s.end = s.cleared = 0;
    s.fade = s.fadeTarget = 0.0f;
    s.leftOffset = s.rightOffset = 0.0f;
}

// The free slot is only looked at until all checks have passed, so a refusal changes no list. A
// track queued after play starts by itself; one queued after stop waits for the next play.
bool queue(const char* name) {
    if (s.file == nullptr || name == nullptr) return false;
    twig::IndexResource* index = s.file->getIndex();
    if (index == nullptr) return false;
    const twig::IndexResource::Entry* e = index->findResource(name, kMuscTag);
    if (e == nullptr || e->getData() == nullptr) return false;
    TrackSlot* t = first(s.freeSlots);
    if (t == nullptr) return false;
    const twig::MusicResource* m = twig::MusicResource::at(e->getData());
    // The test for a cut record comes first, as findFault may read fields that are not there.
    const char* fault = cutRecords().count(m) != 0 ? "record cut short" : m->findFault(s.auxSize);
    if (fault == nullptr && m->getDataSize() == 0) fault = "no sample data";
    if (fault != nullptr) {
        OSReport("streaming: track \"%s\" refused: %s\n", name, fault);
        return false;
    }
    t->name = name;
    t->music = m;
    t->skipped = false;
    t->stopRequested = false;
    t->playRequested = s.playRequested;
    t->endCursor = -1;
    s.queued.insertPrev(t);
    ++s.queueLength;
    return true;
}

// Does not lift a stop: tracks already told to stop still go. The fade-in applies when the stream
// next starts, not to one already playing.
void play(float fadeIn) {
    s.fadeIn = finiteTime(fadeIn);
    s.playRequested = true;
    for (bent::Circular* n = s.queued.next; n != &s.queued; n = n->next)
        static_cast<TrackSlot*>(n)->playRequested = true;
    if (s.openFile != nullptr && !s.openFile->stopRequested) s.openFile->playRequested = true;
    for (bent::Circular* n = s.buffered.next; n != &s.buffered; n = n->next)
        static_cast<TrackSlot*>(n)->playRequested = true;
}

void stop(float fadeOut) {
    s.playRequested = false;
    s.fadeTime = finiteTime(fadeOut);
    // A fade-out under way is not restarted, but it goes on at the speed of the new time.
    if (s.fadeTarget != 0.0f) {
        s.fadeTimer.start();
        s.fadeTarget = 0.0f;
    }
    for (bent::Circular* n = s.queued.next; n != &s.queued; n = n->next)
        static_cast<TrackSlot*>(n)->stopRequested = true;
    if (s.openFile != nullptr) s.openFile->stopRequested = true;
    for (bent::Circular* n = s.buffered.next; n != &s.buffered; n = n->next)
        static_cast<TrackSlot*>(n)->stopRequested = true;
}

void setVolume(float left, float right) {
    s.leftOffset = left;
    s.rightOffset = right;
}

void setBus(AudioBus* bus) { s.bus = bus; }
// Takes effect in doStreamingWork, which stops the voices where they are; after resume they go on
// from there.
void pause() { s.paused = true; }
void resume() { s.paused = false; }
bool isPaused() { return s.paused; }
bool playRequested() { return s.playRequested; }
bool isreadytoPlay() { return s.readyToPlay; }
int queueLength() { return s.queueLength; }

float queueLengthSeconds() {
    float seconds = 0.0f;
    if (s.bufsize > 0 && s.rate > 0) {
        // 128000 bytes of stereo PCM16 are 32000 samples, one second at 32000 Hz.
        const int bytes = wrap(s.end - s.play);
        seconds += static_cast<float>(ll::bytesToSamples(bytes, s.format, s.channels)) /
                   static_cast<float>(s.rate);
    }
    auto trackSeconds = [](const twig::MusicResource* m, int bytes) {
        return static_cast<float>(ll::bytesToSamples(bytes, static_cast<Format>(m->getFormat()),
                                                     static_cast<int>(m->getChannelCount()))) /
               static_cast<float>(m->getSampleRate());
    };
    // Data still in the transfer buffer or on its way to the ring counts here until the upload is
    // finished.
    if (s.openFile != nullptr)
        seconds += trackSeconds(s.openFile->music, s.bytesLeft + (s.inBuffer - s.uploaded));
    for (bent::Circular* n = s.queued.next; n != &s.queued; n = n->next) {
        const twig::MusicResource* m = static_cast<TrackSlot*>(n)->music;
        seconds += trackSeconds(m, static_cast<int>(m->getDataSize()));
    }
    return seconds;
}

void getStreamingStats(char* buffer, int size) {
    int buffered = 0;
    for (bent::Circular* n = s.buffered.next; n != &s.buffered; n = n->next) ++buffered;
    std::snprintf(buffer, static_cast<size_t>(size > 0 ? size : 0),
                  "pending=%d, s.openFile%s0, fmtCompat=%s, buffered=%d\n"
                  "s.fade=%.2f, s.readyToPlay=%s\n"
                  "bufsize=0x%08x, play=0x%08x, end=0x%08x, cleared=0x%08x",
                  s.queueLength,
                  s.openFile != nullptr ? "!=" : "==", s.fmtCompat ? "true" : "false", buffered,
                  static_cast<double>(s.fade), s.readyToPlay ? "true" : "false", s.bufsize, s.play,
                  s.end, s.cleared);
}

// The order matters: cursors are renewed before tracks are retired against them, and a finished
// upload is booked before the next one is placed at end.
void doStreamingWork() {
    maybeOpenTrack();
    maybeReadData();
    maybeSetupStreamBuffer();
    int status = 0;
    const bool lost = checkForLostBuffer(&status);
    const bool running = status == 2;
    if (running) updateCursors();
    maybeRetireBufferedTracks();
    maybeFinishUpload();
    if (!lost) maybeUploadData();
    // The track at the head decides. Its play request starts the fade-in, even if play was called
    // long before the track was queued.
    if (!s.readyToPlay) {
        TrackSlot* t = first(s.buffered);
        if (t != nullptr && !t->stopRequested && t->playRequested) {
            s.fadeTime = s.fadeIn;
            s.fadeTimer.start();
            s.fadeTarget = 1.0f;
            s.readyToPlay = true;
        }
    }
    if (running) {
        maybeUploadSilence();
        updateFade();
        updateVolume(false);
        if (s.buffered.alone() || s.paused) ll::stop();
    } else {
        // Starts only when data has landed, shown by end having left play. The volume is forced
        // first because ll::play ramps up to the level set by then.
        if (s.readyToPlay && s.bufsize > 0 && s.end != s.play && !s.buffered.alone() && !s.paused) {
            maybeUploadSilence();
            updateVolume(true);
            ll::play();
        }
        // Reached the frame after the voices stopped. A bufsize of 0 lets the next open track set
        // up the ring in its own format.
        if (s.bufsize > 0 && s.buffered.alone()) {
            ll::close();
            s.bufsize = 0;
        }
    }
    checkForStreamFinishing();
}

}  // namespace streaming
}  // namespace mud
