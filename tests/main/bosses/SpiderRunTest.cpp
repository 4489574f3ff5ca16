#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// The built game plays the den and the stage headless from their starts
// with their playthrough inputs, twice each: the fight is won, the squad is
// back in the cellar at the door's return spot, and the state lines are the
// same both times. The cellar's doors lead there.
#if defined(TANDREL_EXE) && defined(TANDREL_SAMPLE_DISC) && defined(TANDREL_TESTS_DIR)

namespace {

std::string readAll(const std::string& path) {
    std::stringstream s;
    s << std::ifstream(path).rdbuf();
    return s.str();
}

struct Fight {
    const char* level;
    const char* returnPos;  // the return spot in the state lines
    int retraces;
};

TEST(SpiderRun, EachPlaythroughWinsItsFightTheSameWayTwice) {
    const Fight fights[] = {
        {"spiderden", "pos -15.000 26.500", 2000},
        {"henchstage", "pos -15.000 23.000", 3500},
    };
    char dir[] = "/tmp/spiderruntestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    for (const Fight& f : fights) {
        SCOPED_TRACE(f.level);
        std::string lines[2];
        for (int run = 0; run < 2; ++run) {
            const std::string state = folder + "/state" + std::to_string(run) + ".txt";
            std::remove(state.c_str());
            const std::string cmd = "cd '" + folder +
                                    "' && env -u TANDREL_REALTIME TANDREL_DISC='" +
                                    TANDREL_SAMPLE_DISC + "' TANDREL_INPUT='" + TANDREL_TESTS_DIR +
                                    "/playthrough/" + f.level + ".input' TANDREL_STATE='" + state +
                                    "' TANDREL_RESET_AFTER=" + std::to_string(f.retraces) +
                                    " timeout 240 '" TANDREL_EXE "' -norender loc/levels/" +
                                    f.level + " > out.txt 2>&1";
            const int s = std::system(cmd.c_str());
            ASSERT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << readAll(folder + "/out.txt");
            lines[run] = readAll(state);
        }
        const size_t fight = lines[0].find(std::string("level loc/levels/") + f.level);
        const size_t back = lines[0].find("level loc/levels/rooms ");
        ASSERT_NE(fight, std::string::npos);
        ASSERT_NE(back, std::string::npos) << "the fight was not won";
        EXPECT_LT(fight, back);
        // Back in the cellar, at the spot by the door (the child stands a
        // little above its floor).
        EXPECT_NE(lines[0].find(f.returnPos, back), std::string::npos)
            << lines[0].substr(back, 200);
        EXPECT_EQ(lines[0], lines[1]);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

TEST(SpiderRun, TheCellarsWestDoorsLeadIntoTheFights) {
    // From each return spot a push of the stick to the west walks the
    // child through the door beside it.
    const char* const doors[][2] = {{"spiderreturn", "spiderden"}, {"henchreturn", "henchstage"}};
    char dir[] = "/tmp/spiderdoortestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    std::ofstream(folder + "/input.txt") << "300 pad 0 stick=-127,0\n420 pad 0\n";
    for (const auto& door : doors) {
        SCOPED_TRACE(door[0]);
        const std::string state = folder + "/state.txt";
        std::remove(state.c_str());
        const std::string cmd =
            "cd '" + folder + "' && env -u TANDREL_REALTIME TANDREL_DISC='" + TANDREL_SAMPLE_DISC +
            "' TANDREL_INPUT=input.txt TANDREL_STATE='" + state +
            "' TANDREL_RESET_AFTER=900 timeout 120 '" TANDREL_EXE "' -norender loc/levels/rooms " +
            door[0] + " > out.txt 2>&1";
        const int s = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << readAll(folder + "/out.txt");
        const std::string lines = readAll(state);
        EXPECT_NE(lines.find(std::string("level loc/levels/") + door[1] + " "), std::string::npos)
            << lines;
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace

#endif
