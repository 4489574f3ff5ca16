/*
 * Plays an AVI movie from the disc: FFmpeg demuxes and decodes it, pictures become RGBA rows, and
 * sound goes as 16-bit samples through ARQ into rings in audio memory that looping AX voices read.
 * BinkDoFrame pulls the data: it reads packets, queues the pictures, decodes sound at once,
 * converts one picture and tops up the rings. The rings are tracked by two running counts, written
 * and played, the latter followed from voice 0's address; BinkWait updates them too, so it serves
 * the sound as well as the timing. The memory hooks and the frame rate are shared by all movies
 * and read in BinkOpen, so they have to be set before it.
 */
#include "platform/movie/Bink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/ar/ARQ.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/dvd/DVD.h"
#include "platform/os/Host.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"

namespace {

// release looks s_free up when a movie closes, so the pair has to stay the same for as long as a
// movie is open.
void* (*s_alloc)(uint32_t) = nullptr;
void (*s_free)(void*) = nullptr;
BinkAudioAlloc s_aramAlloc = nullptr;
BinkAudioFree s_aramFree = nullptr;
// A rate of 0 means none was set, and BinkOpen then takes the file's own.
uint32_t s_frameRate = 0, s_frameRateDiv = 1;

// Keeps the picture buffer's size well inside 32 bits: at most 16384 bytes a row times 4097 rows,
// about 67 million bytes.
constexpr uint32_t kMaxSide = 4096;
// A second of sound per channel rides ahead of the voices.
constexpr int kRingSeconds = 1;
// Written ahead of the sound as silence, so that a late movie never
// replays old sound.
constexpr int kSilenceAhead = 4096;
// A picture decoded now reaches the screen with the frame it is drawn
// into, a main-loop pass (two retraces) later; the sound waits as long,
// so that it is heard with the picture it belongs to.
constexpr int kPictureLatencyRetraces = 2;

void* allocate(uint32_t size) { return s_alloc != nullptr ? s_alloc(size) : std::malloc(size); }
void release(void* p) {
    if (p == nullptr) return;
    if (s_free != nullptr)
        s_free(p);
    else
        std::free(p);
}

}  // namespace

// Everything behind one BINK. The handles start null (fd at -1) so that destroy can take down an
// open that stopped at any stage.
struct BinkPlayer {
    // The disc file, read through our own I/O: the demuxer gets no name it
    // could open, and opens nothing else.
    int fd = -1;
    // The read offset is kept here, not in the descriptor, whose own offset seekMovie moves to
    // find the size.
    int64_t position = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* soundFrame = nullptr;
    SwsContext* sws = nullptr;
    // The decoded picture, RGBA rows of rgbaStride bytes.
    uint8_t* rgba = nullptr;
    uint32_t rgbaStride = 0;
    // Set once the video decoder was sent its null packet; it then takes no more input until
    // BinkGoto flushes it.
    bool flushed = false;
    bool eof = false;
    uint32_t decoded = 0;  // pictures decoded since the first frame
    // Pictures read while the sound is read ahead of them.
    std::deque<AVPacket*> pictures;
    // Set with the first decoded picture, when the clock and the voices start together.
    bool started = false;
    OSTime startTime = 0;
    OSTime pausedAt = 0;
    OSTime ticksPerFrame = 1;

    // Sound: one ring per channel, PCM 16 big-endian, looped by a voice.
    int channels = 0;
    int rate = 0;
    AXVPB* voices[2] = {};
    // Byte addresses in audio memory, 0 for none; the voices count in samples, hence the halving
    // wherever a ring address meets a voice.
    uint32_t ring[2] = {};
    int ringSamples = 0;
    // Both counts run on without wrapping: their difference is the sound still to be heard, and
    // written modulo ringSamples is the next place to write.
    int64_t written = 0;  // samples of one channel written into the ring
    int64_t played = 0;   // and played by the voices
    int lastPos = 0;
    // Decoded samples that have not yet found room in the ring; both channels always hold the same
    // number.
    std::vector<int16_t> pending[2];
    std::vector<uint8_t> staging;
    float gain = 1.0f;
};

