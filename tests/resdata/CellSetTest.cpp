/*
 * Checks that a CellSet refuses a fifth id and that copies are independent.
 */
#include "elem/resdata/CellSet.h"

#include <gtest/gtest.h>

namespace {

TEST(CellSetTest, HoldsAtMostFourAndCopiesEntries) {
    EXPECT_EQ(twig::CellID::INVALID.id, 0xFFFF);
    twig::CellSet a;
    EXPECT_TRUE(a.empty());
    for (uint16_t i = 1; i <= 4; ++i) EXPECT_TRUE(a.add({i}));
    EXPECT_FALSE(a.add({9}));
    EXPECT_EQ(a.size(), 4);
    EXPECT_FALSE(a.contains({9}));

    twig::CellSet b(a);
    a.clear();
    a.add({7});
    // The copy keeps its own entries and its own end.
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[3].id, 4);
    // An end pointer copied from a would point into a's storage, making this difference wrong.
    EXPECT_EQ(b.end() - b.begin(), 4);
    b = a;
    EXPECT_EQ(b.size(), 1);
    EXPECT_TRUE(b.contains({7}));
}

}  // namespace
