#include "elem/bent/core/DebugPrint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

TEST(DebugPrint, FormatsIntoTheDebugOutputCutTo999Characters) {
    std::string path = testing::TempDir() + "dbg_dprintf.log";
    std::remove(path.c_str());
    // Read when the debug output is first used (each test runs in its own
    // process).
    setenv("TANDREL_LOG", path.c_str(), 1);
    bent::dbg_dprintf("frame %d: %s\n", 7, "ok");
    std::string longText(1500, 'z');
    bent::dbg_dprintf("%s", longText.c_str());
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "frame 7: ok\n" + std::string(999, 'z'));
}