namespace {

// Given to AXAcquireVoice with the address of a slot in voices, so that a voice the library takes
// back leaves null behind. Code that uses a voice therefore checks its slot first.
void dropVoice(void* user) {
    AXVPB** slot = static_cast<AXVPB**>(user);
    *slot = nullptr;
}

// The sample index of voice 0 within its ring. With the voice gone it repeats the last position,
// so pumpSound sees no progress.
int voicePos(BinkPlayer* p) {
    AXVPB* v = p->voices[0];
    if (v == nullptr) return p->lastPos;
    return static_cast<int>(v->addr.currentAddress - p->ring[0] / 2);
}

// Through the mixer library, like every other voice: it hands the levels
// to the voices, whatever else changes there (the sound mode).
void applyGain(BinkPlayer* p) {
    // A single channel sits in the middle; two are panned fully left and right.
    if (p->channels == 1 && p->voices[0] != nullptr) {
        MIXSetInput(p->voices[0], p->gain, 0.0f);
    } else if (p->channels == 2) {
        if (p->voices[0] != nullptr) MIXSetInput(p->voices[0], p->gain, -1.0f);
        if (p->voices[1] != nullptr) MIXSetInput(p->voices[1], p->gain, 1.0f);
    }
}

// Does not wrap: at + count must stay within ringSamples, which writeWrapped sees to.
void writeRing(BinkPlayer* p, int c, int at, const int16_t* samples, int count) {
    p->staging.resize(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        const uint16_t v = samples != nullptr ? static_cast<uint16_t>(samples[i]) : 0;
        // High byte first, whatever the host's order: -2 is 0xFFFE and is stored as FF, FE.
        p->staging[2 * i] = static_cast<uint8_t>(v >> 8);
        p->staging[2 * i + 1] = static_cast<uint8_t>(v);
    }
    // Nothing here waits for the transfer: the request is a local and staging is refilled by the
    // next call, so the copy has to be done when ARQPostRequest returns.
    ARQRequest request;
    ARQPostRequest(&request, 0, ARQ_TYPE_MRAM_TO_ARAM, ARQ_PRIORITY_HIGH,
                   reinterpret_cast<uintptr_t>(p->staging.data()),
                   p->ring[c] + 2u * static_cast<uint32_t>(at), 2u * static_cast<uint32_t>(count),
                   nullptr);
}

// Writes a run of samples (null: silence) at a ring position, wrapping.
void writeWrapped(BinkPlayer* p, int c, int at, const int16_t* samples, int count) {
    // With a ring of 48000, 3000 samples at 47000 go out as 1000 at 47000 and 2000 at 0. A count
    // of 0 or less writes nothing.
    while (count > 0) {
        const int n = count < p->ringSamples - at ? count : p->ringSamples - at;
        writeRing(p, c, at, samples, n);
        if (samples != nullptr) samples += n;
        count -= n;
        at = (at + n) % p->ringSamples;
    }
}

// Moves decoded sound into the rings as far as the voices leave room.
void pumpSound(BinkPlayer* p) {
    if (p->channels == 0) return;
    const int pos = voicePos(p);
    // Adding the ring size carries the step over the loop point: from 47900 to 100 in a ring of
    // 48000 is 200 samples. A full lap would look like no movement, so calls must come less than
    // one ring, a second, apart.
    p->played += (pos - p->lastPos + p->ringSamples) % p->ringSamples;
    p->lastPos = pos;
    if (p->played > p->written) p->written = p->played;  // ran dry: go on from the voice
    // The margin keeps the write end from catching up with the voice from behind, where a full
    // ring would look like an empty one. With 11744 samples unplayed in a ring of 48000, 36000 are
    // free.
    const int free = p->ringSamples - static_cast<int>(p->written - p->played) - 256;
    const int have = static_cast<int>(p->pending[0].size());
    const int n = have < free ? have : (free > 0 ? free : 0);
    const int at = static_cast<int>(p->written % p->ringSamples);
    for (int c = 0; c < p->channels; ++c) {
        if (n > 0) writeWrapped(p, c, at, p->pending[c].data(), n);
        // Silence follows the new sound only as far as there is room, so it never covers samples
        // still to be played.
        const int room = free - n;
        const int zeros = room < kSilenceAhead ? room : kSilenceAhead;
        if (zeros > 0) writeWrapped(p, c, (at + n) % p->ringSamples, nullptr, zeros);
        p->pending[c].erase(p->pending[c].begin(), p->pending[c].begin() + n);
    }
    // Only real sound is counted, so the next call writes over the silence.
    p->written += n;
}

// The sound's start in the ring: the silence the voices play first.
int64_t soundDelay(const BinkPlayer* p) {
    // At 48000 Hz and 60 retraces a second, two retraces come to 1600 samples.
    return static_cast<int64_t>(p->rate) * kPictureLatencyRetraces * VI_RETRACE_DEN /
           VI_RETRACE_NUM;
}

// Both voices change state under one guard, so that left and right stay in step.
void startSound(BinkPlayer* p, bool run) {
    AXInterruptGuard guard;
    for (int c = 0; c < p->channels; ++c)
        if (p->voices[c] != nullptr)
            AXSetVoiceState(p->voices[c], run ? AX_PB_STATE_RUN : AX_PB_STATE_STOP);
}

// Sets up the rings and voices but does not run them; BinkDoFrame does that with the first
// picture. On false it may leave some rings or voices taken, which the caller gives back with
// closeSound.
bool openSound(BinkPlayer* p) {
    AVCodecContext* a = p->audio;
    // Sound with more than two channels keeps its first two.
    p->channels = a->ch_layout.nb_channels >= 2 ? 2 : 1;
    p->rate = a->sample_rate;
    p->ringSamples = p->rate * kRingSeconds;
    if (s_aramAlloc == nullptr || p->rate <= 0) return false;
    for (int c = 0; c < p->channels; ++c) {
        p->ring[c] = s_aramAlloc(static_cast<uint32_t>(p->ringSamples) * 2u);
        if (p->ring[c] == 0) return false;
        // Clears what the audio memory held before, as the voices loop over the whole ring.
        writeWrapped(p, c, 0, nullptr, p->ringSamples);
    }
    // Sound is laid down after this much silence, which the voices play first.
    p->written = soundDelay(p);
    AXInterruptGuard guard;
    for (int c = 0; c < p->channels; ++c) {
        AXVPB* v = AXAcquireVoice(30, dropVoice, &p->voices[c]);
        if (v == nullptr) return false;
        p->voices[c] = v;
        AXPBADDR addr = {};
        addr.loopFlag = 1;
        addr.format = AX_PB_FORMAT_PCM16;
        addr.loopAddress = p->ring[c] / 2;
        addr.currentAddress = p->ring[c] / 2;
        // The end address is the last sample itself, hence the -1: a ring at byte 65536 with 48000
        // samples runs from 32768 to 80767.
        addr.endAddress = p->ring[c] / 2 + static_cast<uint32_t>(p->ringSamples) - 1;
        AXSetVoiceAddr(v, &addr);
        AXSetVoiceSrcRatio(v, static_cast<float>(p->rate) / AX_SAMPLE_RATE);
    }
    applyGain(p);
    return true;
}

// Copes with a half-finished openSound and with a second call, since each slot is cleared once
// given back. The voices go first, so that none still reads a ring that has been released.
void closeSound(BinkPlayer* p) {
    {
        AXInterruptGuard guard;
        for (AXVPB*& v : p->voices) {
            if (v != nullptr) AXFreeVoice(v);
            v = nullptr;
        }
    }
    for (uint32_t& r : p->ring) {
        if (r != 0 && s_aramFree != nullptr) s_aramFree(r);
        r = 0;
    }
}

template <typename T>
int16_t toS16(T v);
template <>
int16_t toS16<int16_t>(int16_t v) {
    return v;
}
template <>
int16_t toS16<float>(float v) {
    // Full scale 1.0 becomes 32768, one more than 16 bits hold, so it is clamped before the cast,
    // which is undefined for values out of range. 0.5 gives 16384.
    const float s = v * 32768.0f;
    return static_cast<int16_t>(s >= 32767.0f ? 32767 : (s <= -32768.0f ? -32768 : s));
}

// Appends one decoded frame to pending. T and planar must match the frame's sample format, as the
// data is read through a plain cast.
template <typename T>
void takeSamples(BinkPlayer* p, const AVFrame* f, bool planar) {
    const int n = f->nb_samples;
    const int inChannels = f->ch_layout.nb_channels;
    for (int c = 0; c < p->channels; ++c) {
        // A frame with fewer channels than the movie opened with repeats its first one, which
        // keeps both pending queues the same length.
        const int src = c < inChannels ? c : 0;
        std::vector<int16_t>& out = p->pending[c];
        for (int i = 0; i < n; ++i) {
            // Planar frames have an array per channel; interleaved ones have one array, where
            // sample 3 of channel 1 in stereo is element 7.
            const T* data = planar ? reinterpret_cast<const T*>(f->extended_data[src]) + i
                                   : reinterpret_cast<const T*>(f->extended_data[0]) +
                                         static_cast<size_t>(i) * inChannels + src;
            out.push_back(toS16<T>(*data));
        }
    }
}

void decodeSound(BinkPlayer* p, const AVPacket* packet) {
    if (p->audio == nullptr || p->channels == 0) return;
    if (avcodec_send_packet(p->audio, packet) < 0) return;
    // One packet may give no frame or several, so the decoder is emptied before the next packet is
    // sent.
    while (avcodec_receive_frame(p->audio, p->soundFrame) == 0) {
        switch (p->soundFrame->format) {
            case AV_SAMPLE_FMT_S16:
                takeSamples<int16_t>(p, p->soundFrame, false);
                break;
            case AV_SAMPLE_FMT_S16P:
                takeSamples<int16_t>(p, p->soundFrame, true);
                break;
            case AV_SAMPLE_FMT_FLT:
                takeSamples<float>(p, p->soundFrame, false);
                break;
            case AV_SAMPLE_FMT_FLTP:
                takeSamples<float>(p, p->soundFrame, true);
                break;
            default:
                break;
        }
        av_frame_unref(p->soundFrame);
    }
}

AVCodecContext* openDecoder(AVStream* st) {
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (codec == nullptr) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (c == nullptr) return nullptr;
    // One thread: the same frames on every machine, and no threads of its own.
    c->thread_count = 1;
    // avcodec_free_context also nulls c, so a failed open returns null.
    if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0)
        avcodec_free_context(&c);
    return c;
}

