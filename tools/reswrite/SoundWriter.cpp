/*
 * Turns 16-bit PCM into sound resources: a header record in the data section and a sample block in
 * the auxiliary one. Input can come from makeSine() or readSoundFile(), and addLipSync() may add
 * an amplitude track before addSound() builds and links the two parts. For ADPCM, encodeAdpcm()
 * fits eight linear predictors to a whole channel, then codes each frame of 14 samples into 8
 * bytes by trial decoding. It shares the Decoder struct with decodeAdpcm(), so the error it
 * measures is the error that decoding will show.
 */
#include "reswrite/SoundWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace reswrite {

namespace {

constexpr int kFrameSamples = 14;

int16_t clamp16(int64_t v) {
    return static_cast<int16_t>(std::max<int64_t>(-32768, std::min<int64_t>(32767, v)));
}

// Sums of products over one frame of samples with the two before it, from
// which the best predictor of a group of frames and its error follow.
struct Stats {
    // The digits are delays: r01 sums each sample times the one before it, and r22 the squares of
    // the samples two back.
    double r00 = 0, r01 = 0, r02 = 0, r11 = 0, r12 = 0, r22 = 0;
    void add(const Stats& o) {
        r00 += o.r00, r01 += o.r01, r02 += o.r02, r11 += o.r11, r12 += o.r12, r22 += o.r22;
    }
    // Squared error of predicting each sample as c1 times the previous one plus c2 times the one
    // before that, expanded so that it needs only the sums and not the samples.
    double error(double c1, double c2) const {
        return r00 - 2 * c1 * r01 - 2 * c2 * r02 + c1 * c1 * r11 + 2 * c1 * c2 * r12 +
               c2 * c2 * r22;
    }
    // The least-squares predictor, kept stable (|c2| < 1, |c1| < 1 - c2).
    void solve(double* c1, double* c2) const {
        // Determinant of the two normal equations. It is close to zero for silence or a constant
        // signal, where two coefficients cannot be told apart, so c1 is then fitted alone.
        double det = r11 * r22 - r12 * r12;
        if (std::fabs(det) < 1e-9 * (r11 * r22 + 1)) {
            *c1 = r11 > 0 ? r01 / r11 : 0;
            *c2 = 0;
        } else {
            *c1 = (r01 * r22 - r02 * r12) / det;
            *c2 = (r02 * r11 - r01 * r12) / det;
        }
        *c2 = std::max(-0.9995, std::min(0.9995, *c2));
        // Depends on c2 after its own clamp, so the order matters: c2 = -0.9 lets c1 reach about
        // 1.9 either way.
        double lim = 1 - *c2 - 1e-4;
        *c1 = std::max(-lim, std::min(lim, *c1));
    }
};

// Coefficients are stored in units of 1/2048, so 1.5 becomes 3072.
int16_t toFixed(double c) {
    return static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, std::round(c * 2048))));
}

// The last two output samples are the whole state, so copying a Decoder is enough to try a frame
// and go back.
struct Decoder {
    int16_t yn1 = 0, yn2 = 0;
    int16_t step(int nib, int pred, int scale, const int16_t* coefs) {
        // The history terms carry 11 fraction bits, so the nibble is scaled by 2048 to match, and
        // 1024 rounds the shift. With no history, nibble 3 at scale 4 gives 98304 + 1024, which
        // shifts down to 48.
        int64_t v = int64_t{nib} * (int64_t{1} << scale) * 2048 + 1024 +
                    int64_t{coefs[2 * pred]} * yn1 + int64_t{coefs[2 * pred + 1]} * yn2;
        int16_t s = clamp16(v >> 11);
        yn2 = yn1;
        yn1 = s;
        return s;
    }
};

// Encodes one frame with one predictor and scale from the decoder state;
// returns the squared error and fills the nibbles.
double tryFrame(const int16_t* x, int n, int pred, int scale, const int16_t* coefs, Decoder d,
                int* nibs, Decoder* after) {
    double err = 0;
    for (int i = 0; i < n; ++i) {
        // Predicts from samples already decoded, not from the originals, because the decoder will
        // have only those.
        double p =
            (double(coefs[2 * pred]) * d.yn1 + double(coefs[2 * pred + 1]) * d.yn2 + 1024) / 2048.0;
        double q = (x[i] - p) / double(1 << scale);
        int nib = static_cast<int>(std::lround(q));
        // A residue too large for the scale is cut to the nibble's range; the loss shows up in
        // err, so a larger scale can win.
        nib = std::max(-8, std::min(7, nib));
        int16_t s = d.step(nib, pred, scale, coefs);
        double e = double(s) - x[i];
        err += e * e;
        nibs[i] = nib;
    }
    *after = d;
    return err;
}

}  // namespace

