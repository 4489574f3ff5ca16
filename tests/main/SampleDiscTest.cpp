/*
 * Checks the disc from two sides. One test, built only with TANDREL_SAMPLE_DISC, runs the disc's
 * start-up script in Lua and follows the level table from the start level to the menu. The other
 * needs no disc: it writes a small source tree under the temp directory, has buildDisc pack it,
 * and looks at the packed bytes and at the error text of refused builds.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "elem/bent/gamecube/Hardware.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "main/critters/GameController.h"
#include "main/levels/LevelSwitch.h"
#include "main/levels/LevelTypes.h"
#include "main/services/LevelEntry.h"
#include "reswrite/DiscBuilder.h"
#include "reswrite/SurfaceWriter.h"
#include "support/SampleDiscDrive.h"

namespace {

namespace fs = std::filesystem;

#ifdef TANDREL_SAMPLE_DISC
// The disc the build makes from content/ runs its start-up script.
TEST(SampleDiscTest, StartupScriptDefinesTheLevels) {
    useSampleDiscDrive(TANDREL_SAMPLE_DISC);
    tandrel::initResourceManager();
    tandrel::loadResFile("lua_english.res", 3, 0);
    mud::initLua();
    // What the game makes before it runs the script.
    game::defineLuaButtons();
    game::defineLuaLevelFactories();
    EXPECT_EQ(mud::lua_doresource(g_LuaState, "lua/init"), 0);
    mud::ConfigTable levels("levels");
    // The empty default turns a missing entry into a failure at the next line.
    const char* start = levels.getString("startLevel", "");
    EXPECT_STRNE(start, "");
    EXPECT_TRUE(mud::ConfigTable().getFloat("FULL_HEALTH", 0.0f) > 0.0f);
    // Every level of the chain has a level type the game has and names a
    // next level that is in the table; the chain ends on the title menu,
    // whose new game starts the sample level.
    std::string level = start;
    // Looks at five levels but takes only four steps: at i = 4 the name stays put, so the two
    // checks after the loop read the fifth level.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(game::hasLevelEntry(level.c_str())) << level;
        EXPECT_NE(game::levelTypeName(game::levelFactory(level.c_str())), nullptr) << level;
        if (i < 4) level = game::levelEntryString(level.c_str(), "nextLevel", "");
    }
    EXPECT_STREQ(game::levelTypeName(game::levelFactory(level.c_str())), "MenuLevel");
    EXPECT_EQ(std::string(game::levelEntryString(level.c_str(), "nextLevel", "")),
              "loc/levels/rooms");
    mud::closeLua();
    tandrel::unloadResFile("lua_english.res");
    unsetenv("TANDREL_DISC");
}
#endif

TEST(SampleDiscTest, TheBuilderRefusesSourcesItCannotType) {
    fs::path root = fs::temp_directory_path() / "discbuildertest";
    // Leftovers of an earlier run go first, since an old disc/x.res would satisfy the exists check
    // below without a build.
    fs::remove_all(root);
    fs::create_directories(root / "content/x.res/sub");
    std::ofstream(root / "content/x.res/sub/a.lua") << "a = 1";
    // An empty dot file has no type to go by, yet the build must still succeed with it there.
    std::ofstream(root / "content/x.res/.keep");
    std::string error;
    EXPECT_TRUE(reswrite::buildDisc((root / "content").string(), (root / "disc").string(), &error))
        << error;
    EXPECT_TRUE(fs::exists(root / "disc/x.res"));
    // A picture becomes a surface named without the last extension.
    reswrite::Picture picture;
    picture.width = 2;
    picture.height = 2;
    picture.rgba.assign(4, 0xff00ff00u);
    std::vector<uint8_t> png = reswrite::encodePng(picture);
    // The temporary stream closes at the end of the statement, so the whole picture is on disk
    // before buildDisc reads it.
    std::ofstream(root / "content/x.res/banner.tif.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    EXPECT_TRUE(reswrite::buildDisc((root / "content").string(), (root / "disc").string(), &error))
        << error;
    std::ifstream built(root / "disc/x.res", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("banner.tif"), std::string::npos);
    // The search above would also match inside "banner.tif.png"; only this one shows that the last
    // extension was dropped.
    EXPECT_EQ(bytes.find("banner.tif.png"), std::string::npos);
    // Two ways to be refused: a known extension whose contents are no picture, and an extension
    // with no type. Each file is removed before the next round, so that every failure comes from
    // its own file, which the error must name.
    for (const char* bad : {"b.png", "b.xyz"}) {
        std::ofstream(root / "content/x.res" / bad) << "not a picture";
        EXPECT_FALSE(
            reswrite::buildDisc((root / "content").string(), (root / "disc").string(), &error));
        EXPECT_NE(error.find(bad), std::string::npos) << error;
        fs::remove(root / "content/x.res" / bad);
    }
    // A source directory that does not exist is a failure too, not an empty disc.
    EXPECT_FALSE(
        reswrite::buildDisc((root / "missing").string(), (root / "disc").string(), &error));
    fs::remove_all(root);
}

}  // namespace
