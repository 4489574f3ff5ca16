/*
 * Checks that a spoken line puts its help text up once and takes it down again, both when the
 * mission ends by itself and when its critter is deleted under it. The simulation's two help text
 * hooks are pointed at free functions that append to the running fixture's list, and the tests
 * compare that list in order.
 */
#include "main/critters/AudioPuppetMission.h"

#include <string>
#include <vector>

#include "MissionWorld.h"
#include "main/critters/AudioPuppetTask.h"

namespace {

// The hooks are plain functions that receive no fixture, so they reach the running fixture's list
// through this pointer; it is null between fixtures.
std::vector<std::string>* g_shown = nullptr;

void enableText(game::TextManager*, const char* name, int how) {
    g_shown->push_back(std::string("show ") + name + " " + std::to_string(how));
}
void disableText(game::TextManager*, const char* name) {
    g_shown->push_back(std::string("hide ") + name);
}

class AudioPuppetMissionTest : public MissionWorld {
protected:
    AudioPuppetMissionTest() {
        g_shown = &shown;
        static int textManager;
        sim.helpTextManager = reinterpret_cast<game::TextManager*>(&textManager);
        sim.helpTextEnable = enableText;
        sim.helpTextDisable = disableText;
    }
    ~AudioPuppetMissionTest() override {
        sim.helpTextManager = nullptr;
        g_shown = nullptr;
    }
    game::AudioPuppetMission* talk(game::Critter* k, const char* line) {
        auto* m = new game::AudioPuppetMission(line, -1, false, true);
        bent::Dispatcher::ScopedSpawn scope(dispatchOf(k));
        dispatchOf(k)->push(m);
        return m;
    }
    std::vector<std::string> shown;
};

TEST_F(AudioPuppetMissionTest, ALineWithoutSoundShowsItsTextOnceAndEnds) {
    game::Critter* k = spawn(bent::Vec3f(0, 0, 1));
    game::AudioPuppetMission* m = talk(k, "a_line_with_a_name_longer_than_its_field_allows");
    // The first 39 characters of the name survive, and the same cut name must appear in both the
    // show and the hide call below.
    EXPECT_STREQ(m->dialogName, "a_line_with_a_name_longer_than_its_fiel");
    run(k);
    ASSERT_NE(m->task, nullptr);
    EXPECT_TRUE(m->task->isDone()) << "no such line is loaded";
    EXPECT_EQ(threadCount(dispatchOf(k)), 1);
    run(k);
    EXPECT_EQ(threadCount(dispatchOf(k)), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"show a_line_with_a_name_longer_than_its_fiel -1",
                                               "hide a_line_with_a_name_longer_than_its_fiel"}));
}

TEST_F(AudioPuppetMissionTest, AMissionCutShortHidesItsTextAndDeletesItsTask) {
    game::Critter* k = spawn(bent::Vec3f(0, 0, 1));
    talk(k, "hello");
    run(k);
    ASSERT_EQ(shown.size(), 1u);
    // The critter's end takes its dispatch and the mission with it (the
    // sanitizer build checks the task is not leaked).
    critters.clear();
    // Emptying critters first keeps ~MissionWorld from deleting k a second time.
    delete k;
    EXPECT_EQ(shown, (std::vector<std::string>{"show hello -1", "hide hello"}));
}

}  // namespace
