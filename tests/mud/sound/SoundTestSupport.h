#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/ResourceFile.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/resdata/SoundDataResource.h"
#include "platform/ax/AXOutput.h"
#include "platform/ax/WavProbe.h"
#include "reswrite/SoundWriter.h"
#include "support/DiscFolder.h"

namespace soundtest {

struct SoundDesc {
    std::string name;
    reswrite::SoundSource source;
    reswrite::SoundEncoding encoding = reswrite::SoundEncoding::Adpcm;
};

// The audio frames the updaters see between two game frames (one retrace).
constexpr double kSecondsPerFrame = 1001.0 / 60000.0;

// The sound system over a disc of generated sounds: sounds are loaded from
// a resource file, frames are stepped through the retrace and the system
// scheduler as the game does, and the mix is listened to in a WAV file.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        disc_ = std::make_unique<DiscFolder>();
        tandrel::initResourceManager();
        mud::initializeSoundSystem(nullptr);
        mud::set3dListener(bent::Vec3f(), bent::Quat4f(), bent::Vec3f());
        wav_ = ::testing::TempDir() + "sound_test" + std::to_string(getpid()) + ".wav";
    }

    void TearDown() override {
        for (mud::Sound* s : held_) {
            s->stop();
            s->release();
        }
        held_.clear();
        mud::stopAllSounds(true);
        frames(4);
        for (const std::string& f : files_) tandrel::unloadResFile(f.c_str());
        files_.clear();
        tandrel::shutdownResourceManager();
        axhost::closeWavFile();
        std::remove(wav_.c_str());
        disc_.reset();
        // The next test finds the audio memory and the voices as they were.
        mud::shutdownSoundSystem();
    }

    // Loads the sounds in one file; their records in order.
    std::vector<twig::SoundDataResource*> load(const std::vector<SoundDesc>& sounds) {
        reswrite::ResourceFileWriter w;
        for (const SoundDesc& s : sounds) reswrite::addSound(w, s.name, s.source, s.encoding);
        std::string file = "sounds" + std::to_string(files_.size()) + ".res";
        disc_->write(file, w.build());
        tandrel::loadResFile(file.c_str(), 1, 0);
        files_.push_back(file);
        std::vector<twig::SoundDataResource*> out;
        for (const SoundDesc& s : sounds)
            out.push_back(mud::findResource<twig::SoundDataResource>(s.name.c_str()));
        return out;
    }

    twig::SoundDataResource* sine(double hz, double seconds, int channels = 1,
                                  uint32_t rate = 32000) {
        return load({{"sine", reswrite::makeSine(rate, hz, seconds, 0.5, channels)}})[0];
    }

    // A handle the fixture stops and releases at the end.
    mud::Sound* hold(mud::Sound* s) {
        if (s != nullptr) held_.push_back(s);
        return s;
    }
    void forget(mud::Sound* s) {
        for (size_t i = 0; i < held_.size(); ++i)
            if (held_[i] == s) held_.erase(held_.begin() + static_cast<long>(i));
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) bent::waitForNextFrame();
    }

    // The mix of the next n frames.
    wavprobe::Wav listen(int n) {
        EXPECT_TRUE(axhost::openWavFile(wav_.c_str()));
        frames(n);
        axhost::closeWavFile();
        return wavprobe::read(wav_);
    }

    static int activeChannels() {
        mud::SoundChannelStats s;
        mud::getSoundChannelStats(s);
        return s.numActiveChannels;
    }

    // Level in dB of a 0.5-peak sine that plays at gain dB.
    static double expectedRms(double dB) { return 0.5 / std::sqrt(2.0) * std::pow(10.0, dB / 20); }

    std::unique_ptr<DiscFolder> disc_;
    std::vector<std::string> files_;
    std::vector<mud::Sound*> held_;
    std::string wav_;
};

// Every channel plays 6 dB down ("* audio/sound volume adjust") and a
// centred mono voice 3 dB down on each side.
constexpr double kAdjustDb = -6.0;
constexpr double kCentreDb = -3.0103;

}  // namespace soundtest