SoundSource makeSine(uint32_t rate, double hz, double seconds, double level, int channels) {
    SoundSource s;
    s.rate = rate;
    size_t n = static_cast<size_t>(std::lround(seconds * rate));
    s.channels.assign(static_cast<size_t>(channels), std::vector<int16_t>(n));
    for (size_t i = 0; i < n; ++i) {
        // All channels get the same wave. A level of 1 peaks at 32767, and higher levels are
        // clipped.
        int16_t v =
            clamp16(std::lround(level * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
        for (auto& c : s.channels) c[i] = v;
    }
    return s;
}

bool readSoundFile(const std::string& path, SoundSource* out, std::string* error) {
    SF_INFO info;
    // libsndfile expects a zero format field when a file is opened for reading.
    std::memset(&info, 0, sizeof(info));
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (f == nullptr) {
        if (error) *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 2 || info.frames <= 0 || info.samplerate < 1 ||
        info.samplerate > 96000) {
        sf_close(f);
        if (error) *error = path + ": need 1 or 2 channels, some samples and a rate to 96 kHz";
        return false;
    }
    std::vector<int16_t> inter(static_cast<size_t>(info.frames) * info.channels);
    // Samples arrive interleaved. The channels are sized by the frames actually read, which can be
    // fewer than the file announces.
    sf_count_t got = sf_readf_short(f, inter.data(), info.frames);
    SoundSource s;
    s.rate = static_cast<uint32_t>(info.samplerate);
    s.channels.assign(static_cast<size_t>(info.channels),
                      std::vector<int16_t>(static_cast<size_t>(got)));
    for (sf_count_t i = 0; i < got; ++i)
        for (int c = 0; c < info.channels; ++c)
            s.channels[static_cast<size_t>(c)][static_cast<size_t>(i)] =
                inter[static_cast<size_t>(i * info.channels + c)];
    SF_INSTRUMENT inst;
    std::memset(&inst, 0, sizeof(inst));
    // Only the first loop is used, and only if it is not empty and ends within the samples read.
    if (sf_command(f, SFC_GET_INSTRUMENT, &inst, sizeof(inst)) == SF_TRUE && inst.loop_count > 0 &&
        inst.loops[0].end > inst.loops[0].start &&
        inst.loops[0].end <= static_cast<unsigned>(got)) {
        s.loop = true;
        s.loopStart = inst.loops[0].start;
        s.loopEnd = inst.loops[0].end - 1;  // the file's end is one past
    }
    sf_close(f);
    if (got <= 0) {
        if (error) *error = path + ": no samples read";
        return false;
    }
    *out = std::move(s);
    return true;
}

AdpcmChannel encodeAdpcm(const std::vector<int16_t>& pcm, uint32_t loopStart) {
    AdpcmChannel out;
    const size_t n = pcm.size();
    // The last frame is filled up with zeros: 15 samples make 2 frames, coded as 28 samples.
    const size_t frames = (n + kFrameSamples - 1) / kFrameSamples;
    std::vector<int16_t> x(frames * kFrameSamples, 0);
    std::copy(pcm.begin(), pcm.end(), x.begin());

    // Coefficient search: each frame's statistics over the signal, grouped
    // into eight predictors by Lloyd's iteration on the prediction error.
    std::vector<Stats> st(frames);
    for (size_t f = 0; f < frames; ++f) {
        for (int i = 0; i < kFrameSamples; ++i) {
            size_t k = f * kFrameSamples + i;
            // The history runs across frame boundaries, and samples before the start count as 0.
            double x0 = x[k], x1 = k >= 1 ? x[k - 1] : 0, x2 = k >= 2 ? x[k - 2] : 0;
            Stats& s = st[f];
            s.r00 += x0 * x0, s.r01 += x0 * x1, s.r02 += x0 * x2;
            s.r11 += x1 * x1, s.r12 += x1 * x2, s.r22 += x2 * x2;
        }
    }
    double c[8][2] = {{0, 0},      {1, 0},   {2, -1},      {1.8, -0.9},
                      {1.5, -0.6}, {0.5, 0}, {1.9, -0.95}, {1.2, -0.4}};
    std::vector<int> group(frames, 0);
    // Each pass gives every frame to the predictor with the least error, then refits the
    // predictors to their frames. The number of passes is fixed; there is no test for convergence.
    for (int iter = 0; iter < 12; ++iter) {
        Stats sum[8];
        int count[8] = {};
        for (size_t f = 0; f < frames; ++f) {
            int best = 0;
            double bestErr = std::numeric_limits<double>::max();
            for (int g = 0; g < 8; ++g) {
                double e = st[f].error(c[g][0], c[g][1]);
                if (e < bestErr) bestErr = e, best = g;
            }
            group[f] = best;
            sum[best].add(st[f]);
            ++count[best];
        }
        // A predictor that no frame chose has nothing to fit, so it keeps its coefficients for the
        // next pass.
        for (int g = 0; g < 8; ++g)
            if (count[g] > 0) sum[g].solve(&c[g][0], &c[g][1]);
    }
    for (int g = 0; g < 8; ++g) {
        out.coefs[2 * g] = toFixed(c[g][0]);
        out.coefs[2 * g + 1] = toFixed(c[g][1]);
    }

    // Per frame, the predictor and scale that decode closest, from the
    // decoder's own state, so that its errors never build up.
    out.bytes.assign(frames * 8, 0);
    Decoder d;
    int nibs[kFrameSamples], bestNibs[kFrameSamples];
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* xf = &x[f * kFrameSamples];
        double bestErr = std::numeric_limits<double>::max();
        int bestPred = 0, bestScale = 0;
        Decoder bestAfter;
        for (int p = 0; p < 8; ++p) {
            for (int sc = 0; sc <= 12; ++sc) {
                Decoder after;
                double e = tryFrame(xf, kFrameSamples, p, sc, out.coefs, d, nibs, &after);
                // All 8 * 13 combinations start from the same state d. The strict comparison gives
                // ties to the lowest predictor, then the lowest scale.
                if (e < bestErr) {
                    bestErr = e, bestPred = p, bestScale = sc, bestAfter = after;
                    std::copy(nibs, nibs + kFrameSamples, bestNibs);
                }
            }
        }
        uint8_t* b = &out.bytes[f * 8];
        // Predictor 3 with scale 9 gives 0x39. The nibbles follow in 7 bytes, the earlier sample
        // of a pair in the high half; the |= relies on the zero fill above.
        b[0] = static_cast<uint8_t>(bestPred << 4 | bestScale);
        for (int i = 0; i < kFrameSamples; ++i)
            b[1 + i / 2] |= static_cast<uint8_t>((bestNibs[i] & 0xF) << (i % 2 ? 0 : 4));
        // The decoder state just before the loop's first sample.
        size_t first = f * kFrameSamples;
        // Replays the chosen nibbles up to the loop start, so that a jump back can resume with the
        // right history. A loopStart of 30 falls in the frame starting at 28 and takes 2 steps.
        // This must run while d still holds the state from before the frame.
        if (loopStart >= first && loopStart < first + kFrameSamples) {
            out.loopPredScale = b[0];
            Decoder at = d;
            for (uint32_t i = 0; i < loopStart - first; ++i)
                at.step(bestNibs[i], bestPred, bestScale, out.coefs);
            out.loopYn1 = at.yn1;
            out.loopYn2 = at.yn2;
        }
        d = bestAfter;
    }
    out.predScale = out.bytes.empty() ? 0 : out.bytes[0];
    return out;
}

std::vector<int16_t> decodeAdpcm(const AdpcmChannel& ch, size_t count) {
    std::vector<int16_t> out;
    out.reserve(count);
    Decoder d;
    // Stops when the whole frames run out, so the result can be shorter than count.
    for (size_t k = 0; k < count && k / kFrameSamples < ch.bytes.size() / 8; ++k) {
        const uint8_t* b = &ch.bytes[(k / kFrameSamples) * 8];
        int i = static_cast<int>(k % kFrameSamples);
        int nib = (b[1 + i / 2] >> (i % 2 ? 0 : 4)) & 0xF;
        // (nib ^ 8) - 8 extends the sign of the four bits: 15 becomes -1 and 7 stays 7.
        out.push_back(d.step((nib ^ 8) - 8, (b[0] >> 4) & 7, b[0] & 0xF, ch.coefs));
    }
    return out;
}

void addLipSync(SoundSource* source, float interval) {
    source->lipSamples.clear();
    source->lipInterval = interval;
    source->lipMaxAmplitude = 255;
    source->writeLipSync = true;
    // The flag is already set, so makeSoundRecord() still writes the lip-sync fields, with a count
    // of 0. The negated comparison also catches a NaN interval.
    if (source->channels.empty() || !(interval > 0.0f) || source->rate == 0) return;
    const std::vector<int16_t>& pcm = source->channels[0];
    // Samples per interval, at least 1 so that the loop advances: 0.25 s at 32000 Hz gives 8000.
    // The last stretch may be shorter.
    const size_t step = std::max<size_t>(1, size_t(double(interval) * source->rate));
    for (size_t at = 0; at < pcm.size(); at += step) {
        int peak = 0;
        for (size_t k = at; k < std::min(pcm.size(), at + step); ++k)
            peak = std::max(peak, std::abs(int(pcm[k])));
        // Full scale maps to 255 and fractions are dropped, so a peak of 16384 gives 127.
        source->lipSamples.push_back(uint8_t(std::min(255, peak * 255 / 32767)));
    }
}

Blob makeSoundRecord(const std::string& name, const SoundSource& source, SoundEncoding encoding,
                     Blob* samplesOut, std::vector<size_t>* startsOut) {
    const size_t channels = source.channels.size();
    // Length and duration are taken from the first channel, so the channels should be equally
    // long.
    const uint32_t n = channels > 0 ? static_cast<uint32_t>(source.channels[0].size()) : 0;
    Blob wave;
    // The header has room for two channels, so the source must not have more: 46-byte blocks from
    // 0x34 end at 0x90, and two four-byte sample pointers fill the rest up to 0x98.
    wave.putZeros(0x98);
    wave.set8(0x04, static_cast<uint8_t>(encoding));
    wave.set8(0x05, static_cast<uint8_t>(channels));
    wave.set8(0x06, source.loop ? 1 : 0);
    wave.set32(0x20, source.rate);
    auto position = [&](uint32_t k) {
        return encoding == SoundEncoding::Adpcm ? adpcmNibble(k) : k;
    };
    // Like loopEnd, this names the final sample itself and not one past it.
    const uint32_t last = n > 0 ? n - 1 : 0;
    wave.set32(0x24, position(0));
    wave.set32(0x28, source.loop ? position(source.loopStart) : 0);
    wave.set32(0x2c, source.loop ? position(source.loopEnd) : 0);
    wave.set32(0x30, position(last));
    if (source.writeLipSync || !source.lipSamples.empty()) {
        // Header byte 8 on: duration, interval, a spare word, the maximum,
        // the count and the samples' offset from that field; the samples
        // lie between the header and the name.
        const float duration = source.rate > 0 ? float(n) / float(source.rate) : 0.0f;
        Blob f;
        f.putF32(duration);
        f.putF32(source.lipInterval);
        for (int i = 0; i < 4; ++i) wave.set8(0x08 + i, f.bytes[i]);
        for (int i = 0; i < 4; ++i) wave.set8(0x0c + i, f.bytes[4 + i]);
        wave.set32(0x14, source.lipMaxAmplitude);
        wave.set32(0x18, static_cast<uint32_t>(source.lipSamples.size()));
        size_t at = wave.putBytes(source.lipSamples.data(), source.lipSamples.size());
        // Counted from the field at 0x1c. The samples start right after the header at 0x98, so the
        // value is 0x7c.
        wave.set32(0x1c, static_cast<uint32_t>(at - 0x1c));
    }
    size_t nameAt = wave.putString(name);
    wave.set32(0, static_cast<uint32_t>(nameAt));

    Blob samples;
    std::vector<size_t> starts;
    for (size_t c = 0; c < channels; ++c) {
        samples.align(32);
        starts.push_back(samples.size());
        const std::vector<int16_t>& pcm = source.channels[c];
        if (encoding == SoundEncoding::Adpcm) {
            // Without a loop, 0 makes the loop state that of the first frame, with an empty
            // history.
            AdpcmChannel a = encodeAdpcm(pcm, source.loop ? source.loopStart : 0);
            samples.putBytes(a.bytes.data(), a.bytes.size());
            size_t p = 0x34 + 46 * c;
            for (int i = 0; i < 16; ++i) wave.set16(p + 2 * i, static_cast<uint16_t>(a.coefs[i]));
            wave.set16(p + 34, a.predScale);
            wave.set16(p + 40, a.loopPredScale);
            wave.set16(p + 42, static_cast<uint16_t>(a.loopYn1));
            wave.set16(p + 44, static_cast<uint16_t>(a.loopYn2));
        } else if (encoding == SoundEncoding::Pcm16) {
            for (int16_t v : pcm) samples.put16(static_cast<uint16_t>(v));
        } else {
            for (int16_t v : pcm) {
                // The clamp is needed after rounding: 32767 / 256 rounds to 128, one more than a
                // signed byte holds.
                long q = std::max(-128L, std::min(127L, std::lround(v / 256.0)));
                samples.put8(static_cast<uint8_t>(static_cast<int8_t>(q)));
            }
        }
    }
    samples.align(32);
    *samplesOut = std::move(samples);
    *startsOut = std::move(starts);
    return wave;
}

int addSound(ResourceFileWriter& writer, const std::string& name, const SoundSource& source,
             SoundEncoding encoding) {
    Blob samples;
    std::vector<size_t> starts;
    Blob wave = makeSoundRecord(name, source, encoding, &samples, &starts);
    int res = writer.addResource(name, tag("wave"), wave);
    int block = writer.addAuxResource(name + ".sdta", tag("sdta"), samples);
    // The samples lie in the other section, so the header needs absolute pointers with fixups.
    // Channels 0 and 1 use the slots at 0x90 and 0x94, both aimed into the one shared block.
    for (size_t c = 0; c < starts.size(); ++c) writer.absolute(res, 0x90 + 4 * c, block, starts[c]);
    return res;
}

}  // namespace reswrite
