// The carousel's ring: turns, snapping, marker places and its end, driven
// frame by frame with the markers' outputs set by hand.

#include <gtest/gtest.h>

#include <vector>

#include "elem/mud/effects/EffectDriver.h"
#include "main/ui/MenuCarousel.h"
#include "main/ui/MenuItemCarouselMarkers.h"

namespace {

// The first three objects, "markers", "a" and "b", are not entries, so entry i sits at list index
// i + 3 and objects(3) gives six objects. The flag marks an object as active, and e1 alone gets
// false. There are six names, so entries must stay at 6 or below.
std::vector<game::CarouselObject> objects(int entries) {
    std::vector<game::CarouselObject> list = {{"markers", true}, {"a", true}, {"b", true}};
    static const char* const kNames[] = {"e0", "e1", "e2", "e3", "e4", "e5"};
    for (int i = 0; i < entries; ++i) list.push_back({kNames[i], i != 1});
    return list;
}

// The markers' outputs 1 (turn done) and 2 (snap done).
void markersReport(game::MenuCarousel& c, float turned, float snapped) {
    // The braces zero the whole array, so outputs other than 1 and 2 reach the carousel as 0.
    mud::EffectIOArray io = {};
    io[1] = turned;
    io[2] = snapped;
    c.getMarkers()->onEffectOutputChanged(io);
}

// One update after construction brings the new carousel to STATE_IDLE, from which it accepts a
// turn.
std::unique_ptr<game::MenuCarousel> started(int entries, int start) {
    auto c = std::make_unique<game::MenuCarousel>(objects(entries), twig::CellID::INVALID, start,
                                                  game::MENUITEM_FLY_PLUS, "ring", true);
    c->updateTask();
    return c;
}

TEST(MenuCarouselTest, TurningForwardFromTheLastEntryWrapsToTheFirst) {
    auto c = started(3, 2);
    ASSERT_EQ(c->getState(), game::MenuCarousel::STATE_IDLE);
    EXPECT_TRUE(c->getEntry(2)->isSelected());
    // From entry 2 of 3 the next one is (2 + 1) % 3 = 0.
    c->rotate(game::MENUITEM_BACK_2);  // the next entry
    c->updateTask();
    EXPECT_EQ(c->getState(), game::MenuCarousel::STATE_TURNING);
    EXPECT_EQ(c->getCurrent(), 0);
    EXPECT_EQ(c->getPrevious(), 2);
    // Input 5 tells the markers' graph which way to turn: -1 for a step to the next entry, 1 for a
    // step back.
    EXPECT_EQ(c->getMarkers()->getInput(5), -1.0f);
    // A turn asked for meanwhile is ignored.
    c->rotate(game::MENUITEM_FORWARD_2);
    // Output 1 alone ends the turn but not the snap, so the carousel has to stop in STATE_SNAPPING
    // until output 2 is reported too.
    markersReport(*c, 1.0f, 0.0f);
    c->updateTask();
    EXPECT_EQ(c->getState(), game::MenuCarousel::STATE_SNAPPING);
    EXPECT_EQ(c->getEntry(0)->marker, game::kCarouselNoMarker) << "unbound while snapping";
    markersReport(*c, 1.0f, 1.0f);
    c->updateTask();
    EXPECT_EQ(c->getState(), game::MenuCarousel::STATE_IDLE);
    EXPECT_EQ(c->getCurrent(), 0);
    EXPECT_EQ(c->getEntry(0)->marker, game::kCarouselCurrent);
    EXPECT_TRUE(c->getEntry(0)->isSelected());
    // Back from the first entry wraps to the last.
    c->rotate(game::MENUITEM_FORWARD_2);
    c->updateTask();
    EXPECT_EQ(c->getCurrent(), 2);
    EXPECT_EQ(c->getMarkers()->getInput(5), 1.0f);
}

TEST(MenuCarouselTest, SmallRingsFillThePlacesTwoAwayWithSecondCopies) {
    struct Case {
        // Marker 3 is the selected place, 4 and 5 are one and two entries ahead, 2 and 1 are one
        // and two behind, and 0 is no marker. With three entries from e0, e1 takes 4 and e2 takes
        // 2; two behind is e1 again and two ahead is e2 again, so their second copies take 1 and
        // 5.
        int entries;
        // Markers of the entries, then of their second copies (none above four).
        std::vector<int> first, second;
    } kCases[] = {
        {5, {3, 4, 5, 1, 2}, {}},
        {4, {3, 4, 1, 2}, {0, 0, 5, 0}},
        {3, {3, 4, 2}, {0, 1, 5}},
        {2, {3, 2}, {1, 4}},
        {1, {3}, {2}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.entries);
        auto c = started(k.entries, 0);
        ASSERT_EQ(c->getEntryCount(), k.entries);
        for (int i = 0; i < k.entries; ++i) {
            EXPECT_EQ(c->getEntry(i)->marker, k.first[size_t(i)]) << "entry " << i;
            if (k.second.empty())
                EXPECT_EQ(c->getSecondCopy(i), nullptr);
            else
                EXPECT_EQ(c->getSecondCopy(i)->marker, k.second[size_t(i)]) << "copy " << i;
        }
        EXPECT_EQ(c->getFixedA()->marker, game::kCarouselFixedA);
        EXPECT_EQ(c->getFixedB()->marker, game::kCarouselFixedB);
    }
}

TEST(MenuCarouselTest, AfterFlyingOffItIsIdleOnlyOnceUnloaded) {
    auto c = started(3, 0);
    // Locking comes at once with the call, while the state needs two updates to reach its end:
    // flying off, unloading, finished.
    c->flyOff(game::MENUITEM_FLY_MINUS);
    EXPECT_EQ(c->getState(), game::MenuCarousel::STATE_FLYING_OFF);
    EXPECT_FALSE(c->isIdle());
    EXPECT_TRUE(c->getEntry(0)->isLocked());
    c->updateTask();
    EXPECT_EQ(c->getState(), game::MenuCarousel::STATE_UNLOADING);
    EXPECT_FALSE(c->isIdle());
    c->updateTask();
    EXPECT_EQ(c->getState(), game::MenuCarousel::STATE_FINISHED);
    EXPECT_TRUE(c->isIdle());
}

TEST(MenuCarouselTest, AListWithoutEntriesMakesNoRingAndTheStartIsClamped) {
    // The list still holds its three leading objects here, so the ring is refused for want of
    // entries, not because the list is empty.
    game::MenuCarousel none(objects(0), twig::CellID::INVALID, 0, game::MENUITEM_FLY_PLUS, "ring",
                            true);
    EXPECT_EQ(none.getState(), game::MenuCarousel::STATE_FINISHED);
    EXPECT_TRUE(none.isIdle());
    EXPECT_EQ(none.getMarkers(), nullptr);
    // With no markers object to drive, rotate and updateTask must both cope with a carousel that
    // is already finished.
    none.rotate(game::MENUITEM_BACK_2);
    none.updateTask();
    EXPECT_EQ(none.getEntryCount(), 0);
    // With three entries the start is held to 0..2, so 9 becomes 2 and -4 becomes 0.
    auto far = started(3, 9);
    EXPECT_EQ(far->getCurrent(), 2);
    auto below = started(3, -4);
    EXPECT_EQ(below->getCurrent(), 0);
    // The ring's name appears twice in the path, as the folder and after "fx_". The inactive e1
    // keeps its place and its path.
    EXPECT_STREQ(below->getEntry(1)->getPath(), "menus/ring/fx_ring_e1");
    EXPECT_FALSE(below->isActive(1));
    EXPECT_TRUE(below->isActive(0));
}

}  // namespace
