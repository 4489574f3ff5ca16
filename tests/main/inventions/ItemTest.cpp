/*
 * Makes items by type name and sends them the messages they would get in play, then checks what
 * the player gains, what the HUD shows and when an item goes away. A sweep finds the item and
 * reports the contact flags; a touch message with those flags and a player as sender lets the item
 * give its effect and become picked up. Deletion is separate: the object stays until sim.purge
 * runs. Health, puzzle counts, shared values and the tally of dynamic items are global, so the
 * tests set or reset the ones they use.
 */
#include "main/inventions/Item.h"

#include <gtest/gtest.h>

#include "elem/mud/nodes/SharedValue.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Message.h"
#include "elem/mud/world/MovingSphereCollisionData.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/CritterWorld.h"
#include "main/inventions/Collectible.h"
#include "main/inventions/HealthPickup.h"
#include "main/inventions/Inventory.h"
#include "main/levels/GameLevel.h"
#include "main/shell/Globals.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/hud/HUD_Token.h"

namespace {

using bent::Vec3f;

class ItemTest : public CritterWorld {
protected:
    ItemTest() {
        player = make(species("species = { kid = { baseCollisionRadius = 0.5 } }", "kid"),
                      Vec3f(0, 0, 0));
        // Adds the player bit and keeps the others; without it an item ignores this critter's
        // touch.
        player->setFeatures(player->getFeatures() | mud::kPlayerFeature);
        game::globals.maxHealth = 10.0f;
        game::globals.health = 5.0f;
    }
    ~ItemTest() override {
        // The tally of dynamic items is global and would otherwise carry over into the next test's
        // limit of ten.
        game::resetDynamicItemCount();
        delete player;
        sim.purge();
    }
    // The plain pointer does not keep the item alive, and it is null when the type or the index
    // makes no item.
    game::Item* item(const char* type, int index = 0) {
        return game::createItem(Vec3f(1, 0, 0), nullptr, bent::Quat4f(), type, index).get();
    }
    void touch(game::Item* it, mud::Thing* from, uint32_t groundFlags) {
        twig::GroundType ground;
        ground.flags = groundFlags;
        it->onMessage(mud::TouchMessage(from, it->getPos(), &ground));
    }
    // The path runs along the x axis through x = 1, where item() places things, so the mask
    // decides whether a fresh item is met.
    mud::MovingSphereCollisionData sweep(uint32_t mask) const {
        mud::MovingSphereCollisionData d;
        d.radius = 0.3f;
        d.height = 0.6f;
        d.mask = mask;
        d.start = Vec3f(-2, 0, 0);
        d.end = Vec3f(3, 0, 0);
        return d;
    }
    game::Critter* player;
};

TEST_F(ItemTest, TypeNamesMakeTheirKinds) {
    const struct {
        const char* type;
        bool made;
    } cases[] = {{"health", true},       {"ammo apple", true},
                 {"puzzle_03", true},    {"puzzle_07", true},
                 {"collectible", false}, {"pimmetcollectible", false},
                 {"apple", false},       {"", false}};
    for (const auto& c : cases) {
        game::Item* it = item(c.type);
        EXPECT_EQ(it != nullptr, c.made) << c.type;
        if (it == nullptr) continue;
        EXPECT_STREQ(it->name.c_str(), c.type);
        EXPECT_NE(it->getFeatures() & game::Item::kItemFeature, 0u) << c.type;
        EXPECT_EQ(it->getPos(), Vec3f(1, 0, 0)) << c.type;
    }
    EXPECT_EQ(item(nullptr), nullptr);
}

// The probe and the item handling may both touch an item in one tick.
TEST_F(ItemTest, TwoTouchesInATickGiveThePickupOnce) {
    game::Item* health = item("health");
    ASSERT_NE(health, nullptr);
    mud::SimCollisionResult hit;
    EXPECT_FALSE(health->collideMovingSphere(sweep(0x10), &hit)) << "not asking for items";
    // 0x90 is 0x10 with 0x80 added, and that extra bit is what lets the sweep meet items.
    ASSERT_TRUE(health->collideMovingSphere(sweep(0x90), &hit));
    EXPECT_EQ(hit.groundType.flags, game::Item::kItemContact);
    EXPECT_NEAR(hit.point.x, 0.5f, 1e-3f);

    touch(health, player, 0x8000);  // a touch that is no item contact
    EXPECT_EQ(game::globals.getGroupHealth(), 5.0f);
    touch(health, player, game::Item::kItemContact);
    touch(health, player, game::Item::kItemContact);
    EXPECT_EQ(game::globals.getGroupHealth(), 6.0f) << "given once";
    EXPECT_TRUE(health->isPickedUp());
    // The object still exists until a purge, but once picked up it no longer answers the mask that
    // found it before.
    EXPECT_FALSE(health->collideMovingSphere(sweep(0x90), &hit));

    // At full health it stays for later; a non-player touch never counts.
    game::globals.health = 10.0f;
    game::Item* spare = item("health");
    touch(spare, player, game::Item::kItemContact);
    EXPECT_FALSE(spare->isPickedUp());
    // With health at 2 of 10 there is room again, so the missing player bit is the only reason
    // left for refusing; setFeatures replaces all the bits.
    game::globals.health = 2.0f;
    player->setFeatures(game::FEATURE_CRITTER);
    touch(spare, player, game::Item::kItemContact);
    EXPECT_FALSE(spare->isPickedUp());
    sim.purge();
}

TEST_F(ItemTest, PuzzlePiecesCountTheirKindAndTheirName) {
    mud::SharedValue::resetTable();
    for (int& v : game::globals.savedValues) v = 0;
    touch(item("puzzle_02", 4), player, game::Item::kItemContact);
    touch(item("puzzle_07", 5), player, game::Item::kItemContact);
    // Kind 2 is counted at index 2 - 1 = 1.
    EXPECT_EQ(game::globals.savedValues[1], 1);
    int others = 0;
    for (int i = 0; i < 5; ++i)
        if (i != 1) others += game::globals.savedValues[i];
    EXPECT_EQ(others, 0) << "kind 7 counts no kind";
    mud::SharedValue* state = mud::SharedValue::find("PuzzlePiece2");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->value, 1.0f);
    // The piece's own name is counted as a component, which is how kind 7 leaves a trace although
    // it has no place among the kinds.
    ASSERT_NE(mud::SharedValue::find("component_puzzle_07"), nullptr);
    EXPECT_EQ(mud::SharedValue::find("component_puzzle_07")->value, 1.0f);
    sim.purge();
    mud::SharedValue::resetTable();
}