// Works on whatever part of an open was reached. The order matters: the format context uses io,
// and io reads through fd, so they go in that turn.
void destroy(BINK* b) {
    BinkPlayer* p = b->player;
    if (p != nullptr) {
        closeSound(p);
        for (AVPacket* q : p->pictures) av_packet_free(&q);
        sws_freeContext(p->sws);
        release(p->rgba);
        av_frame_free(&p->frame);
        av_frame_free(&p->soundFrame);
        av_packet_free(&p->packet);
        avcodec_free_context(&p->video);
        avcodec_free_context(&p->audio);
        avformat_close_input(&p->format);
        if (p->io != nullptr) {
            // Freed through the context, because libavformat may have replaced the buffer that
            // openContainer allocated.
            av_freep(&p->io->buffer);
            avio_context_free(&p->io);
        }
        if (p->fd >= 0) close(p->fd);
        delete p;
    }
    delete b;
}

int readMovie(void* opaque, uint8_t* buf, int size) {
    BinkPlayer* p = static_cast<BinkPlayer*>(opaque);
    for (;;) {
        const ssize_t n = pread(p->fd, buf, static_cast<size_t>(size), p->position);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return AVERROR(EIO);
        // The end has to be reported as AVERROR_EOF; a shorter read than asked for is fine.
        if (n == 0) return AVERROR_EOF;
        p->position += n;
        return static_cast<int>(n);
    }
}

