/*
 * Makes test movies from a description alone: it paints each picture, computes the matching
 * stretch of sound, and encodes both as MPEG-4 and PCM into an AVI file. writeMovie opens the
 * encoders, writes the header, then alternates sound and picture frame by frame, and flushes both
 * encoders before the trailer. The flash setting switches picture and sound together, from a
 * moving bar with a tone to white flashes with clicks, so the two can be compared in time.
 */
#include "makemovie/MovieEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace makemovie {

// The test for zero comes first because it guards the modulo. With flashEvery 30 the flashes fall
// on frames 0, 30, 60 and so on.
bool isFlashFrame(const MovieDesc& desc, int frame) {
    return desc.flashEvery > 0 && frame % desc.flashEvery == 0;
}

// Fills rgba with tightly packed rows of four bytes a pixel, the stride writeMovie hands to the
// scaler. The vector is resized here, so the caller can reuse one for the whole movie.
void moviePicture(const MovieDesc& desc, int frame, std::vector<uint8_t>* rgba) {
    const int w = desc.width, h = desc.height;
    if (desc.flashEvery > 0) {
        rgba->assign(static_cast<size_t>(w) * h * 4, isFlashFrame(desc, frame) ? 255 : 0);
        // The fill above also set alpha to 0 on black frames; this makes every pixel opaque.
        for (size_t i = 3; i < rgba->size(); i += 4) (*rgba)[i] = 255;
        return;
    }
    rgba->assign(static_cast<size_t>(w) * h * 4, 0);
    // Runs from 0 on the first frame to 1 on the last; a movie of one frame stays at 0 instead of
    // dividing by zero. The colours below then keep within a byte: red 40 to 220, green 0 to 120,
    // blue 200 to 40.
    const double t = desc.frames > 1 ? static_cast<double>(frame) / (desc.frames - 1) : 0.0;
    const uint8_t r = static_cast<uint8_t>(40 + 180 * t);
    const uint8_t g = static_cast<uint8_t>(60 + 60 * std::sin(6.2831853 * t));
    const uint8_t b = static_cast<uint8_t>(200 - 160 * t);
    // The bar is an eighth of the width and ends flush with the right edge: at width 320 it is 40
    // wide and its left side moves from 0 to 280.
    const int barX = static_cast<int>(t * (w - w / 8));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = rgba->data() + (static_cast<size_t>(y) * w + x) * 4;
            const bool bar = x >= barX && x < barX + w / 8 && y > h / 4 && y < 3 * h / 4;
            p[0] = bar ? 250 : r;
            p[1] = bar ? 250 : g;
            p[2] = bar ? 250 : b;
            p[3] = 255;
        }
    }
}

namespace {

// Owns all that libav allocates for one movie, so that writeMovie can return from any step without
// cleaning up. The streams are not freed on their own, since they belong to the format context.
struct Encoder {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;

