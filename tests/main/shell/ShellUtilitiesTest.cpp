#include "main/shell/ShellUtilities.h"

#include <gtest/gtest.h>

#include "support/DiscFolder.h"

namespace {

TEST(ShellUtilitiesTest, FileExistsOpensAndClosesAgain) {
    DiscFolder disc;
    disc.write("dir/there.res", {1, 2, 3});
    EXPECT_TRUE(tandrel::fileExists("dir/there.res"));
    EXPECT_TRUE(tandrel::fileExists("DIR/THERE.RES"));  // the disc's names ignore case
    EXPECT_FALSE(tandrel::fileExists("dir/missing.res"));
    // Every slot was given back: more checks than there are slots still work.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(tandrel::fileExists("dir/there.res"));
}

TEST(ShellUtilitiesTest, BuildBanner) {
    EXPECT_STREQ(game::getBuildString(), "Tandrel build #428 (41015 Release)");
}

}  // namespace