TEST_F(ItemTest, APieceOutsideTheLevelsSetIsNotMadeAndTheTokenPanelShowsTheCount) {
    // Valid indexes run from 0 to kPuzzlePieceBits - 1; the cases are just below, just above and
    // far above, and the last valid one is used further down.
    for (int index : {-1, game::GameLevel::kPuzzlePieceBits, 1 << 30})
        EXPECT_EQ(item("puzzle_01", index), nullptr) << index;
    game::InGame_HUD::make_Hud();
    // The token panel, made by init (with no level it has no item).
    game::InGame_HUD::getGlobalInGameHUD()->init();
    for (int& v : game::globals.savedValues) v = 0;
    // Index 2 belongs to kind 3, so one more puzzle_03 takes it from 4 to the 5 the panel shows.
    game::globals.savedValues[2] = 4;
    touch(item("puzzle_03", game::GameLevel::kPuzzlePieceBits - 1), player,
          game::Item::kItemContact);
    const game::HUD_Token* token = game::InGame_HUD::getGlobalInGameHUD()->getToken();
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->getTokenCount(), 5);
    EXPECT_EQ(token->getState(), game::Hud_InOutControl::STATE_SPECIAL_POP_IN);
    EXPECT_EQ(token->getPopTime(), 2.0f);
    game::InGame_HUD::delete_Hud();
    sim.purge();
    mud::SharedValue::resetTable();
}

// Keeps the answers to its suction.
class Vortex : public mud::MessageHandler {
public:
    void onMessage(const mud::Message& m) override {
        types.push_back(m.type);
        senders.push_back(m.sender);
    }
    std::vector<int> types;
    std::vector<mud::Thing*> senders;
};

TEST_F(ItemTest, AnItemGivesWayAtTheFirstSuction) {
    game::Item* apple = item("ammo apple");
    ASSERT_NE(apple, nullptr);
    Vortex vortex;
    apple->onMessage(mud::SuctionMessage(player, &vortex));
    // Comparing whole lists shows that the apple answers exactly once, with itself as the sender.
    EXPECT_EQ(vortex.types, (std::vector<int>{mud::kSuctionAnswerType}));
    EXPECT_EQ(vortex.senders, (std::vector<mud::Thing*>{apple}));
    apple->onMessage(mud::SuctionMessage(player, nullptr));  // nobody to answer
    EXPECT_FALSE(apple->isPickedUp());
}

TEST_F(ItemTest, OnlyTheNewestTenDynamicItemsStay) {
    // A weak pointer turns null on deletion, so it can tell when the oldest goes. With nine more
    // there are exactly ten and the first survives the purge; an eleventh pushes it out.
    bent::WeakPtr<game::Item> first =
        game::createDynamicItem(Vec3f(0, 0, 0), nullptr, bent::Quat4f(), "health", 0);
    for (int i = 0; i < 9; ++i)
        game::createDynamicItem(Vec3f(0, 0, 0), nullptr, bent::Quat4f(), "health", 0);
    sim.purge();
    EXPECT_NE(first.get(), nullptr);
    bent::WeakPtr<game::Item> last =
        game::createDynamicItem(Vec3f(0, 0, 0), nullptr, bent::Quat4f(), "health", 0);
    EXPECT_NE(first.get(), nullptr) << "deleted at the end of the tick, not at once";
    sim.purge();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_NE(last.get(), nullptr);
}

TEST_F(ItemTest, AHealthFlightThatMeetsNoGroundEnds) {
    game::Item* it = item("health");
    auto* health = static_cast<game::HealthPickup*>(it);
    bent::WeakPtr<game::Item> link(it);
    scheduler.secondsPerTick = 1.0f / 30.0f;
    health->setDirection(Vec3f(1, 0, 5), 3.0f);
    scheduler.runTo(scheduler.nextFrame + 2, 1.0f / 30.0f);
    EXPECT_GT(health->getPos().x, 1.0f);
    EXPECT_LT(health->speed, 3.0f);
    // Up to 40 rounds of 30 ticks give the flight about 40 seconds to end. Only link is read here,
    // because it and health dangle once a purge has deleted the pickup.
    for (int i = 0; i < 40 && link.get() != nullptr; ++i) {
        scheduler.runTo(scheduler.nextFrame + 30, 1.0f / 30.0f);
        sim.purge();
    }
    EXPECT_EQ(link.get(), nullptr);
}

}  // namespace