    ~Encoder() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        av_frame_free(&sound);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (out != nullptr) {
            // Freeing the format context does not close its file, so that is done first.
            if (out->pb != nullptr) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Writes out every packet the encoder has ready. EAGAIN means it wants another frame, EOF that
    // a flush is complete; both count as success. Called after each frame sent and again after the
    // flush.
    bool drain(AVCodecContext* c, AVStream* s) {
        for (;;) {
            int r = avcodec_receive_packet(c, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The encoder stamps packets in its own time base, while the muxer may have picked
            // another for the stream when the header was written.
            av_packet_rescale_ts(packet, c->time_base, s->time_base);
            packet->stream_index = s->index;
            if (av_interleaved_write_frame(out, packet) < 0) return false;
        }
    }
};

bool fail(std::string* error, const std::string& what) {
    if (error != nullptr) *error = what;
    return false;
}

}  // namespace

bool writeMovie(const std::string& path, const MovieDesc& desc, std::string* error) {
    // YUV420P stores colour at half the width and height, hence the even sizes.
    if (desc.width < 16 || desc.height < 16 || desc.width % 2 || desc.height % 2 ||
        desc.frames < 1 || desc.frameRate < 1)
        return fail(error, "bad movie size, frame count or rate");
    av_log_set_level(AV_LOG_ERROR);
    Encoder e;
    // The container is named outright, so the extension of path has no say in it.
    if (avformat_alloc_output_context2(&e.out, nullptr, "avi", path.c_str()) < 0)
        return fail(error, "no AVI muxer");
    const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (vc == nullptr) return fail(error, "no MPEG-4 encoder");
    e.videoStream = avformat_new_stream(e.out, nullptr);
    e.video = avcodec_alloc_context3(vc);
    e.video->width = desc.width;
    e.video->height = desc.height;
    e.video->time_base = AVRational{1, desc.frameRate};
    e.video->framerate = AVRational{desc.frameRate, 1};
    e.video->pix_fmt = AV_PIX_FMT_YUV420P;
    e.video->gop_size = 12;
    // Without B-frames the packets leave the encoder in the order the pictures are shown.
    e.video->max_b_frames = 0;
    e.video->thread_count = 1;
    // Fixed quantiser of 3 instead of a target bit rate; global_quality is counted in lambda
    // units, hence the factor.
    e.video->flags |= AV_CODEC_FLAG_QSCALE;
    e.video->global_quality = FF_QP2LAMBDA * 3;
    // Has to be set before the encoder opens, as it decides whether the codec headers go into the
    // extradata copied to the stream below.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.video, vc, nullptr) < 0)
        return fail(error, "cannot open the MPEG-4 encoder");
    avcodec_parameters_from_context(e.videoStream->codecpar, e.video);
    e.videoStream->time_base = e.video->time_base;

    if (desc.channels > 0) {
        const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (ac == nullptr) return fail(error, "no PCM encoder");
        e.audioStream = avformat_new_stream(e.out, nullptr);
        e.audio = avcodec_alloc_context3(ac);
        e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        e.audio->sample_rate = desc.soundRate;
        // Two or more channels give stereo, one gives mono; with none there is no sound stream and
        // e.audio stays null, which later steps test.
        av_channel_layout_default(&e.audio->ch_layout, desc.channels >= 2 ? 2 : 1);
        e.audio->time_base = AVRational{1, desc.soundRate};
        if (avcodec_open2(e.audio, ac, nullptr) < 0)
            return fail(error, "cannot open the PCM encoder");
        avcodec_parameters_from_context(e.audioStream->codecpar, e.audio);
        e.audioStream->time_base = e.audio->time_base;
    }
    if (avio_open(&e.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return fail(error, "cannot write " + path);
    if (avformat_write_header(e.out, nullptr) < 0) return fail(error, "cannot write the header");

    e.packet = av_packet_alloc();
    e.frame = av_frame_alloc();
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = desc.width;
    e.frame->height = desc.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) return fail(error, "no picture buffer");
    e.sws = sws_getContext(desc.width, desc.height, AV_PIX_FMT_RGBA, desc.width, desc.height,
                           AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // Samples that go with one picture: 44100 Hz at 30 frames a second gives 1470.
    const int perFrame = desc.soundRate / desc.frameRate;
    if (e.audio != nullptr) e.sound = av_frame_alloc();
    // Samples sent so far. It is both the timestamp of the next sound frame and the phase of the
    // tone, which therefore runs on smoothly from frame to frame.
    int64_t soundAt = 0;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < desc.frames; ++i) {
        if (e.audio != nullptr) {
            // The sound of a frame goes before its picture.
            e.sound->format = AV_SAMPLE_FMT_S16;
            e.sound->sample_rate = desc.soundRate;
            av_channel_layout_copy(&e.sound->ch_layout, &e.audio->ch_layout);
            e.sound->nb_samples = perFrame;
            // Sizes the buffer from the format, layout and sample count, so these must be set
            // before it.
            if (av_frame_get_buffer(e.sound, 0) < 0) return fail(error, "no sound buffer");
            int16_t* s = reinterpret_cast<int16_t*>(e.sound->data[0]);
            const int ch = e.audio->ch_layout.nb_channels;
            // 20 ms at 48000 Hz are 960 samples. A click longer than the frame is cut off at the
            // frame's end.
            const int clickSamples =
                isFlashFrame(desc, i) ? desc.clickMs * desc.soundRate / 1000 : 0;
            for (int k = 0; k < perFrame; ++k) {
                double v = desc.level * std::sin(6.283185307179586 * desc.toneHz *
                                                 static_cast<double>(soundAt + k) / desc.soundRate);
                // In flash mode a steady pulse at the start of the flash frame replaces the tone,
                // with silence elsewhere.
                if (desc.flashEvery > 0) v = k < clickSamples ? desc.level : 0.0;
                // The samples are interleaved, with the same value in each channel. Level 1
                // reaches 32767, the top of the 16-bit range.
                for (int c = 0; c < ch; ++c)
                    s[k * ch + c] = static_cast<int16_t>(std::lround(v * 32767.0));
            }
            e.sound->pts = soundAt;
            soundAt += perFrame;
            if (avcodec_send_frame(e.audio, e.sound) < 0 || !e.drain(e.audio, e.audioStream))
                return fail(error, "sound encoding failed");
            // Drops the buffer and resets the frame's fields, which is why they are set anew each
            // round.
            av_frame_unref(e.sound);
        }
        moviePicture(desc, i, &rgba);
        // The encoder may still hold the last picture's buffer; in that case the frame gets one of
        // its own before it is painted over.
        if (av_frame_make_writable(e.frame) < 0) return fail(error, "picture buffer busy");
        const uint8_t* src[1] = {rgba.data()};
        const int stride[1] = {desc.width * 4};
        sws_scale(e.sws, src, stride, 0, desc.height, e.frame->data, e.frame->linesize);
        // The video time base is one frame, so the frame number is the timestamp.
        e.frame->pts = i;
        if (avcodec_send_frame(e.video, e.frame) < 0 || !e.drain(e.video, e.videoStream))
            return fail(error, "picture encoding failed");
    }
    // A null frame tells the encoder that no more input comes, and the drain then collects what it
    // held back. Both streams must be flushed before the trailer closes the file.
    avcodec_send_frame(e.video, nullptr);
    if (!e.drain(e.video, e.videoStream)) return fail(error, "picture encoding failed");
    if (e.audio != nullptr) {
        avcodec_send_frame(e.audio, nullptr);
        if (!e.drain(e.audio, e.audioStream)) return fail(error, "sound encoding failed");
    }
    if (av_write_trailer(e.out) < 0) return fail(error, "cannot finish " + path);
    return true;
}

}  // namespace makemovie
