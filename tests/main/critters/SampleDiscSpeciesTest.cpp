#include <gtest/gtest.h>
#include <stdlib.h>

#include "CritterWorld.h"
#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/resdata/BodyResource.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTypes.h"
#include "main/player/states/SampleLevelCourse.h"
#include "main/player/youngest/PimmetPackStates.h"
#include "support/ResourceManagerScope.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
// The disc's species map their figures and clips through the species'
// own resource files.
class SampleDiscSpeciesTest : public CritterWorld {};

TEST_F(SampleDiscSpeciesTest, TheCastHasItsBodiesAndClips) {
    ResourceManagerScope resources;
    ASSERT_TRUE(playertest::loadSampleDiscScripts());
    struct Case {
        const char* name;
        bool body;
        const char* lacking;
    } cases[] = {
        {"quessa", true, nullptr},    {"tobrek", true, nullptr},  {"pimmet", true, nullptr},
        {"pimmetpack", true, "ouch"}, {"grumbler", true, "jump"}, {"signpost", false, "idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Species* s = game::findSpecies(c.name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getBodyResource() != nullptr, c.body);
        if (c.body) {
            EXPECT_NE(s->getAnimID(game::critteranim::find("idle")), nullptr);
            EXPECT_NE(s->getAnimID(game::critteranim::find("walk")), nullptr);
            EXPECT_GE(s->getBodyResource()->findMarkerIndex("m_anchor"), 0);
            EXPECT_GE(s->getBodyResource()->findMarkerIndex("m_head"), 0);
        }
        EXPECT_EQ(s->getAnimID(game::critteranim::find(c.lacking)), nullptr);
        EXPECT_EQ(s->findAnim(c.lacking), -1);
    }
    // The carried youngest's own clips: her reach ends in one of its three
    // fitting fidgets, two of which are also the conductor's reactions.
    game::Species* pack = game::findSpecies("pimmetpack");
    for (int id : game::CSPimmetPackReach::fittingFidgets) {
        SCOPED_TRACE(game::critteranim::name(id));
        EXPECT_NE(pack->getAnimID(id), nullptr);
    }
    for (const char* clip : {"grab", "conduct_begin", "conduct", "idle_hidden_begin", "idle_hidden",
                             "idle_hidden_end", "umbrella_begin"})
        EXPECT_NE(pack->getAnimID(game::critteranim::find(clip)), nullptr) << clip;
    game::Species* sleeper = game::Species::byName("grumbler");
    EXPECT_NE(sleeper->getAnimID(game::critteranim::find("wakeup")), nullptr);
    EXPECT_GT(sleeper->awakeDistance, 0.0f);

    // A critter of the carried youngest plays "ouch", which its figure
    // lacks: it counts as finished at once.
    game::Critter* k = make(game::Species::byName("pimmetpack"), bent::Vec3f(0, 0, 1));
    ASSERT_NE(k->body, nullptr);
    k->setAnim(game::critteranim::find("ouch"), 4, 0);
    EXPECT_TRUE(k->isAnimFinished());

    // A level start unmaps the species without critters and unloads their
    // files; the live critter's species keeps its body and its files.
    game::Species::unmapUnusedSpecies();
    EXPECT_EQ(game::Species::byName("quessa")->getBodyResource(), nullptr);
    EXPECT_FALSE(tandrel::isResFileActive("characters/quessa.res"));
    EXPECT_NE(game::Species::byName("pimmetpack")->getBodyResource(), nullptr);
    EXPECT_TRUE(tandrel::isResFileActive("characters/pimmetpack.res"));
    EXPECT_TRUE(tandrel::isResFileActive("characters/pimmetpack_anims.res"));
    delete k;
    game::Species::unmapUnusedSpecies();
    EXPECT_FALSE(tandrel::isResFileActive("characters/pimmetpack.res"));
    resources.stop();
    unsetenv("TANDREL_DISC");
}
#endif

}  // namespace