int64_t seekMovie(void* opaque, int64_t offset, int whence) {
    BinkPlayer* p = static_cast<BinkPlayer*>(opaque);
    const off_t end = lseek(p->fd, 0, SEEK_END);
    // FFmpeg asks for the file's size this way; the position stays as it is.
    if ((whence & AVSEEK_SIZE) != 0) return end;
    // AVSEEK_FORCE is only a hint mixed into whence, so it is masked out before the comparison.
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += p->position;
            break;
        case SEEK_END:
            offset += end;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (offset < 0) return AVERROR(EINVAL);
    p->position = offset;
    return offset;
}

// A movie never opens another file (a playlist or a concatenation naming
// one outside the disc, say).
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// Opens the disc's entry of the path (found as the disc finds names) as
// the one container the disc's movies use.
bool openContainer(BinkPlayer* p, const char* path) {
    // On any failure what was opened so far stays in p, for BinkOpen to hand to destroy.
    p->fd = host::dvdOpenEntry(DVDConvertPathToEntrynum(path));
    if (p->fd < 0) return false;
    constexpr int kIoBuffer = 32768;
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
    if (buffer == nullptr) return false;
    p->io = avio_alloc_context(buffer, kIoBuffer, 0, p, readMovie, nullptr, seekMovie);
    if (p->io == nullptr) {
        // Until the I/O context exists nothing else owns the buffer.
        av_free(buffer);
        return false;
    }
    p->format = avformat_alloc_context();
    if (p->format == nullptr) return false;
    p->format->pb = p->io;
    // Makes avformat_close_input leave io alone, so that destroy frees it exactly once.
    p->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    p->format->io_open = refuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "avi", 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int r = avformat_open_input(&p->format, nullptr, av_find_input_format("avi"), &options);
    av_dict_free(&options);
    // A failed open frees the context (not our I/O).
    return r >= 0 && avformat_find_stream_info(p->format, nullptr) >= 0;
}

}  // namespace

