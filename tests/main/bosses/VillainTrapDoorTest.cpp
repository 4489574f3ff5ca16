/*
 * Spawns a villain at a trap door and checks which peek animation he gets, what hits cost him and
 * when he is gone. The tests bring him up through appear, which hands the door's name to his
 * mission in the script text and then runs two ticks so that an animation is chosen. The count of
 * vulnerable peeks is a static of the mission, so it outlives single critters and links one
 * appearance to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "StageTestSupport.h"
#include "main/bosses/StagePropGuy.h"
#include "main/bosses/VillainTrapDoor.h"
#include "main/critters/CritterAnim.h"

namespace {

using game::StageGruskMission;

class VillainTrapDoor : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // Static state survives from test to test; without this reset the first peek would depend
        // on which tests ran before.
        StageGruskMission::lastVulnerableAnim = 0;
    }
    game::Critter* appear(const char* door, const char* species = "grusk_trapdoor") {
        std::string script = std::string("finale_r2_grusk ") + door;
        game::Critter* c = spawnAt(species, door, script.c_str());
        tick(2);
        return c;
    }
    static std::string anim(const game::Critter* c) {
        // The name may be null, and building a std::string from a null pointer is undefined, hence
        // the empty string.
        const char* n = game::critteranim::name(c->animId);
        return n != nullptr ? n : "";
    }
};

TEST_F(VillainTrapDoor, ExposedAppearancesPlayTheVulnerablePeeksInTurn) {
    // Five variants, then the first again: the sixth appearance proves that the count wraps
    // around.
    const char* peeks[] = {"trap_door_peek_vulnerable",   "trap_door_peek_vulnerable_2",
                           "trap_door_peek_vulnerable_3", "trap_door_peek_vulnerable_4",
                           "trap_door_peek_vulnerable_5", "trap_door_peek_vulnerable"};
    for (const char* peek : peeks) {
        SCOPED_TRACE(peek);
        game::Critter* c = appear("trapdoor_2");
        EXPECT_EQ(anim(c), peek);
        // The critter goes before the next one rises from the same door, and made is emptied so
        // that it keeps no pointer to it.
        delete c;
        made.clear();
    }
}

TEST_F(VillainTrapDoor, AProtectedAppearancePeeksAsideAndKeepsTheCount) {
    game::Critter* guy = spawnAt("stage_propguy", "prop_home_1", "finale_r2_prop trapdoor_1");
    tick();
    game::StagePropGuy* g = missionOf<game::StagePropGuy>(guy);
    ASSERT_NE(g, nullptr);
    // Standing the prop guy on his spot is what makes this door protected, so it has to happen
    // before the villain appears.
    guy->position.x = g->stand.x;
    guy->position.y = g->stand.y;
    game::Critter* c = appear("trapdoor_1");
    const std::string a = anim(c);
    EXPECT_TRUE(a == "trap_door_peek_l" || a == "trap_door_peek_r") << a;
    EXPECT_EQ(StageGruskMission::lastVulnerableAnim, 0);
}

TEST_F(VillainTrapDoor, HitsDuringOneAppearanceCostOneHealth) {
    game::stageBattleInitFn(game::StageBattleArgs());
    game::Critter* c = appear("trapdoor_3");
    hit(c);
    tick();
    EXPECT_EQ(anim(c), "trap_door_ouch_hide");
    EXPECT_EQ(state("finale_r1_result"), float(c->uniqueId));
    hit(c);
    tick();
    hit(c);
    tick();
    // Three hits landed but 9 is left; had each one counted, the health would be two lower, at 7.
    EXPECT_EQ(game::s_bossHealthTask->bossHealth, 9);
    // The bound of 300 ticks turns a villain who never leaves into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 300 && isLive(c); ++i) tick();
    EXPECT_FALSE(isLive(c)) << "gone once it ducked away";
}

TEST_F(VillainTrapDoor, AnAppearanceWithoutItsPeekEndsAtOnce) {
    lua("species.trapdoor_boxman = { resourceName = 'grumbler', baseCollisionRadius = 0.39,"
        " specialAI = 'finale_henchman' }");
    // The species table is read again here, so that the entry just added in Lua can be spawned.
    game::Species::init();
    game::Critter* c = appear("trapdoor_2", "trapdoor_boxman");
    tick();
    EXPECT_FALSE(isLive(c));
}

TEST_F(VillainTrapDoor, APeekPlaysToItsEndAndTheVillainSinksAway) {
    game::Critter* c = appear("trapdoor_2");
    const float floorZ = spot("trapdoor_2")->getWorldPosition().z;
    EXPECT_LT(c->position.z, floorZ + 1.0f);
    for (int i = 0; i < 300 && isLive(c); ++i) tick();
    EXPECT_FALSE(isLive(c));
}

}  // namespace
