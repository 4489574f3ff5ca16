#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reswrite/ResourceWriter.h"

// Builds 'wave' resources: the sound record in the data section and its
// samples in the audio section, encoded as the console's 4-bit ADPCM, as
// 16-bit or as 8-bit PCM, mono or stereo, with an optional loop.
namespace reswrite {

enum class SoundEncoding { Adpcm = 0, Pcm16 = 1, Pcm8 = 2 };

struct SoundSource {
    uint32_t rate = 32000;
    // One vector per channel (1 or 2), all of one length.
    std::vector<std::vector<int16_t>> channels;
    bool loop = false;
    uint32_t loopStart = 0;  // sample index
    uint32_t loopEnd = 0;    // last sample of the loop, inclusive
    // A dialog line's lip-sync block: the loudness sampled every interval
    // seconds, maxAmplitude meaning a fully open jaw. Written when there
    // are samples (or when forced, for faulty fixtures).
    float lipInterval = 0.0f;
    uint32_t lipMaxAmplitude = 0;
    std::vector<uint8_t> lipSamples;
    bool writeLipSync = false;
};

// Reads a WAV (or any file libsndfile knows); the loop comes from the
// file's sampler loop when it has one. False with a message on failure.
bool readSoundFile(const std::string& path, SoundSource* out, std::string* error);

// A sine of the length in seconds at the frequency and peak level (0..1).
SoundSource makeSine(uint32_t rate, double hz, double seconds, double level, int channels = 1);

// Fills the lip-sync block from the first channel: the peak of each
// interval, scaled to 0..255, with 255 a fully open jaw.
void addLipSync(SoundSource* source, float interval);

// One channel encoded as the console's ADPCM: 8-byte frames of a header
// (predictor index << 4 | scale) and 14 nibbles; eight coefficient pairs
// found for the signal, and the decoder state at the loop start.
struct AdpcmChannel {
    int16_t coefs[16] = {};
    std::vector<uint8_t> bytes;
    uint16_t predScale = 0;
    uint16_t loopPredScale = 0;
    int16_t loopYn1 = 0;
    int16_t loopYn2 = 0;
};
AdpcmChannel encodeAdpcm(const std::vector<int16_t>& pcm, uint32_t loopStart);
// Decodes count samples as the voice does.
std::vector<int16_t> decodeAdpcm(const AdpcmChannel& channel, size_t count);
// The nibble address of sample k of an ADPCM channel.
inline uint32_t adpcmNibble(uint32_t k) { return 16 * (k / 14) + 2 + k % 14; }

// The sound's 'wave' record and its samples (each channel 32-byte aligned,
// starting at starts[c]), not yet linked: the record's sample addresses
// are left 0.
Blob makeSoundRecord(const std::string& name, const SoundSource& source, SoundEncoding encoding,
                     Blob* samples, std::vector<size_t>* starts);

// Adds the sound (a 'wave' record and an 'sdta' block of samples in the
// audio section); returns the record's resource number.
int addSound(ResourceFileWriter& writer, const std::string& name, const SoundSource& source,
             SoundEncoding encoding);

}  // namespace reswrite
