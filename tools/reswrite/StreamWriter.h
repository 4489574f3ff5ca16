#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reswrite/ResourceWriter.h"
#include "reswrite/SoundWriter.h"

// Builds the stream file: one 'musc' record per track in the data section
// and every track's samples, channels interleaved unit by unit (a byte for
// PCM 8, a big-endian word for PCM 16, an 8-byte frame for ADPCM), in one
// 'mdat' block that is the whole audio section. Tracks start on 2 KB
// boundaries, so the disc reads of a track stay sector aligned.
namespace reswrite {

// The values of the record's format field.
enum class MusicEncoding { Pcm8 = 0, Pcm16 = 1, Adpcm = 2 };

class StreamFileWriter {
public:
    static constexpr uint32_t kTrackAlign = 2048;

    // Adds a track of one or two channels; returns its offset in the audio
    // section.
    uint32_t addTrack(const std::string& name, const SoundSource& source, MusicEncoding encoding);
    // A record written as given (for files the reader must refuse).
    void addRawTrack(const std::string& name, uint16_t format, uint16_t channels, uint32_t rate,
                     uint32_t dataSize, uint32_t dataOffset);

    // Adds the records and the audio block to the writer.
    void write(ResourceFileWriter& writer) const;
    std::vector<uint8_t> build() const;
    bool writeFile(const std::string& path) const;

    // The interleaved bytes of a source as a track stores them.
    static std::vector<uint8_t> interleave(const SoundSource& source, MusicEncoding encoding,
                                           AdpcmChannel* adpcm = nullptr);

private:
    struct Track {
        std::string name;
        Blob record;
    };
    std::vector<Track> tracks_;
    Blob audio_;
};

// Adds one track to a writer: its 'musc' record and its samples as an
// 'mdat' block of their own in the audio section ("NAME#data"), the record
// pointing at them. For files built track by track (the disc builder).
int addMusicTrack(ResourceFileWriter& writer, const std::string& name, const SoundSource& source,
                  MusicEncoding encoding);

// A track synthesised from a text description, one setting a line:
// "seconds S", "rate HZ", "channels 1|2", "encoding pcm8|pcm16|adpcm" and
// any number of "note HZ LEVEL [PAN]" (a sine, its frequency rounded to a
// whole number of cycles so the track loops without a click; pan -1 left to
// 1 right). False with a message when the text is not understood.
bool synthesiseMusic(const std::string& text, SoundSource* out, MusicEncoding* encoding,
                     std::string* error);

// Builds a stream file from WAV files (name = the file's stem); false with a
// message on failure.
bool buildStreamFile(const std::vector<std::string>& wavPaths, MusicEncoding encoding,
                     const std::string& outPath, std::string* error);

}  // namespace reswrite
