#include <gtest/gtest.h>

#include <vector>

#include "elem/mud/world/Message.h"
#include "elem/mud/world/Sim.h"
#include "elem/resdata/GroundType.h"
#include "main/content/CritterGeneratorNode.h"
#include "main/critters/Critter.h"
#include "main/inventions/Item.h"
#include "main/levels/GameLevel.h"
#include "main/levels/LevelTestSupport.h"
#include "main/player/SquadController.h"
#include "main/shell/Globals.h"

namespace {

#ifdef TANDREL_SAMPLE_DISC
using bent::Vec3f;

// An item that notes every touch it is sent and is never picked up.
class TouchRecorder : public game::Item {
public:
    TouchRecorder() : game::Item("recorder") {}
    void onPickup(game::Critter*) override {}
    void onMessage(const mud::Message& m) override {
        if (m.type != mud::TouchMessage::kType) return;
        const auto& t = m.as<mud::TouchMessage>();
        Touch seen{m.sender, t.point, 0, Vec3f(1, 1, 1), "?"};
        if (t.groundType != nullptr) {
            seen.flags = t.groundType->flags;
            seen.push = t.groundType->push;
            seen.name = t.groundType->name;
        }
        touches.push_back(seen);
    }
    struct Touch {
        mud::Thing* sender;
        Vec3f point;
        uint32_t flags;
        Vec3f push;
        const char* name;
    };
    std::vector<Touch> touches;
};

// The older children on the sample level, steered through the pad: what
// lies under a child's feet is touched every tick, so walking onto an item
// picks it up. The wing's item generators lay a health pickup at
// (9, 24), an ammo apple at (10, 23) and a puzzle piece at (16, 22.75), on
// the floor either side of the brick pillar.
class PlayerItems : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game::GameLevel::resetActivePlayer();
        for (int b = 0; b < bent::kControllerButtonCount; ++b) release(0, b);
        bent::sControllers[0].mainStick = bent::Vec2f(0, 0);
    }
    void TearDown() override {
        bent::sControllers[0].mainStick = bent::Vec2f(0, 0);
        LevelTest::TearDown();
    }
    static game::SquadController* enter() {
        game::postLevelSwitch("loc/levels/rooms", nullptr);
        tick(20);
        game::GameLevel* level = game::BaseLevel::activeLevel != nullptr
                                     ? game::BaseLevel::activeLevel->isGameLevel()
                                     : nullptr;
        return level != nullptr ? level->getSquad() : nullptr;
    }
    static game::Item* generated(const char* name) {
        mud::Node* n = mud::g_sim->levelGraph->getNodeByName(name);
        return n != nullptr ? static_cast<game::CritterGeneratorNode*>(n)->item.get() : nullptr;
    }
    // The child stands at a spot on the floor (her centre a stand height
    // above it).
    static void stand(game::Critter* c, const Vec3f& feet) {
        const Vec3f at = feet + Vec3f(0, 0, c->bodyZRadius());
        c->moveCellPosition(at);
        c->position = at;
    }
    static void tickHolding(const bent::Vec2f& stick) {
        bent::sControllers[0].mainStick = stick;
        tick();
    }
};

TEST_F(PlayerItems, EitherOlderChildPicksUpAnItemByWalkingOntoIt) {
    for (int index : {2, 1}) {
        SCOPED_TRACE(index);
        game::SquadController* squad = enter();
        ASSERT_NE(squad, nullptr);
        if (squad->getActiveIndex() != index) {
            squad->switchToPlayer(index, false);
            tick(5);
        }
        ASSERT_EQ(squad->getActiveIndex(), index);
        game::Critter* child = squad->getActivePlayer();
        ASSERT_NE(child, nullptr);
        bent::WeakPtr<game::Item> health = generated("generator:item:health");
        ASSERT_NE(health.get(), nullptr);
        const Vec3f at = health->getPos();
        game::globals.setGroupHealth(game::globals.maxHealth - 1.0f);

        // Two strides short of it, facing along the rooms as she started:
        // standing there touches nothing.
        stand(child, Vec3f(at.x, at.y - 2.0f, 0.0f));
        tick(10);
        ASSERT_NE(health.get(), nullptr);
        EXPECT_FALSE(health->isPickedUp());
        int walked = 0;
        for (; walked < 90 && health.get() != nullptr && !health->isPickedUp(); ++walked)
            tickHolding(bent::Vec2f(0.0f, 1.0f));
        EXPECT_LT(walked, 90) << "at " << child->position.x << ", " << child->position.y << ", "
                              << child->position.z;
        EXPECT_FLOAT_EQ(game::globals.getGroupHealth(), game::globals.maxHealth);
        tickHolding(bent::Vec2f(0.0f, 0.0f));
        EXPECT_EQ(health.get(), nullptr) << "gone once picked up";
    }
}

// The touch comes from the child at the contact point, with the item
// contact's ground type and nothing else in it; once a tick while she
// stands on the item, and not at all once she stands clear of it.
TEST_F(PlayerItems, TheTouchCarriesTheChildTheContactAndTheItemGround) {
    game::SquadController* squad = enter();
    ASSERT_NE(squad, nullptr);
    game::Critter* child = squad->getActivePlayer();
    ASSERT_NE(child, nullptr);
    const Vec3f floor(1.0f, 8.0f, 0.0f);
    stand(child, floor);
    tick(5);
    auto* recorder = new TouchRecorder;
    recorder->warp(floor + Vec3f(0, 0, 0.5f), child->getThingCell());
    recorder->initEffect("fx/fx_goo");  // an item without its look meets nothing
    bent::WeakPtr<game::Item> keep(recorder);
    tick(3);
    ASSERT_GE(recorder->touches.size(), 3u);
    for (const TouchRecorder::Touch& t : recorder->touches) {
        EXPECT_EQ(t.sender, child);
        EXPECT_EQ(t.flags, game::Item::kItemContact);
        EXPECT_EQ(t.push, Vec3f());
        EXPECT_EQ(t.name, nullptr);
        EXPECT_NEAR(t.point.x, floor.x, 0.6f);
        EXPECT_NEAR(t.point.y, floor.y, 0.6f);
    }
    recorder->touches.clear();
    stand(child, floor + Vec3f(0, -3.0f, 0));
    tick(3);
    EXPECT_TRUE(recorder->touches.empty());
    recorder->destroyThing();
    tick();
    EXPECT_EQ(keep.get(), nullptr);
}
#endif

}  // namespace
