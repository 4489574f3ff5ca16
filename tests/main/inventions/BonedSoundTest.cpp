/*
 * Checks how an invention's animation sound fades by recording the real mix to a WAV file and
 * measuring its loudness. The fixture builds a sine tone as a resource file, loads it and finds it
 * by name. listen() then updates the held invention tick by tick while the mixer runs, and returns
 * the recorded samples. The test compares the level at moments of the fade with the level before
 * it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/Sound.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/critters/CritterWorld.h"
#include "main/inventions/BonedInvention.h"
#include "main/inventions/InventionTypes.h"
#include "platform/ax/AXOutput.h"
#include "platform/ax/WavProbe.h"
#include "reswrite/SoundWriter.h"
#include "support/DiscFolder.h"
#include "support/ResourceManagerScope.h"

namespace {

// A held boned invention whose sounds are listened to in the mix.
class BonedSoundTest : public CritterWorld {
protected:
    BonedSoundTest() {
        game::registerInventionTypes();
        mud::initializeSoundSystem(nullptr);
        mud::set3dListener(bent::Vec3f(), bent::Quat4f(), bent::Vec3f());
        // Two retraces of 1001/60000 seconds, about 0.0334 in all. It must match the two frames
        // that listen() waits for per tick, or the fade would run at another pace than the
        // recording.
        scheduler.secondsPerTick = 2.0f * 1001.0f / 60000.0f;
        // The process id keeps test runs side by side from writing to the same file.
        wav = ::testing::TempDir() + "boned_sound" + std::to_string(getpid()) + ".wav";
        reswrite::ResourceFileWriter w;
        reswrite::addSound(w, "hum", reswrite::makeSine(32000, 440.0, 4.0, 0.5, 1),
                           reswrite::SoundEncoding::Pcm16);
        disc.write("sounds.res", w.build());
        tandrel::loadResFile("sounds.res", 1, 0);
        hum = mud::findResource<twig::SoundDataResource>("hum");
    }
    // Playing sounds read from the loaded resource, so they are stopped and given a few frames to
    // end before the file is unloaded.
    ~BonedSoundTest() override {
        mud::stopAllSounds(true);
        for (int i = 0; i < 4; ++i) bent::waitForNextFrame();
        tandrel::unloadResFile("sounds.res");
        resources.stop();
        axhost::closeWavFile();
        std::remove(wav.c_str());
        game::Invention::clearRegistry();
    }
    // Game ticks of two retraces each, the invention's sound updated per
    // tick, listened to in the mix.
    wavprobe::Wav listen(game::BonedInvention* held, int ticks) {
        // Each call records to the same path, so the samples are read back before the next call
        // replaces them.
        EXPECT_TRUE(axhost::openWavFile(wav.c_str()));
        for (int t = 0; t < ticks; ++t) {
            held->updateAnimSound();
            bent::waitForNextFrame();
            bent::waitForNextFrame();
        }
        // Closed before reading, so that the file is complete.
        axhost::closeWavFile();
        return wavprobe::read(wav);
    }

    DiscFolder disc;
    ResourceManagerScope resources;
    std::string wav;
    twig::SoundDataResource* hum = nullptr;
};

// The sound of the animation before fades out linearly in gain over 1.5 s
// instead of stopping at once: half-way it is about 6 dB down, after the
// fade it is silent.
TEST_F(BonedSoundTest, TheSoundBeforeFadesOverOneAndAHalfSeconds) {
    ASSERT_NE(hum, nullptr);
    game::Critter* k = make(species("species = { kid = { baseCollisionRadius = 0.5 } }", "kid"),
                            bent::Vec3f(0, 0, 1));
    k->activateInvention("grapple");
    ASSERT_NE(k->getInvention(), nullptr);
    game::BonedInvention* held = k->getInvention()->isBonedInvention();
    ASSERT_NE(held, nullptr);
    held->setAnimSound(hum, true);
    const wavprobe::Wav before = listen(held, 15);
    ASSERT_GT(before.left.size(), 0u);
    // Only the second half is measured, which leaves out the start of the sound. Left and right
    // are added here and in `level` alike, so the two can be compared.
    const double full = wavprobe::rms(before.left, before.left.size() / 2, before.left.size()) +
                        wavprobe::rms(before.right, before.right.size() / 2, before.right.size());
    // Guards the divisions below: a silent recording would make the ratios meaningless.
    ASSERT_GT(full, 0.01);

    held->setAnimSound(nullptr, false);
    const double tickSeconds = scheduler.secondsPerTick;
    // 1.5 / 0.0334 rounds up to 45 ticks. Ten more are recorded, so the window at tick 50 lies
    // wholly after the fade and within the recording.
    const int fadeTicks = static_cast<int>(std::ceil(1.5 / tickSeconds));
    const wavprobe::Wav fade = listen(held, fadeTicks + 10);
    const size_t perTick = static_cast<size_t>(fade.rate * tickSeconds);
    auto level = [&](int tick) {
        const size_t from = perTick * static_cast<size_t>(tick);
        return wavprobe::rms(fade.left, from, from + perTick) +
               wavprobe::rms(fade.right, from, from + perTick);
    };
    // Two ticks in, a linear fade is at about 0.96 of the full level.
    EXPECT_GT(level(2) / full, 0.85) << "not stopped at once";
    // Tick 22 starts 0.73 seconds in, where the gain is about 0.51.
    EXPECT_NEAR(level(fadeTicks / 2) / full, 0.5, 0.1);
    EXPECT_LT(level(fadeTicks + 5) / full, 0.01);
    delete k;
}

}  // namespace
