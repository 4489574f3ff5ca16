/*
 * Moves a critter's jaw from the amplitude samples stored with a dialog line. Handmade big-endian
 * records feed two groups of tests: the first reads and interpolates samples without a critter,
 * the second runs the task on an imported figure. There the task is given a record, stepped one
 * scheduler frame at a time, and watched through its amplitude and the jaw bone's frozen flag. The
 * record, the figure's data and the task have separate owners, so the order in which they are
 * freed matters.
 */
#include "main/critters/AudioPuppetTask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "CritterWorld.h"
#include "elem/bent/data/BigEndian.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/sound/Sound.h"
#include "elem/resdata/LipSyncData.h"
#include "gltf/BodyImporter.h"
#include "gltf/FigureGenerator.h"
#include "mud/body/BodyTestSupport.h"

namespace {

using bent::Vec3f;

// A dialog record laid out as the sound writer lays it: header, lip-sync
// samples, name.
struct DialogBytes {
    // With four samples, they start at 0x98 and the name at 0x9c; its terminator ends at 0xa1 and
    // padding to a multiple of 32 gives 0xc0. The sample offset at 0x1c counts from its own field,
    // so it holds 0x98 - 0x1c = 0x7c. Tests overwrite single fields afterwards to damage a record.
    explicit DialogBytes(std::vector<uint8_t> samples, float duration = 1.0f,
                         float interval = 0.25f, uint32_t peak = 200) {
        bytes.assign(0x98, 0);
        const size_t at = bytes.size();
        bytes.insert(bytes.end(), samples.begin(), samples.end());
        const size_t name = bytes.size();
        for (char c : std::string("line")) bytes.push_back(uint8_t(c));
        bytes.push_back(0);
        bytes.resize((bytes.size() + 31) & ~size_t{31}, 0);
        put(0x00, uint32_t(name));
        putF(0x08, duration);
        putF(0x0c, interval);
        put(0x14, peak);
        put(0x18, uint32_t(samples.size()));
        put(0x1c, uint32_t(at - 0x1c));
    }
    // A line may still be playing out: no voice may read the freed bytes.
    ~DialogBytes() { mud::releaseAllSoundsInRange(bytes.data(), static_cast<int>(bytes.size())); }
    // Writes the most significant byte first, whatever the host's byte order.
    void put(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (24 - 8 * i));
    }
    void putF(size_t at, float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        put(at, v);
    }
    // Both views point into bytes, so the record must outlive whatever was given them.
    twig::SoundDataResource* sound() { return twig::SoundDataResource::at(bytes.data()); }
    twig::LipSyncData lip() { return twig::LipSyncData(sound()); }
    std::vector<uint8_t> bytes;
};

// Samples are 0.25 s apart. At 0.625 s the position is 2.5, halfway between 200 and 40, hence 120.
// At 0.8 s it is 3.2, past the last sample, which is then held instead of read beyond. Negative
// and NaN times must not become an index and give 0.
TEST(LipSyncDataTest, TheAmplitudeIsInterpolatedAndNeverReadPastTheEnd) {
    DialogBytes d({0, 100, 200, 40});
    const twig::LipSyncData lip = d.lip();
    ASSERT_EQ(lip.getCount(), 4);
    struct Case {
        float t;
        unsigned want;
    } cases[] = {{0.0f, 0},     {0.125f, 50},
                 {0.25f, 100},  {0.375f, 150},
                 {0.625f, 120}, {0.8f, 40},
                 {1.0f, 40},    {5.0f, 40},
                 {-3.0f, 0},    {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(game::AudioPuppetTask::GetInterpAmplitude(c.t, lip), c.want) << c.t;
}

// Each fault makes the count 0, and the amplitude lookup then returns 0 without touching a sample.
// NaN needs its own cases because every ordered comparison with it is false.
TEST(LipSyncDataTest, AFaultyBlockHasNoSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* why;
        DialogBytes bytes;
    } cases[] = {
        {"no samples", DialogBytes({})},
        {"interval 0", DialogBytes({1, 2}, 1.0f, 0.0f)},
        {"negative interval", DialogBytes({1, 2}, 1.0f, -0.5f)},
        {"interval not a number", DialogBytes({1, 2}, 1.0f, nan)},
        {"duration not a number", DialogBytes({1, 2}, nan)},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.bytes.lip().getCount(), 0) << c.why;
        EXPECT_EQ(game::AudioPuppetTask::GetInterpAmplitude(0.5f, c.bytes.lip()), 0u) << c.why;
    }
    DialogBytes negative({1, 2, 3});
    negative.put(0x18, uint32_t(-5));
    EXPECT_EQ(negative.lip().getCount(), 0) << "negative count";
    DialogBytes past({1, 2, 3});
    past.put(0x18, 4000);
    EXPECT_EQ(past.lip().getCount(), 0) << "samples past the resource";
    DialogBytes back({1, 2, 3});
    // Added to the field's own place, 0x1c, this offset wraps round to 0, the start of the record.
    back.put(0x1c, uint32_t(-0x1c));
    EXPECT_EQ(back.lip().getCount(), 0) << "samples over the header";
}

