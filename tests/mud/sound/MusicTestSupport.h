#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/nodes/GameStateVar.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/mud/sound/Streaming.h"
#include "platform/ax/AXOutput.h"
#include "platform/ax/WavProbe.h"
#include "reswrite/StreamWriter.h"
#include "support/DiscFolder.h"

namespace musictest {

// A disc with a stream file built in code, the sound system with streaming
// and the music player over it, and the mix listened to in a WAV file.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        disc_ = std::make_unique<DiscFolder>();
        tandrel::initResourceManager();
        mud::initializeSoundSystem(nullptr);
        // The system scheduler's frames last what the game's start-up gives
        // them; the music's fades advance by them.
        bent::Scheduler* system = bent::getSystemScheduler();
        system->secondsPerTick = 1.0f / 60.0f;
        system->ticksPerSecond = 60.0f;
        // Full scale: the stream's samples reach the output unchanged.
        mud::GameStateVar::set("* audio/music volume adjust", 0.0f);
        wav_ = ::testing::TempDir() + "music_test" + std::to_string(getpid()) + ".wav";
    }

    void TearDown() override {
        mud::DynamicMusic::shutdown();
        mud::streaming::uninit();
        frames(2);
        tandrel::shutdownResourceManager();
        axhost::closeWavFile();
        std::remove(wav_.c_str());
        disc_.reset();
        // The next test finds the audio memory and the voices as they were.
        mud::shutdownSoundSystem();
    }

    // Writes "streams.res" and starts streaming over it.
    void useStreams(const reswrite::StreamFileWriter& w) { useStreams(w.build()); }
    void useStreams(const std::vector<uint8_t>& file) {
        mud::streaming::uninit();
        disc_->write("streams.res", file);
        mud::streaming::init();
        ASSERT_TRUE(mud::streaming::isOpen());
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) bent::waitForNextFrame();
    }
    // Game frames in a span of seconds.
    static int framesFor(double seconds) { return static_cast<int>(seconds * 60000.0 / 1001.0); }

    wavprobe::Wav listen(int n) {
        EXPECT_TRUE(axhost::openWavFile(wav_.c_str()));
        frames(n);
        axhost::closeWavFile();
        return wavprobe::read(wav_);
    }

    std::unique_ptr<DiscFolder> disc_;
    std::string wav_;
};

inline int16_t toSample(float v) { return static_cast<int16_t>(std::lround(v * 32768.0f)); }

using wavprobe::toneLevel;

}  // namespace musictest
