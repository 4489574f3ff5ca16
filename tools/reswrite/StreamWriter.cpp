/*
 * Turns sounds into 'musc' records and the interleaved samples they point at. A track is stored by
 * interleave, which encodes it, and makeRecord, which describes the result. StreamFileWriter
 * gathers its tracks in one shared audio blob and notes each offset in it, while addMusicTrack
 * gives a track its own block and has the writer fill in the offset. The sound comes from sound
 * files in buildStreamFile or from a text of notes in synthesiseMusic.
 */
#include "reswrite/StreamWriter.h"

#include <cmath>
#include <filesystem>
#include <sstream>

namespace reswrite {

namespace {

// Writes 46 bytes with or without a channel: 16 coefficients and 7 further words. A null channel
// gives zeros, so a mono record is as long as a stereo one.
void putAdpcm(Blob& b, const AdpcmChannel* ch) {
    for (int i = 0; i < 16; ++i) b.put16(static_cast<uint16_t>(ch != nullptr ? ch->coefs[i] : 0));
    b.put16(0);  // gain
    b.put16(ch != nullptr ? ch->predScale : 0);
    b.put16(0);
    b.put16(0);
    b.put16(ch != nullptr ? ch->loopPredScale : 0);
    b.put16(static_cast<uint16_t>(ch != nullptr ? ch->loopYn1 : 0));
    b.put16(static_cast<uint16_t>(ch != nullptr ? ch->loopYn2 : 0));
}

// The record is a 16-byte header and two 46-byte decoder parts, 108 bytes in all, with the data
// offset at byte 12. addMusicTrack patches that field by its position, so the order here must not
// change.
Blob makeRecord(uint16_t format, uint16_t channels, uint32_t rate, uint32_t size, uint32_t offset,
                const AdpcmChannel* adpcm) {
    Blob b;
    b.put16(format);
    b.put16(channels);
    b.put32(rate);
    b.put32(size);
    b.put32(offset);
    putAdpcm(b, adpcm != nullptr ? &adpcm[0] : nullptr);
    putAdpcm(b, adpcm != nullptr && channels > 1 ? &adpcm[1] : nullptr);
    return b;
}

}  // namespace

std::vector<uint8_t> StreamFileWriter::interleave(const SoundSource& source, MusicEncoding encoding,
                                                  AdpcmChannel* adpcm) {
    const size_t channels = source.channels.size();
    const size_t count = channels > 0 ? source.channels[0].size() : 0;
    std::vector<uint8_t> out;
    if (encoding == MusicEncoding::Adpcm) {
        std::vector<AdpcmChannel> enc;
        for (const std::vector<int16_t>& ch : source.channels) enc.push_back(encodeAdpcm(ch, 0));
        const size_t frames = enc.empty() ? 0 : enc[0].bytes.size() / 8;
        // One 8-byte frame of each channel in turn: two channels of two frames give L0 R0 L1 R1,
        // 32 bytes. The first channel sets the frame count, so the channels must be of one length.
        for (size_t f = 0; f < frames; ++f)
            for (size_t c = 0; c < channels; ++c)
                out.insert(out.end(), enc[c].bytes.begin() + 8 * f,
                           enc[c].bytes.begin() + 8 * f + 8);
        // The callers' arrays have room for two channels. With PCM they are left untouched, and
        // their zeroed defaults go into the record.
        if (adpcm != nullptr)
            for (size_t c = 0; c < channels && c < 2; ++c) adpcm[c] = enc[c];
        return out;
    }
    for (size_t i = 0; i < count; ++i) {
        for (size_t c = 0; c < channels; ++c) {
            const int16_t s = source.channels[c][i];
            if (encoding == MusicEncoding::Pcm16) {
                out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
                out.push_back(static_cast<uint8_t>(s));
            } else {
                // Keeps the high byte as a signed sample: 0x1234 becomes 0x12 and -1 becomes 0xFF.
                out.push_back(static_cast<uint8_t>(s >> 8));
            }
        }
    }
    return out;
}

uint32_t StreamFileWriter::addTrack(const std::string& name, const SoundSource& source,
                                    MusicEncoding encoding) {
    AdpcmChannel adpcm[2];
    std::vector<uint8_t> data = interleave(source, encoding, adpcm);
    // The padding goes in before a track: after a first track of 3000 bytes the second starts at
    // 4096, and the first record still says 3000.
    const uint32_t offset = static_cast<uint32_t>(audio_.align(kTrackAlign));
    audio_.putBytes(data.data(), data.size());
    tracks_.push_back(Track{
        name,
        makeRecord(static_cast<uint16_t>(encoding), static_cast<uint16_t>(source.channels.size()),
                   source.rate, static_cast<uint32_t>(data.size()), offset, adpcm)});
    return offset;
}

// Adds no samples and checks no value; both decoder parts are zero.
void StreamFileWriter::addRawTrack(const std::string& name, uint16_t format, uint16_t channels,
                                   uint32_t rate, uint32_t dataSize, uint32_t dataOffset) {
    tracks_.push_back(
        Track{name, makeRecord(format, channels, rate, dataSize, dataOffset, nullptr)});
}

// The writer must hold no earlier audio block, which is why build and writeFile start from a fresh
// one.
void StreamFileWriter::write(ResourceFileWriter& writer) const {
    for (const Track& t : tracks_) writer.addResource(t.name, tag("musc"), t.record);
    // The audio block is the first of the audio section: offsets are its own.
    Blob audio = audio_;
    // Only the copy is padded at its end, so audio_ stays as it was and write can run again.
    audio.align(kTrackAlign);
    writer.addAuxResource("music data", tag("mdat"), audio);
}

std::vector<uint8_t> StreamFileWriter::build() const {
    ResourceFileWriter w;
    write(w);
    return w.build();
}

bool StreamFileWriter::writeFile(const std::string& path) const {
    ResourceFileWriter w;
    write(w);
    return w.writeFile(path);
}

int addMusicTrack(ResourceFileWriter& writer, const std::string& name, const SoundSource& source,
                  MusicEncoding encoding) {
    AdpcmChannel adpcm[2];
    std::vector<uint8_t> data = StreamFileWriter::interleave(source, encoding, adpcm);
    Blob samples;
    samples.putBytes(data.data(), data.size());
    // The padding belongs to the block alone; the record takes data.size(), which leaves it out.
    samples.align(32);
    const int block = writer.addAuxResource(name + "#data", tag("mdat"), samples);
    const int record = writer.addResource(
        name, tag("musc"),
        makeRecord(static_cast<uint16_t>(encoding), static_cast<uint16_t>(source.channels.size()),
                   source.rate, static_cast<uint32_t>(data.size()), 0, adpcm));
    // The reader adds nothing for a file whose audio section stays on the
    // disc: the slot keeps the block's offset in the section.
    writer.absolute(record, 0x0c, block);
    return record;
}

// out is written only once the whole text is accepted, but encoding may already have changed when
// the text is refused.
bool synthesiseMusic(const std::string& text, SoundSource* out, MusicEncoding* encoding,
                     std::string* error) {
    std::istringstream in(text);
    std::string line;
    double seconds = 4.0;
    uint32_t rate = 32000;
    int channels = 2;
    *encoding = MusicEncoding::Adpcm;
    struct Note {
        double hz, level, pan;
    };
    std::vector<Note> notes;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#') continue;
        bool ok = true;
        if (key == "seconds") {
            ok = static_cast<bool>(words >> seconds) && seconds > 0 && seconds <= 120;
        } else if (key == "rate") {
            ok = static_cast<bool>(words >> rate) && rate >= 8000 && rate <= 48000;
        } else if (key == "channels") {
            ok = static_cast<bool>(words >> channels) && (channels == 1 || channels == 2);
        } else if (key == "encoding") {
            std::string e;
            ok = static_cast<bool>(words >> e);
            if (e == "pcm8")
                *encoding = MusicEncoding::Pcm8;
            else if (e == "pcm16")
                *encoding = MusicEncoding::Pcm16;
            else if (e == "adpcm")
                *encoding = MusicEncoding::Adpcm;
            else
                ok = false;
        } else if (key == "note") {
            Note n{0, 0, 0};
            // The limit is half the rate read so far: an 18000 Hz note is refused at the default
            // 32000 but accepted below a line "rate 48000".
            ok = static_cast<bool>(words >> n.hz >> n.level) && n.hz > 0 && n.hz < rate / 2.0 &&
                 n.level > 0 && n.level <= 1;
            if (ok && !(words >> n.pan)) n.pan = 0;
            notes.push_back(n);
        } else {
            ok = false;
        }
        if (!ok) {
            *error = "cannot read \"" + line + "\"";
            return false;
        }
    }
    if (notes.empty()) {
        *error = "no notes";
        return false;
    }
    const size_t count = static_cast<size_t>(seconds * rate);
    out->rate = rate;
    out->channels.assign(static_cast<size_t>(channels), std::vector<int16_t>(count));
    for (size_t i = 0; i < count; ++i) {
        double side[2] = {0, 0};
        for (const Note& n : notes) {
            // Whole cycles are spread over exactly count samples, so the sample after the last
            // would equal the first. In 4 seconds 440.1 Hz makes 1760.4 cycles, rounded to 1760,
            // which plays as 440 Hz. A very low note still gets one cycle.
            const double cycles = std::max(1.0, std::round(n.hz * seconds));
            const double v = n.level * std::sin(2.0 * M_PI * cycles * static_cast<double>(i) /
                                                static_cast<double>(count));
            // Panning only lowers the far side: 0.5 halves the left and leaves the right at full
            // level. Mono ignores the pan and uses side[0] alone.
            side[0] += v * (channels == 2 ? std::min(1.0, 1.0 - n.pan) : 1.0);
            side[1] += v * std::min(1.0, 1.0 + n.pan);
        }
        for (int c = 0; c < channels; ++c) {
            // Several notes can add up to more than full level, which would not fit the 16-bit
            // sample.
            const double s = std::max(-1.0, std::min(1.0, side[c]));
            out->channels[static_cast<size_t>(c)][i] = static_cast<int16_t>(std::lround(s * 32767));
        }
    }
    return true;
}

// The output is written after all inputs were read, so an unreadable sound or one with too many
// channels leaves outPath untouched.
bool buildStreamFile(const std::vector<std::string>& wavPaths, MusicEncoding encoding,
                     const std::string& outPath, std::string* error) {
    StreamFileWriter writer;
    for (const std::string& p : wavPaths) {
        SoundSource s;
        if (!readSoundFile(p, &s, error)) return false;
        if (s.channels.empty() || s.channels.size() > 2) {
            *error = p + ": a track has one or two channels";
            return false;
        }
        writer.addTrack(std::filesystem::path(p).stem().string(), s, encoding);
    }
    if (!writer.writeFile(outPath)) {
        *error = "cannot write " + outPath;
        return false;
    }
    return true;
}

}  // namespace reswrite
