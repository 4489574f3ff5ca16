// The level list's tree and the option page's lines, built in code.

#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

#include "elem/bent/core/DebugOption.h"
#include "elem/resdata/MetaInfoResource.h"
#include "main/ui/debug/DebugOptionsMenu.h"
#include "main/ui/debug/LevelMenu.h"
#include "reswrite/ResourceWriter.h"

namespace {

using mud::LevelTree;

// Hangs the folder's lines under a throwaway item and copies their texts out. The result holds
// strings, not pointers, so it stays valid once the item is released on return.
std::vector<std::string> folderLines(LevelTree* folder) {
    bent::ref<mud::MenuItem> line(new mud::MenuItem("x"));
    mud::LevelMenu::addFolderLines(line.get(), folder);
    std::vector<std::string> out;
    for (int i = 0; i < line->getChildCount(); ++i) out.push_back(line->getChild(i)->getText());
    return out;
}

// A name is split at its slashes and each "levels" component is dropped: "loc/levels/english/a"
// becomes loc, english, a, while "levels/b" and "levels/levels/b" both come down to a plain b at
// the root.
TEST(LevelMenuTest, FoldersComeFromTheNamesAndLevelsComponentsAreSkipped) {
    reswrite::MetaInfoFile file{"lua_english.res", {}};
    for (const char* n :
         {"loc/levels/english/a", "levels/levels/b", "movies/scenes/intro", "levels/b"})
        file.resources.push_back({n, reswrite::tag("levl")});
    // Tagged as another kind of resource, so it must add neither a level nor a folder "not".
    file.resources.push_back({"not/a/level", reswrite::tag("body")});
    reswrite::Blob blob = reswrite::makeMetaInfo({file});
    LevelTree* root = mud::LevelMenu::buildTree(twig::MetaInfoResource::at(blob.bytes.data()));
    ASSERT_NE(root, nullptr);
    // Closed folders come first, marked with "+", then the levels that lie directly in the root.
    EXPECT_EQ(folderLines(root), (std::vector<std::string>{"+loc", "+movies", "b", "b"}));
    // Two entries of one display name both show, ordered by resource name.
    bent::ref<mud::MenuItem> line(new mud::MenuItem("x"));
    mud::LevelMenu::addFolderLines(line.get(), root);
    // The display name cannot tell the two b lines apart; selectData carries the full resource
    // name.
    EXPECT_STREQ(static_cast<const char*>(line->getChild(2)->selectData), "levels/b");
    EXPECT_STREQ(static_cast<const char*>(line->getChild(3)->selectData), "levels/levels/b");
    LevelTree* loc = root->subfolders["loc"];
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ(folderLines(loc), (std::vector<std::string>{"+english"}));
    EXPECT_EQ(folderLines(loc->subfolders["english"]), (std::vector<std::string>{"a"}));
    // Asked with count, since operator[] on a standard map would add the missing key.
    EXPECT_EQ(root->subfolders.count("not"), 0u);
    // The caller owns the tree that buildTree returns.
    delete root;
    EXPECT_EQ(mud::LevelMenu::buildTree(nullptr), nullptr);
}

// One onSelect both opens and closes. Closing removes the child lines, so a pointer to "rooms" is
// good only while the folder is open, whereas loc itself stays.
TEST(LevelMenuTest, AFolderLineOpensAndClosesAgain) {
    LevelTree root("levels");
    root.insert("loc/levels/rooms");
    bent::ref<mud::MenuItem> line(new mud::MenuItem("x"));
    mud::LevelMenu::addFolderLines(line.get(), &root);
    mud::MenuItem* loc = line->getChild(0);
    ASSERT_STREQ(loc->getText(), "+loc");
    // A closed folder has no children and would otherwise be coloured as a leaf.
    EXPECT_EQ(loc->fixedColour, 1);
    loc->onSelect();
    EXPECT_STREQ(loc->getText(), "-loc");
    ASSERT_EQ(loc->getChildCount(), 1);
    EXPECT_STREQ(loc->getChild(0)->getText(), "rooms");
    EXPECT_STREQ(static_cast<const char*>(loc->getChild(0)->selectData), "loc/levels/rooms");
    loc->onSelect();
    EXPECT_STREQ(loc->getText(), "+loc");
    EXPECT_EQ(loc->getChildCount(), 0);
}

// Indexed by the option's value, so only 0 and 1 have a name.
const char* kNames[] = {"off", "on"};

// The named option starts at 0 and has two values: selecting steps 0, 1 and back to 0, and the
// negative select goes from 0 round to 1. Both calls also rewrite the line's text.
TEST(DebugOptionsMenuTest, ValueNamesAreReadOnlyInsideTheOptionsRange) {
    bent::DebugOption named("devmenu named option", 0, 0, 2, kNames, nullptr);
    bent::DebugOption plain("devmenu plain option", 3, 0, 5);
    bent::ref<mud::MenuItem> line(new mud::MenuItem("x"));
    game::DebugOptionsMenu::optionText(line.get(), named.getSharedOption());
    EXPECT_STREQ(line->getText(), "devmenu named option: off");
    game::DebugOptionsMenu::selectOption(line.get(), named.getSharedOption());
    EXPECT_STREQ(line->getText(), "devmenu named option: on");
    game::DebugOptionsMenu::selectOption(line.get(), named.getSharedOption());
    EXPECT_STREQ(line->getText(), "devmenu named option: off");  // wrapped
    game::DebugOptionsMenu::selectNegOption(line.get(), named.getSharedOption());
    EXPECT_STREQ(line->getText(), "devmenu named option: on");
    // A value the table does not reach prints as a number.
    named.getSharedOption()->set(7);
    // set took 7 although it lies outside the range; using it as an index would read past the two
    // names.
    game::DebugOptionsMenu::optionText(line.get(), named.getSharedOption());
    EXPECT_STREQ(line->getText(), "devmenu named option: 7");
    game::DebugOptionsMenu::optionText(line.get(), plain.getSharedOption());
    EXPECT_STREQ(line->getText(), "devmenu plain option: 3");
    // The page lists shown options only, sorted.
    bent::ref<game::DebugOptionsMenu> page(new game::DebugOptionsMenu());
    page->buildSubMenu();
    // Each line is compared with the one before it, ignoring case; equal texts pass, and so does a
    // page of fewer than two lines.
    for (int i = 1; i < page->getChildCount(); ++i)
        EXPECT_LE(strcasecmp(page->getChild(i - 1)->getText(), page->getChild(i)->getText()), 0);
    bent::DebugOption::forgetShared("devmenu named option");
    bent::DebugOption::forgetShared("devmenu plain option");
}

}  // namespace