class AudioPuppetTaskTest : public CritterWorld {
protected:
    // A frame lasts 0.25 s, the same as the records' sample interval, so playback moves on by one
    // sample per frame.
    AudioPuppetTaskTest() {
        bodytest::initScratch();
        reswrite::ResourceFileWriter w;
        std::string error;
        gltf::FigureStyle style;
        style.clips = {"idle", "walk"};
        EXPECT_TRUE(gltf::importBody(w, "figure", gltf::makeFigure(style), &error)) << error;
        data.reset(new bodytest::LoadedData(w));
        scheduler.secondsPerTick = 0.25f;
    }
    // Builds a critter with a real body. Slot 2 is the registry id of "idle"; it gets the resource
    // that follows the body. The species points into data, which therefore has to live as long as
    // it does.
    game::Critter* figure(const char* entry = "") {
        std::string table = std::string("species = { kid = {") + entry + "} }";
        game::Species* s = species(table.c_str(), "kid");
        s->bodyResource = data->at<twig::BodyResource>(data->indexOf("body"));
        s->anims[2] = data->at<twig::BodyAnimResource>(data->indexOf("body") + 1);
        return make(s, Vec3f(0, 0, 1));
    }
    // A task speaking the line (sounds are not loaded here: it is handed
    // the record as the lookup would).
    game::AudioPuppetTask* speak(game::Critter* k, DialogBytes& line) {
        // The constructor finds no sound and marks the task done, so the record is set, the mark
        // cleared and the task scheduled again by hand. The caller deletes the task, and does so
        // while the record still exists.
        auto* t = new game::AudioPuppetTask(k, "line", "jaw", 1.0f);
        EXPECT_TRUE(t->isDone()) << "no such sound is loaded";
        t->sound = line.sound();
        t->done = 0;
        t->scheduleNextFrame();
        return t;
    }
    void frame() { scheduler.runTo(scheduler.nextFrame + 1, 1.0f); }
    std::unique_ptr<bodytest::LoadedData> data;
};

// Amplitudes are relative to the peak, so 200 of 200 is fully open and the values stay within 0 to
// 1. The line lasts 1 s, or four frames; the limit of six leaves slack without risking an endless
// loop.
TEST_F(AudioPuppetTaskTest, TheJawFollowsTheLineAndIsGivenBackAtItsEnd) {
    game::Critter* k = figure();
    mud::Bone* jaw = k->body->getBone("jaw");
    ASSERT_NE(jaw, nullptr);
    DialogBytes line({0, 200, 200, 200}, 1.0f, 0.25f, 200);
    game::AudioPuppetTask* t = speak(k, line);
    std::vector<float> opening;
    for (int i = 0; i < 6 && !t->isDone(); ++i) {
        frame();
        opening.push_back(t->getAmplitude());
        // The bone is only expected to be held once playing time has passed and before the task
        // ends.
        if (t->elapsed > 0.0f && !t->isDone()) {
            EXPECT_EQ(jaw->localFrozen, 1);
        }
    }
    ASSERT_TRUE(t->isDone());
    EXPECT_EQ(jaw->localFrozen, 0) << "the animation drives the jaw again";
    ASSERT_GE(opening.size(), 3u);
    EXPECT_GT(opening[1], opening[0]);
    for (float a : opening) {
        EXPECT_TRUE(a >= 0.0f && a <= 1.0f) << a;
    }
    delete t;
    delete k;
}

// Covers both orders of destruction. A task deleted in mid-line has to unfreeze the bone, or the
// animation could never move it again. If the critter goes first, the task has to notice and
// finish without using the bone.
TEST_F(AudioPuppetTaskTest, ALineCutShortLeavesTheJawFree) {
    game::Critter* k = figure();
    mud::Bone* jaw = k->body->getBone("jaw");
    DialogBytes line({200, 200, 200, 200, 200, 200, 200, 200}, 2.0f, 0.25f, 200);
    game::AudioPuppetTask* t = speak(k, line);
    frame();
    frame();
    ASSERT_FALSE(t->isDone());
    ASSERT_EQ(jaw->localFrozen, 1);
    delete t;
    EXPECT_EQ(jaw->localFrozen, 0);
    // Outliving its critter is harmless.
    t = speak(k, line);
    delete k;
    frame();
    frame();
    EXPECT_TRUE(t->isDone());
    delete t;
}

// The samples are loud in both cases, so only the species' mute factor or the peak can silence
// them. A peak of 0 can't serve as a divisor and has to give 0, not infinity or NaN.
TEST_F(AudioPuppetTaskTest, ASilentOrMutedLineKeepsTheJawShut) {
    struct Case {
        const char* entry;
        uint32_t peak;
        const char* why;
    } cases[] = {{"lipsyncMuteFactor = 0", 200, "muted species"}, {"", 0, "maximum amplitude 0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        game::Critter* k = figure(c.entry);
        DialogBytes line({200, 200, 200, 200}, 1.0f, 0.25f, c.peak);
        game::AudioPuppetTask* t = speak(k, line);
        frame();
        frame();
        EXPECT_EQ(t->getAmplitude(), 0.0f);
        delete t;
        delete k;
        // The next case defines "kid" again with another entry; the critter using the old species
        // is already deleted here.
        game::Species::destroyAll();
    }
}

// A failed lookup still creates a task, only one that is done from the start. The critter drops it
// in the next frame, so the pointer mustn't be kept across frames.
TEST_F(AudioPuppetTaskTest, AnUnknownLineIsDoneAndTheCritterLetsGoOfIt) {
    game::Critter* k = figure();
    k->talkCritter("no_such_line");
    ASSERT_NE(k->talkTask, nullptr);
    EXPECT_TRUE(k->talkTask->isDone());
    frame();
    EXPECT_EQ(k->talkTask, nullptr);
    delete k;
}

}  // namespace
