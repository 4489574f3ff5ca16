// Sound records ("wave") from random bytes, with their samples in the
// file's audio section, loaded through the real reader: every malformed
// record must end in a fatal error at load, and every one that loads must
// play through the voices (decoded and mixed for some frames) and give its
// lip-sync block's amplitudes over the line without a read out of range.
//
// Input: a big-endian u32 record length, the record, then the samples. The
// record's two sample addresses are offsets into the samples, linked as
// the writer links them.
#include <vector>

#include "FuzzSupport.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/resdata/IndexResource.h"
#include "elem/resdata/LipSyncData.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/critters/AudioPuppetTask.h"
#include "reswrite/SoundWriter.h"

namespace {

constexpr size_t kAddresses = twig::SoundDataResource::kAddressOffset;

void playAndSpeak(const twig::IndexResource* index) {
    const twig::IndexResource::Entry* e = index->findResource("line");
    if (e == nullptr) return;
    auto* sound = static_cast<twig::SoundDataResource*>(e->getData());
    static bool started = false;
    if (!started) {
        started = true;
        mud::initializeSoundSystem(nullptr);
        mud::set3dListener(bent::Vec3f(), bent::Quat4f(), bent::Vec3f());
    }
    mud::Sound::playAndRelease(sound, 0, nullptr, bent::Vec3f(0, 0, 0));
    mud::Sound::playAndRelease(sound, 1, nullptr, bent::Vec3f(3, 1, 0));
    for (int f = 0; f < 6; ++f) bent::waitForNextFrame();
    // The jaw's amplitude along the line, as the puppet task reads it.
    const twig::LipSyncData lip(sound);
    const int32_t n = lip.getCount();
    for (int32_t k = 0; k < n && k < 4096; ++k) lip.getSample(k);
    const float d = n > 0 ? lip.getDuration() : 1.0f;
    for (int step = -1; step <= 33; ++step)
        game::AudioPuppetTask::GetInterpAmplitude(d * float(step) / 32.0f, lip);
    mud::stopAllSounds(true);
    for (int f = 0; f < 2; ++f) bent::waitForNextFrame();
}

}  // namespace

int tandrelFuzzTarget(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t length = bent::loadBE32(data);
    if (length > size - 4) return 0;
    reswrite::ResourceFileWriter w;
    reswrite::Blob record, samples;
    record.putBytes(data + 4, length);
    samples.putBytes(data + 4 + length, size - 4 - length);
    const int res = w.addResource("line", twig::makeTag('w', 'a', 'v', 'e'), record);
    if (samples.size() > 0) {
        const int block = w.addAuxResource("line.sdta", twig::makeTag('s', 'd', 't', 'a'), samples);
        for (size_t c = 0; c < 2; ++c)
            if (length >= kAddresses + 4 * c + 4)
                w.absolute(res, kAddresses + 4 * c, block,
                           bent::loadBE32(data + 4 + kAddresses + 4 * c));
    }
    loadAsFile(w.build(), playAndSpeak);
    return 0;
}

void tandrelFuzzSeeds(std::vector<FuzzInput>& out) {
    struct Seed {
        reswrite::SoundEncoding encoding;
        int channels;
        bool loop;
        float lipInterval;  // 0: no lip-sync block
    };
    const Seed seeds[] = {
        {reswrite::SoundEncoding::Adpcm, 1, false, 0.05f},
        {reswrite::SoundEncoding::Adpcm, 2, true, 0.0f},
        {reswrite::SoundEncoding::Pcm16, 1, true, 0.02f},
        {reswrite::SoundEncoding::Pcm8, 2, false, 0.1f},
    };
    for (const Seed& s : seeds) {
        reswrite::SoundSource src = reswrite::makeSine(16000, 440.0, 0.1, 0.5, s.channels);
        src.loop = s.loop;
        src.loopStart = 100;
        src.loopEnd = 1400;
        if (s.lipInterval > 0.0f) {
            reswrite::addLipSync(&src, s.lipInterval);
            src.lipMaxAmplitude = 200;
        }
        reswrite::Blob samples;
        std::vector<size_t> starts;
        reswrite::Blob record =
            reswrite::makeSoundRecord("line", src, s.encoding, &samples, &starts);
        for (size_t c = 0; c < starts.size(); ++c)
            record.set32(kAddresses + 4 * c, static_cast<uint32_t>(starts[c]));
        reswrite::Blob in;
        in.put32(static_cast<uint32_t>(record.size()));
        in.putBytes(record.bytes.data(), record.size());
        in.putBytes(samples.bytes.data(), samples.size());
        out.push_back(in.bytes);
    }
}