int BinkOpenAX(BinkAudioAlloc alloc, BinkAudioFree free) {
    s_aramAlloc = alloc;
    s_aramFree = free;
    return alloc != nullptr ? 1 : 0;
}

// Called as BinkSetSoundSystem(BinkOpenAX, alloc, free), it ends up storing the pair and is true
// when alloc is not null.
bool BinkSetSoundSystem(BinkSoundOpen open, BinkAudioAlloc alloc, BinkAudioFree free) {
    return open != nullptr && open(alloc, free) != 0;
}

void BinkSetMemory(void* (*alloc)(uint32_t), void (*free)(void*)) {
    s_alloc = alloc;
    s_free = free;
}

void BinkSetFrameRate(uint32_t rate, uint32_t div) {
    s_frameRate = rate;
    s_frameRateDiv = div == 0 ? 1 : div;
}

HBINK BinkOpen(const char* path, uint32_t flags) {
    if (path == nullptr) return nullptr;
    // The parentheses zero the fields: Frames is tested for 0 below, and ReadError, Paused and
    // SoundTracks count on starting at 0.
    BINK* b = new BINK();
    BinkPlayer* p = new BinkPlayer;
    b->player = p;
    // This level holds for every use of FFmpeg in the process, not just this movie.
    av_log_set_level(AV_LOG_QUIET);
    if (!openContainer(p, path)) {
        destroy(b);
        return nullptr;
    }
    p->videoStream = av_find_best_stream(p->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (p->videoStream < 0 ||
        (p->video = openDecoder(p->format->streams[p->videoStream])) == nullptr ||
        p->video->width <= 0 || p->video->height <= 0 ||
        static_cast<uint32_t>(p->video->width) > kMaxSide ||
        static_cast<uint32_t>(p->video->height) > kMaxSide) {
        destroy(b);
        return nullptr;
    }
    AVStream* vs = p->format->streams[p->videoStream];
    b->Width = static_cast<uint32_t>(p->video->width);
    b->Height = static_cast<uint32_t>(p->video->height);
    AVRational fps = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    // The caller's rate needs both the open flag and a rate that was set. Every branch leaves
    // FrameRate above 0, which the division for ticksPerFrame relies on.
    if ((flags & BINK_OPEN_FRAME_RATE) != 0 && s_frameRate != 0) {
        b->FrameRate = s_frameRate;
        b->FrameRateDiv = s_frameRateDiv;
    } else {
        b->FrameRate = fps.num > 0 ? static_cast<uint32_t>(fps.num) : 25u;
        b->FrameRateDiv = fps.num > 0 && fps.den > 0 ? static_cast<uint32_t>(fps.den) : 1u;
    }
    if (vs->nb_frames > 0) {
        b->Frames = static_cast<uint32_t>(vs->nb_frames);
    } else if (vs->duration > 0 && fps.num > 0) {
        // Without a frame count the length is converted: 10000 units of 1/1000 s at 25 frames a
        // second make 250 frames.
        b->Frames = static_cast<uint32_t>(av_rescale_q(vs->duration, vs->time_base, av_inv_q(fps)));
    }
    if (b->Frames == 0) {
        destroy(b);
        return nullptr;
    }
    b->FrameNum = 1;
    p->ticksPerFrame = static_cast<OSTime>(OS_TIMER_CLOCK) * b->FrameRateDiv / b->FrameRate;
    p->packet = av_packet_alloc();
    p->frame = av_frame_alloc();
    p->soundFrame = av_frame_alloc();
    // The scaler writes whole vectors: rows padded to 64 bytes, and a row to
    // spare after the last.
    p->rgbaStride = (b->Width * 4u + 63u) & ~63u;
    // A width of 642 needs 2568 bytes a row and gets 2624.
    const uint32_t rgbaBytes = p->rgbaStride * (b->Height + 1);
    p->rgba = static_cast<uint8_t*>(allocate(rgbaBytes));
    if (p->packet == nullptr || p->frame == nullptr || p->soundFrame == nullptr ||
        p->rgba == nullptr) {
        destroy(b);
        return nullptr;
    }
    std::memset(p->rgba, 0, rgbaBytes);
    p->audioStream = av_find_best_stream(p->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (p->audioStream >= 0) p->audio = openDecoder(p->format->streams[p->audioStream]);
    if (p->audio != nullptr) {
        if (openSound(p)) {
            b->SoundTracks = 1;
        } else {
            // Sound is optional: with channels at 0, pumpSound, decodeSound and the voice loops do
            // nothing and the movie plays silent.
            closeSound(p);
            p->channels = 0;
        }
    }
    return b;
}

void BinkClose(HBINK b) {
    if (b != nullptr) destroy(b);
}

int BinkWait(HBINK b) {
    if (b == nullptr) return 0;
    BinkPlayer* p = b->player;
    // Comes before the early returns, so the rings are served while waiting and while paused.
    pumpSound(p);
    if (b->Paused) return 1;
    // The first frame is due at once, as the clock only starts when it is decoded.
    if (!p->started || b->FrameNum <= 1) return 0;
    // Frame 3 is due two frame lengths after the start. Times are counted from the start, not from
    // the previous frame, so one late frame does not delay those after it.
    return OSGetTime() < p->startTime + static_cast<OSTime>(b->FrameNum - 1) * p->ticksPerFrame ? 1
                                                                                                : 0;
}

namespace {

// Bounds the packets held when the file stores its sound far behind its pictures.
constexpr size_t kMaxQueuedPictures = 64;

int64_t soundAhead(const BinkPlayer* p) {
    return p->written - p->played + static_cast<int64_t>(p->pending[0].size());
}

void readPacket(BINK* b) {
    BinkPlayer* p = b->player;
    const int r = av_read_frame(p->format, p->packet);
    if (r < 0) {
        if (r != AVERROR_EOF) {
            OSReport("movie: read error after frame %u of %u\n", p->decoded, b->Frames);
            b->ReadError = 1;
        }
        // Set for errors too, so that BinkDoFrame stops reading and plays out what is queued.
        p->eof = true;
        return;
    }
    // The clone holds its own reference, so the shared packet can be emptied below. Packets of
    // other streams are dropped.
    if (p->packet->stream_index == p->videoStream)
        p->pictures.push_back(av_packet_clone(p->packet));
    else if (p->packet->stream_index == p->audioStream)
        decodeSound(p, p->packet);
    av_packet_unref(p->packet);
}

// The file ended before the frames its header counts: as a read error,
// the movie ends here.
int noMorePictures(BINK* b) {
    const BinkPlayer* p = b->player;
    // Testing ReadError keeps a failure already reported from being reported again.
    if (p->decoded < b->Frames && b->ReadError == 0) {
        OSReport("movie: the file ends after frame %u of %u\n", p->decoded, b->Frames);
        b->ReadError = 1;
    }
    return 1;
}

void dropPictures(BinkPlayer* p) {
    for (AVPacket* q : p->pictures) av_packet_free(&q);
    // The loop frees through copies of the pointers, so the queue must be cleared before anyone
    // reads it.
    p->pictures.clear();
}

}  // namespace

int BinkDoFrame(HBINK b) {
    if (b == nullptr) return 1;
    BinkPlayer* p = b->player;
    for (;;) {
        // The decoder is asked before it is fed, since it may still hold a picture; EAGAIN means
        // it needs another packet, and any other failure ends the movie.
        const int r = avcodec_receive_frame(p->video, p->frame);
        if (r == 0) break;
        if (r != AVERROR(EAGAIN)) return noMorePictures(b);
        // The sound runs a quarter of a second ahead of the pictures, so the
        // voices never wait for the next picture's share of it.
        while (!p->eof && p->pictures.size() < kMaxQueuedPictures &&
               (p->pictures.empty() || (p->channels > 0 && soundAhead(p) < p->rate / 4)))
            readPacket(b);
        // At 48000 Hz the loop above reads on until 12000 samples are ahead or the queue is full.
        // Without sound it reads only until one picture is queued.
        if (!p->pictures.empty()) {
            AVPacket* next = p->pictures.front();
            p->pictures.pop_front();
            avcodec_send_packet(p->video, next);
            av_packet_free(&next);
        } else if (!p->flushed) {
            // A null packet makes the decoder hand out the pictures it held back for reordering.
            p->flushed = true;
            avcodec_send_packet(p->video, nullptr);
        } else {
            return noMorePictures(b);
        }
    }
    // The context is rebuilt only when the frame's size or format changes. The output size is
    // fixed to the BINK's, so a frame of another size still fits rgba.
    p->sws = sws_getCachedContext(p->sws, p->frame->width, p->frame->height,
                                  static_cast<AVPixelFormat>(p->frame->format),
                                  static_cast<int>(b->Width), static_cast<int>(b->Height),
                                  AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (p->sws != nullptr) {
        uint8_t* dst[4] = {p->rgba, nullptr, nullptr, nullptr};
        int dstStride[4] = {static_cast<int>(p->rgbaStride), 0, 0, 0};
        sws_scale(p->sws, p->frame->data, p->frame->linesize, 0, p->frame->height, dst, dstStride);
    }
    av_frame_unref(p->frame);
    ++p->decoded;
    // Comes before the voices start, so that they find sound in the rings from the first pass.
    pumpSound(p);
    if (!p->started) {
        p->started = true;
        p->startTime = OSGetTime();
        startSound(p, true);
    }
    return 0;
}

void BinkNextFrame(HBINK b) {
    // Stops at the last frame, so FrameNum stays between 1 and Frames.
    if (b != nullptr && b->FrameNum < b->Frames) ++b->FrameNum;
}

int BinkCopyToBuffer(HBINK b, void* dest, int32_t pitch, uint32_t height, uint32_t x, uint32_t y,
                     uint32_t flags) {
    if (b == nullptr || dest == nullptr || flags != BINK_SURFACE_GX_RGBA8 || pitch < 16) return 1;
    const BinkPlayer* p = b->player;
    // A row of 4x4 tiles holds pitch x 4 bytes: pitch / 4 texels across.
    const uint32_t across = static_cast<uint32_t>(pitch) / 4u;
    // A pitch of 2560 is 640 texels, or 160 tiles across.
    const uint32_t tilesAcross = (across + 3) / 4;
    uint8_t* out = static_cast<uint8_t*>(dest);
    // Whatever falls beyond the right or bottom edge of the buffer is cut off.
    for (uint32_t row = 0; row < b->Height && row + y < height; ++row) {
        const uint8_t* in = p->rgba + static_cast<size_t>(row) * p->rgbaStride;
        const uint32_t ty = row + y;
        for (uint32_t col = 0; col < b->Width && col + x < across; ++col, in += 4) {
            const uint32_t tx = col + x;
            // A tile is 64 bytes: 32 of alpha and red, then 32 of green and blue. Texel (5, 2) is
            // number 9 in tile 1, so its bytes are at 18, 19, 50 and 51 there.
            uint8_t* tile = out + (static_cast<size_t>(ty / 4) * tilesAcross + tx / 4) * 64u;
            const uint32_t i = (ty % 4) * 4 + tx % 4;
            tile[2 * i] = in[3];
            tile[2 * i + 1] = in[0];
            tile[32 + 2 * i] = in[1];
            tile[32 + 2 * i + 1] = in[2];
        }
    }
    return 0;
}

void BinkSetVolume(HBINK b, uint32_t track, int32_t volume) {
    if (b == nullptr || track != 0) return;
    const int32_t v = volume < 0 ? 0 : (volume > 32768 ? 32768 : volume);
    // 16384 gives 0.5. The gain is kept even when no voice is there to take it.
    b->player->gain = static_cast<float>(v) / 32768.0f;
    applyGain(b->player);
}

int BinkPause(HBINK b, int pause) {
    if (b == nullptr) return 0;
    BinkPlayer* p = b->player;
    // A second pause changes nothing, so pausedAt keeps the moment of the first.
    if (pause != 0 && !b->Paused) {
        b->Paused = 1;
        p->pausedAt = OSGetTime();
        startSound(p, false);
    } else if (pause == 0 && b->Paused) {
        b->Paused = 0;
        // Moving the start by the length of the pause moves every later due time with it;
        // otherwise the frames missed would all be due at once.
        p->startTime += OSGetTime() - p->pausedAt;
        if (p->started) startSound(p, true);
    }
    return static_cast<int>(b->Paused);
}

void BinkGoto(HBINK b, uint32_t, int32_t) {
    if (b == nullptr) return;
    BinkPlayer* p = b->player;
    av_seek_frame(p->format, p->videoStream, 0, AVSEEK_FLAG_BACKWARD);
    // Flushing also ends the drained state after the last frame, so the decoder accepts packets
    // again.
    avcodec_flush_buffers(p->video);
    if (p->audio != nullptr) avcodec_flush_buffers(p->audio);
    p->flushed = false;
    p->eof = false;
    dropPictures(p);
    p->decoded = 0;
    b->FrameNum = 1;
    b->ReadError = 0;
    p->started = false;
    startSound(p, false);
    for (std::vector<int16_t>& q : p->pending) q.clear();
    // The counts, lastPos and the voice addresses have to go back together, or pumpSound would
    // take the jump for played sound. The next BinkDoFrame restarts the clock and the voices.
    p->played = 0;
    p->written = soundDelay(p);
    p->lastPos = 0;
    {
        AXInterruptGuard guard;
        for (int c = 0; c < p->channels; ++c)
            if (p->voices[c] != nullptr) AXSetVoiceCurrentAddr(p->voices[c], p->ring[c] / 2);
    }
    for (int c = 0; c < p->channels; ++c) writeWrapped(p, c, 0, nullptr, p->ringSamples);
}

float binkSoundGain(HBINK b) { return b != nullptr ? b->player->gain : 0.0f; }
